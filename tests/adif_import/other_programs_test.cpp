// Files other programs and services wrote, as they wrote them (trimmed to a few records; where each
// comes from is in tests/fixtures/adif_import/other_programs/README.md): every QSO is staged with its
// values exactly, or named in the window's list with the reason.
#include <gtest/gtest.h>

#include <QFile>
#include <optional>
#include <bit>
#include <iterator>
#include <vector>

#include "adif_import/adif_scan.h"
#include "adif_import/qt_print.h"
#include "adif_import/staged_import.h"
#include "adif_import/staging.h"
#include "common/test_env.h"

using namespace adif_import;

namespace {

using Import = importtest::StagedImport;

Import importFile(const char* file) {
  QFile f(QStringLiteral(TEST_FIXTURES_DIR "/adif_import/other_programs/") + QLatin1StringView(file));
  if (!f.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << file;
    return {};
  }
  return importtest::StageBytes(f.readAll(), "Estacion, Fecha, Hora, Banda, Modo, MyCall, Obs");
}

// The value of the first field of that name in record `k`, or nullopt.
std::optional<QString> valueOf(const AdifDocument& doc, size_t k, const QString& name) {
  if (k >= doc.records.size()) return std::nullopt;
  for (const AdifField* f = doc.begin(doc.records[k]); f != doc.end(doc.records[k]); ++f)
    if (doc.name(*f) == name) return doc.value(*f).toString();
  return std::nullopt;
}

struct Value {
  size_t record;
  const char* field;
  QString value;
};

struct Case {
  const char* file;
  QString program;            // as the window shows it
  qsizetype qsos;             // the window's "QSOs:"
  QStringList staged;         // Estacion|Fecha|Hora|Banda|Modo|MyCall|Obs
  QStringList notes;          // lines of the window's list
  std::vector<Value> values;  // values the reader gives exactly as written
};

class OtherPrograms : public ::testing::Test {
 protected:
  testenv::TempProgramFolder dir_;
  ~OtherPrograms() override { store::CloseDb(); }
};

}  // namespace

TEST_F(OtherPrograms, EveryQsoIsStagedAsWrittenOrNamed) {
  const QString crlf = QStringLiteral("\r\n");
  const Case cases[] = {
      // A QSL service's status report: a note after many values, an own-call field of the service.
      {"lotw_status_report.adi", "LoTW", 2,
       {"AC0W|21/08/2021|19:06|20M|SSB|AD2CC|", "KE4Q|22/08/2021|00:47|20M|SSB|AD2CC|"},
       {},
       {{0, "APP_LOTW_RXQSO", "2021-08-23 04:13:11"}, {0, "APP_LOTW_QSO_TIMESTAMP", "2021-08-21T19:06:00Z"},
        {1, "APP_LOTW_RXQSL", "2021-08-23 04:13:11"}}},
      // The same report of a year with fewer fields and no notes.
      {"lotw_report_2015.adi", "LoTW", 3,
       {"KD4LV|26/02/2015|01:47|20M|JT65||", "PY2RU|24/05/2015|02:37|15M|JT65||",
        "N9CVB|25/05/2015|17:57|20M|JT65||"},
       {},
       {{0, "FREQ", "14.07639"}, {2, "QSLRDATE", "20150601"}}},
      // One record, its notes after values, and the service's "<APP_LoTW_EOF>" after it.
      {"lotw_report_eof.adi", "LoTW", 1,
       {"K7WXB|01/09/2020|22:26|40M|FT8||"},
       {},
       {{0, "STATE", "UT"}, {0, "CNTY", "UT,UTAH"}, {0, "APP_LOTW_RXQSO", "2020-10-21 04:59:04"},
        {0, "GRIDSQUARE", "DN40DA49"}}},
      // One record whose notes after values all differ, as a query for one QSO returns it.
      {"lotw_report_my_state.adi", "LoTW", 1,
       {"NR0Q|15/06/2021|11:17|30M|FT8|KI2D|"},
       {},
       {{0, "MY_STATE", "NY"}, {0, "MY_CNTY", "NY,SULLIVAN"}, {0, "APP_LOTW_RXQSL", "2021-06-15 15:21:12"},
        {0, "STATE", "MO"}, {0, "CNTY", "MO,MACON"}}},
      // A report with nothing new: the service's end marker right after the header.
      {"lotw_report_empty.adi", "LoTW", 0, {}, {}, {}},
      // A logbook service's download: an indented header under free text, lower-case names, its
      // own application fields, values with commas and blanks.
      {"qrz_logbook.adi", "QRZLogbook", 3,
       {"KK9A|29/03/2020|00:34|20m|SSB|K0SWE|", "K9IJ|03/04/2020|03:38|40m|FT8|K0SWE|",
        "WD9DUI|07/06/2020|02:05|40m|MFSK|K0SWE|"},
       {},
       {{0, "CNTY", "NC, Cabarrus"}, {1, "QSL_VIA", "Replies to direct cards, LOTW"},
        {2, "APP_QRZLOG_LOGID", "522462193"}, {2, "SUBMODE", "JS8"}}},
      // A log entry program's export with a blank between its fields.
      {"fle_blank_separated.adi", "FLE", 6,
       {"IV3JCC|28/10/2017|14:14|20m|SSB|M0NOM/P|", "IQ3RK|28/10/2017|14:17|20m|SSB|M0NOM/P|",
        "F1AEY|28/10/2017|14:28|20m|SSB|M0NOM/P|", "HG4F|28/10/2017|14:48|20m|SSB|M0NOM/P|",
        "HA7A|28/10/2017|14:50|20m|SSB|M0NOM/P|", "GI4T|28/10/2017|15:17|40m|SSB|M0NOM/P|"},
       {},
       {{0, "QSLMSG", "QSO from Rayrigg Meadow IO84mj"}}},
      // The same program writing an own call 4 characters shorter than its length: every record is
      // mended, each named.
      {"fle_station_length_over.adi", "FLE", 4,
       {"2E0TUE|11/08/2018|06:56|20m|SSB|M0NOM/P|", "OE/IN3ADF/P|11/08/2018|06:59|20m|SSB|M0NOM/P|",
        "G4OBK|11/08/2018|07:02|20m|SSB|M0NOM/P|Phil", "G0RQL|11/08/2018|07:04|20m|SSB|M0NOM/P|Don, Devon"},
       {"   línea 5, 2E0TUE: largo de STATION_CALLSIGN corregido",
        "   línea 6, OE/IN3ADF/P: largo de STATION_CALLSIGN corregido",
        "   línea 7, G4OBK: largo de STATION_CALLSIGN corregido",
        "   línea 8, G0RQL: largo de STATION_CALLSIGN corregido"},
       {{1, "SOTA_REF", "OE/TI-690"}, {3, "QSLMSG", "Thx for SOTA contact from EA7/GR-088"}}},
      // Digital-mode programs: the header's text and <eoh> on one line, fields of length 0.
      {"wsjtx_export.adi", "", 4,
       {"KL3MM|23/05/2015|02:47|20m|JT65|KF4MDV|", "W5TMP|23/05/2015|16:53|20m|JT65|KF4MDV|",
        "KF2T|23/05/2015|17:40|20m|JT9|KF4MDV|", "ZL1HD|24/05/2015|02:53|15m|JT65|KF4MDV|"},
       {},
       {{3, "GRIDSQUARE", ""}, {3, "MODE", "JT65"}, {0, "FREQ", "14.076492"}}},
      {"js8call_export.adi", "", 1,
       {"VE4DL|05/10/2020|00:49|40m|MFSK|K0SWE|"},
       {},
       {{0, "GRIDSQUARE", ""}, {0, "RST_RCVD", ""}, {0, "QSO_DATE", "20201005"}, {0, "NAME", "Dave"}}},
      // A parser's test file whose header end is misspelt "<eh>": no header, the text before the
      // first field passed over.
      {"wsjtx_misspelt_header_end.adi", "", 1,
       {"KA9FOX|23/10/2020|15:45|40m|FT8|K0SWE|"},
       {},
       {{0, "CALL", "KA9FOX"}, {0, "TX_PWR", "50"}}},
      // A logger's export: a long header of text, a blank before each line end, 6-digit times.
      {"xlog_export.adi", "", 4,
       {"W6NEV|31/01/2015|20:20|2m|FM||", "K6KQV|14/02/2015|19:37|10m|PSK31||", "WL7N|15/02/2015|19:57|10m|JT65||",
        "AF7OI|05/03/2015|23:59|20m|PSK31||"},
       {},
       {{0, "MODE", "FM"}, {3, "TIME_ON", "235900"}, {1, "QSL_RCVD", "Y"}}},
      // The format's own sample: user-defined fields declared with type indicators, application
      // fields.
      {"adif_format_sample.adi", "monolog", 2,
       {"VK9NS|20/06/1990|15:23|20M|RTTY||", "ON4UN|22/10/2010|01:11|40M|PSK||"},
       {},
       {{0, "SWEATERSIZE", "M"}, {0, "SHOESIZE", "11"}, {1, "EPC", "32123"}, {1, "SUBMODE", "PSK63"}}},
      // The format's test QSOs, CR LF throughout: multi-line values, type indicators on application
      // fields, names in mixed case, a line of text between two records.
      {"adif_test_qsos.adi", "CreateADIFTestFiles", 6,
       {"VE3AAA|22/01/2026|00:00|20m|SSB||", "4Z6AAA|22/01/2026|00:05|20m|CW||", "C9AAB|22/01/2026|00:11|3cm|CW||",
        "YV9AAC|22/01/2026|00:17|12m|CLO||", "VE0ABO|22/01/2026|03:48|23cm|Q15||",
        "W3ABP|22/01/2026|03:54|1mm|PSK2K||"},
       {},
       {{0, "QSO_TRANSCRIPT", "NAME FRED" + crlf + "QTH ALENCON" + crlf + "73 ES GOOD DX"},
        {0, "MY_POWER_CATEGORY", "QrpP"},
        {1, "APP_CREATEADIFTESTFILES_WX", "Cloud scattered" + crlf + "Light rain"},
        {1, "APP_CREATEADIFTESTFILES_NEXT_SKED_DATE", "20180101"},
        {3, "ADDRESS", "123 My Street" + crlf + "My Town" + crlf + "My Post Code"},
        {5, "ARRL_SECT", "ID"}}},
      // The same file after a tool turned its CR LF into LF: the multi-line values' lengths run two
      // characters over, into the next field's tag; they are mended and named, every QSO staged, and
      // the records after them, read exactly, are not named.
      {"adif_test_qsos_lf.adi", "CreateADIFTestFiles", 6,
       {"VE3AAA|22/01/2026|00:00|20m|SSB||", "4Z6AAA|22/01/2026|00:05|20m|CW||", "C9AAB|22/01/2026|00:11|3cm|CW||",
        "YV9AAC|22/01/2026|00:17|12m|CLO||", "VE0ABO|22/01/2026|03:48|23cm|Q15||",
        "W3ABP|22/01/2026|03:54|1mm|PSK2K||"},
       {"   línea 19, VE3AAA: largo de QSO_TRANSCRIPT corregido", "   línea 70, YV9AAC: largo de ADDRESS corregido"},
       {{0, "QSO_TRANSCRIPT", "NAME FRED\nQTH ALENCON\n73 ES GOOD DX"}, {0, "MY_AMP", "1 KW"},
        {3, "ADDRESS", "123 My Street\nMy Town\nMy Post Code"}, {3, "QSO_DATE", "20260122"}}},
      // A satellite tracker's log: empty values, a length that counts the line end after "VU", a
      // name ending in a blank.
      {"sat_tracker_log.adi", "CSN Technologies S.A.T.", 4,
       {"M5JFS|01/04/2022|19:03|2m|FM|GW0POA|", "G1AAK|01/04/2022|19:04|2m|FM|GW0POA|",
        "IK4HLV|01/04/2022|20:01|2m|SSB|GW0POA|", "9A1CAL|02/04/2022|19:15|2m|SSB|GW0POA|"},
       {},
       {{0, "SAT_NAME", "ARISS"}, {0, "COMMENT", ""}, {2, "SAT_MODE", "VU\n"}, {1, "NAME", "PJ %22Phil%22 Webster"},
        {3, "NAME", "RADIO CLUB MEDJIMURJE "}, {3, "COUNTRY", "Croatia"}}},
      // A parser's test files in UTF-8 and in Latin-1, lengths in characters: three records
      // without CALL, named by their line.
      {"testprog_utf8.adi", "Testprog", 5,
       {"dl4bdf|08/10/2023|11:45|80M|AM|XX1XXX|", "DL5HJK|08/10/2023|11:46|630M|AM|XX1XXX|"},
       {"   línea 16, sin CALL: no se carga, falta CALL", "   línea 21, sin CALL: no se carga, falta CALL",
        "   línea 26, sin CALL: no se carga, falta CALL"},
       {{4, "NAME", "Jörg"}, {1, "QTH", "Welschneudorf"}, {0, "NOTES", "Test1"}}},
      {"testprog_latin1.adi", "Testprog", 5,
       {"dl4bdf|08/10/2023|11:45|80M|AM|XX1XXX|", "DL5HJK|08/10/2023|11:46|630M|AM|XX1XXX|"},
       {"   línea 16, sin CALL: no se carga, falta CALL", "   línea 21, sin CALL: no se carga, falta CALL",
        "   línea 26, sin CALL: no se carga, falta CALL"},
       {{4, "NAME", "Jörg"}, {4, "STATION_CALLSIGN", "XX1XXX"}}},
      // A parser's test file (the input of its reading test): a header length running over the next
      // field, comments between fields on lines of their own, a name with a space inside, a
      // multi-line value, its calls under CALLSIGN (so no QSO has a CALL and each is named). Every
      // value as its own test expects.
      {"adi_test_multitool.adi", "adi_test", 3, {},
       {"   línea 3, sin CALL: no se carga, falta CALL", "   línea 6, sin CALL: no se carga, falta CALL",
        "   línea 13, sin CALL: no se carga, falta CALL"},
       {{0, "QSO_DATE", "19901031"}, {0, "TIME_ON", "1234"}, {0, "BAND", "40M"}, {0, "CALLSIGN", "W1AW"},
        {0, "NAME", "Hiram Percy Maxim"}, {1, "QSO_DATE", "20221224"}, {1, "TIME_ON", "095846"},
        {1, "BAND", "1.25cm"}, {1, "CALLSIGN", "N0P"}, {1, "NAME", "Santa Claus"}, {1, "MY FIELD", "{!@#}, ($%^)"},
        {2, "QSO_DATE", "19190219"},
        {2, "RIG", "100 watt C.W.\nArmstrong regenerative circuit\nInverted L antenna, 70' above ground\n"},
        {2, "FREQ", "7.654"}, {2, "CALLSIGN", "1AY"}, {2, "NAME", "\"C.G.\" Tuska"}, {2, "SWEATERSIZE", "L"},
        {2, "SHOESIZE", "12"}}},
      // A parser's test of records alone: a program's own data, no QSO, the last without its end.
      {"records_without_qso_fields.adi", "", 0, {}, {}, {{0, "MYCALL", "KF4MDV"}, {1, "MYCALL", "KG4JEL"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Import r = importFile(c.file);
    EXPECT_EQ(r.doc.programName(), c.program);
    EXPECT_EQ(r.doc.qsoCount(), c.qsos);
    EXPECT_EQ(r.counts.newQsos + r.counts.errors.adif, c.qsos);
    EXPECT_EQ(r.staged, c.staged);
    EXPECT_EQ(r.notes, c.notes);
    for (const Value& v : c.values) EXPECT_EQ(valueOf(r.doc, v.record, QString::fromLatin1(v.field)), v.value) << v.field;
  }
}

TEST_F(OtherPrograms, AStatusReportOfEveryShapeReadsAsSent) {
  // The report's values that carry a note, each note its own text; every subset of them in reports
  // of one to three QSOs.
  struct Noted {
    const char* name;
    const char* value;
    const char* note;
  };
  const Noted noted[] = {{"MY_STATE", "NY", "New York"},
                         {"MY_CNTY", "NY,SULLIVAN", "Sullivan"},
                         {"APP_LoTW_RXQSO", "2021-06-15 15:21:12", "QSO record inserted/modified at LoTW"},
                         {"APP_LoTW_QSO_TIMESTAMP", "2021-06-15T11:17:00Z", "QSO Date & Time; ISO-8601"},
                         {"APP_LoTW_RXQSL", "2021-06-15 15:21:12", "QSL record matched/modified at LoTW"},
                         {"STATE", "MO", "Missouri"},
                         {"CNTY", "MO,MACON", "Macon"}};
  constexpr int kNoted = int(std::size(noted));
  for (int qsos = 1; qsos <= 3; ++qsos) {
    for (int mask = 1; mask < (1 << kNoted); ++mask) {
      QByteArray t =
          "ARRL Logbook of the World Status Report\nGenerated at 2021-07-06 14:12:10\nfor ki2d\nQuery:\n"
          "    QSL ONLY: NO\n\n<PROGRAMID:4>LoTW\n<APP_LoTW_NUMREC:1>" + QByteArray::number(qsos) + "\n\n<eoh>\n";
      QStringList calls;
      for (int q = 0; q < qsos; ++q) {
        calls << QStringLiteral("NR%1Q").arg(q);
        t += "\n<CALL:4>" + calls.last().toLatin1() + "\n<BAND:3>30M\n<MODE:3>FT8\n<QSO_DATE:8>20210615\n<TIME_ON:6>11" +
             QByteArray::number(10 + q) + "00\n";
        for (int i = 0; i < kNoted; ++i)
          if (mask & (1 << i))
            t += "<" + QByteArray(noted[i].name) + ":" + QByteArray::number(qstrlen(noted[i].value)) + ">" +
                 noted[i].value + " // " + noted[i].note + "\n";
        t += "<eor>\n";
      }
      t += "\n<APP_LoTW_EOF>\n";
      SCOPED_TRACE(t.toStdString());
      const AdifDocument doc = ReadAdifBytes(t);
      ASSERT_EQ(doc.records.size(), size_t(qsos));
      // Notes after values of one name alone are lone notes: passed over as well.
      for (int q = 0; q < qsos; ++q) {
        const AdifRecord& rec = doc.records[size_t(q)];
        EXPECT_EQ(valueOf(doc, size_t(q), "CALL"), calls[q]);
        EXPECT_FALSE(rec.mended());
        for (int i = 0; i < kNoted; ++i)
          if (mask & (1 << i))
            EXPECT_EQ(valueOf(doc, size_t(q), QString::fromLatin1(noted[i].name).toUpper()),
                      QString::fromLatin1(noted[i].value));
      }
    }
  }
}

TEST_F(OtherPrograms, AHeaderLengthThatRunsOverTheNextFieldEndsThere) {
  // The header of a parser's test file (flwyd/adif-multitool, adif/adi_test.go) writes "adi_test"
  // with the length 11; every length that runs over the next field, after a blank, a line end or
  // nothing: the program's name is "adi_test" and the next field is read.
  for (const char* sep : {" ", "\r\n", "\n", ""}) {
    const QByteArray next = QByteArray(sep) + "<USERDEF1:8:S>My Field <PROGRAMVERSION:5>1.2.3\r\n";
    for (int len = 9; len <= 8 + next.size(); ++len) {
      const QByteArray t = "Generated today <ADIF_VER:5>3.1.4 <PROGRAMID:" + QByteArray::number(len) + ">adi_test" +
                           next + "<EOH>\r\n<CALL:4>W1AW<QSO_DATE:8>19901031<TIME_ON:4>1234<MODE:2>CW<EOR>\r\n";
      const QString text = QString::fromLatin1(t);
      const auto* d = reinterpret_cast<const char16_t*>(text.constData());
      // A length that ends where a field or the header's end follows is read as declared.
      if (scan::endsAtMarker(d, text.size(), text.indexOf(u"adi_test") + len)) continue;
      SCOPED_TRACE(t.toStdString());
      const AdifDocument doc = ReadAdifBytes(t);
      EXPECT_EQ(doc.programName(), "adi_test");
      const auto userdef = std::find_if(doc.headerFields.begin(), doc.headerFields.end(),
                                        [&](const AdifField& f) { return doc.name(f) == u"USERDEF1"; });
      ASSERT_NE(userdef, doc.headerFields.end());
      EXPECT_EQ(doc.value(*userdef), u"My Field");
      ASSERT_EQ(doc.records.size(), 1u);
      EXPECT_EQ(valueOf(doc, 0, "CALL"), "W1AW");
      EXPECT_EQ(valueOf(doc, 0, "TIME_ON"), "1234");
    }
  }
}
