// Files whose declared lengths run past their values, imported end to end: every QSO arrives,
// and each record whose length was mended is counted and named, with the record after it when the
// length runs over its own record end (it may be a piece of the mended value).
#include <gtest/gtest.h>

#include "adif_import/db_helpers.h"
#include "adif_import/loader.h"
#include "adif_import/qt_print.h"
#include "adif_import/staging.h"
#include "common/test_env.h"

using namespace adif_import;
using namespace importtest;

TEST(WrongLengths, EveryQsoOfTheFileArrives) {
  struct Case {
    const char* file;
    QStringList loaded;  // Estacion|Hora|RSE|Obs
    QStringList notes;   // the records named in the window's list
    int mended;          // staged records among them
  };
  const Case cases[] = {
      // Lengths too long: over <EOR> into the next record, and over the next field.
      {"miscounted.adi",
       {"K1AB|12:00|599|tnx qso", "K2CD|12:05|579|", "K3EF|12:10|599|said <CALL:5>XX9XX"},
       {"   línea 3, K1AB: largo de COMMENT corregido", "   línea 4, K2CD: largo de NAME corregido"},
       2},
      // Windows-1252 text whose lengths count UTF-8 bytes.
      {"cp1252_utf8_lengths.adi",
       {"EA1AB|09:00|599|Año nuevo", "EA1CD|09:05|599|", "EA1EF|09:10|599|"},
       {"   línea 3, EA1AB: largo de NAME en bytes UTF-8", "   línea 4, EA1CD: largo de NAME en bytes UTF-8"},
       2},
      // A multi-line comment counted with CR LF whose line ends became LF.
      {"comment_lf.adi",
       {"K4GH|13:00|599|first line\nsecond line\nthird", "K5IJ|13:05|599|first line\nsecond line\nthird",
        "K6KL|13:10|599|"},
       {"   línea 3, K4GH: largo de COMMENT corregido", "   línea 6, K5IJ: largo de COMMENT corregido"},
       2},
  };
  for (const auto& c : cases) {
    testenv::TempProgramFolder dir;
    const auto doc =
        ReadAdifFile(QStringLiteral(TEST_FIXTURES_DIR "/adif_import/wrong_length/") + QLatin1StringView(c.file));
    ASSERT_TRUE(doc) << c.file;
    EXPECT_EQ(doc->qsoCount(), 3) << c.file;
    const RunCounts counts = StageRecords(store::Db(), *doc, {}, "Mi Log");
    EXPECT_EQ(counts.newQsos, 3) << c.file;
    EXPECT_EQ(ErrorLines(counts.errors),
              QStringList{QStringLiteral("> %1 QSO(s) con errores ADIF corregidos").arg(c.mended)})
        << c.file;
    EXPECT_EQ(NoteLines(*doc, counts.notes), c.notes) << c.file;
    LoadStagedQsos(store::Db(), "Mi Log", false);
    QStringList loaded;
    store::Statement st = store::Db().prepare("SELECT Estacion, Hora, RSE, Obs FROM Tabla1 ORDER BY id");
    while (st.step()) loaded << QStringList{st.text(0), st.text(1), st.text(2), st.text(3)}.join(u'|');
    EXPECT_EQ(loaded, c.loaded) << c.file;
    store::CloseDb();
  }
}

TEST(WrongLengths, ManyLengthsPastTheEndAreReadInOnePass) {
  // Every specifier runs past the end of the file: none fits, so the first value ends where the
  // text reads on to a record end, at the CALL. Each marker is looked at once, not once per value.
  QByteArray text;
  for (int i = 0; i < 20000; ++i) text += "<COMMENT:999999>x";
  text += "<CALL:4>K1AB<EOR>";
  const AdifDocument doc = ReadAdifBytes(text);
  ASSERT_EQ(doc.records.size(), 1u);
  EXPECT_EQ(doc.records[0].count, 2);
  EXPECT_TRUE(doc.records[0].lengthRecovered);
  EXPECT_EQ(doc.value(*doc.find(doc.records[0], Tag::Call)), u"K1AB");
  EXPECT_EQ(doc.value(doc.fields[0]).size(), text.size() - 16 - 17);
}
