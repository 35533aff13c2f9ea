/*
 * Builds contest ADIF files in memory from hand-made rows and checks either the exact bytes or the
 * reason for refusing. Rows, contest name, own callsign, version and creation time are all passed
 * in, so these tests need no database or clock. The outcome has to be looked at first: the bytes
 * make a file with Ok, while a refusal for a foreign own call or character leaves them empty. Some
 * files are also fed to the import reader, to show that what is written can be read.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "adif_import/adif_reader.h"
#include "contest_exchange/contest_adif.h"
#include "contest_fixture.h"
#include "platform/text_file.h"
#include "foreign_characters.h"

using namespace contest_exchange;
using cxtest::qso;

namespace {
// Fixed so that the golden header can be spelled out; the single-digit hour, minute and second
// come out padded, as 090507.
const QDateTime kCreated(QDate(2024, 3, 16), QTime(9, 5, 7), Qt::UTC);
}

TEST(ContestAdif, GoldenFile) {
  // The later QSO (1410) stands first and is expected first in the file: rows are written in the
  // order given, not sorted by time. The empty received exchange still yields a field, SRX with
  // length 0.
  const std::vector<contest::ContestRow> qsos = {qso("FM", "2m", "LU2DEF", "20240315", "1410", "002", ""),
                                        qso("CW", "40m", "EA1AA", "20240315", "1405", "001", "017")};
  const ContestAdif adif = BuildContestAdif(qsos, "Aniversario1", "LU1ABC", "2.1.28", kCreated);
  ASSERT_EQ(adif.outcome, ContestAdif::Outcome::Ok);
  EXPECT_EQ(adif.bytes.toStdString(),
            "<PROGRAMID:17>Rev Ureve Dorudiz\r\n<PROGRAMVERSION:6>2.1.28\r\n<ADIF_VER:4>3.04\r\n"
            "<CREATED_TIMESTAMP:15>20240316 090507\r\n<EOH>\r\n"
            "<STATION_CALLSIGN:6>LU1ABC<CALL:6>LU2DEF<QSO_DATE:8>20240315<TIME_ON:4>1410<MODE:2>FM"
            "<FREQ:7>144.000<RST_SENT:2>59<STX:3>002<RST_RCVD:2>59<SRX:0><CONTEST_ID:12>Aniversario1<EOR>\r\n"
            "<STATION_CALLSIGN:6>LU1ABC<CALL:5>EA1AA<QSO_DATE:8>20240315<TIME_ON:4>1405<MODE:2>CW"
            "<FREQ:5>7.000<RST_SENT:3>599<STX:3>001<RST_RCVD:3>599<SRX:3>017<CONTEST_ID:12>Aniversario1<EOR>\r\n");
}

TEST(ContestAdif, RefusalsWriteNothing) {
  EXPECT_EQ(BuildContestAdif({}, "C", "LU1ABC", "2.1.28", kCreated).outcome, ContestAdif::Outcome::NoQsos);
  // Two rows match the own callsign and the last, under LU9ZZ, does not: one such row is enough to
  // refuse the whole contest.
  const std::vector<contest::ContestRow> mixed = {qso("CW", "40m", "A1", "20240315", "1405"),
                                         qso("CW", "40m", "A2", "20240315", "1404"),
                                         qso("CW", "40m", "A3", "20240315", "1403", "1", "1", "LU9ZZ")};
  const ContestAdif adif = BuildContestAdif(mixed, "C", "LU1ABC", "2.1.28", kCreated);
  EXPECT_EQ(adif.outcome, ContestAdif::Outcome::OtherOwnCall);
  EXPECT_TRUE(adif.bytes.isEmpty());
}

TEST(ContestAdif, ReadsBackThroughTheImportReader) {
  const std::vector<contest::ContestRow> qsos = {qso("SSB", "20m", "LU2DEF", "20240315", "1410", "5", "Córdoba"),
                                        qso("DG", "6m", "EA1AA", "20240315", "1405", "001", "017")};
  // Each declared length has to match the encoded bytes for the accented values to come back
  // whole: "Córdoba" takes 7 bytes in Windows-1252 and would take 8 in UTF-8.
  const ContestAdif adif = BuildContestAdif(qsos, "Día del Radioaficionado", "LU1ABC", "2.1.28", kCreated);
  const adif_import::AdifDocument doc = adif_import::ReadAdifBytes(adif.bytes);
  EXPECT_TRUE(doc.hasHeader);
  ASSERT_EQ(doc.qsoCount(), 2);
  const auto& r0 = doc.records[0];
  EXPECT_EQ(doc.value(*doc.find(r0, adif_import::Tag::Call)).toString(), "LU2DEF");
  EXPECT_EQ(doc.value(*doc.find(r0, adif_import::Tag::Freq)).toString(), "14.000");
  EXPECT_EQ(doc.value(*doc.find(r0, adif_import::Tag::RstSent)).toString(), "59");
  QString srx, contest;
  for (const auto* f = doc.begin(r0); f != doc.end(r0); ++f) {
    if (doc.name(*f) == "SRX") srx = doc.value(*f).toString();
    if (doc.name(*f) == "CONTEST_ID") contest = doc.value(*f).toString();
  }
  EXPECT_EQ(srx, "Córdoba");
  EXPECT_EQ(contest, "Día del Radioaficionado");
  EXPECT_EQ(doc.value(*doc.find(doc.records[1], adif_import::Tag::Freq)).toString(), "52.000");
}

// A callsign or exchange holding a character the program's ADIF file (Windows-1252) cannot carry,
// or a control character, anywhere in any of the four: no file, and every such QSO listed, never a
// "?" written in its place. A Latin-1 letter ("LU1ÑA", "Córdoba") is carried, and every printable
// ASCII character, the blank included, is written as it is.
TEST(ContestAdif, ACharacterAdifCannotCarryIsListedNotWritten) {
  using Field = cxtest::ContestField;
  const auto& fields = cxtest::kContestFields;
  const auto placed = cxtest::PlacedInCall;
  // Puts the value in one field of the second row, then gives the first row and the own callsign
  // argument the same own call. Otherwise a changed myCall would make the rows disagree and bring
  // OtherOwnCall instead of the outcome under test.
  auto build = [&](Field field, const QString& value) {
    contest::ContestRow good = qso("CW", "40m", "LU2DEF", "20240315", "1405", "001", "017");
    contest::ContestRow q = good;
    q.*field = value;
    good.myCall = q.myCall;
    return BuildContestAdif({good, q}, "C", q.myCall, "2.1.28", kCreated);
  };
  int refused = 0;
  for (const cxtest::ForeignCharacter& c : cxtest::ForeignCharacters()) {
    // From U+00A0 to U+00FF Windows-1252 has the same codes as Latin-1. The C1 controls lie just
    // below and count as refused, although the code page uses most of those byte values for other
    // characters.
    const bool carried = c.code >= 0xA0 && c.code <= 0xFF;
    for (Field field : fields)
      for (int where = 0; where < 3; ++where) {
        const QString value = placed(c.text, where);
        const ContestAdif adif = build(field, value);
        if (carried) {
          ASSERT_EQ(adif.outcome, ContestAdif::Outcome::Ok) << cxtest::CodeOf(c.text);
          const adif_import::AdifDocument doc = adif_import::ReadAdifBytes(adif.bytes);
          ASSERT_EQ(doc.qsoCount(), 2);
          EXPECT_TRUE(adif.bytes.contains(platform::EncodeCp1252(value))) << cxtest::CodeOf(c.text);
          continue;
        }
        ++refused;
        EXPECT_EQ(adif.outcome, ContestAdif::Outcome::Unwritable) << cxtest::CodeOf(c.text) << " at " << where;
        // With the own callsign both QSOs carry it.
        EXPECT_EQ(adif.unwritable.size(), field == &contest::ContestRow::myCall ? 2u : 1u) << cxtest::CodeOf(c.text);
        EXPECT_TRUE(adif.bytes.isEmpty());
      }
  }
  // Guards against a sweep that shrinks unnoticed: 83 of the 179 characters are refused, in 4
  // fields and 3 places, which makes 996.
  EXPECT_GT(refused, 800);
  for (char16_t a = 0x20; a <= 0x7E; ++a)
    for (Field field : fields) {
      // In the middle of the callsign the value has four characters, so "<" must appear as
      // ":4>LU<2", with no escape.
      const QString value = placed(QString(QChar(a)), 1);
      const ContestAdif adif = build(field, value);
      ASSERT_EQ(adif.outcome, ContestAdif::Outcome::Ok) << char(a);
      EXPECT_TRUE(adif.bytes.contains(QString(":%1>%2").arg(value.size()).arg(value).toLatin1())) << char(a);
    }
}
