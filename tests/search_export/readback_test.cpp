// Files written by the export and the backup, read back by the program's own ADIF reader.
#include <gtest/gtest.h>

#include "adif_import/adif_reader.h"
#include "adif_import/record_parser.h"
#include "search_export/adif_export.h"
#include "search_export/backup.h"
#include "search_export/log_fixture.h"

using namespace search_export;
using setest::MakeQso;

namespace {

QString Field(const adif_import::AdifDocument& doc, const adif_import::AdifRecord& r, const QString& name) {
  for (const auto* f = doc.begin(r); f != doc.end(r); ++f)
    if (doc.name(*f) == name) return doc.value(*f).toString();
  return QStringLiteral("<none>");
}

}  // namespace

TEST(AdifReadBack, ExportedAndBackedUpQsosReadBackUnchanged) {
  setest::LogFixture log;
  const QString remark = QString::fromUtf8("Café <EOR> con Ñandú");
  log.add(MakeQso("LU1AA", "31/12/2024", "23:59:00", {{"Obs", remark}, {"SOTA", "LU/BA-001"}, {"IOTA", "AR-0002"}}));
  log.add(MakeQso("EA1DD", "02/01/2025", "00:10", {{"Nombre_Sat", "SO-50"}, {"Banda", "2m"}, {"Modo", "FM"}}));
  const QDateTime now(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);

  const auto rows = LoadOpeningRows(log.db(), "Log inicial");
  const QString exported = log.folder.file("export.adi");
  ASSERT_TRUE(WriteResultsAdifFile(rows, exported, true, "2.1.28", now).ok);
  const QString backup = log.folder.file("backup.adi");
  ASSERT_TRUE(WriteBackupFile(log.db(), backup, "2.1.28", now).ok);

  for (const QString& path : {exported, backup}) {
    const auto doc = adif_import::ReadAdifFile(path);
    ASSERT_TRUE(doc.has_value()) << path.toStdString();
    EXPECT_TRUE(doc->hasHeader);
    ASSERT_EQ(doc->records.size(), 2u);
    // Newest first in the export, stored order in the backup.
    const bool isExport = path == exported;
    const auto& lu = doc->records[isExport ? 1 : 0];
    const auto& ea = doc->records[isExport ? 0 : 1];
    EXPECT_FALSE(lu.badLength || lu.unterminated);
    EXPECT_EQ(Field(*doc, lu, "CALL"), QString("LU1AA"));
    EXPECT_EQ(Field(*doc, lu, "COMMENT"), remark);
    EXPECT_EQ(Field(*doc, lu, "QSO_DATE"), QString("20241231"));
    EXPECT_EQ(Field(*doc, lu, "TIME_ON"), QString("2359"));
    EXPECT_EQ(Field(*doc, lu, "SOTA_REF"), QString("LU/BA-001"));
    EXPECT_EQ(Field(*doc, lu, "MY_SIG_INFO"), QString("AR-0002"));
    EXPECT_EQ(Field(*doc, ea, "SAT_NAME"), QString("SO-50"));

    const auto parsed = adif_import::ParseRecord(*doc, lu, {});
    EXPECT_EQ(parsed.verdict, adif_import::Verdict::Accepted);
    EXPECT_EQ(parsed.qso.station, QString("LU1AA"));
    EXPECT_EQ(parsed.qso.myCall, QString("Q1AAA"));
    EXPECT_EQ(parsed.qso.remarks, remark);
  }
}
