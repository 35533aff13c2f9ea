#include <gtest/gtest.h>

#include <random>

#include "adif_import/adif_reader.h"
#include "adif_import/adif_scan.h"
#include "adif_import/qt_print.h"

using namespace adif_import;

namespace {

// "NAME=value|NAME=value" for the fields of a record, then what the reader mended ("!bad": a
// specifier skipped, "!cut": no <EOR> at the end, "!fixed": a length that ran past its value,
// "!inValue": the record starts inside the declared span of a mended value ...).
QString describe(const AdifDocument& doc, const AdifRecord& r) {
  QStringList parts;
  for (const AdifField* f = doc.begin(r); f != doc.end(r); ++f) parts << doc.name(*f) + u'=' + doc.value(*f).toString();
  QString s = parts.join(u'|');
  if (r.badLength) s += QStringLiteral("!bad");
  if (r.unterminated) s += QStringLiteral("!cut");
  if (r.lengthRecovered) s += QStringLiteral("!fixed");
  if (r.byteCounts) s += QStringLiteral("!bytes");
  if (r.touched) s += QStringLiteral("!touched");
  if (r.inValue) s += QStringLiteral("!inValue");
  if (r.split) s += QStringLiteral("!split");
  if (r.repeatedKey) s += QStringLiteral("!repeated");
  return s;
}

QStringList describeAll(const AdifDocument& doc) {
  QStringList out;
  for (const auto& r : doc.records) out << describe(doc, r);
  return out;
}

}  // namespace

TEST(AdifReader, ReadsBySpecifiersIndependentOfLines) {
  struct Case {
    const char* name;
    const char* text;  // UTF-8
    QStringList records;
  };
  const Case cases[] = {
      {"no header", "<CALL:4>K1AB<MODE:2>CW<EOR>", {"CALL=K1AB|MODE=CW"}},
      {"header ends at EOH", "free text <ADIF_VER:5>3.1.0\r\n<EOH>\r\n<CALL:4>K1AB<EOR>", {"CALL=K1AB"}},
      {"lower-case names and eor", "<call:4>K1ab <Mode:2>cw <eor>", {"CALL=K1ab|MODE=cw"}},
      {"type letter", "<CALL:4:S>K1AB<QSO_DATE:8:D>20240101<EOR>", {"CALL=K1AB|QSO_DATE=20240101"}},
      {"two records on one line", "<CALL:4>K1AB<EOR><CALL:4>K2CD<EOR>", {"CALL=K1AB", "CALL=K2CD"}},
      {"value with line breaks", "<COMMENT:8>a\r\nb\nc\rd<CALL:4>K1AB<EOR>",
       {"COMMENT=a\r\nb\nc\rd|CALL=K1AB"}},
      {"tag text inside a value", "<COMMENT:12><CALL:4>W1XY<CALL:4>K1AB<EOR>",
       {"COMMENT=<CALL:4>W1XY|CALL=K1AB"}},
      {"zero length", "<CALL:4>K1AB<NAME:0><EOR>", {"CALL=K1AB|NAME="}},
      // In a file that writes no text between its fields, text after a value up to the next field
      // is the rest of a value whose length fell short.
      {"free text after a remark is mended into it", "junk <COMMENT:4>hola more < junk <EOR>",
       {"COMMENT=hola more < junk!fixed"}},
      {"free text that no call holds is a note after it", "junk <CALL:4>K1AB more < junk <EOR>", {"CALL=K1AB"}},
      {"blanks around a name", "<CALL :4>K1AB< MODE :2 >CW<EOR>", {"CALL=K1AB|MODE=CW"}},
      {"empty records are not records", "<EOR><EOR><CALL:4>K1AB<EOR><EOR>", {"CALL=K1AB"}},
      {"non-numeric length: the specifier is skipped", "<CALL:x>K1AB<MODE:2>CW<EOR><CALL:4>K2CD<EOR>",
       {"MODE=CW!bad", "CALL=K2CD"}},
      // A value followed by a specifier whose length is no count does not fit: it ends before it.
      {"malformed specifier inside a QSO", "<CALL:4>K1AB<APP_WAAT:fake><MODE:2>CW<EOR>", {"CALL=K1AB|MODE=CW!bad"}},
      {"malformed specifier with a value", "<CALL:4>K1AB<NAME:x>Bob<MODE:2>CW<EOR>", {"CALL=K1AB|MODE=CW!bad"}},
      {"malformed specifier after a remark", "<COMMENT:4>hola<NAME:x>Bob<MODE:2>CW<EOR>",
       {"COMMENT=hola|MODE=CW!bad!fixed"}},
      {"negative length", "<CALL:-4>K1AB<EOR><CALL:4>K2CD<EOR>", {"!bad", "CALL=K2CD"}},
      {"huge length", "<CALL:99999999999>K1AB<EOR>", {"!bad"}},
      {"length past the end ends at <EOR>", "<CALL:4>K1AB<NAME:50>Jo<EOR>", {"CALL=K1AB|NAME=Jo!fixed"}},
      {"length over the next field", "<CALL:4>K1AB<COMMENT:40>short<QSO_DATE:8>20240101<EOR><CALL:4>K2CD<EOR>",
       {"CALL=K1AB|COMMENT=short|QSO_DATE=20240101!fixed", "CALL=K2CD!inValue"}},
      // A record that starts inside the span a wrong length declared is named as read from it.
      {"length over <EOR> into the next record", "<CALL:4>K1AB<COMMENT:20>short <EOR>\r\n<CALL:4>K2CD<EOR>",
       {"CALL=K1AB|COMMENT=short!fixed", "CALL=K2CD!inValue"}},
      // The record after a mended one is named too: it may be a piece of the mended value.
      // A length that runs no further than into the next field's tag took nothing after it in; one
      // that ends inside "<EOR>" may have fallen short of a value quoting it.
      {"length one too long before the next record", "<CALL:4>K1AB<COMMENT:6>short<EOR>\r\n<CALL:4>K2CD<EOR>",
       {"CALL=K1AB|COMMENT=short!fixed", "CALL=K2CD!touched"}},
      {"length too long into the next field's tag",
       "<CALL:4>K1AB<COMMENT:9>short<MODE:2>CW<EOR>\r\n<CALL:4>K2CD<EOR>",
       {"CALL=K1AB|COMMENT=short|MODE=CW!fixed", "CALL=K2CD"}},
      {"a length over <EOR> names the record after it",
       "<CALL:4>K1AB<COMMENT:14>short<EOR>\r\n<CALL:4>K2CD<EOR>\r\n<CALL:4>K3EF<EOR>",
       {"CALL=K1AB|COMMENT=short!fixed", "CALL=K2CD!inValue", "CALL=K3EF!touched"}},
      // Lengths that happen to fit where a field or <EOR> begins cannot be told from right ones: read
      // as declared.
      {"length ending just after <EOR>", "<CALL:4>EA1A <COMMENT:10>hola <EOR>\r\n<CALL:4>EA1B <EOR>",
       {"CALL=EA1A|COMMENT=hola <EOR>!split", "CALL=EA1B!split"}},
      {"length ending on a blank after the record's own call", "<COMMENT:17>hola <CALL:4>EA1A <TIME_ON:4>1200 <EOR>",
       {"COMMENT=hola <CALL:4>EA1A|TIME_ON=1200"}},
      {"length ending just after the last <EOR>", "<CALL:4>EA1A <COMMENT:10>hola <EOR>\r\n",
       {"CALL=EA1A|COMMENT=hola <EOR>!cut"}},
      {"length ending on a blank after the next record's call",
       "<CALL:4>EA1A <COMMENT:29>hola <EOR> <CALL:4>EA1B <TIME_ON:4>1200 <EOR>",
       {"CALL=EA1A|COMMENT=hola!fixed", "CALL=EA1B|TIME_ON=1200!inValue"}},
      {"length over a value that starts at a tag", "<NAME:10><CALL:4>K1AB<EOR>", {"NAME=|CALL=K1AB!fixed"}},
      {"a line end is not cut in half", "<NAME:5>Jos\xC3\xA9\r\n<CALL:4>K1AB<EOR>", {"NAME=José|CALL=K1AB"}},
      {"length past the end of the file", "<CALL:4>K1AB<EOR><CALL:4>K2CD<NAME:90>Jo", {"CALL=K1AB", "CALL=K2CD|NAME=Jo!cut!fixed"}},
      {"a right length keeps a specifier inside", "<COMMENT:18>said <CALL:5>XX9XX<CALL:4>K1AB<EOR>",
       {"COMMENT=said <CALL:5>XX9XX|CALL=K1AB"}},
      {"a right length keeps <EOR> inside", "<COMMENT:15>a <EOR> b <EOR><CALL:4>K1AB<EOR>",
       {"COMMENT=a <EOR> b <EOR>|CALL=K1AB"}},
      {"a length that falls short is mended and named", "<CALL:4>K1ABC<MODE:2>CW<EOR>", {"CALL=K1ABC|MODE=CW!fixed"}},
      {"a short length before blanks only is right", "<CALL:4>K1AB \r\n<MODE:2>CW<EOR>", {"CALL=K1AB|MODE=CW"}},
      {"a value may hold <EOR>", "<COMMENT:10>a <EOR> b <CALL:4>K1AB<EOR>", {"COMMENT=a <EOR> b |CALL=K1AB"}},
      {"QSO cut off at the end", "<CALL:4>K1AB<EOR><CALL:4>K2CD", {"CALL=K1AB", "CALL=K2CD!cut"}},
      {"tail without a QSO is dropped", "<CALL:4>K1AB<EOR><EOF>", {"CALL=K1AB"}},
      {"two QSOs without <EOR> between them", "<CALL:4>K1AB<TIME_ON:4>1200<CALL:4>K2CD<TIME_ON:4>1201<EOR>",
       {"CALL=K1AB|TIME_ON=1200!split", "CALL=K2CD|TIME_ON=1201!split"}},
      {"a second CALL that does not part the record", "<TIME_ON:4>1200<CALL:4>K1AB<CALL:4>K2CD<EOR>",
       {"TIME_ON=1200|CALL=K1AB|CALL=K2CD!repeated"}},
      {"characters counted, not bytes", "<NAME:4>José <CALL:4>K1AB<EOR>", {"NAME=José|CALL=K1AB"}},
      {"byte count recovered before a tag", "<NAME:5>José<CALL:4>K1AB<EOR>", {"NAME=José|CALL=K1AB"}},
      {"byte count recovered before blanks", "<NAME:5>Peña \r\n<CALL:4>K1AB<EOR>", {"NAME=Peña|CALL=K1AB"}},
      {"byte count recovered at the end", "<CALL:4>K1AB<NAME:5>José", {"CALL=K1AB|NAME=José!cut"}},
      {"characters kept when bytes would cut one", "<NAME:2>ñb<CALL:4>K1AB<EOR>", {"NAME=ñb|CALL=K1AB"}},
      {"astral character counts once", "<NAME:3>a\xF0\x9F\x98\x80" "b<CALL:4>K1AB<EOR>",
       {"NAME=a\xF0\x9F\x98\x80" "b|CALL=K1AB"}},
  };
  for (const auto& c : cases) {
    const AdifDocument doc = ReadAdifBytes(QByteArray(c.text));
    EXPECT_EQ(describeAll(doc), c.records) << c.name;
  }
}

TEST(AdifReader, LongValuesFoundByCharactersOrBytes) {
  // Past the length walked character by character: accents, an astral character and blanks.
  const QString value = QString(100, QChar(u'ñ')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral(" x");
  const qsizetype chars = 103, bytes = 200 + 4 + 2;
  struct Case {
    const char* name;
    qsizetype length;
    const char* after;
    QStringList records;
  };
  const QString whole = QStringLiteral("COMMENT=") + value;
  const Case cases[] = {
      {"characters", chars, "<CALL:4>K1AB<EOR>", {whole + "|CALL=K1AB"}},
      {"UTF-8 bytes", bytes, "<CALL:4>K1AB<EOR>", {whole + "|CALL=K1AB"}},
      {"past the value", 500, "<CALL:4>K1AB<EOR>", {whole + "|CALL=K1AB!fixed"}},
      {"past the value into blanks and the record end", chars + 3, "\r\n<EOR>\r\n<CALL:4>K2CD<EOR>",
       {whole + "!fixed", "CALL=K2CD!touched"}},
      {"past the value into the next field's tag", chars + 4, "\r\n<MODE:2>CW<EOR>\r\n<CALL:4>K2CD<EOR>",
       {whole + "|MODE=CW!fixed", "CALL=K2CD"}},
      {"past the value over the record end", chars + 12, "\r\n<EOR>\r\n<CALL:4>K2CD<EOR>",
       {whole + "!fixed", "CALL=K2CD!inValue"}},
      {"past the end of the file", 100000, "<EOR>", {whole + "!fixed"}},
  };
  for (const auto& c : cases) {
    const QByteArray text = "<COMMENT:" + QByteArray::number(c.length) + '>' + value.toUtf8() + c.after;
    EXPECT_EQ(describeAll(ReadAdifBytes(text)), c.records) << c.name;
  }
}

TEST(AdifReader, HeaderProgramAndCounts) {
  struct Case {
    const char* name;
    const char* text;
    bool hasHeader;
    QString program;
    qsizetype lines;
  };
  const Case cases[] = {
      {"program id anywhere on its line", "Export <ADIF_VER:3>3.1 <PROGRAMID:7>Foo Log\r\n<EOH>\r\n", true,
       "Foo Log", 2},
      {"lower-case program id", "x <programid:3>Bar <eoh>", true, "Bar", 1},
      {"eQSL export named by the header", "ADIF Export from eQSL.cc\n<PROGRAMID:4>Inbx\n<EOH>\n", true,
       "Export from eQSL.cc", 3},
      {"domain inside a record does not rename", "<PROGRAMID:3>LdA<EOH><COMMENT:7>eQSL.cc<CALL:4>K1AB<EOR>",
       true, "LdA", 1},
      {"no header", "<PROGRAMID:3>LdA<CALL:4>K1AB<EOR>", false, "", 1},
      {"mixed line ends", "a\r\nb\nc\rd", false, "", 4},
      {"empty file", "", false, "", 0},
  };
  for (const auto& c : cases) {
    const AdifDocument doc = ReadAdifBytes(QByteArray(c.text));
    EXPECT_EQ(doc.hasHeader, c.hasHeader) << c.name;
    EXPECT_EQ(doc.programName(), c.program) << c.name;
    EXPECT_EQ(doc.lineCount, c.lines) << c.name;
  }
}

TEST(AdifReader, DecodesUtf8OrWindows1252) {
  // "ñ" is one byte in Windows-1252, so a length of 3 covers "Año" there.
  const AdifDocument cp = ReadAdifBytes(QByteArray("<NAME:3>A\xF1o<CALL:4>K1AB<EOR>"));
  EXPECT_FALSE(cp.decodedAsUtf8);
  EXPECT_EQ(describeAll(cp), QStringList{QString::fromUtf8("NAME=Año|CALL=K1AB")});
  const AdifDocument u8 = ReadAdifBytes(QByteArray("\xEF\xBB\xBF<NAME:3>A\xC3\xB1o<CALL:4>K1AB<EOR>"));
  EXPECT_TRUE(u8.decodedAsUtf8);
  EXPECT_EQ(describeAll(u8), QStringList{QString::fromUtf8("NAME=Año|CALL=K1AB")});

  // Windows-1252 written with lengths in UTF-8 bytes: mended and counted; right lengths are not.
  struct Case {
    const char* name;
    const char* text;
    QStringList records;
  };
  const Case cases[] = {
      {"byte count before a tag", "<NAME:5>Jos\xE9<CALL:4>K1AB<EOR>", {"NAME=José|CALL=K1AB!bytes"}},
      {"byte count before a line end", "<NAME:5>Jos\xE9\r\n<CALL:4>K1AB<EOR>", {"NAME=José|CALL=K1AB!bytes"}},
      // The file counts UTF-8 bytes: the record after it is no piece of a mend.
      {"byte count before <EOR>", "<CALL:4>K1AB<NAME:5>Jos\xE9<EOR><CALL:4>K2CD<EOR>",
       {"CALL=K1AB|NAME=José!bytes", "CALL=K2CD"}},
      // A count that fits both ways is read in the count that reads the whole file without
      // oddities: as characters the name would swallow the <EOR> and join two QSOs.
      {"characters that happen to fit over <EOR>", "<CALL:4>K1AB<NAME:10>\xC1\xC9\xCD\xD3\xDA<EOR>\r\n<CALL:4>K2CD<EOR>",
       {"CALL=K1AB|NAME=ÁÉÍÓÚ!bytes", "CALL=K2CD"}},
      {"right count with trailing blanks", "<NAME:5>A\xF1o  <CALL:4>K1AB<EOR>", {"NAME=Año  |CALL=K1AB"}},
      {"characters where bytes cut the value", "<NAME:4>Pe\xF1" "a<CALL:4>K1AB<EOR>", {"NAME=Peña|CALL=K1AB"}},
  };
  for (const auto& c : cases) {
    const AdifDocument doc = ReadAdifBytes(QByteArray(c.text));
    ASSERT_FALSE(doc.decodedAsUtf8) << c.name;
    EXPECT_EQ(describeAll(doc), c.records) << c.name;
  }
}

TEST(AdifReader, FilesOfThisProgramAreReadByTheirLengths) {
  // This program writes Windows-1252 with exact lengths: its files are read so, also where the
  // bytes would read as UTF-8 or a value looks like fields; other files keep the usual reading.
  const QByteArray own = "<PROGRAMID:17>Rev Ureve Dorudiz\r\n<EOH>\r\n";
  struct Case {
    const char* name;
    QByteArray bytes;
    bool utf8;
    QStringList records;
  };
  const Case cases[] = {
      {"Windows-1252 bytes that are valid UTF-8", own + "<CALL:4>K1AB<COMMENT:6>LLEG\xD3\x85<EOR>", false,
       {"CALL=K1AB|COMMENT=LLEGÓ…"}},
      {"accent and trailing blanks", own + "<CALL:4>K1AB<COMMENT:6>Pe\xF1" "a  <MODE:2>CW<EOR>", false,
       {"CALL=K1AB|COMMENT=Peña  |MODE=CW"}},
      {"fields and <EOR> inside values", own + "<CALL:4>K1AB<COMMENT:17><CALL:4>K9XX<EOR><QSLMSG:17><CALL:4>K9XX<EOR><EOR>",
       false, {"CALL=K1AB|COMMENT=<CALL:4>K9XX<EOR>|QSLMSG=<CALL:4>K9XX<EOR>"}},
      {"a whole QSO inside a value",
       own + "<CALL:4>K1AB<COMMENT:57><EOR><CALL:4>K9XX<QSO_DATE:8>20240101<TIME_ON:4>1200<EOR><MODE:2>CW<EOR>", false,
       {"CALL=K1AB|COMMENT=<EOR><CALL:4>K9XX<QSO_DATE:8>20240101<TIME_ON:4>1200<EOR>|MODE=CW"}},
      {"saved again as UTF-8", "\xEF\xBB\xBF" + own + "<CALL:4>K1AB<COMMENT:4>Caf\xC3\xA9<EOR>", true,
       {"CALL=K1AB|COMMENT=Café"}},
      {"a wrong length is mended as in any file", own + "<CALL:4>K1AB<COMMENT:40>short<MODE:2>CW<EOR><CALL:4>K2CD<EOR>",
       false, {"CALL=K1AB|COMMENT=short|MODE=CW!fixed", "CALL=K2CD!touched"}},
      {"another program's file", "<PROGRAMID:5>Other<EOH><CALL:4>K1AB<COMMENT:6>LLEG\xD3\x85<EOR>", true,
       {"CALL=K1AB|COMMENT=LLEG\xD3\x85"}},
  };
  for (const auto& c : cases) {
    const AdifDocument doc = ReadAdifBytes(c.bytes);
    EXPECT_EQ(doc.decodedAsUtf8, c.utf8) << c.name;
    EXPECT_EQ(describeAll(doc), c.records) << c.name;
  }
}

TEST(AdifReader, QsoCountAndStationCallsigns) {
  const AdifDocument doc = ReadAdifBytes(
      "<STATION_CALLSIGN:5>LU9ZZ<CALL:4>K1AB<EOR>"
      "<STATION_CALLSIGN:5>lu9zz<CALL:4>K2AB<EOR>"
      "<STATION_CALLSIGN:5>LU9ZZ<CALL:4>K3AB<EOR>"
      "<NAME:3>Bob<EOR>");
  EXPECT_EQ(doc.records.size(), 4u);
  EXPECT_EQ(doc.qsoCount(), 3);
  EXPECT_EQ(doc.stationCallsigns(), (QStringList{"LU9ZZ", "lu9zz"}));
}

// The reason is the operator's language, not the C library's English, and names the file.
TEST(AdifReader, FileThatCannotBeOpenedIsReportedInSpanish) {
  const struct {
    const char* path;
    const char* message;
  } cases[] = {
      {"/nonexistent/dir/x.adi", "No se pudo abrir el archivo x.adi: No existe el archivo o la carpeta."},
      {"/tmp", "No se pudo abrir el archivo tmp: Es una carpeta."},
  };
  for (const auto& c : cases) {
    QString error;
    EXPECT_FALSE(ReadAdifFile(QString::fromUtf8(c.path), &error)) << c.path;
    EXPECT_EQ(error, QString::fromUtf8(c.message)) << c.path;
  }
}

TEST(AdifReader, ManyRecordsHaveNoLimit) {
  QByteArray text = "<EOH>";
  for (int i = 0; i < 100000; ++i) text += "<CALL:4>K1AB<QSO_DATE:8>20240101<EOR>\n";
  const AdifDocument doc = ReadAdifBytes(text);
  EXPECT_EQ(doc.records.size(), 100000u);
  EXPECT_EQ(doc.qsoCount(), 100000);
}

TEST(AdifReader, ManyDistinctFieldNames) {
  // 160,000 names, each once, and the same names again in lower case: one name each.
  QByteArray text;
  for (int i = 0; i < 160000; ++i) text += "<F" + QByteArray::number(i) + ":1>x";
  for (int i = 0; i < 1000; ++i) text += "<f" + QByteArray::number(i) + ":1>y";
  text += "<CALL:4>K1AB<EOR>";
  const AdifDocument doc = ReadAdifBytes(text);
  ASSERT_EQ(doc.records.size(), 1u);
  EXPECT_EQ(doc.names.size(), 160001);
  EXPECT_EQ(doc.records[0].count, 161001);
  EXPECT_EQ(doc.name(doc.fields[160000]), "F0");
}

TEST(AdifReader, ReadingStopsWhenAsked) {
  QByteArray text;
  for (int i = 0; i < 20000; ++i) text += "<CALL:4>K1AB<QSO_DATE:8>20240101<EOR>\n";
  std::vector<qsizetype> asked;
  const AdifDocument whole = ReadAdifBytes(text, [&](qsizetype done, qsizetype total) {
    asked.push_back(done);
    EXPECT_EQ(total, text.size());
    return false;
  });
  EXPECT_FALSE(whole.cancelled);
  EXPECT_EQ(whole.records.size(), 20000u);
  EXPECT_GE(asked.size(), 10u);  // asked as the reading goes, not once at the end
  const AdifDocument stopped = ReadAdifBytes(text, [](qsizetype, qsizetype) { return true; });
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_LT(stopped.records.size(), 20000u);
  EXPECT_EQ(stopped.fields.size(), stopped.records.size() * 2);  // no half record left
}

TEST(AdifReader, RandomTextsReadWithinBounds) {
  // Pieces of ADIF with wrong lengths, stray "<", blanks in tags, line ends and accents, joined at
  // random: every value lies inside the text, every record's fields follow each other.
  const char* pieces[] = {"<CALL:4>", "<call :3>", "<QSO_DATE:8>", "<TIME_ON:4>", "<COMMENT:", "<EOR>", "<eor>",
                          "<EOH>", "<APP_X:fake>", "<NAME:0>", "K1AB", "20240105", "1200", "Peña ", "\r\n", "\n",
                          " ", "<", ">", ":", "12", "999999", "<BAND:3>20m", "<F1:1>x", "\xF1", "\xC3\xB1"};
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    QByteArray text;
    const int n = 1 + int(rng() % 60);
    for (int i = 0; i < n; ++i) text += pieces[rng() % (sizeof(pieces) / sizeof(*pieces))];
    const AdifDocument doc = ReadAdifBytes(text);
    qsizetype next = 0;
    for (const AdifRecord& r : doc.records) {
      EXPECT_GE(r.first, next) << text.toStdString();
      EXPECT_LE(r.first + r.count, qsizetype(doc.fields.size())) << text.toStdString();
      next = r.first + r.count;
      EXPECT_GE(r.pos, 0);
      EXPECT_LE(r.pos, doc.text.size());
    }
    for (const AdifField& f : doc.fields) {
      ASSERT_GE(f.start, 0) << text.toStdString();
      ASSERT_GE(f.length, 0) << text.toStdString();
      ASSERT_LE(f.start + f.length, doc.text.size()) << text.toStdString();
    }
  }
}

TEST(AdifReader, RightLengthsAreReadAsDeclaredWhateverTheyQuote) {
  // Remarks of the right length that quote records, record ends, header ends and fields of their
  // own name, first or last in their record, with a wrong length elsewhere in the same file.
  const QByteArray quoted = "<CALL:4>W1XX<QSO_DATE:8>20240101<TIME_ON:4>1200<EOR>";
  const QByteArray three = quoted + quoted + quoted;
  const QByteArray wrong = "<CALL:4>K9ZZ<COMMENT:40>corto<EOR>\r\n";
  struct Case {
    const char* name;
    QByteArray text;
    QStringList records;
  };
  const Case cases[] = {
      {"a QSO pasted into a remark", "<CALL:4>K1AB<COMMENT:" + QByteArray::number(quoted.size() + 4) + ">ver " +
                                         quoted + "<MODE:2>CW<EOR>\r\n" + wrong,
       {"CALL=K1AB|COMMENT=ver " + quoted + "|MODE=CW", "CALL=K9ZZ|COMMENT=corto!fixed"}},
      {"three QSOs at the end of the record",
       "<CALL:4>K1AB<MODE:2>CW<COMMENT:" + QByteArray::number(three.size()) + ">" + three + "<EOR>\r\n" + wrong,
       {"CALL=K1AB|MODE=CW|COMMENT=" + three, "CALL=K9ZZ|COMMENT=corto!fixed"}},
      {"the remark first in its record",
       "<COMMENT:" + QByteArray::number(quoted.size()) + ">" + quoted + "<CALL:4>K1AB<EOR>\r\n" + wrong,
       {"COMMENT=" + quoted + "|CALL=K1AB", "CALL=K9ZZ|COMMENT=corto!fixed"}},
      {"a field of its own name", "<CALL:4>K1AB<COMMENT:19>ver <COMMENT:5>hola<EOR>", {"CALL=K1AB|COMMENT=ver <COMMENT:5>hola"}},
      {"<EOH> in the first record of a file without a header",
       "<CALL:4>K1AB<COMMENT:10>fin <EOH> <EOR>\r\n<CALL:4>K2CD<EOR>", {"CALL=K1AB|COMMENT=fin <EOH> ", "CALL=K2CD"}},
  };
  for (const auto& c : cases) {
    const AdifDocument doc = ReadAdifBytes(c.text);
    EXPECT_EQ(describeAll(doc), c.records) << c.name;
    EXPECT_FALSE(doc.hasHeader) << c.name;
  }
}

TEST(AdifReader, AWrongLengthOverManyQuotedRecordEndsStopsAtTheFirstRecordEnd) {
  // A remark 30 characters too long that quotes 40 record ends, before three more QSOs: every QSO
  // after it arrives, and the mended record is named.
  QByteArray text = "<CALL:4>K1AB<COMMENT:" + QByteArray::number(40 * 6 + 30) + ">";
  for (int i = 0; i < 40; ++i) text += "<EOR> ";
  text += "<EOR>\r\n<CALL:4>K2CD<EOR>\r\n<CALL:4>K3EF<EOR>\r\n<CALL:4>K4GH<EOR>\r\n";
  const AdifDocument doc = ReadAdifBytes(text);
  QStringList calls;
  for (const AdifRecord& r : doc.records)
    if (const AdifField* f = doc.find(r, Tag::Call)) calls << doc.value(*f).toString();
  EXPECT_EQ(calls, (QStringList{"K1AB", "K2CD", "K3EF", "K4GH"}));
  EXPECT_TRUE(doc.records[0].lengthRecovered);
}

TEST(AdifReader, NamesWithASpaceInsideAreFieldsWhereTheirLengthFits) {
  // User-defined and application fields may have a space inside their name; every spelling, type,
  // value and what follows it, lengths in characters and in UTF-8 bytes.
  const char* names[] = {"MY FIELD", "My  field", "APP_X MY NOTE", " my field "};
  const char* types[] = {"", ":S"};
  const QString values[] = {QStringLiteral("{!@#}, ($%^)"), QStringLiteral("Peña x"), QString::fromUtf8("a\xF0\x9F\x98\x80 b")};
  const char* afters[] = {"<EOR>", "\r\n<EOR>", " <MODE:2>CW<EOR>", ""};
  for (const char* name : names)
    for (const char* type : types)
      for (const QString& value : values)
        for (bool bytes : {false, true})
          for (const char* after : afters) {
            const qsizetype len = bytes ? value.toUtf8().size() : value.toUcs4().size();
            const QByteArray text = "<CALL:4>K1AB <" + QByteArray(name) + ':' + QByteArray::number(len) + type + '>' +
                                    value.toUtf8() + after;
            SCOPED_TRACE(text.toStdString());
            const AdifDocument doc = ReadAdifBytes(text);
            ASSERT_EQ(doc.records.size(), 1u);
            const AdifRecord& r = doc.records[0];
            ASSERT_GE(r.count, 2);
            EXPECT_EQ(doc.name(doc.fields[size_t(r.first + 1)]), QString::fromLatin1(name).trimmed().toUpper());
            EXPECT_EQ(doc.value(doc.fields[size_t(r.first + 1)]), value);
            EXPECT_FALSE(r.lengthRecovered || r.touched || r.badLength);
          }
}

TEST(AdifReader, FreeTextHoldingANameWithASpaceIsNoField) {
  // "<ratio 3:N>" in a remark whose length fell short: read as the same text without its "<" is,
  // for every N but those whose value ends where a field or the record end follows.
  for (int n = 0; n <= 24; ++n) {
    const QByteArray value = "tnx <ratio 3:" + QByteArray::number(n) + ">1 and good dx";
    const QByteArray text = "<CALL:4>K1AB<COMMENT:" + QByteArray::number(value.size() - 3) + '>' + value +
                            "<MODE:2>CW<EOR>\r\n<CALL:4>K2CD<EOR>\r\n";
    const qsizetype at = text.indexOf("<ratio");
    const QString decoded = QString::fromLatin1(text);
    scan::Specifier s;
    if (scan::readSpecifier(reinterpret_cast<const char16_t*>(decoded.constData()), decoded.size(), at, &s)) {
      const qsizetype e = s.valueStart + n;
      EXPECT_TRUE(text.mid(e).startsWith("<MODE") || text.mid(e).startsWith("<EOR>")) << n;
      continue;
    }
    QByteArray plain = text;
    plain[at] = '(';
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(describeAll(ReadAdifBytes(text)).join(u'/').replace(QStringLiteral("(ratio"), QStringLiteral("<ratio")),
              describeAll(ReadAdifBytes(plain)).join(u'/').replace(QStringLiteral("(ratio"), QStringLiteral("<ratio")));
  }
}
