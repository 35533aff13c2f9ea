// The whole-database backup writes every QSO, and names those the program's own import would not
// take back, as "Exportar ADIF" names what it leaves out.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include "adif_import/adif_reader.h"
#include "adif_import/record_parser.h"
#include "platform/form_registry.h"
#include "search_export/adif_backup_window.h"
#include "search_export/backup.h"
#include "search_export/window_fixture.h"

using namespace search_export;
using setest::MakeQso;

namespace {

const QDateTime kNow(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);

// The import's own verdict on a record, in the export's terms.
ExportRefusal importVerdict(const adif_import::ParsedRecord& p) {
  switch (p.verdict) {
    case adif_import::Verdict::Accepted: return ExportRefusal::None;
    case adif_import::Verdict::DateError: return ExportRefusal::BadDate;
    case adif_import::Verdict::TimeError: return ExportRefusal::BadTime;
    default: break;
  }
  return p.missing == adif_import::Missing::Call ? ExportRefusal::NoCall : ExportRefusal::NoMode;
}

}  // namespace

// Stored values of every odd kind, in two log books: the file holds every QSO, and the QSOs the
// backup names are exactly those the import refuses when it reads the file, with its reason.
TEST(BackupRefusals, TheBackupNamesExactlyWhatTheImportRefuses) {
  setest::LogFixture log;
  const QStringList calls = {"LU1AA", "", " ", QString::fromUtf8("\u2003"), " LU2BB "};
  const QStringList modes = {"CW", "", "  ", "Echo", "DV IP"};
  const QStringList sats = {"", "SO-50", " "};
  const QStringList dates = {"05/03/2024", "5/3/2024", "2024-03-05", "20240305", "01/01/0999", "31/02/2024", "", "hoy"};
  const QStringList times = {"10:00", "9:05", "23:59:59", "24:00", "12:60", "", "ab", "1230", " 10:00 "};
  // Every combination once, the last list varying fastest.
  const int combinations = int(calls.size() * modes.size() * sats.size() * dates.size() * times.size());
  log.addAll(combinations, [&](int n) {
    const QString& time = times[n % times.size()];
    int k = int(n / times.size());
    const QString& date = dates[k % dates.size()];
    k /= int(dates.size());
    const QString& sat = sats[k % sats.size()];
    k /= int(sats.size());
    const QString& mode = modes[k % modes.size()];
    const QString& call = calls[k / modes.size()];
    return MakeQso(call, date, time, {{"Modo", mode}, {"Nombre_Sat", sat}, {"Nombre Log", (n + 1) % 2 ? "Log inicial" : "Otro"}});
  });
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  const BackupOutcome result = WriteBackup(log.db(), out, "2.1.28", kNow);
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  const qsizetype rows = calls.size() * modes.size() * sats.size() * dates.size() * times.size();
  EXPECT_EQ(result.written, rows);

  const adif_import::AdifDocument doc = adif_import::ReadAdifBytes(out.data());
  ASSERT_EQ(qsizetype(doc.records.size()), rows);  // every QSO is in the file
  adif_import::ParseOptions own;
  own.ownExport = adif_import::IsOwnExport(doc.programName());
  ASSERT_TRUE(own.ownExport);
  std::vector<ExportRefusal> refused;
  std::map<ExportRefusal, int> seen;
  for (const auto& r : doc.records) {
    const ExportRefusal why = importVerdict(adif_import::ParseRecord(doc, r, own));
    ++seen[why];
    if (why != ExportRefusal::None) refused.push_back(why);
  }
  for (const ExportRefusal r : {ExportRefusal::None, ExportRefusal::NoCall, ExportRefusal::NoMode, ExportRefusal::BadDate,
                                ExportRefusal::BadTime})
    EXPECT_GT(seen[r], 50) << int(r);
  EXPECT_EQ(result.refusedCount, int64_t(refused.size()));
  ASSERT_EQ(result.refused.size(), size_t(kListedRefusals));
  for (size_t i = 0; i < result.refused.size(); ++i) EXPECT_EQ(result.refused[i].why, refused[i]) << i;

  // The rule QSO by QSO, against the import's reading of each line.
  store::Statement st = log.db().prepare(
      "SELECT [MyCall],[Estacion],[Modo],[Fecha],[Hora],[Nombre_Sat] FROM Tabla1 ORDER BY id");
  size_t i = 0, failures = 0;
  while (st.step()) {
    const QString myCall = st.text(0), call = st.text(1), mode = st.text(2), date = st.text(3), time = st.text(4),
                  sat = st.text(5);
    AdifQsoView q;
    q.myCall = myCall;
    q.call = call;
    q.mode = mode;
    q.date = date;
    q.time = time;
    q.satName = sat;
    const ExportRefusal expected = importVerdict(adif_import::ParseRecord(doc, doc.records[i++], own));
    if (BackupRefusalOf(q) != expected && ++failures < 5)
      ADD_FAILURE() << "call \"" << call.toStdString() << "\" mode \"" << mode.toStdString() << "\" sat \""
                    << sat.toStdString() << "\" date \"" << date.toStdString() << "\" time \"" << time.toStdString()
                    << "\": " << int(BackupRefusalOf(q)) << " against " << int(expected);
  }
  EXPECT_EQ(i, size_t(rows));
}

class BackupRefusalWindow : public ::testing::Test, public setest::WindowFixture {};

// A log with bad dates, QSOs without a callsign and without a mode: the backup still writes them
// all, and says which the import would not take back.
TEST_F(BackupRefusalWindow, TheOperatorIsToldWhichQsosTheImportWouldNotTakeBack) {
  add(MakeQso("LU1AA", "05/03/2024", "10:00"));
  add(MakeQso("LU2BB", "31/02/2024", "10:05"));
  add(MakeQso("", "05/03/2024", "10:10", {{"Nombre Log", "Otro"}}));
  add(MakeQso("LU3CC", "05/03/2024", "10:15", {{"Modo", ""}}));
  for (int i = 0; i < 20; ++i) add(MakeQso("LU4DD", "32/03/2024", QString::asprintf("11:%02d", i)));
  OpenBackupWindow();
  Form15& f = platform::SingleForm<Form15>();
  const QString path = folder.file("backup.adi");
  dialogs.queueFile(path);
  dialogs.queueMsgAnswer(platform::vbOK);
  dialogs.queueMsgAnswer(platform::vbNo);  // not looked at
  f.Command1_Click();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  QString expected = path + QString::fromUtf8(
                                "\r\nSe guardaron 24 QSOs. Estos 23 QSOs están en el archivo, pero la importación no "
                                "los tomaría:\r\n"
                                "\r\n   LU2BB 31/02/2024 10:05: no se podría importar, fecha no válida"
                                "\r\n   sin CALL 05/03/2024 10:10: no se podría importar, falta CALL"
                                "\r\n   LU3CC 05/03/2024 10:15: no se podría importar, falta MODE");
  for (int i = 0; i < 17; ++i)  // twenty named in all
    expected += QString::fromUtf8("\r\n   LU4DD 32/03/2024 11:%1: no se podría importar, fecha no válida")
                    .arg(i, 2, 10, QLatin1Char('0'));
  expected += QString::fromUtf8("\r\n   ... y 3 más.");
  EXPECT_EQ(dialogs.messages[0].text, expected);
  EXPECT_TRUE(dialogs.messages[0].style & platform::vbExclamation);
  EXPECT_EQ(dialogs.messages[1].text, path + "\r\nGuardado!\r\n\r\nDesea verlo?");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(adif_import::ReadAdifBytes(file.readAll()).records.size(), 24u);  // every QSO
}
