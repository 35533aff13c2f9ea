#pragma once
// Reads an ADIF file by its data specifiers <NAME:LEN[:TYPE]> and their declared lengths.
// Line breaks mean nothing to the reader: records end at <EOR>, the header at <EOH>.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace adif_import {

// The fields the import reads; anything else is Other and ignored by the record parser.
enum class Tag : unsigned char {
  Other,
  MySigInfo, SotaRef, MySotaRef, SigInfo, Name, Gridsquare, MyGridsquare, QslRcvd,
  StationCallsign, Call, QsoDate, TimeOn, Band, Freq, RstSent, RstRcvd, Operator, Mode,
  PropMode, Comment, SatName, ProgramId,
  Count
};

// A field is a slice of the document's text, so reading allocates nothing per field.
struct AdifField {
  qsizetype start = 0;   // of the value in AdifDocument::text
  qsizetype length = 0;  // of the value, in UTF-16 units
  int nameId = 0;        // index into AdifDocument::names
  Tag tag = Tag::Other;
};

// The fields first .. first+count-1 of AdifDocument::fields.
struct AdifRecord {
  qsizetype first = 0;
  qsizetype count = 0;
  bool badLength = false;     // a specifier whose length is not a usable character count
  bool unterminated = false;  // a QSO cut off by the end of the file (no <EOR>)
  // A declared length ran past its value and the value was ended at the next specifier or <EOR>
  // inside it: the record is read, and counted as an ADIF error.
  bool lengthRecovered = false;
};

struct AdifDocument {
  QString text;          // the decoded file
  QStringList names;     // field names in upper case
  std::vector<AdifField> fields;
  std::vector<AdifRecord> records;
  bool hasHeader = false;
  qsizetype headerEnd = 0;  // where <EOH> starts
  std::vector<AdifField> headerFields;
  qsizetype lineCount = 0;
  bool decodedAsUtf8 = false;

  QStringView value(const AdifField& f) const { return QStringView(text).sliced(f.start, f.length); }
  const QString& name(const AdifField& f) const { return names[f.nameId]; }
  const AdifField* begin(const AdifRecord& r) const { return fields.data() + r.first; }
  const AdifField* end(const AdifRecord& r) const { return fields.data() + r.first + r.count; }
  // First field of the record with that tag, or nullptr.
  const AdifField* find(const AdifRecord& r, Tag tag) const;

  // Everything before <EOH>, as written (empty without a header).
  QStringView headerText() const { return QStringView(text).first(headerEnd); }
  // The name of the program that wrote the file, as the import window shows it.
  QString programName() const;
  // Records that hold a CALL field (the file's QSOs).
  qsizetype qsoCount() const;
  // Distinct STATION_CALLSIGN values in file order (letter case counts).
  QStringList stationCallsigns() const;
};

// The domain whose exports are named "Export from <domain>".
inline const QString kEqslDomain = QStringLiteral("eQSL.cc");

// `utf8` tells whether the text came from UTF-8: there lengths in UTF-8 bytes are usual, in a
// Windows-1252 text they are mended and counted as wrong.
AdifDocument ReadAdifText(const QString& text, bool utf8);
// Valid UTF-8 is read as UTF-8, anything else as Windows-1252.
AdifDocument ReadAdifBytes(const QByteArray& bytes);
// nullopt (with the reason in `error`) when the file cannot be read.
std::optional<AdifDocument> ReadAdifFile(const QString& path, QString* error = nullptr);

}  // namespace adif_import
