// Values of the right length that quote record ends, fields and line ends, in every place of the
// record, beside another field whose length is wrong in every way, in every layout and encoding:
// read from a file and staged, every row checked against what the file means. A wrong length that
// happens to fit (its span ends where a field or <EOR> begins) is read as declared: such files are
// left out, and counted.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "adif_import/adif_property.h"
#include "adif_import/adif_value_end.h"
#include "adif_import/db_helpers.h"
#include "adif_import/qt_print.h"
#include "adif_import/staging.h"
#include "common/test_env.h"
#include "platform/text_file.h"

using namespace adif_import;

namespace {

enum class Layout { RecordPerLine, FieldPerLineCrLf, FieldPerLineLf, BlankSeparated };
enum class Encoding { Utf8Chars, Utf8Bytes, Cp1252Chars, Cp1252Utf8Bytes };

// Remarks of the right length ("\n" becomes the layout's line end).
const char* const kQuoted[] = {
    "Peña dijo <EOR> y <CALL:4>W1XX raro",
    "<EOR>",
    "fin\n<eor>\n",
    "a <CALL:4>W1XX<QSO_DATE:8>20240101<TIME_ON:4>0000 b",
    "<TIME_ON:4>0000 <EOR> x",
    "ver <MODE:2>CW\n<EOR> <Call:4>W1XX y",
    "<CALL:4>W1XX",
};

// The satellite name's length: right, or wrong in every way.
enum class Wrong { Right, Short, Zero, Plus1, Plus2, Plus5, PlusMany, PastEnd };
const Wrong kWrongs[] = {Wrong::Right, Wrong::Short, Wrong::Zero, Wrong::Plus1,
                         Wrong::Plus2, Wrong::Plus5, Wrong::PlusMany, Wrong::PastEnd};
const QString kSatName = QStringLiteral("Ñandú Sat");

struct File {
  QByteArray bytes;
  QString remark;  // as the file means it
  QStringList calls;
  QString describe;
};

File makeFile(Layout layout, Encoding enc, int quoted, int remarkAt, bool satBefore, Wrong wrong) {
  const bool perField = layout == Layout::FieldPerLineCrLf || layout == Layout::FieldPerLineLf;
  const QString lineEnd = layout == Layout::FieldPerLineLf ? QStringLiteral("\n") : QStringLiteral("\r\n");
  const QString fieldSep = perField ? lineEnd : layout == Layout::BlankSeparated ? QStringLiteral(" ") : QString();
  const QString recordSep = layout == Layout::BlankSeparated ? QStringLiteral(" ") : lineEnd;
  const bool bytes = enc == Encoding::Utf8Bytes || enc == Encoding::Cp1252Utf8Bytes;
  const auto length = [&](const QString& v) { return bytes ? v.toUtf8().size() : v.size(); };
  const auto field = [&](const char* name, const QString& v) {
    return QStringLiteral("<%1:%2>").arg(QLatin1StringView(name)).arg(length(v)) + v;
  };
  QString remark = QString::fromUtf8(kQuoted[quoted]);
  remark.replace(QStringLiteral("\n"), lineEnd);
  qsizetype satLength = length(kSatName);
  switch (wrong) {
    case Wrong::Right: break;
    case Wrong::Short: satLength -= 3; break;
    case Wrong::Zero: satLength = 0; break;
    case Wrong::Plus1: satLength += 1; break;
    case Wrong::Plus2: satLength += 2; break;
    case Wrong::Plus5: satLength += 5; break;
    case Wrong::PlusMany: satLength += 60; break;
    case Wrong::PastEnd: satLength = 1000000; break;
  }
  File f;
  f.remark = remark;
  QString text = QStringLiteral("Generado") + lineEnd + field("PROGRAMID", "Otro") + fieldSep + "<EOH>" + lineEnd;
  for (int i = 0; i < 3; ++i) {
    const QString call = QStringLiteral("EA%1Q").arg(i + 1);
    f.calls << call;
    QStringList fields{field("STATION_CALLSIGN", "LU9ZZ"), field("CALL", call), field("QSO_DATE", "20240105"),
                       field("TIME_ON", QStringLiteral("120%1").arg(i)), field("BAND", "20m"), field("MODE", "SSB"),
                       field("RST_SENT", "57")};
    fields.insert(remarkAt, field("COMMENT", remark));
    const QString sat = QStringLiteral("<SAT_NAME:%1>").arg(satLength) + kSatName;
    fields.insert(satBefore ? remarkAt : remarkAt + 1, sat);
    text += fields.join(fieldSep) + fieldSep + "<EOR>" + recordSep;
  }
  const bool cp1252 = enc == Encoding::Cp1252Chars || enc == Encoding::Cp1252Utf8Bytes;
  f.bytes = cp1252 ? platform::EncodeCp1252(text) : text.toUtf8();
  const char* layouts[] = {"record per line", "field per line CR LF", "field per line LF", "blank-separated"};
  const char* encodings[] = {"UTF-8 characters", "UTF-8 bytes", "Windows-1252 characters", "Windows-1252 UTF-8 bytes"};
  f.describe = QStringLiteral("%1, %2, remark %3 at %4, SAT_NAME %5 it, length kind %6")
                   .arg(QLatin1StringView(layouts[int(layout)]), QLatin1StringView(encodings[int(enc)]))
                   .arg(quoted)
                   .arg(remarkAt)
                   .arg(satBefore ? "before" : "after")
                   .arg(int(wrong));
  return f;
}

// Whether a SAT_NAME's or COMMENT's declared length fits the file elsewhere than where its value
// ends: read as the file's lengths count (UTF-8 bytes first where they count bytes) or, in a file
// that counts characters, as the other count.
bool wrongLengthFits(const File& file) {
  const bool utf8 = platform::IsValidUtf8(file.bytes);
  const QString text = platform::DecodeUtf8OrCp1252(file.bytes);
  const char16_t* d = reinterpret_cast<const char16_t*>(text.utf16());
  adif_import::ValueEnds ends(d, text.size());
  // The file's count, decided once for the file as the reader decides it.
  const adif_import::FileSurvey survey = adif_import::SurveyFile(d, text.size(), ends);
  const bool bytesFirst = utf8 ? !(survey.charsOnly > 3 * survey.bytesOnly)
                               : survey.bytesOnly > 0 && survey.bytesOnly > 3 * survey.charsOnly;
  for (const auto& [tag, value] : {std::pair{QStringLiteral("<SAT_NAME:"), kSatName},
                                   std::pair{QStringLiteral("<COMMENT:"), file.remark}})
    for (qsizetype at = text.indexOf(tag); at >= 0; at = text.indexOf(tag, at + 1)) {
      const qsizetype start = text.indexOf(u'>', at) + 1;
      const qint64 declared = adifprop::quotedLength(text, at);
      const qsizetype trueEnd = start + value.size();
      const qsizetype end = adifprop::ruleEnd(text, start, declared, bytesFirst);
      if (end >= 0 && end != trueEnd) return true;
      const qsizetype bytes = adifprop::bytesEnd(text, start, declared);
      if (!bytesFirst && end < 0 && bytes >= 0 && bytes != trueEnd && adifprop::fitsAt(text, bytes)) return true;
    }
  return false;
}

}  // namespace

TEST(QuotedSweep, RightLengthsAreReadAsWrittenAndWrongOnesMended) {
  testenv::TempProgramFolder dir;
  store::Db().exec("PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;");
  StagingHooks hooks;
  hooks.findStored = [](const ImportQso&, int64_t, int64_t) { return std::vector<store::QsoMinute>{}; };
  hooks.province = [](const QString&) { return QString(); };
  const QString path = QDir(dir.path()).filePath(QStringLiteral("sweep.adi"));
  int files = 0, failures = 0, named = 0, fitting = 0;
  for (Layout layout : {Layout::RecordPerLine, Layout::FieldPerLineCrLf, Layout::FieldPerLineLf, Layout::BlankSeparated})
    for (Encoding enc : {Encoding::Utf8Chars, Encoding::Utf8Bytes, Encoding::Cp1252Chars, Encoding::Cp1252Utf8Bytes})
      for (int quoted = 0; quoted < int(std::size(kQuoted)); ++quoted)
        for (int at = 0; at <= 7; ++at)
          for (bool satBefore : {true, false})
            for (Wrong wrong : kWrongs) {
              const File file = makeFile(layout, enc, quoted, at, satBefore, wrong);
              if (wrongLengthFits(file)) {
                ++fitting;
                continue;
              }
              QFile out(path);
              ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
              out.write(file.bytes);
              out.close();
              const AdifDocument doc = ReadAdifFile(path).value();
              const RunCounts counts = StageRecords(store::Db(), doc, {}, "Log", hooks);
              const QStringList notes = NoteLines(doc, counts.notes);
              ++files;
              named += int(notes.size());
              // What the file means: three whole QSOs, none refused, none asking for the own call.
              QStringList problems;
              if (doc.qsoCount() != 3) problems << QStringLiteral("%1 QSOs").arg(doc.qsoCount());
              if (doc.qsosWithoutStationCallsign() != 0) problems << "QSOs without the own call";
              if (counts.errors.adif != 0 || counts.newQsos != 3) problems << "refused or lost QSOs";
              int mendedNotes = 0;
              for (const RecordNote& n : counts.notes) mendedNotes += doc.records[size_t(n.record)].mended();
              if (counts.errors.mended != mendedNotes) problems << "a mended record not named";
              // A remark that quotes a record end and another QSO's fields names its record, with the
              // quoted call.
              const QString upper = file.remark.toUpper();
              const bool quotesQso = upper.contains("<EOR>") && (upper.contains("<CALL:") || upper.contains("<TIME_ON:"));
              for (const QString& call : file.calls) {
                const bool quoteNamed = std::any_of(notes.begin(), notes.end(), [&](const QString& n) {
                  return n.contains(", " + call + ": ") && n.contains("COMMENT contiene <EOR> y ");
                });
                if (quoteNamed != quotesQso) problems << call + (quotesQso ? " not named as quoting" : " named as quoting");
              }
              // Right lengths everywhere: nothing else to mend or name (UTF-8 byte counts in a
              // Windows-1252 text are wrong for it, and named).
              if (wrong == Wrong::Right && enc != Encoding::Cp1252Utf8Bytes && mendedNotes != 0)
                problems << "named: " + notes.join(u';');
              store::Statement st = store::Db().prepare(
                  "SELECT Estacion, Hora, Banda, Modo, MyCall, RSE, Obs, Nombre_Sat FROM Tabla3 ORDER BY id");
              int row = 0;
              for (; st.step(); ++row) {
                if (row >= 3) break;
                const QString call = file.calls[row];
                const QString meant = QStringList{call, QStringLiteral("12:0%1").arg(row), "20m", "SSB", "LU9ZZ", "57",
                                                  file.remark}
                                          .join(u'|');
                QStringList got;
                for (int c = 0; c < 7; ++c) got << st.text(c);
                if (got.join(u'|') != meant) problems << "row \"" + got.join(u'|') + "\"";
                // The wrong length's value: exact when mended, and where it falls short, named.
                const QString sat = st.text(7);
                const bool isNamed = std::any_of(notes.begin(), notes.end(), [&](const QString& n) {
                  return n.contains(QStringLiteral(", ") + call + QStringLiteral(": "));
                });
                const bool falls = wrong == Wrong::Short || wrong == Wrong::Zero;
                if (falls ? !isNamed || !kSatName.startsWith(sat) : sat != kSatName)
                  problems << "SAT_NAME \"" + sat + "\"" + (isNamed ? " named" : "");
              }
              if (row != 3) problems << QStringLiteral("%1 rows").arg(row);
              if (!problems.isEmpty()) {
                ADD_FAILURE() << file.describe.toStdString() << ": " << problems.join(QStringLiteral("; ")).toStdString();
                if (++failures > 20) FAIL() << "more than 20 files fail";
              }
            }
  EXPECT_EQ(files + fitting, 4 * 4 * int(std::size(kQuoted)) * 8 * 2 * 8);
  EXPECT_LT(fitting, files / 3) << "files whose wrong lengths happen to fit";
  EXPECT_GT(named, files / 2);  // the wrong lengths show
}
