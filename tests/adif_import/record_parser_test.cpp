/*
 * Feeds short ADIF texts through the reader and the record parser and checks the resulting QSO
 * fields, the verdict and the missing-field name. Most tests are tables: a helper closes the text
 * with an end-of-record tag, parses its first record under the given options, and the case name or
 * text is printed on failure. Expected values pin exact text, including letter case and cut
 * lengths, so a change in trimming, folding or default reports shows up here. The last tests cover
 * the error summary lines and the program names that decide how an export is treated.
 */
#include <gtest/gtest.h>

#include "adif_import/qt_print.h"
#include "adif_import/record_parser.h"

using namespace adif_import;

namespace {

// Parses the one record that `fields` makes.
ParsedRecord parse(const char* fields, const ParseOptions& opt = {}) {
  // The end-of-record tag is added here, so callers pass fields only. The document is held in a
  // local because ParseRecord is given both it and a reference to one of its records.
  const AdifDocument doc = ReadAdifBytes(QByteArray(fields) + "<EOR>");
  // Calling front() on an empty list is undefined, so a text that yields no record gives a default
  // ParsedRecord instead.
  return doc.records.empty() ? ParsedRecord() : ParseRecord(doc, doc.records.front(), opt);
}

// Holds a valid call, date and time but no mode. A test that needs an accepted record has to
// append MODE, or PROP_MODE SAT, which supplies FM.
const char* kBase = "<CALL:4>K1AB<QSO_DATE:8>20240105<TIME_ON:4>1230";

}  // namespace

// Each record here is accepted, so the table shows what the parser fills in, folds or cuts rather
// than what it refuses.
TEST(RecordParser, CompletesBandFrequencyModeAndReports) {
  struct Case {
    const char* name;
    const char* extra;
    // Empty braces mean default options, as for a file from another program.
    ParseOptions opt;
    // band, frequency, mode, rse, rsr, satellite
    QStringList expect;
    // Set only when band and frequency are both absent. The record is still accepted, so this is a
    // flag beside the verdict and not a refusal. A band without a default frequency, such as 23cm,
    // does not raise it.
    bool bandFreqError;
  };
  ParseOptions lda;
  // With this option a satellite contact keeps an empty satellite name where the default options
  // would write "Via Satelite".
  lda.ldaExport = true;
  ParseOptions own;
  // With this option the mode "Sat" stays as it is and takes report 599; without it the same
  // record becomes FM with report 59.
  own.ownExport = true;
  // Phone modes default to report 59 and others to 599, matched by exact case, so "ssb" gets 599.
  // A mode filled in from PROP_MODE SAT is FM but still gets 599, unlike an FM given in the file.
  // The cuts are 9 characters for band, 10 for frequency, 7 for mode and 3 for reports:
  // "OLIVIA-16" becomes "OLIVIA-" and "59+20" becomes "59+".
  const Case cases[] = {
      {"band from frequency", "<FREQ:6>14.074<MODE:3>FT8", {}, {"20m", "14.074", "FT8", "599", "599", ""}, false},
      {"frequency from band", "<BAND:3>40m<MODE:3>SSB", {}, {"40m", "7.100", "SSB", "59", "59", ""}, false},
      {"upper-case band", "<BAND:4>160M<MODE:2>CW", {}, {"160M", "1.820", "CW", "599", "599", ""}, false},
      {"band without default", "<BAND:4>23cm<MODE:2>FM", {}, {"23cm", "", "FM", "59", "59", ""}, false},
      {"both given stay unchecked", "<BAND:3>80m<FREQ:5>7.010<MODE:2>CW", {}, {"80m", "7.010", "CW", "599", "599", ""}, false},
      {"frequency in kHz names no band", "<FREQ:5>14074<MODE:2>CW", {}, {"", "14074", "CW", "599", "599", ""}, false},
      {"neither band nor frequency", "<MODE:2>CW", {}, {"", "", "CW", "599", "599", ""}, true},
      {"lower-case ssb is not a phone mode", "<BAND:3>20m<MODE:3>ssb", {}, {"20m", "14.100", "ssb", "599", "599", ""}, false},
      {"digital voice folds", "<BAND:2>2m<MODE:3>DMR", {}, {"2m", "145.000", "DVoice", "59", "59", ""}, false},
      {"folding is exact case", "<BAND:2>2m<MODE:4>c4fm", {}, {"2m", "145.000", "c4fm", "599", "599", ""}, false},
      {"given reports kept", "<BAND:2>2m<MODE:2>FM<RST_SENT:2>55<RST_RCVD:5>59+20", {}, {"2m", "145.000", "FM", "55", "59+", ""}, false},
      {"satellite mode", "<BAND:2>2m<MODE:3>SAT<PROP_MODE:3>sat", {}, {"2m", "145.000", "FM", "59", "59", "Via Satelite"}, false},
      {"satellite mode with name", "<BAND:2>2m<MODE:3>Sat<PROP_MODE:3>SAT<SAT_NAME:5>SO-50", {}, {"2m", "145.000", "FM", "59", "59", "SO-50"}, false},
      {"this program's own Sat mode is kept", "<BAND:2>2m<MODE:3>Sat<PROP_MODE:3>SAT<SAT_NAME:5>SO-50", own,
       {"2m", "145.000", "Sat", "599", "599", "SO-50"}, false},
      {"LdA satellite gets no name", "<BAND:2>2m<MODE:3>SAT<PROP_MODE:3>SAT", lda, {"2m", "145.000", "FM", "59", "59", ""}, false},
      {"propagation SAT without mode", "<BAND:2>2m<PROP_MODE:3>SAT", {}, {"2m", "145.000", "FM", "599", "599", "Satélite"}, false},
      // The export's pairs of mode and propagation mode read back as the log book's modes.
      {"FM over EchoLink", "<BAND:2>2m<MODE:2>FM<PROP_MODE:3>ECH", {}, {"2m", "145.000", "Echo", "59", "59", ""}, false},
      {"voice over EchoLink", "<BAND:2>2m<MODE:3>VOI<PROP_MODE:3>ech", {}, {"2m", "145.000", "Echo IP", "59", "59", ""}, false},
      {"digital voice over internet", "<BAND:2>2m<MODE:12>DIGITALVOICE<PROP_MODE:8>INTERNET", {},
       {"2m", "145.000", "DV IP", "59", "59", ""}, false},
      {"EchoLink through a satellite", "<BAND:2>2m<MODE:2>FM<PROP_MODE:3>ECH<PROP_MODE:3>SAT<SAT_NAME:5>SO-50", {},
       {"2m", "145.000", "Echo", "59", "59", "SO-50"}, false},
      {"other pairs keep their mode", "<BAND:2>2m<MODE:3>DMR<PROP_MODE:8>INTERNET", {}, {"2m", "145.000", "DVoice", "59", "59", ""}, false},
      {"SSB over EchoLink stays SSB", "<BAND:2>2m<MODE:3>SSB<PROP_MODE:3>ECH", {}, {"2m", "145.000", "SSB", "59", "59", ""}, false},
      {"cuts", "<BAND:12>123456789012<FREQ:12>123.45678901<MODE:9>OLIVIA-16", {}, {"123456789", "123.456789", "OLIVIA-", "599", "599", ""}, false},
  };
  for (const auto& c : cases) {
    const ParsedRecord p = parse((QByteArray(kBase) + c.extra).constData(), c.opt);
    // A failed assertion leaves the whole test, so the cases after it do not run.
    ASSERT_EQ(p.verdict, Verdict::Accepted) << c.name;
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments. Comparing one list shows all six values together when a case fails.
    EXPECT_EQ((QStringList{p.qso.band, p.qso.frequency, p.qso.mode, p.qso.reportSent, p.qso.reportReceived,
                           p.qso.satName}),
              c.expect)
        << c.name;
    EXPECT_EQ(p.bandFreqError, c.bandFreqError) << c.name;
  }
}

// An absent call, date or time field is an ADIF error, as is an empty call. A date or time field
// that is present but empty or unreadable has an error of its own.
TEST(RecordParser, RejectsMissingOrUnreadableCallDateTime) {
  struct Case {
    const char* name;
    const char* text;
    Verdict verdict;
    // Expected even for refused records, because the parser still builds both texts from whatever
    // the fields hold.
    QString date, time;
  };
  // The date is rearranged by position before it is judged: "2024-01-05" splits into "2024", "-0"
  // and "1-", which gives "1-/-0/2024". The time is split after two characters, so "930" becomes
  // "93:0". An empty field leaves just the separators, "//" or ":", while an absent field leaves
  // an empty text.
  const Case cases[] = {
      {"complete", "<CALL:4>K1AB<QSO_DATE:8>20241231<TIME_ON:6>235959", Verdict::Accepted, "31/12/2024", "23:59"},
      {"leap day", "<CALL:4>K1AB<QSO_DATE:8>20240229<TIME_ON:4>0000", Verdict::Accepted, "29/02/2024", "00:00"},
      {"no call", "<QSO_DATE:8>20240105<TIME_ON:4>1230", Verdict::AdifError, "05/01/2024", "12:30"},
      {"empty call", "<CALL:0><QSO_DATE:8>20240105<TIME_ON:4>1230", Verdict::AdifError, "05/01/2024", "12:30"},
      {"no date field", "<CALL:4>K1AB<TIME_ON:4>1230", Verdict::AdifError, "", "12:30"},
      {"no time field", "<CALL:4>K1AB<QSO_DATE:8>20240105", Verdict::AdifError, "05/01/2024", ""},
      {"empty date", "<CALL:4>K1AB<QSO_DATE:0><TIME_ON:4>1230", Verdict::DateError, "//", "12:30"},
      {"dashed date", "<CALL:4>K1AB<QSO_DATE:10>2024-01-05<TIME_ON:4>1230", Verdict::DateError, "1-/-0/2024", "12:30"},
      {"no such day", "<CALL:4>K1AB<QSO_DATE:8>20230229<TIME_ON:4>1230", Verdict::DateError, "29/02/2023", "12:30"},
      {"empty time", "<CALL:4>K1AB<QSO_DATE:8>20240105<TIME_ON:0>", Verdict::TimeError, "05/01/2024", ":"},
      {"hour 24", "<CALL:4>K1AB<QSO_DATE:8>20240105<TIME_ON:4>2400", Verdict::TimeError, "05/01/2024", "24:00"},
      {"short time", "<CALL:4>K1AB<QSO_DATE:8>20240105<TIME_ON:3>930", Verdict::TimeError, "05/01/2024", "93:0"},
      {"bad length: the specifier is skipped", "<CALL:x>K1AB<QSO_DATE:8>20240105<TIME_ON:4>1230", Verdict::AdifError,
       "05/01/2024", "12:30"},
  };
  for (const auto& c : cases) {
    // With a mode, so that only the call, date and time decide.
    const ParsedRecord p = parse((QByteArray(c.text) + "<MODE:2>CW").constData(), {});
    EXPECT_EQ(p.verdict, c.verdict) << c.name;
    EXPECT_EQ(p.qso.date, c.date) << c.name;
    EXPECT_EQ(p.qso.time, c.time) << c.name;
  }
}

TEST(RecordParser, ARecordWithoutAModeIsRefusedAndNamed) {
  struct Case {
    const char* name;
    QByteArray extra;
    Verdict verdict;
    // Names the field that caused the refusal; Nothing goes with an accepted record.
    Missing missing;
    QString mode, satName;
  };
  // Blanks must go before the mode is cut to 7 characters. In the nine-character value with seven
  // blanks before CW, cutting first would leave blanks only and the record would be refused.
  // PROP_MODE supplies FM only when it is exactly "SAT". An unknown mode is accepted as written.
  const Case cases[] = {
      {"no MODE", "<BAND:3>20m", Verdict::AdifError, Missing::Mode, "", ""},
      {"empty MODE", "<BAND:3>20m<MODE:0>", Verdict::AdifError, Missing::Mode, "", ""},
      {"blanks only", "<BAND:3>20m<MODE:3>   ", Verdict::AdifError, Missing::Mode, "", ""},
      {"line end only", "<BAND:3>20m<MODE:2>\r\n", Verdict::AdifError, Missing::Mode, "", ""},
      {"blanks before the mode", "<BAND:3>20m<MODE:9>       CW", Verdict::Accepted, Missing::Nothing, "CW", ""},
      {"lower-case mode tag, empty", "<BAND:3>20m<mode:0>", Verdict::AdifError, Missing::Mode, "", ""},
      {"present", "<BAND:3>20m<MODE:3>SSB", Verdict::Accepted, Missing::Nothing, "SSB", ""},
      {"a mode the program does not know", "<BAND:3>20m<MODE:5>XYZ12", Verdict::Accepted, Missing::Nothing,
       "XYZ12", ""},
      {"a blank before the mode is dropped", "<BAND:3>20m<MODE:4> SSB", Verdict::Accepted, Missing::Nothing, "SSB",
       ""},
      {"propagation SAT gives FM", "<BAND:2>2m<PROP_MODE:3>SAT", Verdict::Accepted, Missing::Nothing, "FM",
       "Satélite"},
      {"propagation SAT and a blank mode give FM", "<BAND:2>2m<MODE:1> <PROP_MODE:3>SAT", Verdict::Accepted,
       Missing::Nothing, "FM", "Satélite"},
      {"propagation sat is not SAT", "<BAND:2>2m<PROP_MODE:3>sat", Verdict::AdifError, Missing::Mode, "", ""},
  };
  for (const auto& c : cases) {
    const ParsedRecord p = parse((QByteArray(kBase) + c.extra).constData(), {});
    EXPECT_EQ(p.verdict, c.verdict) << c.name;
    EXPECT_EQ(p.missing, c.missing) << c.name;
    // Mode and satellite name are compared for accepted records only; the empty texts in the
    // refused rows are placeholders.
    if (c.verdict == Verdict::Accepted) {
      EXPECT_EQ(p.qso.mode, c.mode) << c.name;
      EXPECT_EQ(p.qso.satName, c.satName) << c.name;
    }
  }
  // Swept: MODE values of 0 to 9 characters made of blanks, tabs and line ends, with a letter at
  // any place or none. The record is refused exactly when it holds no letter; the blanks go.
  const char blanks[] = {' ', '\t', '\r', '\n'};
  // Counts the records tried, so that a changed loop bound cannot quietly shrink the sweep.
  int swept = 0;
  // A letter position of -1 stands for no letter, and b picks the kind of blank the value starts
  // with. At length 9 the letter can stand behind eight blanks, past the 7-character mode cut.
  for (int len = 0; len <= 9; ++len)
    for (int letter = -1; letter < len; ++letter)
      for (int b = 0; b < 4; ++b) {
        QByteArray value;
        // The blanks rotate with the position, so one value mixes several kinds. With b = 1,
        // length 3 and the letter at 1, the value is a tab, X and a line feed.
        for (int i = 0; i < len; ++i) value += i == letter ? 'X' : blanks[(b + i) % 4];
        // The declared length counts the blanks and line ends, which makes them part of the value
        // and not filler between fields.
        const QByteArray text = QByteArray(kBase) + "<BAND:3>20m<MODE:" + QByteArray::number(len) + ">" + value;
        const ParsedRecord p = parse(text.constData(), {});
        const bool seen = letter >= 0;
        EXPECT_EQ(p.verdict, seen ? Verdict::Accepted : Verdict::AdifError) << len << " " << letter << " " << b;
        EXPECT_EQ(p.missing, seen ? Missing::Nothing : Missing::Mode) << len << " " << letter << " " << b;
        if (seen) EXPECT_EQ(p.qso.mode, "X") << len << " " << letter << " " << b;
        ++swept;
      }
  // A length has one more letter position than characters, counting none, and four starting
  // blanks: 4 * 55 = 220 records.
  EXPECT_EQ(swept, 4 * (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10));

  // A record that lacks its call as well is named for the call; one with a bad date, for its mode.
  EXPECT_EQ(parse("<QSO_DATE:8>20240105<TIME_ON:4>1230").missing, Missing::Call);
  // Month 13 makes the date unreadable too, but the missing mode takes precedence, so the verdict
  // is not DateError.
  const ParsedRecord badDate = parse("<CALL:4>K1AB<QSO_DATE:8>20231301<TIME_ON:4>1230<BAND:3>20m");
  EXPECT_EQ(badDate.verdict, Verdict::AdifError);
  EXPECT_EQ(badDate.missing, Missing::Mode);
}

TEST(RecordParser, FieldsCutsAndOwnCall) {
  const QString longRemark(150, u'x');
  // Declared lengths include surrounding blanks: the grid of 8 characters is GF05tj with a blank
  // on either side. SIG_INFO and MY_SIG_INFO supply the POTA references.
  const QByteArray text = QByteArray(kBase) +
                          "<STATION_CALLSIGN:5>LU9ZZ<BAND:3>20m<MODE:3>SSB<OPERATOR:5>LU9ZZ"
                          "<GRIDSQUARE:8> GF05tj <MY_GRIDSQUARE:8>FF95abcd<COMMENT:150>" +
                          longRemark.toLatin1() +
                          "<SOTA_REF:9>LU/CB-001<MY_SOTA_REF:9>LU/NQ-002<SIG_INFO:7>AR-0001"
                          "<MY_SIG_INFO:7>AR-0002<NAME:4>Juan<QSL_RCVD:1>Y<QSL_SENT:1>Y";
  ParsedRecord p = parse(text.constData(), {});
  ASSERT_EQ(p.verdict, Verdict::Accepted);
  // Refers into p, which must stay alive and unchanged while the checks below run.
  const ImportQso& q = p.qso;
  EXPECT_EQ(q.myCall, "LU9ZZ");
  EXPECT_EQ(q.station, "K1AB");
  EXPECT_EQ(q.op, "LU9ZZ");
  EXPECT_EQ(q.grid, "GF05tj");
  // Grids keep 6 characters, so "FF95abcd" loses its last two.
  EXPECT_EQ(q.myGrid, "FF95ab");
  EXPECT_EQ(q.remarks, QString(100, u'x'));
  EXPECT_EQ(q.sota, "LU/CB-001");
  EXPECT_EQ(q.mySota, "LU/NQ-002");
  EXPECT_EQ(q.pota, "AR-0001");
  EXPECT_EQ(q.myPota, "AR-0002");
  EXPECT_EQ(q.ldaStatus, "");  // QSL_RCVD is read for LdA exports only

  // A typed own callsign goes to the records without one only.
  ParseOptions typed;
  typed.typedOwnCall = "LU1XYZ";
  EXPECT_EQ(parse(text.constData(), typed).qso.myCall, "LU9ZZ");
  // This text has no mode, yet the own call is filled in; the verdict plays no part in the check.
  EXPECT_EQ(parse(kBase, typed).qso.myCall, "LU1XYZ");
  // An empty STATION_CALLSIGN counts as absent, so the typed call is used.
  EXPECT_EQ(parse((QByteArray(kBase) + "<STATION_CALLSIGN:0>").constData(), typed).qso.myCall, "LU1XYZ");

  // Calls are cut to 20 characters.
  const ParsedRecord longCall =
      parse("<CALL:24>ABCDEFGHIJKLMNOPQRSTUVWX<QSO_DATE:8>20240105<TIME_ON:4>1230<MODE:2>CW", {});
  EXPECT_EQ(longCall.verdict, Verdict::Accepted);
  EXPECT_EQ(longCall.qso.station, "ABCDEFGHIJKLMNOPQRST");
}

// Blanks another program left around a one-word value are not part of it: every such field,
// every kind and place of blank.
TEST(RecordParser, OneWordValuesAreReadWithoutTheBlanksAroundThem) {
  struct Field {
    const char* name;
    const char* value;
    // A pointer to member lets one loop check a different QSO field for each row.
    QString ImportQso::*member;
    const char* read;  // what the QSO holds
  };
  ParseOptions lda;
  // Needed for the QSL_RCVD row, since that field is read only under this option.
  lda.ldaExport = true;
  // MODE appears twice: the DMR row shows that blanks are removed before the mode is matched for
  // folding to DVoice.
  const Field fields[] = {
      {"CALL", "LU1ABC", &ImportQso::station, "LU1ABC"},
      {"STATION_CALLSIGN", "LU9ZZ", &ImportQso::myCall, "LU9ZZ"},
      {"OPERATOR", "LU9ZZ", &ImportQso::op, "LU9ZZ"},
      {"BAND", "40m", &ImportQso::band, "40m"},
      {"FREQ", "7.074", &ImportQso::frequency, "7.074"},
      {"MODE", "CW", &ImportQso::mode, "CW"},
      {"MODE", "DMR", &ImportQso::mode, "DVoice"},
      {"RST_SENT", "579", &ImportQso::reportSent, "579"},
      {"RST_RCVD", "57", &ImportQso::reportReceived, "57"},
      {"QSO_DATE", "20240229", &ImportQso::date, "29/02/2024"},
      {"TIME_ON", "2359", &ImportQso::time, "23:59"},
      {"QSL_RCVD", "Y", &ImportQso::ldaStatus, "2"},
  };
  const QByteArray blanks[] = {" ", "  ", "\t", " \t "};
  for (const Field& fd : fields) {
    for (const QByteArray& blank : blanks) {
      for (int where = 0; where < 3; ++where) {  // before, after, both
        const QByteArray value = (where != 1 ? blank : "") + fd.value + (where != 0 ? blank : "");
        QByteArray base = "<CALL:4>K1AB<QSO_DATE:8>20240105<TIME_ON:4>1230<MODE:3>SSB<BAND:3>20m";
        const QByteArray tag = QByteArray("<") + fd.name + ":";
        // Without the removal the record would hold the field twice, and the result would depend
        // on which copy the parser takes. The tag includes the bracket and colon so that only a
        // whole field name matches.
        if (const qsizetype at = base.indexOf(tag); at >= 0) {  // replace the base's own field
          // A field runs to the next opening bracket, or to the end of the text for BAND, which
          // comes last.
          const qsizetype end = base.indexOf('<', at + 1);
          base.remove(at, (end < 0 ? base.size() : end) - at);
        }
        const QByteArray text = base + tag + QByteArray::number(value.size()) + ">" + value;
        const ParsedRecord p = parse(text.constData(), lda);
        const std::string what = text.toStdString();
        EXPECT_EQ(p.verdict, Verdict::Accepted) << what;
        EXPECT_EQ(p.qso.*(fd.member), QString::fromLatin1(fd.read)) << what;
      }
    }
  }
  // A call of blanks is no call.
  EXPECT_EQ(parse("<CALL:3>   <QSO_DATE:8>20240105<TIME_ON:4>1230<MODE:2>CW").missing, Missing::Call);
}

TEST(RecordParser, LdaStatusAndSotaPotaOptions) {
  ParseOptions lda;
  lda.ldaExport = true;
  struct Case {
    const char* rcvd;
    QString status;
  };
  // Only upper-case Y and N are translated, to "2" and "1". Other values, lower-case y included,
  // pass through unchanged, and an absent field leaves the status empty.
  for (const Case& c : {Case{"<QSL_RCVD:1>Y", "2"}, Case{"<QSL_RCVD:1>N", "1"}, Case{"<QSL_RCVD:1>R", "R"},
                        Case{"<QSL_RCVD:1>y", "y"}, Case{"", ""}}) {
    const QByteArray text = QByteArray(kBase) + "<BAND:3>20m" + c.rcvd;
    EXPECT_EQ(parse(text.constData(), lda).qso.ldaStatus, c.status) << c.rcvd;
  }

  // NAME and COMMENT carry lower-case references, so the results show both where a value came from
  // and that it was put in upper case.
  const QByteArray refs = QByteArray(kBase) +
                          "<BAND:3>20m<SOTA_REF:6>OWN-S1<MY_SOTA_REF:6>OWN-S2<SIG_INFO:6>OWN-P1"
                          "<MY_SIG_INFO:6>OWN-P2<NAME:9>lu/cb-001<COMMENT:7>ar-0005";
  ParseOptions sota;
  sota.sotaOption = true;
  ParseOptions pota;
  pota.potaOption = true;
  struct RefCase {
    const char* name;
    ParseOptions opt;
    QStringList sotaMySotaPotaMyPota;
  };
  // Either option takes NAME as the station's reference and COMMENT as the own one, for its own
  // pair only; the other pair keeps the record's values.
  for (const auto& c : {RefCase{"none", {}, {"OWN-S1", "OWN-S2", "OWN-P1", "OWN-P2"}},
                        RefCase{"SOTA", sota, {"LU/CB-001", "AR-0005", "OWN-P1", "OWN-P2"}},
                        RefCase{"POTA", pota, {"OWN-S1", "OWN-S2", "LU/CB-001", "AR-0005"}}}) {
    const ImportQso q = parse(refs.constData(), c.opt).qso;
    EXPECT_EQ((QStringList{q.sota, q.mySota, q.pota, q.myPota}), c.sotaMySotaPotaMyPota) << c.name;
    // The comment is also kept as the remark, in its original case.
    EXPECT_EQ(q.remarks, "ar-0005") << c.name;
  }
  // Without NAME and COMMENT the record's own references stay.
  const QByteArray own = QByteArray(kBase) + "<BAND:3>20m<SOTA_REF:6>OWN-S1<MY_SOTA_REF:6>OWN-S2";
  const ImportQso q = parse(own.constData(), sota).qso;
  EXPECT_EQ(q.sota, "OWN-S1");
  EXPECT_EQ(q.mySota, "OWN-S2");
}

TEST(RecordParser, ErrorLinesInTheirOrder) {
  EXPECT_EQ(ErrorLines({}), QStringList());
  // The counts are given by position: date, time, band or frequency, then ADIF. The lines follow
  // the same order.
  EXPECT_EQ(ErrorLines({1, 2, 3, 4}), (QStringList{"> 1 error(es) Fecha", "> 2 error(es) QTR",
                                                   "> 3 error(es) Banda/Frec.", "> 4 error(es) ADIF."}));
  // A count of zero produces no line.
  EXPECT_EQ(ErrorLines({0, 0, 0, 12}), QStringList{"> 12 error(es) ADIF."});
}

// The LdA name may be followed by more text but must match in case, while the program's own name
// must match as a whole. The import sets ldaExport and ownExport from these two checks.
TEST(RecordParser, LdaAndOwnExportsAreNamedExactly) {
  EXPECT_TRUE(IsLdaExport("LdA"));
  EXPECT_TRUE(IsLdaExport("LdA export 2.0"));
  EXPECT_FALSE(IsLdaExport("LDA"));
  EXPECT_TRUE(IsOwnExport("Rev Ureve Dorudiz"));
  EXPECT_FALSE(IsOwnExport("Rev Ureve Dorudiz 2"));
}
