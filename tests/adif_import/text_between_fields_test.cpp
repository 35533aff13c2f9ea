// Text between fields (notes after values, separators), how a file counts its lengths, and the
// records a mend or a value takes in: every QSO of the file is staged exactly or named in the
// window's list by its call.
#include <gtest/gtest.h>

#include <algorithm>

#include "adif_import/db_helpers.h"
#include "adif_import/qt_print.h"
#include "adif_import/staged_import.h"
#include "adif_import/staging.h"
#include "common/test_env.h"
#include "platform/text_file.h"
#include "search_export/adif_writer.h"

using namespace adif_import;

namespace {

using Import = importtest::StagedImport;

Import import(const QByteArray& bytes) { return importtest::StageBytes(bytes, "Estacion, Hora, Modo, Obs"); }

// The call heads a line of the list, or a line names it among the QSOs a value holds.
bool names(const QStringList& notes, const QString& call) {
  return std::any_of(notes.begin(), notes.end(), [&](const QString& n) {
    return n.contains(", " + call + ": ") || (n.contains(" contiene ") && n.contains(call));
  });
}

class TextBetweenFields : public ::testing::Test {
 protected:
  testenv::TempProgramFolder dir_;
  ~TextBetweenFields() override { store::CloseDb(); }
};

// A status report as a QSL service sends it: a note after many values of every record.
QByteArray serviceReport(int records) {
  QByteArray t =
      "ARRL Logbook of the World Status Report\nGenerated at 2022-06-05 17:31:12\nfor lu9zz\nQuery:\n"
      "    QSL ONLY: NO\n\n<PROGRAMID:4>LoTW\n<APP_LoTW_LASTQSORX:19>2022-06-02 18:24:14\n\n"
      "<APP_LoTW_NUMREC:3>" + QByteArray::number(records) + "\n\n<eoh>\n";
  for (int i = 0; i < records; ++i) {
    const QByteArray call = "W5A" + QByteArray::number(1000 + i).right(3);
    const QByteArray time = QByteArray::number(100 + i % 24).right(2) + QByteArray::number(100 + i % 60).right(2) + "00";
    t += "\n<APP_LoTW_OWNCALL:5>LU9ZZ\n<STATION_CALLSIGN:5>LU9ZZ\n<MY_DXCC:3>100\n<MY_STATE:2>BA // Buenos Aires\n"
         "<MY_CNTY:13>BA,LA PLATA // La Plata\n<CALL:6>" + call + "\n<BAND:3>20M\n<FREQ:8>14.07400\n<MODE:3>FT8\n"
         "<APP_LoTW_MODEGROUP:4>DATA\n<QSO_DATE:8>20220601\n"
         "<APP_LoTW_RXQSO:19>2022-06-02 18:24:14 // QSO record inserted/modified at LoTW\n<TIME_ON:6>" + time +
         "\n<APP_LoTW_QSO_TIMESTAMP:20>2022-06-01T18:20:54Z // QSO Date & Time; ISO-8601\n<QSL_RCVD:1>Y\n"
         "<STATE:2>OK // Oklahoma\n<CNTY:11>OK,OKLAHOMA // Oklahoma\n<CQZ:2>04\n<eor>\n";
  }
  return t;
}

}  // namespace

TEST_F(TextBetweenFields, AReportWithNotesAfterValuesImportsEveryQso) {
  const Import r = import(serviceReport(438));
  EXPECT_EQ(r.doc.qsoCount(), 438);
  EXPECT_EQ(r.counts.newQsos, 438);
  EXPECT_EQ(r.counts.errors.adif, 0);
  EXPECT_EQ(r.notes, QStringList());
  ASSERT_EQ(r.staged.size(), 438);
  EXPECT_EQ(r.staged[0], "W5A000|00:00|FT8|");
  EXPECT_EQ(r.staged[437], "W5A437|05:17|FT8|");
  for (const AdifRecord& rec : r.doc.records) {
    const AdifField* state = nullptr;
    for (const AdifField* f = r.doc.begin(rec); f != r.doc.end(rec); ++f)
      if (r.doc.name(*f) == u"STATE") state = f;
    ASSERT_TRUE(state);
    EXPECT_EQ(r.doc.value(*state), u"OK");
  }
}

TEST_F(TextBetweenFields, NotesAndSeparatorsAfterEveryValue) {
  struct Case {
    const char* name;
    const char* sep;  // written after every value
  };
  const Case cases[] = {{"note", " // note\r\n"}, {"semicolon", ";"}, {"word", " x "}, {"comma and line end", ",\n"},
                        {"free text with <", " <b>nota</b> 3<4 "}};
  for (const Case& c : cases) {
    QByteArray t = "<PROGRAMID:4>Test<EOH>\r\n";
    for (const char* call : {"LU1AA", "LU2BB"}) {
      for (const QByteArray& f : {"<CALL:5>" + QByteArray(call), QByteArray("<QSO_DATE:8>20240105"),
                                  QByteArray("<TIME_ON:4>1200"), QByteArray("<MODE:3>SSB"),
                                  QByteArray("<COMMENT:7>Peña 73"), QByteArray("<BAND:3>20m")})
        t += f + c.sep;
      t += "<EOR>\r\n";
    }
    const Import r = import(t);
    EXPECT_EQ(r.staged, (QStringList{"LU1AA|12:00|SSB|Peña 73", "LU2BB|12:00|SSB|Peña 73"})) << c.name;
    EXPECT_EQ(r.notes, QStringList()) << c.name;
  }
}

TEST_F(TextBetweenFields, ALoneNoteAfterOneValueIsPassedOverAndARestIsMended) {
  // One record with something after one value, between two plain ones; the file writes no text
  // between its fields elsewhere.
  struct Case {
    const char* name;
    const char* fields;  // of the middle QSO, EA1B
    const char* staged;  // Estacion|Hora|Modo|Obs of EA1B
    bool named;
  };
  const Case cases[] = {
      // A note or separator: read as declared, nothing named.
      {"note after a state", "<CALL:4>EA1B<STATE:2>OK // Oklahoma\r\n<COMMENT:4>hola", "EA1B|12:01|CW|hola", false},
      {"note in brackets after a remark", "<CALL:4>EA1B<COMMENT:4>hola (73)<MODE:2>CW", "EA1B|12:01|CW|hola", false},
      {"semicolon after a call", "<CALL:4>EA1B;<COMMENT:4>hola", "EA1B|12:01|CW|hola", false},
      {"comma after a remark", "<CALL:4>EA1B<COMMENT:4>hola,<MODE:2>CW", "EA1B|12:01|CW|hola", false},
      {"word after a call", "<CALL:4>EA1B x <COMMENT:4>hola", "EA1B|12:01|CW|hola", false},
      {"unit after a frequency", "<CALL:4>EA1B<FREQ:6>14.074 MHz<COMMENT:4>hola", "EA1B|12:01|CW|hola", false},
      // The rest of a value whose length fell short: mended and named.
      {"word going on in a remark", "<CALL:4>EA1B<COMMENT:4>hola amigo<MODE:2>CW", "EA1B|12:01|CW|hola amigo", true},
      {"letter going on in a call", "<CALL:3>EA1B<COMMENT:4>hola", "EA1B|12:01|CW|hola", true},
      {"mark on the next line", "<CALL:4>EA1B<COMMENT:4>hola\r\n// ok<MODE:2>CW", "EA1B|12:01|CW|hola\r\n// ok", true},
  };
  for (const Case& c : cases) {
    const QByteArray t = "<CALL:4>EA1A<QSO_DATE:8>20240105<TIME_ON:4>1200<MODE:2>CW<EOR>\r\n" + QByteArray(c.fields) +
                         "<QSO_DATE:8>20240105<TIME_ON:4>1201<MODE:2>CW<EOR>\r\n"
                         "<CALL:4>EA1C<QSO_DATE:8>20240105<TIME_ON:4>1202<MODE:2>CW<EOR>\r\n";
    const Import r = import(t);
    EXPECT_EQ(r.staged, (QStringList{"EA1A|12:00|CW|", c.staged, "EA1C|12:02|CW|"})) << c.name;
    // A mend names its record, and the next one as read beside it.
    EXPECT_EQ(!r.notes.isEmpty() && r.notes[0].contains("EA1B: "), c.named) << c.name << "\n"
                                                                             << r.notes.join("\n").toStdString();
    if (!c.named) EXPECT_EQ(r.notes, QStringList()) << c.name;
  }
}

TEST_F(TextBetweenFields, AUtf8FileCountingCharactersKeepsAQuotedRecordEnd) {
  // Five accented letters make the byte count end at the quoted "<EOR>".
  const QString remark = QStringLiteral("Peña, Muñoz, Ibáñez y Gómez <EOR>");
  for (const char* after : {"<MODE:3>SSB<EOR>\r\n", "<EOR>\r\n", " <EOR>\r\n"}) {
    const QByteArray t = "<PROGRAMID:4>Test<EOH>\r\n<CALL:4>EA1A<QSO_DATE:8>20240105<TIME_ON:4>1200" +
                         QByteArray(strcmp(after, "<MODE:3>SSB<EOR>\r\n") == 0 ? "" : "<MODE:3>SSB") +
                         "<COMMENT:" + QByteArray::number(remark.size()) + ">" + remark.toUtf8() + after +
                         "<CALL:4>EA1B<QSO_DATE:8>20240105<TIME_ON:4>1201<MODE:2>CW<EOR>\r\n";
    const Import r = import(t);
    EXPECT_EQ(r.staged, (QStringList{"EA1A|12:00|SSB|" + remark, "EA1B|12:01|CW|"})) << after;
    EXPECT_EQ(r.notes, QStringList()) << after;
  }
}

TEST_F(TextBetweenFields, TheProgramsOwnExportSavedAgainAsUtf8) {
  QByteArray t = search_export::AdifHeader("1.0", QDateTime(QDate(2024, 1, 5), QTime(12, 0), Qt::UTC));
  search_export::AdifQso q;
  q.myCall = "LU9ZZ";
  q.mode = "SSB";
  q.band = "20m";
  q.date = "05/01/2024";
  QStringList remarks = {"Peña, Muñoz, Ibáñez y Gómez <EOR>", "Año nuevo <CALL:4>W1XX", "sí"};
  for (int i = 0; i < remarks.size(); ++i) {
    q.call = QStringLiteral("EA%1A").arg(i + 1);
    q.time = QStringLiteral("12:0%1").arg(i);
    q.comment = remarks[i];
    search_export::AppendAdifQsoRecord(t, q, false);
  }
  t += search_export::kAdifEof;
  const QByteArray utf8 = platform::DecodeCp1252(t).toUtf8();
  for (const QByteArray& bytes : {t, utf8, "\xEF\xBB\xBF" + utf8}) {
    const Import r = import(bytes);
    EXPECT_EQ(r.staged, (QStringList{"EA1A|12:00|SSB|" + remarks[0], "EA2A|12:01|SSB|" + remarks[1],
                                     "EA3A|12:02|SSB|" + remarks[2]}));
    EXPECT_EQ(r.notes, QStringList());
  }
}

TEST_F(TextBetweenFields, AWindows1252FileCountingUtf8BytesKeepsNoSeparator) {
  // "Peña" is 5 UTF-8 bytes: the blank after it would fit as a fifth character too.
  const QByteArray t = "<PROGRAMID:4>Test<EOH>\r\n<CALL:4>EA1A <QSO_DATE:8>20240105 <TIME_ON:4>1200 <MODE:3>SSB "
                       "<COMMENT:5>Pe\xF1" "a <EOR>\r\n";
  const Import r = import(t);
  EXPECT_EQ(r.staged, QStringList{"EA1A|12:00|SSB|Peña"});
}

TEST_F(TextBetweenFields, AValueEndingInABlankOrLineEndBeforeTheNotesReadsWhole) {
  // UTF-8 counted in characters, a note or separator after every value, and values that end in a
  // blank or a line end: the byte count ends one character short, before the blank or between CR
  // and LF, and fits there too.
  struct Case {
    const char* name;
    QByteArray text;
    QStringList staged;  // Estacion|Hora|Modo|Obs
  };
  const Case cases[] = {
      {"value ending in a blank",
       "<MODE:3>SSB x \r\n<CALL:4>EA1Q x \r\n<QSO_DATE:8>20240105 x \r\n<TIME_ON:4>1211 x \r\n"
       "<COMMENT:3>\xE2\x82\xAC" "5  x \r\n<EOR>\r\n",
       {"EA1Q|12:11|SSB|€5 "}},
      {"values ending in CR LF",
       "Archivo de prueba\r\n<PROGRAMID:6>Prueba<EOH>\r\n"
       "<QSO_DATE:8>20240105;<MODE:3>SSB;<QTH:17><CALL:4>W1XX<EOH>;<QTH:0>;<TIME_ON:4>1211;<call:4>EA1Q;<EOR>\r\n"
       "<TIME_ON:4>1212;<Comment:77>x<<CALL:4>W1XXS\xC3\xA3o Paulo<CALL:4>W1XX<QSO_DATE:8>20240101<TIME_ON:4>1200"
       "<EOR>\r\n;<QSO_DATE:8>20240105;<MODE:2>CW;<APP_X_NOTE:17><EOF>>S\xC3\xA3o Paulo\r\n;<CALL:4>EA2Q;<EOR>",
       {"EA1Q|12:11|SSB|",
        "EA2Q|12:12|CW|x<<CALL:4>W1XXSão Paulo<CALL:4>W1XX<QSO_DATE:8>20240101<TIME_ON:4>1200<EOR>\r\n"}},
  };
  for (const Case& c : cases) {
    const Import r = import(c.text);
    EXPECT_EQ(r.staged, c.staged) << c.name;
    EXPECT_EQ(r.counts.errors.mended, 0) << c.name;
  }
}

TEST_F(TextBetweenFields, RestsOfValuesCutShortAreNoNotes) {
  // Too-short lengths that leave the same rest after values of two names in every record: the
  // rests are pieces of the values, mended and named, not a writer's notes passed over.
  QByteArray t;
  for (const char* call : {"EA1A", "EA1B", "EA1C"})
    t += "<CALL:4>" + QByteArray(call) + "<MODE:2>SSB<QSO_DATE:6>20240105<TIME_ON:4>1200<EOR>\r\n";
  const Import r = import(t);
  EXPECT_FALSE(r.doc.textBetweenFields);
  ASSERT_EQ(r.notes.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(r.notes[i].contains(QStringLiteral("EA1%1: ").arg(QChar(u'A' + i))));
  for (const QString& note : r.notes) EXPECT_TRUE(note.contains("largo de MODE corregido")) << note.toStdString();
}

TEST_F(TextBetweenFields, ALastRecordAMendLeftWithoutItsRecordEndIsNamed) {
  // A length past the end mended up to a remark whose length takes in the last <EOR>: the record
  // keeps its date and time, its CALL is inside the mended value, and it ends without <EOR>.
  const QByteArray t = "<CALL:4>EA1A<QSO_DATE:8>20240105<TIME_ON:4>1200<MODE:2>CW<EOR>\r\n"
                       "<TIME_ON:4>1201 <QSO_DATE:188>20240105 <CALL:104>EA1B <NOTES:13>hola\r\n<EOR>\r\n";
  const Import r = import(t);
  EXPECT_EQ(r.staged, QStringList{"EA1A|12:00|CW|"});
  EXPECT_EQ(r.doc.qsoCount(), 2);
  EXPECT_EQ(r.counts.newQsos + r.counts.errors.adif, 2);
  ASSERT_EQ(r.notes.size(), 1);
  EXPECT_TRUE(r.notes[0].contains("línea 2, sin CALL: no se carga")) << r.notes[0].toStdString();
}

TEST_F(TextBetweenFields, ARecordAMendLeavesWithoutQsoFieldsIsNamed) {
  // Two wrong lengths in one record, and a multi-line remark counted with one character per CR LF.
  const QByteArray files[] = {
      "<CALL:4>EA1A<QSO_DATE:8>20240105<TIME_ON:4>1200<MODE:2>CW<EOR>\r\n"
      "<CALL:4>EA1B<COMMENT:30>corto<EOR>\r\n<QSO_DATE:8>20240105<TIME_ON:4>1201<NAME:40>x<MODE:2>CW<EOR>\r\n"
      "<CALL:4>EA1C<QSO_DATE:8>20240105<TIME_ON:4>1202<MODE:2>CW<EOR>\r\n",
      "<CALL:4>EA1A<QSO_DATE:8>20240105<TIME_ON:4>1200<MODE:2>CW<EOR>\r\n"
      "<CALL:4>EA1B<QSO_DATE:8>20240105<TIME_ON:4>1201<MODE:2>CW<COMMENT:15>uno\r\ndos\r\ntres\r\n<EOR>\r\n"
      "<CALL:4>EA1C<QSO_DATE:8>20240105<TIME_ON:4>1202<MODE:2>CW<EOR>\r\n",
      // A length that takes in the rest of its own record up to the record end: what is left has no
      // QSO field of its own.
      "<CALL:4>EA1A<QSO_DATE:8>20240105<TIME_ON:4>1200<MODE:2>CW<EOR>\r\n"
      "<NOTES:71>nota\r\n<CALL:4>EA1B\r\n<QSO_DATE:8>20240105\r\n<TIME_ON:4>1201\r\n<MODE:2>CW\r\n<EOR>\r\n"
      "<CALL:4>EA1C<QSO_DATE:8>20240105<TIME_ON:4>1202<MODE:2>CW<EOR>\r\n",
  };
  for (const QByteArray& t : files) {
    const Import r = import(t);
    for (const char* call : {"EA1A", "EA1B", "EA1C"}) {
      const bool stored = std::any_of(r.staged.begin(), r.staged.end(), [&](const QString& s) { return s.startsWith(call); });
      EXPECT_TRUE(stored || names(r.notes, call)) << call << "\n" << t.toStdString() << r.notes.join("\n").toStdString();
    }
    EXPECT_EQ(r.counts.newQsos + r.counts.errors.adif, r.doc.qsoCount());
  }
}

TEST_F(TextBetweenFields, ALengthThatRunsOverRecordsNamesTheQsosItHolds) {
  // Remarks too long by just the next record (or two), ending where a CALL begins.
  for (int over : {1, 2}) {
    QByteArray t;
    QStringList calls;
    for (int i = 0; i < 10; ++i) {
      const QByteArray call = "K" + QByteArray::number(i) + "AB";
      calls << call;
      QByteArray rec = "<CALL:4>" + call + "<QSO_DATE:8>20240105<TIME_ON:4>12" + QByteArray::number(10 + i) +
                       "<MODE:2>CW";
      t += rec;
      if (i == 3) {
        // The remark's length counts "hola<EOR>\r\n" and the next `over` records up to a CALL.
        QByteArray swallowed = "hola<EOR>\r\n";
        for (int k = 1; k <= over; ++k)
          swallowed += "<CALL:4>K" + QByteArray::number(i + k) + "AB<QSO_DATE:8>20240105<TIME_ON:4>12" +
                       QByteArray::number(10 + i + k) + "<MODE:2>CW<COMMENT:4>hola<EOR>\r\n";
        t += "<COMMENT:" + QByteArray::number(swallowed.size()) + ">hola<EOR>\r\n";
        continue;
      }
      t += (i > 3 && i <= 3 + over ? "<COMMENT:4>hola" : "") + QByteArray("<EOR>\r\n");
    }
    const Import r = import(t);
    for (const QString& call : calls) {
      const bool stored = std::any_of(r.staged.begin(), r.staged.end(), [&](const QString& s) { return s.startsWith(call + "|"); });
      EXPECT_TRUE(stored || names(r.notes, call))
          << call.toStdString() << "\n" << t.toStdString() << r.notes.join("\n").toStdString();
    }
  }
}

TEST_F(TextBetweenFields, AQsoQuotedInADamagedValueIsNeverStoredUnnamed) {
  const QByteArray t = "<CALL:4>EA1A<QSO_DATE:8>20240105<TIME_ON:4>1200<MODE:2>CW<EOR>\r\n"
                       "<CALL:4>K1AB<COMMENT:200>ver <CALL:4>W1XX<QSO_DATE:8>20240101<TIME_ON:4>1111<EOR> fin"
                       "<QSO_DATE:8>20240105<TIME_ON:4>1300<MODE:2>CW<EOR>\r\n"
                       "<CALL:4>EA1C<QSO_DATE:8>20240105<TIME_ON:4>1400<MODE:2>CW<EOR>\r\n";
  const Import r = import(t);
  const bool quotedStored = std::any_of(r.staged.begin(), r.staged.end(), [](const QString& s) { return s.startsWith("W1XX|"); });
  if (quotedStored) {
    EXPECT_TRUE(std::any_of(r.notes.begin(), r.notes.end(), [](const QString& n) {
      return n.contains(", W1XX: ") && n.contains("leído de un valor");
    })) << r.notes.join("\n").toStdString();
  }
  EXPECT_TRUE(names(r.notes, "K1AB") || std::any_of(r.staged.begin(), r.staged.end(), [](const QString& s) { return s.startsWith("K1AB|"); }));
}

TEST_F(TextBetweenFields, ADamagedRemarkQuotingAPastedQsoEndsAtTheRealRecordEnd) {
  // The pasted QSO ends the remark: from its CALL on the text reads on by its lengths as well, but
  // the record would hold two CALLs and the real date, time and mode would stand alone.
  for (const char* pasted : {"<CALL:4>W1XX<QSO_DATE:8>20240101<TIME_ON:4>1111<EOR>",
                             "<CALL:4>W1XX<QSO_DATE:8>20240101<TIME_ON:4>1111<MODE:3>SSB<EOR>\r\n",
                             "<call:4>W1XX <qso_date:8>20240101 <time_on:4>1111 <mode:3>SSB <eor> "}) {
    const QByteArray remark = "ver " + QByteArray(pasted);
    const QByteArray t = "<CALL:4>EA1A<QSO_DATE:8>20240105<TIME_ON:4>1200<MODE:2>CW<EOR>\r\n"
                         "<CALL:4>K1AB<COMMENT:300>" + remark + "<QSO_DATE:8>20240105<TIME_ON:4>1300<MODE:2>CW<EOR>\r\n"
                         "<CALL:4>EA1C<QSO_DATE:8>20240105<TIME_ON:4>1400<MODE:2>CW<EOR>\r\n";
    const Import r = import(t);
    EXPECT_EQ(r.staged, (QStringList{"EA1A|12:00|CW|", "K1AB|13:00|CW|" + QString::fromLatin1(remark).trimmed(),
                                     "EA1C|14:00|CW|"}))
        << pasted;
    ASSERT_FALSE(r.notes.isEmpty()) << pasted;
    EXPECT_TRUE(r.notes[0].contains("K1AB: largo de COMMENT corregido") && r.notes[0].contains("el QSO de W1XX"))
        << r.notes[0].toStdString();
  }
}

TEST_F(TextBetweenFields, ACommentOnLinesOfItsOwnAfterAValueIsPassedOver) {
  // A comment from the line after a value of one line up to a line end or a blank before the next
  // field, as parsers' test files and hand-edited logs carry them: every value, comment and end.
  struct Field {
    const char* spec;  // the specifier and value of EA1B's field before the comment
    const char* obs;   // EA1B's remark as staged
  };
  const Field fields[] = {{"<COMMENT:4>hola", "hola"}, {"<COMMENT:11>Santa Claus", "Santa Claus"},
                          {"<COMMENT:0>", ""}, {"<NAME:3>Bob", ""}, {"<APP_X_NOTE:1>x", ""}, {"<CALLSIGN:3>1AY", ""}};
  const char* comments[] = {"This is a random comment", "Field comment #2", "73!", "a <b>bold</b> word", "two%lines"};
  for (const char* le : {"\r\n", "\n"})
    for (const Field& f : fields)
      for (const char* comment : comments)
        for (const QByteArray after : {QByteArray(le), QByteArray(le) + "  ", QByteArray(" "), QByteArray("\t")}) {
          const QByteArray t = "<CALL:4>EA1A<QSO_DATE:8>20240105<TIME_ON:4>1200<MODE:2>CW<EOR>" + QByteArray(le) +
                               "<CALL:4>EA1B<QSO_DATE:8>20240105<TIME_ON:4>1201<MODE:2>CW" + f.spec + le +
                               QByteArray(comment).replace("%", le) + after + "<RST_SENT:3>599<EOR>" + le +
                               "<CALL:4>EA1C<QSO_DATE:8>20240105<TIME_ON:4>1202<MODE:2>CW<EOR>" + le;
          SCOPED_TRACE(t.toStdString());
          const Import r = import(t);
          EXPECT_EQ(r.staged, (QStringList{"EA1A|12:00|CW|", QStringLiteral("EA1B|12:01|CW|") + f.obs, "EA1C|12:02|CW|"}));
          EXPECT_EQ(r.notes, QStringList());
        }
}

TEST_F(TextBetweenFields, TheRestOfAValueOfSeveralLinesIsNoComment) {
  // A writer that counts each CR LF of a multi-line remark as one character, and remarks of one line
  // short by a few characters with a comment on the next line: every length is mended, named, and
  // the remark staged whole. (A remark ending in its line end reads as declared: what it leaves out
  // is blanks before the next field.)
  QStringList remarks;
  for (int lines = 2; lines <= 4; ++lines)
    for (int last = 1; last <= 6; ++last) {
      QStringList l;
      for (int i = 1; i < lines; ++i) l << QStringLiteral("line %1").arg(i);
      l << QString(last, QChar(u'z'));
      remarks << l.join(QStringLiteral("\r\n"));
    }
  for (const QString& remark : remarks) {
    const qsizetype declared = remark.size() - remark.count(QStringLiteral("\r\n"));
    const QByteArray t = "<CALL:4>EA1B<QSO_DATE:8>20240105<TIME_ON:4>1201<MODE:2>CW<COMMENT:" +
                         QByteArray::number(declared) + '>' + remark.toLatin1() + "\r\n<RST_SENT:3>599<EOR>\r\n";
    SCOPED_TRACE(t.toStdString());
    const Import r = import(t);
    EXPECT_EQ(r.staged, QStringList{"EA1B|12:01|CW|" + remark});
    EXPECT_EQ(r.notes, QStringList{"   línea 1, EA1B: largo de COMMENT corregido"});
  }
  for (int shortBy = 1; shortBy <= 6; ++shortBy) {
    const QByteArray remark = "tnx for the qso";
    const QByteArray t = "<CALL:4>EA1B<QSO_DATE:8>20240105<TIME_ON:4>1201<MODE:2>CW<COMMENT:" +
                         QByteArray::number(remark.size() - shortBy) + '>' + remark +
                         "\r\nThis is a random comment\r\n<RST_SENT:3>599<EOR>\r\n";
    SCOPED_TRACE(t.toStdString());
    const Import r = import(t);
    ASSERT_EQ(r.staged.size(), 1);
    EXPECT_TRUE(r.staged[0].startsWith("EA1B|12:01|CW|" + remark));
    EXPECT_EQ(r.notes, QStringList{"   línea 1, EA1B: largo de COMMENT corregido"});
  }
}

TEST_F(TextBetweenFields, ADamagedLengthEndingInsideAWordIsMendedAndNamed) {
  // A Windows-1252 file counted in UTF-8 bytes, one field a line, whose values leave text after
  // them in a few places ("hola", "€5", "="), so that it reads as one writing text between fields.
  // A remark quoting "<eor>" and a header is too long: both counts end inside a word of the fields
  // it runs over ("Bo|b", "B|ob"). That is the rest of a word, no text between fields: the remark is
  // mended and the QSO named.
  const QByteArray quoted = "<eor>73 tnx<NAME:3>Bob<PROGRAMID:4>Otro<EOH>";
  for (int bob = 0; bob < 3; ++bob) {
    // Up to "<NAME:3>Bo" of the bob-th "<NAME:3>Bob" run over in characters, "<NAME:3>B" in bytes.
    const int length = 70 + 11 * bob;
    const QByteArray t =
        "Archivo de prueba\r\n<PROGRAMID:6>Prueba\r\n<EOH>\r\n<MODE:3>SSB\r\n<SAT_NAME:" + QByteArray::number(length) +
        ">" + quoted + "\r\n<NAME:528>Pe\xf1" "a" + QByteArray("<NAME:3>Bob").repeated(4) +
        "=<NAME:0>hola<NAME:3>Bob\x80" "5\r\n<Call:4>EA1Q\r\n<TIME_ON:4>1211\r\n"
        "<name:40><b>hola<NAME:3>Bob<PROGRAMID:4>Otro<EOH>\r\n<QSO_DATE:8>20240105\r\n<EOR>\r\n"
        "<QSO_DATE:8>20240105\r\n<CALL:4>EA2Q\r\n<MODE:3>SSB\r\n<TIME_ON:4>1212\r\n"
        "<SAT_NAME:1000000><APP_X_Y:2:S>ab\r\n=<NAME:0>>;\r\n<EOR>\r\n";
    const Import r = import(t);
    ASSERT_FALSE(r.doc.records.empty());
    EXPECT_TRUE(r.doc.records[0].lengthRecovered) << bob;
    EXPECT_TRUE(names(r.notes, "EA1Q")) << bob << "\n" << r.notes.join("\n").toStdString();
  }
}

TEST_F(TextBetweenFields, ALengthShortInsideAWordIsMendedWhateverTextFollowsIt) {
  // A call, own call, operator, mode or frequency whose length falls one or two short inside the
  // word, in files that write text after every value and in files of blanks with a separator or a
  // comment after that value only: the rest of the word is no note. The value is mended without the
  // text after it and its QSO named.
  struct Shape {
    const char* name;
    const char* after;    // written after every value (empty: only after the damaged one)
    const char* between;  // between fields
    const char* glued;    // after the damaged value only
  };
  const Shape shapes[] = {
      {"separator after every value", ";", "", ""},
      {"bar after every value", " | ", "", ""},
      {"note after every value", " // nota", "\r\n", ""},
      {"blanks, semicolon after one value", "", " ", ";"},
      {"blanks, comma after one value", "", " ", ","},
      {"blanks, comment on the next line", "", " ", "\r\nThis is a random comment\r\n"},
  };
  struct Value {
    const char* name;
    const char* value;
  };
  const Value values[] = {{"CALL", "LU2BBB"},     {"STATION_CALLSIGN", "LU9XYZ"}, {"OPERATOR", "LU9OPR"},
                          {"MODE", "CW"},         {"MODE", "FT8"},                {"FREQ", "14.074"}};
  const auto row = [](const QByteArray& call, const QByteArray& time) -> QList<QPair<QByteArray, QByteArray>> {
    return {{"CALL", call}, {"QSO_DATE", "20240105"}, {"TIME_ON", time}, {"STATION_CALLSIGN", "LU9XYZ"},
            {"OPERATOR", "LU9OPR"}, {"MODE", "FT8"}, {"FREQ", "14.074"}};
  };
  for (const Shape& shape : shapes) {
    for (const Value& v : values) {
      for (int shortBy : {1, 2}) {
        const QByteArray value(v.value);
        if (value.size() <= shortBy) continue;
        QByteArray t;
        for (const char* call : {"LU1AAA", "LU2BBB", "LU3CCC"}) {
          const bool middle = QByteArray(call) == "LU2BBB";
          auto fields = row(call, middle ? "1201" : "1200");
          for (auto& [name, text] : fields)
            if (middle && name == v.name && name != "CALL") text = value;
          for (const auto& [name, text] : fields) {
            const bool damaged = middle && name == v.name;
            const qsizetype length = text.size() - (damaged ? shortBy : 0);
            t += "<" + name + ":" + QByteArray::number(length) + ">" + text + shape.after + (damaged ? shape.glued : "") +
                 shape.between;
          }
          t += "<EOR>\r\n";
        }
        const Import r = importtest::StageBytes(t, "Estacion, MyCall, Operador, Modo, Frecuencia");
        const QString what = QStringLiteral("%1, %2 %3 short by %4\n").arg(shape.name, v.name, v.value).arg(shortBy) +
                             QString::fromLatin1(t) + r.notes.join("\n");
        const QString mode = QByteArray(v.name) == "MODE" ? QString::fromLatin1(v.value) : QStringLiteral("FT8");
        EXPECT_EQ(r.staged, (QStringList{"LU1AAA|LU9XYZ|LU9OPR|FT8|14.074", "LU2BBB|LU9XYZ|LU9OPR|" + mode + "|14.074",
                                         "LU3CCC|LU9XYZ|LU9OPR|FT8|14.074"}))
            << what.toStdString();
        EXPECT_TRUE(names(r.notes, "LU2BBB")) << what.toStdString();
        EXPECT_FALSE(names(r.notes, "LU1AAA")) << what.toStdString();
      }
    }
  }
}

TEST_F(TextBetweenFields, ChainedLengthsNameEveryQsoTheyRunThrough) {
  // Eight records whose remarks 2-4 and 6-7 are too long by exactly the next record up to its call,
  // as a blank and a field follow there: one merged record holds the QSOs 2 to 5, another 6 to 8.
  QList<QByteArray> lines;
  for (int i = 1; i <= 8; ++i)
    lines << "<CALL:4>EA" + QByteArray::number(i) + "Q <QSO_DATE:8>20240105 <TIME_ON:4>121" + QByteArray::number(i) +
                 " <MODE:2>CW <COMMENT:";
  QByteArray t;
  for (int i = 1; i <= 8; ++i) {
    const bool chained = (i >= 2 && i <= 4) || i == 6 || i == 7;
    const QByteArray rest = "hola <EOR>\r\n";
    const qsizetype length = chained ? rest.size() + QByteArray("<CALL:4>EA1Q").size() : 4;
    t += lines[i - 1] + QByteArray::number(length) + ">" + rest;
  }
  const Import r = import(t);
  for (int i = 1; i <= 8; ++i) {
    const QString call = QStringLiteral("EA%1Q").arg(i);
    const bool stored = std::any_of(r.staged.begin(), r.staged.end(), [&](const QString& s) { return s.startsWith(call + "|"); });
    EXPECT_TRUE(stored || names(r.notes, call)) << call.toStdString() << "\n" << t.toStdString() << r.notes.join("\n").toStdString();
  }
}

TEST_F(TextBetweenFields, ARefusedRecordWithAnEmptyCallNamesTheCallItHolds) {
  // A remark too long by exactly its record end takes the next QSO's fields in as its record's own;
  // the record's first CALL is empty, so the call of the QSO it took in is named apart.
  const QByteArray rest = "hola <EOR>\r\n";
  const QByteArray t = "<MODE:2>CW <CALL:0> <QSO_DATE:8>20240105 <TIME_ON:4>1211 <COMMENT:" +
                       QByteArray::number(rest.size()) + ">" + rest +
                       "<CALL:4>EA2Q <QSO_DATE:8>20240105 <TIME_ON:4>1212 <COMMENT:4>hola <EOR>\r\n";
  const Import r = import(t);
  EXPECT_TRUE(names(r.notes, "EA2Q")) << r.notes.join("\n").toStdString();
}
