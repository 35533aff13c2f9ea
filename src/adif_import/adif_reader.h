#pragma once
// Reads an ADIF file by its data specifiers <NAME:LEN[:TYPE]> and their declared lengths.
// Line breaks mean nothing to the reader: records end at <EOR>, the header at <EOH>.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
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

// The fields first .. first+count-1 of AdifDocument::fields, and what the reader had to mend.
struct AdifRecord {
  qsizetype first = 0;
  qsizetype count = 0;
  qsizetype pos = 0;           // where the record starts in AdifDocument::text (its first specifier)
  bool badLength = false;      // a specifier whose length is no usable count was skipped
  bool unterminated = false;   // the file ends without the record's <EOR>
  // A declared length ran past its value (over the next specifier or an <EOR> followed by another
  // QSO): the value ends where the next specifier or <EOR> starts.
  // A declared length that does not fit (its span leaves the text, or what follows it is no field,
  // <EOR>, <EOH> or end): the value ends where the text reads on by its lengths again.
  bool lengthRecovered = false;
  bool byteCounts = false;     // lengths in UTF-8 bytes in a Windows-1252 text, read as bytes
  bool split = false;          // two QSOs without an <EOR> between them, read apart
  bool repeatedKey = false;    // a second CALL, QSO_DATE or TIME_ON that could not be read apart
  bool touched = false;        // it starts inside the mend of an earlier value, or just after it
  bool inValue = false;        // it starts inside the declared span of an earlier value that was mended
  int noteName = -1;           // name id of the first field whose length was mended
  int bytesName = -1;          // ... read as UTF-8 bytes in a Windows-1252 text
  qsizetype skippedPos = -1;   // the first skipped specifier ("<APP_X:fake>")
  qsizetype skippedLength = 0;

  bool mended() const {
    return badLength || unterminated || lengthRecovered || byteCounts || split || touched || inValue;
  }
};

// Asked now and then while a file is read; true stops the reading (AdifDocument::cancelled).
using ReadStop = std::function<bool(qsizetype done, qsizetype total)>;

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
  bool cancelled = false;  // the reading was stopped: the records read so far are kept
  qsizetype mends = 0;     // values whose declared length did not fit
  // Signs that the lengths were read in the wrong count (mends, records split or without a QSO,
  // empty records, text after a record end, values that differ in the two counts and end inside a
  // word or keep the blank before the next marker): of two readings the one with fewer is kept.
  qsizetype oddities = 0;
  bool textBetweenFields = false;  // the file writes text between its fields (FileSurvey)

  QStringView value(const AdifField& f) const { return QStringView(text).sliced(f.start, f.length); }
  const QString& name(const AdifField& f) const { return names[f.nameId]; }
  const AdifField* begin(const AdifRecord& r) const { return fields.data() + r.first; }
  const AdifField* end(const AdifRecord& r) const { return fields.data() + r.first + r.count; }
  // First field of the record with that tag, or nullptr.
  const AdifField* find(const AdifRecord& r, Tag tag) const;
  // The text of the first skipped specifier of a record.
  QStringView skippedSpecifier(const AdifRecord& r) const {
    return r.skippedPos < 0 ? QStringView() : QStringView(text).sliced(r.skippedPos, r.skippedLength);
  }

  // Everything before <EOH>, as written (empty without a header).
  QStringView headerText() const { return QStringView(text).first(headerEnd); }
  // The name of the program that wrote the file, as the import window shows it.
  QString programName() const;
  // A record holding a CALL, QSO_DATE or TIME_ON is a QSO (staged, or refused and named), and so
  // is any record the reader mended (it may be a QSO's piece) or whose value holds other QSOs;
  // other records (a program's own data) are none.
  bool isQso(const AdifRecord& r) const;
  bool hasQsoField(const AdifRecord& r) const;
  // The CALL values of the QSOs the values of the record quote with a record end ("<EOR>" and a
  // CALL, QSO_DATE or TIME_ON inside one value), or, in a record without QSO fields of its own,
  // also without one, of every such value; `quoting` gets the first such field's name and
  // `recordEnd` whether it holds "<EOR>". Empty texts stand for quoted QSOs without a CALL.
  QStringList quotedQsos(const AdifRecord& r, QString* quoting = nullptr, bool* recordEnd = nullptr) const;
  // The file's QSOs: the window's "QSOs:", which the staged and the refused add up to.
  qsizetype qsoCount() const;
  // Distinct STATION_CALLSIGN values in file order (letter case counts).
  QStringList stationCallsigns() const;
  // QSOs without a STATION_CALLSIGN (or with an empty one).
  qsizetype qsosWithoutStationCallsign() const;
};

// The domain whose exports are named "Export from <domain>".
inline const QString kEqslDomain = QStringLiteral("eQSL.cc");

// `utf8` tells whether the text came from UTF-8. How the file counts its lengths (characters or
// UTF-8 bytes) is decided once for the whole file; in a Windows-1252 text UTF-8 bytes are named
// as the writer's fault.
AdifDocument ReadAdifText(const QString& text, bool utf8, const ReadStop& stop = {});
// Valid UTF-8 is read as UTF-8, anything else as Windows-1252.
AdifDocument ReadAdifBytes(const QByteArray& bytes, const ReadStop& stop = {});
// nullopt (with the reason in `error`) when the file cannot be read.
std::optional<AdifDocument> ReadAdifFile(const QString& path, QString* error = nullptr, const ReadStop& stop = {});

// Line numbers (from 1) of positions of a text, lines ending at CR, CR LF or LF.
class LineNumbers {
 public:
  explicit LineNumbers(QStringView text);
  qsizetype lineOf(qsizetype pos) const;

 private:
  std::vector<qsizetype> ends_;  // position of every line end
};

}  // namespace adif_import
