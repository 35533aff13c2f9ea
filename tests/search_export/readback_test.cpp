// Files written by the export and the backup, read back by the program's own ADIF reader.
#include <gtest/gtest.h>

#include <map>

#include "adif_import/adif_reader.h"
#include "adif_import/record_parser.h"
#include "search_export/adif_export.h"
#include "search_export/backup.h"
#include "search_export/cell_text.h"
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
  // The remark holds the text that ends an ADIF record, so a reader that looked for "<EOR>"
  // instead of trusting the field length would cut the record here. The accented letters take one
  // byte in Windows-1252 and two in UTF-8, so a length counted in the wrong encoding would show as
  // well.
  const QString remark = QString::fromUtf8("Café <EOR> con Ñandú");
  log.add(MakeQso("LU1AA", "31/12/2024", "23:59:00", {{"Obs", remark}, {"SOTA", "LU/BA-001"}, {"IOTA", "AR-0002"}}));
  // This QSO is the later one although its date text sorts lower: "02/01/2025" comes before
  // "31/12/2024" as text. An export ordered by text would swap the two records and fail the
  // lookups below.
  log.add(MakeQso("EA1DD", "02/01/2025", "00:10", {{"Nombre_Sat", "SO-50"}, {"Banda", "2m"}, {"Modo", "FM"}}));
  // The clock is passed in as a fixed value, so the result doesn't depend on when the test runs.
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
    // Two records exactly: a remark cut at its "<EOR>" would change the count. It is an ASSERT
    // because the indexes below reach records 0 and 1.
    ASSERT_EQ(doc->records.size(), 2u);
    // Newest first in the export, stored order in the backup.
    const bool isExport = path == exported;
    const auto& lu = doc->records[isExport ? 1 : 0];
    const auto& ea = doc->records[isExport ? 0 : 1];
    EXPECT_FALSE(lu.badLength || lu.unterminated);
    EXPECT_EQ(Field(*doc, lu, "CALL"), QString("LU1AA"));
    EXPECT_EQ(Field(*doc, lu, "COMMENT"), remark);
    EXPECT_EQ(Field(*doc, lu, "QSO_DATE"), QString("20241231"));
    // The stored "23:59:00" is expected as four digits, hours and minutes without the seconds.
    EXPECT_EQ(Field(*doc, lu, "TIME_ON"), QString("2359"));
    EXPECT_EQ(Field(*doc, lu, "SOTA_REF"), QString("LU/BA-001"));
    // The value stored in the IOTA column travels as MY_SIG_INFO, so the column name and the ADIF
    // name differ here.
    EXPECT_EQ(Field(*doc, lu, "MY_SIG_INFO"), QString("AR-0002"));
    EXPECT_EQ(Field(*doc, ea, "SAT_NAME"), QString("SO-50"));

    // The second stage of the import, run with default options: the fields were right as text, and
    // now they must also be accepted and land in the right members of the QSO.
    const auto parsed = adif_import::ParseRecord(*doc, lu, {});
    EXPECT_EQ(parsed.verdict, adif_import::Verdict::Accepted);
    EXPECT_EQ(parsed.qso.station, QString("LU1AA"));
    EXPECT_EQ(parsed.qso.myCall, QString("Q1AAA"));
    EXPECT_EQ(parsed.qso.remarks, remark);
  }
}

namespace {

// What the program's own import says about a record, in the export's terms.
ExportRefusal ImportVerdict(const adif_import::ParsedRecord& p) {
  switch (p.verdict) {
    case adif_import::Verdict::Accepted: return ExportRefusal::None;
    case adif_import::Verdict::DateError: return ExportRefusal::BadDate;
    case adif_import::Verdict::TimeError: return ExportRefusal::BadTime;
    case adif_import::Verdict::AdifError: break;
  }
  // Reached just for AdifError, which says that a field is missing but not which one; the missing
  // member settles that.
  switch (p.missing) {
    case adif_import::Missing::Call: return ExportRefusal::NoCall;
    case adif_import::Missing::Mode: return ExportRefusal::NoMode;
    default: return ExportRefusal::BadDate;  // no other refusal is expected: the sweep says which
  }
}

// The line the export would write for the row whatever the import thought of it; a date that is
// no date is written as the list shows it.
void AppendUncheckedLine(QByteArray& out, const SearchResultRow& row) {
  const AdifQsoView q = QsoFromResultRow(row);
  AppendAdifField(out, "STATION_CALLSIGN", q.myCall);
  AppendAdifField(out, "CALL", q.call);
  // The two modes that are not written under their own name become a mode plus a propagation mode.
  // The number in each tag is the length of the text after it, such as 12 for DIGITALVOICE, and
  // must change with that text.
  if (q.mode == u"Echo") out += "<MODE:2>FM<PROP_MODE:3>ECH";
  else if (q.mode == u"DV IP") out += "<MODE:12>DIGITALVOICE<PROP_MODE:8>INTERNET";
  else AppendAdifField(out, "MODE", q.mode);
  AppendAdifField(out, "BAND", q.band);
  const QString date = AdifDate(q.date);
  AppendAdifField(out, "QSO_DATE", date.isEmpty() ? q.date.toString() : date);
  // Removing the colons is the sole change made to the time: "10:00" becomes "1000", and a text
  // that is no time goes on as it stands for the import to judge.
  AppendAdifField(out, "TIME_ON", q.time.toString().remove(u':'));
  if (!q.satName.isEmpty()) {
    out += "<PROP_MODE:3>SAT";
    AppendAdifField(out, "SAT_NAME", q.satName);
  }
  out += "<EOR>\r\n";
}

}  // namespace

// Every combination of odd callsigns, modes, dates and times as the list shows them: the export
// writes exactly the rows the program's own import takes back, and names each of the others with
// the reason the import itself gives for it.
TEST(AdifReadBack, TheExportWritesWhatTheImportTakesAndNamesTheRest) {
  // Two of the blanks are not ASCII. The no-break space exists in Windows-1252 and stays a blank,
  // while the em space doesn't and turns into "?", which the import takes as a callsign.
  const QStringList calls = {"LU1AA", "", " ", "\t", QString::fromUtf8("\u00a0"), QString::fromUtf8("\u2003"), " LU2BB "};
  const QStringList modes = {"CW", "", "  ", "Echo", "DV IP", QString::fromUtf8("\u00a0")};
  const QStringList sats = {"", "SO-50"};
  const QStringList dates = {"05/03/2024", "5/3/2024", "2024-03-05", "01/01/0999", "31/02/2024", "", "hoy"};
  const QStringList times = {"10:00", "9:05", "23:59:59", "24:00", "12:60", "", "ab", "1230", " 10:00 ", "10:0"};
  std::vector<SearchResultRow> rows;
  // 7 callsigns, 6 modes, 2 satellites, 7 dates and 10 times make 5880 rows.
  for (const QString& call : calls)
    for (const QString& mode : modes)
      for (const QString& sat : sats)
        for (const QString& date : dates)
          for (const QString& time : times) {
            std::array<QString, kResultColumnCount> cells;
            cells[kColMiCall] = "Q1AAA";
            cells[kColEstacion] = call;
            cells[kColModo] = mode;
            cells[kColBanda] = "40m";
            // Date and time go through the functions that make the list's cells, so the row holds
            // what the list would show and not the raw text above.
            cells[kColFecha] = FechaCell(date);
            cells[kColHora] = HoraCell(time);
            cells[kColSatelite] = sat;
            // The id is taken before the row is added, so ids run from 1 in row order.
            rows.push_back(SearchResultRow::FromCells(int64_t(rows.size() + 1), cells));
          }

  // The rule against the import itself, row by row.
  const QDateTime now(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
  // The rows go into one document in list order, so record i belongs to row i and the header is
  // read once for the whole sweep.
  QByteArray unchecked = AdifHeader("2.1.28", now);
  for (const SearchResultRow& r : rows) AppendUncheckedLine(unchecked, r);
  const adif_import::AdifDocument all = adif_import::ReadAdifBytes(unchecked + kAdifEof);
  // The pairing by index rests on this: one record lost or split would compare each later row with
  // the wrong record.
  ASSERT_EQ(all.records.size(), rows.size());
  adif_import::ParseOptions own;
  // The option comes from the program name read back from the header, as a real import would find
  // it. Without it the comparison would run under the rules for other programs' files.
  own.ownExport = adif_import::IsOwnExport(all.programName());
  ASSERT_TRUE(own.ownExport);
  std::map<ExportRefusal, int> seen;
  for (size_t i = 0; i < rows.size(); ++i) {
    const ExportRefusal expected = ImportVerdict(adif_import::ParseRecord(all, all.records[i], own));
    const ExportRefusal rule = RefusalOf(QsoFromResultRow(rows[i]));
    ++seen[rule];
    // Stops at the first difference, since one wrong rule could otherwise fail for thousands of
    // rows. The message gives the cells that went into it.
    ASSERT_EQ(int(rule), int(expected)) << "call \"" << rows[i].cellText(kColEstacion).toStdString() << "\" mode \""
                                        << rows[i].cellText(kColModo).toStdString() << "\" date \""
                                        << rows[i].cellText(kColFecha).toStdString() << "\" time \""
                                        << rows[i].cellText(kColHora).toStdString() << "\" sat \""
                                        << rows[i].cellText(kColSatelite).toStdString() << "\"";
  }
  // Keeps the sweep from passing because a reason never came up: a reason not seen reads as 0 from
  // the map and fails.
  for (const ExportRefusal r : {ExportRefusal::None, ExportRefusal::NoCall, ExportRefusal::NoMode, ExportRefusal::BadDate,
                                ExportRefusal::BadTime})
    EXPECT_GT(seen[r], 50) << int(r);

  // The file holds exactly the rows taken, in list order; the refused are named in order.
  setest::LogFixture log;
  const QString path = log.folder.file("export.adi");
  const AdifExport file = WriteResultsAdifFile(rows, path, false, "2.1.28", now);
  ASSERT_TRUE(file.ok) << file.error.toStdString();
  const auto doc = adif_import::ReadAdifFile(path);
  ASSERT_TRUE(doc.has_value());
  // Two cursors, one for the records in the file and one for the refused list. Each row moves
  // exactly one of them, which checks the order of both lists and that no row is in both.
  size_t record = 0, refused = 0;
  for (const SearchResultRow& r : rows) {
    const ExportRefusal why = RefusalOf(QsoFromResultRow(r));
    if (why == ExportRefusal::None) {
      ASSERT_LT(record, doc->records.size());
      const auto parsed = adif_import::ParseRecord(*doc, doc->records[record++], own);
      EXPECT_EQ(parsed.verdict, adif_import::Verdict::Accepted);
      // A character Windows-1252 lacks comes back as "?".
      const QString call = r.cellText(kColEstacion) == QString::fromUtf8("\u2003") ? QStringLiteral("?")
                                                                                   : r.cellText(kColEstacion).trimmed();
      // The callsign comes back without the blanks around it: " LU2BB " is read as "LU2BB".
      EXPECT_EQ(parsed.qso.station, call);
    } else {
      ASSERT_LT(refused, file.refused.size());
      const RefusedQso& q = file.refused[refused++];
      // The refused entry keeps the cells as listed, blanks included, so the user can find the row
      // by what the list shows.
      EXPECT_EQ(q.call, r.cellText(kColEstacion));
      EXPECT_EQ(q.date, r.cellText(kColFecha));
      EXPECT_EQ(q.time, r.cellText(kColHora));
      EXPECT_EQ(q.why, why);
    }
  }
  // Both cursors must end at the end of their lists, so neither holds an entry that no row
  // accounts for.
  EXPECT_EQ(record, doc->records.size());
  EXPECT_EQ(int(record), file.written);
  EXPECT_EQ(refused, file.refused.size());
}

// The refused rows are listed as the import lists the records it refuses.
TEST(AdifReadBack, RefusedRowsAreListedAsTheImportListsItsOwn) {
  // Members go in the order date, time, callsign, reason, while the text below puts the callsign
  // first.
  const std::vector<RefusedQso> refused = {{"05/03/2024", "25:00", "LU1AA", ExportRefusal::BadTime},
                                           {"05/03/2024", "10:00", " ", ExportRefusal::NoCall},
                                           {"", "", "LU2BB", ExportRefusal::BadDate},
                                           {"05/03/2024", "10:00", "LU3CC", ExportRefusal::NoMode}};
  // Four refusals with a limit of 3 give three lines and "1 más" for the rest. A blank callsign
  // counts as missing, an empty date or time gets its own words, and each line starts with its
  // line break, so the text can follow a heading directly.
  EXPECT_EQ(RefusedQsosText(refused, 3), QString::fromUtf8("\r\n   LU1AA 05/03/2024 25:00: no se exporta, hora no válida"
                                                           "\r\n   sin CALL 05/03/2024 10:00: no se exporta, falta CALL"
                                                           "\r\n   LU2BB (sin fecha) (sin hora): no se exporta, fecha no válida"
                                                           "\r\n   ... y 1 más."));
}
