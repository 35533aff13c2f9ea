#pragma once
// Reads an ADIF file by its data specifiers <NAME:LEN[:TYPE]> and their declared lengths.
// Line breaks mean nothing to the reader: records end at <EOR>, the header at <EOH>.
#include <QByteArray>
#include <QString>
#include <QStringList>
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

struct AdifField {
  QString name;  // upper case
  QString value;
  Tag tag = Tag::Other;
};

struct AdifRecord {
  std::vector<AdifField> fields;
  bool badLength = false;     // a specifier whose length is not a usable character count
  bool unterminated = false;  // fields after the last <EOR>, cut off by the end of the file
  // First field with that tag, or nullptr.
  const QString* find(Tag tag) const;
};

struct AdifDocument {
  bool hasHeader = false;
  QString headerText;  // everything before <EOH>, as written
  std::vector<AdifField> headerFields;
  std::vector<AdifRecord> records;
  qsizetype lineCount = 0;
  bool decodedAsUtf8 = false;

  // The name of the program that wrote the file, as the import window shows it.
  QString programName() const;
  // Records that hold a CALL field (the file's QSOs).
  qsizetype qsoCount() const;
  // Distinct STATION_CALLSIGN values in file order (letter case counts).
  QStringList stationCallsigns() const;
};

// The domain whose exports are named "Export from <domain>".
inline const QString kEqslDomain = QStringLiteral("eQSL.cc");

// `utf8` tells whether the text came from UTF-8, so byte-counted lengths can be recovered.
AdifDocument ReadAdifText(const QString& text, bool utf8);
// Valid UTF-8 is read as UTF-8, anything else as Windows-1252.
AdifDocument ReadAdifBytes(const QByteArray& bytes);
// nullopt (with the reason in `error`) when the file cannot be read.
std::optional<AdifDocument> ReadAdifFile(const QString& path, QString* error = nullptr);

}  // namespace adif_import
