// Real-world file shapes, read and parsed without a database.
#include <gtest/gtest.h>

#include "adif_import/qt_print.h"
#include "adif_import/record_parser.h"

using namespace adif_import;

namespace {

AdifDocument fixture(const char* name) {
  auto doc = ReadAdifFile(QStringLiteral(TEST_FIXTURES_DIR "/adif_import/") + QLatin1StringView(name));
  EXPECT_TRUE(doc.has_value()) << name;
  return doc.value_or(AdifDocument());
}

// station|myCall|date|time|band|frequency|mode|rse|rsr|remarks|operator|grid|satellite|lda, or the error.
QStringList parseAll(const AdifDocument& doc, ParseOptions opt = {}) {
  opt.ldaExport = IsLdaExport(doc.programName());
  QStringList rows;
  for (const auto& r : doc.records) {
    const ParsedRecord p = ParseRecord(doc, r, opt);
    switch (p.verdict) {
      case Verdict::AdifError: rows << "ERR ADIF"; continue;
      case Verdict::DateError: rows << "ERR Fecha"; continue;
      case Verdict::TimeError: rows << "ERR QTR"; continue;
      case Verdict::Accepted: break;
    }
    const ImportQso& q = p.qso;
    rows << QStringList{q.station, q.myCall, q.date, q.time, q.band, q.frequency, q.mode, q.reportSent,
                        q.reportReceived, q.remarks, q.op, q.grid, q.satName, q.ldaStatus}
                .join(u'|');
  }
  return rows;
}

}  // namespace

TEST(AdifFixtures, EveryShapeReadsItsQsos) {
  struct Case {
    const char* file;
    QString program;
    qsizetype lines;
    QStringList rows;
  };
  const Case cases[] = {
      {"no_header.adi", "", 2,
       {"LU1AA|LU9ZZ|05/01/2024|12:30|20m|14.200|SSB|59|59|||||", "EA1B|LU9ZZ|06/01/2024|08:15|40m|7.010|CW|579|599|||||"}},
      {"header_free_text.adi", "Foo Log", 7,
       {"CE3ABC|LU9ZZ|07/01/2024|23:59|40M|7.100|LSB|59|59|||||", "CE3ABD|lu9zz|07/01/2024|23:59|40M|7.100|LSB|59|59|||||"}},
      {"lower_case.adi", "Test", 2, {"lu2bb|LU9ZZ|10/02/2024|10:00|2m|145.000|DVoice|59|59|||GF05t||"}},
      {"eor_same_line.adi", "", 3,
       {"K1AB||01/03/2024|12:00|20m|14.100|CW|599|599|||||", "K2CD||01/03/2024|12:05|20m|14.100|CW|599|599|||||",
        "K3EF||01/03/2024|12:10|20m|14.100|CW|599|599|said <CALL:3>W1X||||"}},
      {"multiline_comment.adi", "", 11,
       {"K1AB||01/03/2024|12:00|20m|14.100|CW|599|599|first line\r\nsecond\nthird||||",
        "K2CD||01/03/2024|12:01|20m|14.100|CW|599|599|||||"}},
      {"bare_lf.adi", "LfLogger", 21,
       {"K0AA||02/03/2024|12:00|20m|14.074|FT8|599|599|||||", "K1AA||02/03/2024|12:01|20m|14.074|FT8|599|599|||||",
        "K2AA||02/03/2024|12:02|20m|14.074|FT8|599|599|||||"}},
      {"cp1252.adi", "", 3, {QString::fromUtf8("EA1C||03/03/2024|09:00|40m|7.100|SSB|59|59|Año niño José|Iñaki|||")}},
      {"utf8.adi", "", 4,
       {QString::fromUtf8("EA1C||03/03/2024|09:00|40m|7.100|SSB|59|59|Año niño José|Iñaki|||"),
        QString::fromUtf8("EA1D||03/03/2024|09:01|40m|7.100|SSB|59|59|Año niño José|Iñaki|||")}},
      {"eqsl.adi", "Export from eQSL.cc", 9,
       {"LU1AA||05/01/2024|12:30|20M|14.100|SSB|57|59|||GF05tj||", "PY2XB||06/01/2024|22:30|10M|28.500|FT8|-10|599|||||"}},
      {"lda.adi", "LdA", 6,
       {"LU5FF|LU9ZZ|10/01/2024|15:00|2M|145.900|FM|59|59|||||2", "LU6GG|LU9ZZ|10/01/2024|15:10|40M|7.100|CW|599|599|||||1",
        "LU7HH|LU9ZZ|10/01/2024|15:20|40M|7.100|CW|599|599|||||"}},
      {"bad_length.adi", "", 5,
       {"K1AB||01/03/2024|12:00|20m|14.100|CW|599|599|||||", "ERR ADIF", "ERR ADIF",
        "K4AB||01/03/2024|13:00|20m|14.100|CW|599|599|||||", "ERR ADIF"}},
  };
  for (const auto& c : cases) {
    const AdifDocument doc = fixture(c.file);
    EXPECT_EQ(doc.programName(), c.program) << c.file;
    EXPECT_EQ(doc.lineCount, c.lines) << c.file;
    EXPECT_EQ(parseAll(doc), c.rows) << c.file;
  }
}

TEST(AdifFixtures, StationCallsignsOfTheFile) {
  EXPECT_EQ(fixture("header_free_text.adi").stationCallsigns(), (QStringList{"LU9ZZ", "lu9zz"}));
  EXPECT_EQ(fixture("eqsl.adi").stationCallsigns(), QStringList());
  EXPECT_EQ(fixture("lda.adi").stationCallsigns(), QStringList{"LU9ZZ"});
}
