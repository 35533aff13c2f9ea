/*
 * Stages small ADIF texts and fixture files into Tabla3 through StageRecords and compares the
 * rows, counts, error lines and note lines with expected ones. Stored QSOs have to be in Tabla1
 * before staging, since that is when the Dupe column gets its verdict: VA for a new QSO, or the id
 * of the stored one it repeats. Two tests go on to LoadStagedQsos, which acts on those verdicts,
 * so its input is whatever the last staging run left in Tabla3. The test class gives every test
 * its own program folder.
 */
#include <gtest/gtest.h>

#include "adif_import/db_helpers.h"
#include "adif_import/loader.h"
#include "adif_import/qt_print.h"
#include "adif_import/staging.h"
#include "common/test_env.h"

using namespace adif_import;
using namespace importtest;

namespace {

class Staging : public ::testing::Test {
 protected:
  // A destructor's body runs before the members are destroyed, so the database is closed while its
  // folder still exists, also when an ASSERT ended the test early.
  ~Staging() override { store::CloseDb(); }
  testenv::TempProgramFolder dir;
};

// A fixture that can't be read gives an empty document, so the test fails on its counts instead of
// reading an empty optional.
AdifDocument fixture(const char* name) {
  return ReadAdifFile(QStringLiteral(TEST_FIXTURES_DIR "/adif_import/") + QLatin1StringView(name))
      .value_or(AdifDocument());
}

// Sets the province hook alone; the other hooks stay unset. The text returned here ends up in the
// Argento column, as "Prov LU5FF" for LU5FF.
StagingHooks provinceHooks() {
  StagingHooks h;
  h.province = [](const QString& call) { return call.startsWith("LU") ? "Prov " + call : QString(); };
  return h;
}

}  // namespace

TEST_F(Staging, StagesEveryColumnWithItsDuplicateVerdict) {
  // The nearness limit lies between these two rows: the file has LU6GG at 15:10, 9 minutes after
  // the stored 15:01, and gets this id as its verdict, while LU7HH at 15:20 is 10 minutes after
  // 15:10 and stays VA. LU5FF matches to the minute but sits in another log book, so it is new
  // too.
  const int64_t nine = addQso("Mi Log", "LU6GG", "10/01/2024", "15:01", "40M", "CW");   // 9 minutes away
  addQso("Mi Log", "LU7HH", "10/01/2024", "15:10", "40M", "CW");                      // 10 minutes away
  addQso("Otro", "LU5FF", "10/01/2024", "15:00", "2M", "FM");                         // other log book
  const AdifDocument doc = fixture("lda.adi");
  ParseOptions opt;
  opt.ldaExport = IsLdaExport(doc.programName());
  const RunCounts counts = StageRecords(store::Db(), doc, opt, "Mi Log", provinceHooks());
  // Duplicates are staged as well but counted apart: 2 new and 1 duplicate make the three rows
  // below.
  EXPECT_EQ(counts.newQsos, 2);
  EXPECT_EQ(counts.duplicates, 1);
  EXPECT_FALSE(counts.cancelled);
  // Modo|Banda|MyCall|Estacion|Fecha|Hora|RSE|RSR|Obs|Operador|Nombre Log|Frecuencia|MiGrid|SuGrid|LdA|
  // Nombre_Sat|Argento|Dupe|Perfil|SOTA|IOTA|POTA|MYSOTA
  EXPECT_EQ(rows("Tabla3"),
            (QStringList{
                "FM|2M|LU9ZZ|LU5FF|10/01/2024|15:00|59|59|||Mi Log|145.900|||2||Prov LU5FF|VA|||||",
                "CW|40M|LU9ZZ|LU6GG|10/01/2024|15:10|599|599|||Mi Log|7.100|||1||Prov LU6GG|" +
                    QString::number(nine) + "|||||",
                "CW|40M|LU9ZZ|LU7HH|10/01/2024|15:20|599|599|||Mi Log|7.100|||||Prov LU7HH|VA|||||",
            }));
}

TEST_F(Staging, ReferencesGridsCutsAndApostrophes) {
  // Blanks are treated by field: " FF95ab" loses its leading blank while " AO-7 " keeps both. The
  // report 59+20 is cut to "59+", the missing received report becomes 59, and the missing
  // frequency is filled in from the band as 14.100. MY_SIG_INFO lands in the IOTA column and
  // SIG_INFO in POTA.
  const QByteArray text =
      "<CALL:6>O'NEIL<QSO_DATE:8>20240105<TIME_ON:4>1230<BAND:3>20m<MODE:3>SSB<RST_SENT:5>59+20"
      "<COMMENT:16>it's 'quoted' ok<MY_GRIDSQUARE:7> FF95ab<GRIDSQUARE:4>GF05<SAT_NAME:6> AO-7 "
      "<SOTA_REF:3>S-1<MY_SIG_INFO:3>P-2<SIG_INFO:3>P-1<MY_SOTA_REF:3>S-2<OPERATOR:5>LU9ZZ<EOR>";
  const RunCounts counts = StageRecords(store::Db(), ReadAdifBytes(text), {}, "Log 'A'");
  EXPECT_EQ(counts.newQsos, 1);
  EXPECT_EQ(rows("Tabla3"),
            QStringList{"SSB|20m||O'NEIL|05/01/2024|12:30|59+|59|it's 'quoted' ok|LU9ZZ|Log 'A'|14.100|FF95ab|GF05||"
                        " AO-7 ||VA||S-1|P-2|P-1|S-2"});
}

// Remarks are cut to 100 characters and reports to 3: a character outside the BMP (two UTF-16
// units) where the cut falls is left out whole, never stored as half of it.
TEST_F(Staging, CutsNeverSplitACharacter) {
  const QString wide = QString::fromUcs4(U"\U0001F4E1");
  // Moves the wide character across both cuts. With 99 letters before it, its units are the 100th
  // and 101st, so the remark keeps 99; with two digits before it, the report keeps just "55".
  for (int at = 0; at < 104; ++at) {
    const QString remark = QString(at, u'r') + wide + QString(110 - at, u'x');
    const QString report = QString(at % 4, u'5') + wide + "9";
    // Lengths are declared in UTF-8 bytes, where the wide character takes 4 although it is 2 units
    // in the QString.
    const QByteArray text = "<CALL:5>LU1AB<QSO_DATE:8>20240105<TIME_ON:4>1230<BAND:3>20m<MODE:3>SSB<COMMENT:" +
                            QByteArray::number(remark.toUtf8().size()) + ">" + remark.toUtf8() + "<RST_SENT:" +
                            QByteArray::number(report.toUtf8().size()) + ">" + report.toUtf8() +
                            "<OPERATOR:5>LU9ZZ<EOR>";
    StageRecords(store::Db(), ReadAdifBytes(text), {}, "Log");
    const QStringList cols = rows("Tabla3").value(0).split(u'|');
    // Stops here if no row was staged: splitting the empty default gives one column, and the
    // indexes below would run past it.
    ASSERT_GT(cols.size(), 9) << at;
    const auto expect = [&](const QString& v, int n) {
      // When the last unit kept would be the first half of a pair, the cut moves back by one.
      return v.size() <= n ? v : v.left(v.at(n - 1).isHighSurrogate() ? n - 1 : n);
    };
    EXPECT_EQ(cols[8], expect(remark, 100)) << at;
    EXPECT_EQ(cols[6], expect(report, 3)) << at;
    EXPECT_EQ(cols[9], "LU9ZZ") << at;
    EXPECT_FALSE(cols[8].contains(QChar::ReplacementCharacter) || cols[6].contains(QChar::ReplacementCharacter)) << at;
  }
}

TEST_F(Staging, CountsErrorsAndEmptiesTheTableFirst) {
  StageRecords(store::Db(), fixture("no_header.adi"), {}, "Log");
  // Both files stage two rows, so the count of 2 after the second run shows that the first run's
  // rows were removed; otherwise it would be 4.
  ASSERT_EQ(count("Tabla3"), 2);
  const RunCounts counts = StageRecords(store::Db(), fixture("bad_length.adi"), {}, "Log");
  EXPECT_EQ(counts.newQsos, 2);
  EXPECT_EQ(counts.errors.adif, 3);
  // K5AB's comment runs past it; the record is read, and refused for its missing date and band.
  // The records whose CALL specifier has no usable length are read without it, and refused.
  EXPECT_EQ(ErrorLines(counts.errors), (QStringList{"> 3 error(es) Banda/Frec.", "> 3 error(es) ADIF."}));
  EXPECT_EQ(NoteLines(fixture("bad_length.adi"), counts.notes),
            (QStringList{"   línea 2, sin CALL: no se carga, falta CALL; se omitió <CALL:x>",
                         "   línea 3, sin CALL: no se carga, falta CALL; se omitió <CALL:-3>",
                         "   línea 5, K5AB: no se carga, falta QSO_DATE; largo de COMMENT corregido"}));
  EXPECT_EQ(count("Tabla3"), 2);
  EXPECT_EQ(rows("Tabla3", "[Estacion]='K1AB'").size(), 1);

  // Errors are counted by kind, not by record: these five records give six. The third counts as a
  // band error but is still staged, with band and frequency empty and no note. The fourth counts
  // both as a band and as an ADIF error, yet gets a single note.
  const QByteArray mixed =
      "<CALL:4>K1AB<QSO_DATE:8>20241301<TIME_ON:4>1230<BAND:3>20m<MODE:2>CW<EOR>"  // month 13
      "<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>1290<BAND:3>20m<MODE:2>CW<EOR>"  // minute 90
      "<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>1200<MODE:2>CW<EOR>"             // no band, no frequency
      "<CALL:4>K1AB<MODE:2>CW<EOR>"                                  // no date: ADIF, and no band
      "<CALL:4>K2CD<QSO_DATE:8>20240101<TIME_ON:4>1300<BAND:3>20m<EOR>";  // no mode: ADIF
  const RunCounts c2 = StageRecords(store::Db(), ReadAdifBytes(mixed), {}, "Log");
  EXPECT_EQ(ErrorLines(c2.errors), (QStringList{"> 1 error(es) Fecha", "> 1 error(es) QTR",
                                                "> 2 error(es) Banda/Frec.", "> 2 error(es) ADIF."}));
  EXPECT_EQ(NoteLines(ReadAdifBytes(mixed), c2.notes),
            (QStringList{"   línea 1, K1AB: no se carga, fecha no válida", "   línea 1, K1AB: no se carga, hora no válida",
                         "   línea 1, K1AB: no se carga, falta QSO_DATE", "   línea 1, K2CD: no se carga, falta MODE"}));
  EXPECT_EQ(rows("Tabla3"), QStringList{"CW|||K1AB|01/01/2024|12:00|599|599|||Log|||||||VA|||||"});
}

TEST_F(Staging, StopKeepsTheRowsStagedSoFar) {
  QByteArray text;
  for (int i = 0; i < 5; ++i)
    text += "<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>12" + QByteArray::number(10 + i * 10) +
            "<BAND:3>20m<MODE:2>CW<EOR>";
  StagingHooks hooks;
  int asked = 0;
  // The stop is asked for before a record is staged, so a yes to the third question leaves exactly
  // two rows.
  hooks.stopRequested = [&] { return ++asked == 3; };
  const RunCounts counts = StageRecords(store::Db(), ReadAdifBytes(text), {}, "Log", hooks);
  EXPECT_TRUE(counts.cancelled);
  EXPECT_EQ(counts.newQsos, 2);
  EXPECT_EQ(count("Tabla3"), 2);
}

// QSOs are compared with the stored ones and not with each other, so a repeat inside the file is
// no duplicate.
TEST_F(Staging, SameQsoTwiceInAFileIsStagedTwiceAsNew) {
  const QByteArray q = "<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<EOR>";
  const RunCounts counts = StageRecords(store::Db(), ReadAdifBytes(q + q), {}, "Log");
  EXPECT_EQ(counts.newQsos, 2);
  EXPECT_EQ(rows("Tabla3", "[Dupe]='VA'").size(), 2);
  // Without its mode the same QSO is refused both times.
  const QByteArray noMode = "<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<EOR>\n";
  const RunCounts refused = StageRecords(store::Db(), ReadAdifBytes(noMode + noMode), {}, "Log");
  EXPECT_EQ(refused.newQsos, 0);
  EXPECT_EQ(refused.errors.adif, 2);
  EXPECT_EQ(NoteLines(ReadAdifBytes(noMode + noMode), refused.notes),
            (QStringList{"   línea 1, K1AB: no se carga, falta MODE", "   línea 2, K1AB: no se carga, falta MODE"}));
  // A run that refuses everything still empties the table: the two rows staged above are gone.
  EXPECT_EQ(count("Tabla3"), 0);
}

TEST_F(Staging, SeveralQsosNearOneStoredQsoReplaceItOnceByTheNearest) {
  // One stored QSO at 12:00 and two QSOs of the file 6 minutes apart around it.
  struct Case {
    const char* name;
    const char* first;
    const char* second;
    QStringList staged;  // in file order: time, and "dup" or "new"
    QStringList loaded;  // the stored QSO, then the one added
  };
  // In the first two cases 11:56 is 4 minutes from the stored 12:00 and 12:02 is 2, so 12:02 takes
  // it in either order. In the third both are 3 minutes away and file order decides.
  const Case cases[] = {
      {"the nearer comes second", "1156", "1202", {"11:56 new", "12:02 dup"}, {"12:02", "11:56"}},
      {"the nearer comes first", "1202", "1156", {"12:02 dup", "11:56 new"}, {"12:02", "11:56"}},
      {"equally near: the first", "1203", "1157", {"12:03 dup", "11:57 new"}, {"12:03", "11:57"}},
  };
  for (const auto& c : cases) {
    // The cases share one database; QSOs loaded by the previous case would otherwise be candidates
    // for this one.
    store::Db().exec("DELETE FROM Tabla1");
    const int64_t stored = addQso("Log", "K1AB", "01/01/2024", "12:00", "20m", "CW");
    const QByteArray text = QByteArray("<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>") + c.first +
                            "<BAND:3>20m<MODE:2>CW<STATION_CALLSIGN:5>LU9ZZ<EOR>"
                            "<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>" + c.second +
                            "<BAND:3>20m<MODE:2>CW<STATION_CALLSIGN:5>LU9ZZ<EOR>";
    const RunCounts counts = StageRecords(store::Db(), ReadAdifBytes(text), {}, "Log");
    EXPECT_EQ(counts.duplicates, 1) << c.name;
    EXPECT_EQ(counts.newQsos, 1) << c.name;
    QStringList staged;
    store::Statement st = store::Db().prepare("SELECT Hora, Dupe FROM Tabla3 ORDER BY id");
    // A verdict that is neither VA nor this case's stored id becomes " ?", which matches no
    // expected entry.
    while (st.step())
      staged << st.text(0) + (st.text(1) == u"VA" ? " new" : st.text(1) == QString::number(stored) ? " dup" : " ?");
    EXPECT_EQ(staged, c.staged) << c.name;

    // "Cargar" with Yes: the stored QSO is replaced once and the other contact is added.
    LoadStagedQsos(store::Db(), "Log", true);
    QStringList loaded;
    // Replacing keeps the stored id, so id order puts the replaced QSO first, now with the file's
    // time, and the added one after it.
    store::Statement t = store::Db().prepare("SELECT Hora FROM Tabla1 WHERE Estacion='K1AB' ORDER BY id");
    while (t.step()) loaded << t.text(0);
    EXPECT_EQ(loaded, c.loaded) << c.name;
    EXPECT_EQ(rows("Tabla1", "id=" + QString::number(stored)).size(), 1) << c.name;
  }
}

TEST_F(Staging, WithoutReplacingTheOtherContactStillArrives) {
  const int64_t stored = addQso("Log", "K1AB", "01/01/2024", "12:00", "20m", "CW");
  const QByteArray text =
      "<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>1156<BAND:3>20m<MODE:2>CW<STATION_CALLSIGN:5>LU9ZZ<EOR>"
      "<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>1202<BAND:3>20m<MODE:2>CW<STATION_CALLSIGN:5>LU9ZZ<EOR>";
  StageRecords(store::Db(), ReadAdifBytes(text), {}, "Log");
  // With false, the staged duplicate at 12:02 is skipped and the stored QSO keeps its 12:00; the
  // 11:56 contact, staged as VA, is still added.
  const LoadResult result = LoadStagedQsos(store::Db(), "Log", false);
  EXPECT_EQ(result.appended, 1);
  EXPECT_EQ(result.replaced, 0);
  EXPECT_EQ(rows("Tabla1", "Estacion='K1AB'").size(), 2);
  EXPECT_EQ(rows("Tabla1", "id=" + QString::number(stored) + " AND Hora='12:00'").size(), 1);
  EXPECT_EQ(rows("Tabla1", "Hora='11:56'").size(), 1);
}
