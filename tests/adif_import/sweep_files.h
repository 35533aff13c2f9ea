#pragma once
// Generated ADIF files whose COMMENT lengths are wrong by a given amount, in the shapes other
// programs write: the layout of fields and records, the encoding and how lengths were counted.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "adif_import/adif_property.h"
#include "platform/text_file.h"

namespace importtest {

enum class Layout { RecordPerLine, FieldPerLineCrLf, FieldPerLineLf, BlankSeparated };
enum class Encoding { Utf8Chars, Utf8Bytes, Cp1252Utf8Bytes };
enum class Place { First, Middle, Last };  // of the COMMENT in its record

inline const Layout kLayouts[] = {Layout::RecordPerLine, Layout::FieldPerLineCrLf, Layout::FieldPerLineLf,
                                  Layout::BlankSeparated};
inline const Encoding kEncodings[] = {Encoding::Utf8Chars, Encoding::Utf8Bytes, Encoding::Cp1252Utf8Bytes};
inline const Place kPlaces[] = {Place::First, Place::Middle, Place::Last};

// Remarks with one accented letter, several, and several over two lines ("\n" becomes the
// layout's line end).
inline const QStringList kRemarks = {QStringLiteral("Año nuevo"), QStringLiteral("Señor Muñoz, ¡qué día! Ñandú"),
                                     QStringLiteral("Peña 73\ndesde Córdoba")};

struct SweepQso {
  QString call, time, remark;
};

struct SweepFile {
  QByteArray bytes;
  std::vector<SweepQso> qsos;  // as the file means them, in file order
  QString describe;
};

inline QString describe(Layout l, Encoding e, Place p, int offset, int remark) {
  const char* layouts[] = {"record per line", "field per line CR LF", "field per line LF", "blank-separated"};
  const char* encodings[] = {"UTF-8 characters", "UTF-8 bytes", "Windows-1252 with UTF-8 bytes"};
  const char* places[] = {"first", "middle", "last"};
  return QStringLiteral("%1, %2, COMMENT %3, length %4%5, remark %6")
      .arg(QLatin1StringView(layouts[int(l)]), QLatin1StringView(encodings[int(e)]), QLatin1StringView(places[int(p)]))
      .arg(offset >= 0 ? "+" : "")
      .arg(offset)
      .arg(remark);
}

// Three QSOs (EA1A, EA1B, EA1C), each with its COMMENT declared `offset` off the length the
// encoding's writer would count.
inline SweepFile MakeSweepFile(Layout layout, Encoding enc, Place place, int offset, int remarkIndex) {
  const bool perField = layout == Layout::FieldPerLineCrLf || layout == Layout::FieldPerLineLf;
  const QString lineEnd = layout == Layout::FieldPerLineLf ? QStringLiteral("\n") : QStringLiteral("\r\n");
  const QString fieldSep = perField ? lineEnd : layout == Layout::BlankSeparated ? QStringLiteral(" ") : QString();
  const QString recordSep = layout == Layout::BlankSeparated ? QStringLiteral(" ") : lineEnd;
  QString remark = kRemarks[remarkIndex];
  remark.replace(QStringLiteral("\n"), lineEnd);

  auto field = [](const QString& name, const QString& value, qsizetype length) {
    return QStringLiteral("<%1:%2>").arg(name).arg(length) + value;
  };
  auto plain = [&](const QString& name, const QString& value) { return field(name, value, value.size()); };
  qsizetype declared = enc == Encoding::Utf8Chars ? remark.size() : remark.toUtf8().size();
  declared += offset;

  SweepFile file;
  file.describe = describe(layout, enc, place, offset, remarkIndex);
  QString text = QStringLiteral("Generated file") + lineEnd + plain("PROGRAMID", "Sweep") + fieldSep + "<EOH>" + lineEnd;
  const char* calls[] = {"EA1A", "EA1B", "EA1C"};
  for (int i = 0; i < 3; ++i) {
    const QString time = QStringLiteral("120%1").arg(i);
    QStringList fields;
    fields << plain("STATION_CALLSIGN", "LU9ZZ") << plain("CALL", calls[i]) << plain("QSO_DATE", "20240105")
           << plain("TIME_ON", time) << plain("BAND", "20m") << plain("MODE", "SSB") << plain("RST_SENT", "57");
    const QString comment = field("COMMENT", remark, declared);
    const int at = place == Place::First ? 0 : place == Place::Middle ? 4 : int(fields.size());
    fields.insert(at, comment);
    text += fields.join(fieldSep) + fieldSep + "<EOR>" + recordSep;
    file.qsos.push_back({calls[i], time.left(2) + ":" + time.mid(2), remark});
  }
  file.bytes = enc == Encoding::Cp1252Utf8Bytes ? platform::EncodeCp1252(text) : text.toUtf8();
  return file;
}

// Whether some COMMENT's declared length fits the file elsewhere than where the remark ends, as
// characters or (in Windows-1252, as the mend) as UTF-8 bytes.
inline bool WrongLengthFits(const SweepFile& file) {
  const bool utf8 = platform::IsValidUtf8(file.bytes);
  const QString text = platform::DecodeUtf8OrCp1252(file.bytes);
  for (qsizetype at = text.indexOf(QStringLiteral("<COMMENT:")); at >= 0; at = text.indexOf(QStringLiteral("<COMMENT:"), at + 1)) {
    const qsizetype start = text.indexOf(u'>', at) + 1;
    const qint64 declared = adifprop::quotedLength(text, at);
    QString remark = file.qsos[0].remark;
    const qsizetype trueEnd = start + remark.size();
    const qsizetype end = adifprop::ruleEnd(text, start, declared, utf8);
    if (end >= 0 && end != trueEnd) return true;
    // In Windows-1252 a count of UTF-8 bytes is the mend tried first.
    const qsizetype bytes = adifprop::bytesEnd(text, start, declared);
    if (!utf8 && end < 0 && bytes >= 0 && bytes != trueEnd && adifprop::fitsAt(text, bytes)) return true;
  }
  return false;
}

}  // namespace importtest
