/*
 * Expands the seven F-key macro templates into text to be keyed and keeps them in
 * macros_concurso.cfg. ExpandMacro works on a copy of the template with the values in
 * MacroContext, taking the serial from SentSerial, so a template survives each use unchanged.
 * Loading and saving share the prefix built by Key, which is why a saved file reads back into the
 * same slots.
 */
#include "keyer/macros.h"

#include <QStringList>

#include "platform/program_folder.h"
#include "platform/text_file.h"

namespace keyer {
namespace {
const QString kMyCall = QStringLiteral("#MISD#");
const QString kHisCall = QStringLiteral("#SUSD#");
const QString kReport = QStringLiteral("#RST#");
const QString kSerial = QStringLiteral("#SERIE#");
const QString kLog = QStringLiteral("#LOG#");

QString Key(int index) { return QStringLiteral("macro%1=").arg(index + 1); }

// Applied to the report and the serial before they are inserted, so the digits of a call are never
// altered: " 599 " becomes " 5NN " and "0123" becomes "T123".
QString CutNumbers(QString s) {
  s.replace(QLatin1Char('0'), QLatin1Char('T'));
  s.replace(QLatin1Char('9'), QLatin1Char('N'));
  return s;
}
}  // namespace

MacroTexts DefaultMacros() {
  return {QStringLiteral("CQ #MISD# #MISD# >>TEST<<"), QStringLiteral("#SUSD# #RST# #SERIE# #SERIE#"),
          QStringLiteral("#SUSD# TU #LOG#"),           QStringLiteral("#MISD#"),
          QStringLiteral("#SUSD#"),                    QStringLiteral("AGN PSE"),
          QStringLiteral("NR?")};
}

QString MacroCaption(int index) {
  static const char* const kCaptions[kMacroCount] = {"F1-CQ",   "F2-Serie", "F3-TU",  "F4-Mi Call",
                                                     "F5-SuCall", "F6-AGN?", "F7- NR?"};
  return index >= 0 && index < kMacroCount ? QString::fromUtf8(kCaptions[index]) : QString();
}

QString SentSerial(const QString& rse, bool incremental) {
  if (!incremental) return rse;
  // Numeric value of the leading digits, as the box holds a number.
  const QString digits = rse.trimmed();
  qsizetype n = 0;
  while (n < digits.size() && digits.at(n).isDigit()) ++n;
  // The number only picks the prefix; the text itself is appended as typed. Empty or non-numeric
  // text converts to 0 and so gets "00", and "007" counts as 7 and becomes "00007".
  const qlonglong v = digits.left(n).toLongLong();
  // One zero before any serial from 10 on: 123 is keyed as 0123.
  return (v < 10 ? QStringLiteral("00") : QStringLiteral("0")) + rse;
}

ExpandedMacro ExpandMacro(int index, const QString& text, const MacroContext& ctx) {
  ExpandedMacro out;
  QString t = text;
  switch (index) {
    case 0:
    case 3:
      t.replace(kMyCall, ctx.ownCall);
      break;
    case 1: {
      // The report is fixed and brings its own spaces, which add to those in the template and
      // lengthen the pause around it.
      QString report = QStringLiteral(" 599 ");
      QString serial = SentSerial(ctx.sentSerial, ctx.serialIncremental);
      if (ctx.cutNumbers) {
        report = CutNumbers(report);
        serial = CutNumbers(serial);
      }
      t.replace(kHisCall, ctx.otherCall);
      t.replace(kReport, report);
      t.replace(kSerial, serial);
      break;
    }
    case 2:
      t.replace(kHisCall, ctx.otherCall);
      if (t.contains(kLog)) {
        // The tag is removed even when the contact cannot be stored, so it is never keyed; the
        // space before it stays.
        t.remove(kLog);
        out.storeQso = !ctx.otherCall.isEmpty() && !ctx.receivedSerial.isEmpty();
      }
      break;
    case 4:
      t.replace(kHisCall, ctx.otherCall);
      break;
    // F6, F7 and an index outside the slots pass the text through unchanged.
    default:
      break;
  }
  out.text = t;
  return out;
}

void ApplyMacroLines(const QStringList& lines, MacroTexts& macros) {
  for (const QString& line : lines) {
    for (int i = 0; i < kMacroCount; ++i) {
      const QString key = Key(i);
      // The key may stand anywhere in the line, and whatever precedes it stays in the macro. The
      // "=" belongs to the key, so "macro1=" does not match inside "macro12=".
      if (line.contains(key)) macros[size_t(i)] = QString(line).remove(key);
    }
  }
}

QString MacroFilePath() { return platform::ProgramFile(QStringLiteral("macros_concurso.cfg")); }

bool LoadMacroFile(MacroTexts& macros) {
  const auto lines = platform::ReadTextLines(MacroFilePath());
  // On failure the caller's macros are left untouched, so defaults set beforehand remain in force.
  if (!lines) return false;
  ApplyMacroLines(*lines, macros);
  return true;
}

bool SaveMacroFile(const MacroTexts& macros, QString* error) {
  QStringList lines;
  for (int i = 0; i < kMacroCount; ++i) lines << Key(i) + macros[size_t(i)];
  return platform::WriteTextLines(MacroFilePath(), lines, error);
}

}  // namespace keyer
