#include <gtest/gtest.h>

#include <QTimeZone>

#include "search_export/adif_writer.h"

using namespace search_export;

namespace {

AdifQso PlainQso() {
  AdifQso q;
  q.myCall = "Q1AAA";
  q.call = "Q2BBB";
  q.mode = "SSB";
  q.band = "40m";
  q.freq = "7.100";
  q.date = "15/03/2024";
  q.time = "21:30";
  q.rstSent = "59";
  q.rstRcvd = "57";
  return q;
}

const QByteArray kPlainHead =
    "<STATION_CALLSIGN:5>Q1AAA<CALL:5>Q2BBB<MODE:3>SSB<BAND:3>40m<FREQ:5>7.100<QSO_DATE:8>20240315"
    "<TIME_ON:4>2130<RST_SENT:2>59<RST_RCVD:2>57";

QByteArray Record(const AdifQso& q, bool qslmsg = false) {
  QByteArray out;
  EXPECT_TRUE(AppendAdifQsoRecord(out, q, qslmsg));
  return out;
}

QByteArray Backup(const AdifQso& q) {
  QByteArray out;
  AppendAdifBackupRecord(out, q);
  return out;
}

}  // namespace

TEST(AdifWriter, HeaderIsByteExactAndStampedInUtc) {
  const QDateTime utc(QDate(2024, 3, 15), QTime(21, 30, 5), Qt::UTC);
  EXPECT_EQ(AdifHeader("2.1.28", utc),
            QByteArray("<PROGRAMID:17>Rev Ureve Dorudiz\r\n<PROGRAMVERSION:6>2.1.28\r\n<ADIF_VER:4>3.04\r\n"
                       "<CREATED_TIMESTAMP:15>20240315 213005\r\n<EOH>\r\n"));
  // A local time three hours behind UTC is still stamped in UTC.
  const QDateTime local(QDate(2024, 3, 15), QTime(18, 30, 5), Qt::OffsetFromUTC, -3 * 3600);
  EXPECT_TRUE(AdifHeader("2.1.28", local).contains("<CREATED_TIMESTAMP:15>20240315 213005\r\n"));
  EXPECT_EQ(QByteArray(kAdifEof), QByteArray("<EOF>\r\n"));
}

TEST(AdifWriter, PlainAndSatelliteQso) {
  EXPECT_EQ(Record(PlainQso()), kPlainHead + "<EOR>\r\n");

  AdifQso sat = PlainQso();
  sat.band = "2m";
  sat.satName = "SO-50";
  EXPECT_EQ(Record(sat), QByteArray(kPlainHead).replace("<BAND:3>40m", "<BAND:2>2m") +
                             "<PROP_MODE:3>SAT<SAT_NAME:5>SO-50<BAND_RX:4>70cm<EOR>\r\n");
  for (const char* band : {"70cm", "23cm", "10m", ""}) {
    sat.band = band;
    EXPECT_TRUE(Record(sat).endsWith("<SAT_NAME:5>SO-50<BAND_RX:2>2m<EOR>\r\n")) << band;
  }
}

TEST(AdifWriter, ModeTable) {
  struct Case { const char* mode; QByteArray fields; };
  const Case cases[] = {
      {"Echo", "<MODE:2>FM<PROP_MODE:3>ECH"},
      {"Echo IP", "<MODE:3>VOI<PROP_MODE:3>ECH"},
      {"DV IP", "<MODE:12>DIGITALVOICE<PROP_MODE:8>INTERNET"},
      {"DVoice", "<MODE:12>DIGITALVOICE"},
      {"DG", "<MODE:2>DG"},
      {"echo", "<MODE:4>echo"},
  };
  for (const auto& c : cases) {
    AdifQso q = PlainQso();
    q.mode = c.mode;
    EXPECT_TRUE(Record(q).contains("<CALL:5>Q2BBB" + c.fields + "<BAND:3>40m")) << c.mode;
  }
  // No mode: the import would refuse the line, so it is not written; a satellite QSO is read as FM.
  AdifQso none = PlainQso();
  none.mode = "";
  QByteArray out;
  EXPECT_FALSE(AppendAdifQsoRecord(out, none, false));
  EXPECT_EQ(RefusalOf(ViewOf(none)), ExportRefusal::NoMode);
  none.satName = "SO-50";
  EXPECT_TRUE(Record(none).contains("<MODE:0>"));
  // A satellite QSO in a mode with its own PROP_MODE carries both, the mode's first.
  AdifQso q = PlainQso();
  q.mode = "Echo";
  q.satName = "AO-91";
  const QByteArray line = Record(q);
  EXPECT_LT(line.indexOf("<PROP_MODE:3>ECH"), line.indexOf("<PROP_MODE:3>SAT"));
}

TEST(AdifWriter, FieldConditionsAndLengthsInBytes) {
  AdifQso q = PlainQso();
  q.band = q.freq = q.rstSent = q.rstRcvd = "";
  q.operatorCall = " Q3CCC";
  q.comment = QString::fromUtf8("Café con Ana");  // 12 characters, one of them é
  q.myGrid = "   ";                                // blank: left out
  q.grid = "FF78";
  q.sota = "LU/BA-001";
  q.pota = "AR-0001";
  q.mySota = "LU/CB-002";
  q.myPota = "AR-0002";
  const QByteArray line = Record(q, /*qslmsg=*/true);
  EXPECT_EQ(line,
            QByteArray("<STATION_CALLSIGN:5>Q1AAA<CALL:5>Q2BBB<MODE:3>SSB<BAND:0><FREQ:0><QSO_DATE:8>20240315"
                       "<TIME_ON:4>2130<RST_SENT:0><RST_RCVD:0><OPERATOR:6> Q3CCC<COMMENT:12>Caf\xE9 con Ana"
                       "<QSLMSG:12>Caf\xE9 con Ana<GRIDSQUARE:4>FF78<SOTA_REF:9>LU/BA-001<SIG_INFO:7>AR-0001"
                       "<MY_SOTA_REF:9>LU/CB-002<MY_SIG_INFO:7>AR-0002<EOR>\r\n"));

  // Blanks only: no COMMENT, but QSLMSG with the blanks when asked for.
  q = PlainQso();
  q.comment = "  ";
  EXPECT_EQ(Record(q, true), kPlainHead + "<QSLMSG:2>  <EOR>\r\n");
  EXPECT_EQ(Record(q, false), kPlainHead + "<EOR>\r\n");

  // Markup inside a value is written as is; the length alone delimits it.
  q.comment = "a<EOR>b:c";
  EXPECT_TRUE(Record(q).contains("<COMMENT:9>a<EOR>b:c<EOR>\r\n"));

  // A character outside Windows-1252 (an emoji is a surrogate pair) is one substitute byte.
  q.comment = QString::fromUtf8("ok 😀 €");
  EXPECT_TRUE(Record(q).contains(QByteArray("<COMMENT:6>ok ? \x80")));
}

TEST(AdifWriter, DateMustBeADate) {
  struct Case { const char* date; const char* written; };
  const Case ok[] = {{"05/10/2024", "20241005"}, {"5/3/2024", "20240305"}, {"2024-03-15", "20240315"}};
  for (const auto& c : ok) {
    AdifQso q = PlainQso();
    q.date = c.date;
    EXPECT_TRUE(Record(q).contains(QByteArray("<QSO_DATE:8>") + c.written)) << c.date;
  }
  for (const char* bad : {"", "32/01/2024", "29/02/2023", "15/03/24", "1?/03/2024", "hoy"}) {
    AdifQso q = PlainQso();
    q.date = bad;
    QByteArray out = "x";
    EXPECT_FALSE(AppendAdifQsoRecord(out, q, false)) << bad;
    EXPECT_EQ(out, QByteArray("x"));
  }
}

TEST(AdifWriter, BackupRecord) {
  AdifQso q = PlainQso();
  q.time = "21:30:15";
  q.lda = "2";
  q.logName = "Log inicial";
  EXPECT_EQ(Backup(q), kPlainHead + "<QSL_RCVD:1>Y<LOG_NAME:11>Log inicial<EOR>\r\n");

  // Raw mode, trimmed satellite without BAND_RX, trimmed references in the backup's order.
  q = PlainQso();
  q.mode = "DV IP";
  q.band = "2m";
  q.satName = " SO-50 ";
  q.comment = "hola";
  q.myGrid = "GF05";
  q.sota = " S1 ";
  q.pota = " P1 ";
  q.myPota = " P2 ";
  q.mySota = " S2 ";
  q.grid = "FF78";
  q.lda = "0";
  EXPECT_EQ(Backup(q),
            QByteArray("<STATION_CALLSIGN:5>Q1AAA<CALL:5>Q2BBB<MODE:5>DV IP<BAND:2>2m<FREQ:5>7.100"
                       "<QSO_DATE:8>20240315<TIME_ON:4>2130<RST_SENT:2>59<RST_RCVD:2>57"
                       "<PROP_MODE:3>SAT<SAT_NAME:5>SO-50<COMMENT:4>hola<MY_GRIDSQUARE:4>GF05"
                       "<SOTA_REF:2>S1<SIG_INFO:2>P1<MY_SIG_INFO:2>P2<MY_SOTA_REF:2>S2<GRIDSQUARE:4>FF78"
                       "<QSL_RCVD:1>N<LOG_NAME:0><EOR>\r\n"));

  // Upload state: 0 and text with no number give N, 2 gives Y, 1 / blank give nothing.
  struct Case { const char* lda; const char* field; };
  const Case cases[] = {{"0", "<QSL_RCVD:1>N"}, {" 2 ", "<QSL_RCVD:1>Y"}, {"x", "<QSL_RCVD:1>N"},
                        {"1", ""}, {"", ""}, {"  ", ""}};
  for (const auto& c : cases) {
    q = PlainQso();
    q.lda = c.lda;
    EXPECT_EQ(Backup(q), kPlainHead + c.field + "<LOG_NAME:0><EOR>\r\n") << c.lda;
  }

  // An empty own callsign still gives a line; a stored date that is no date is kept as stored.
  q = PlainQso();
  q.myCall = "";
  q.date = "sin fecha";
  q.time = "9:05";
  const QByteArray line = Backup(q);
  EXPECT_TRUE(line.startsWith("<STATION_CALLSIGN:0><CALL:5>Q2BBB"));
  EXPECT_TRUE(line.contains("<QSO_DATE:9>sin fecha<TIME_ON:4>0905"));
}
