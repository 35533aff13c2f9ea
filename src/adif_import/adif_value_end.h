#pragma once
// Where a value of a declared length ends, counted in characters or in UTF-8 bytes, and whether
// that end fits the text.
#include <QtGlobal>
#include <vector>

#include "adif_import/adif_lone_note.h"

namespace adif_import {

class ValueEnds {
 public:
  ValueEnds(const char16_t* d, qsizetype n) : d_(d), n_(n) {}

  // Where `len` characters and `len` UTF-8 bytes from `start` end; -1 when past the text (or, for
  // bytes, inside a character).
  void ends(qsizetype start, qint64 len, qsizetype* charEnd, qsizetype* byteEnd);

 private:
  struct Count {
    qint64 chars = 0, bytes = 0;
  };
  void walk(qsizetype start, qint64 len, qsizetype* charEnd, qsizetype* byteEnd) const;
  void step(qsizetype i, Count* c) const;
  void build();
  bool asciiBlock(qsizetype b) const;
  Count countAt(qsizetype pos) const;
  qsizetype find(qsizetype start, qint64 target, qint64 Count::*field, qsizetype near) const;

  const char16_t* d_;
  qsizetype n_;
  std::vector<Count> blocks_;  // counts before every kBlock-th position, built for the first long value
};

// How a declared length fits its value.
enum class Fit : unsigned char {
  None,       // neither count ends where the text reads on (see FitValue)
  Declared,   // as the file counts its lengths (or, in a UTF-8 text, as the other count)
  Utf8Bytes,  // as UTF-8 bytes in a Windows-1252 text: counted wrong for it
};

// How a file counts its lengths: one decision for the whole file (SurveyFile, then ReadAdifText).
enum class Counting : unsigned char { Utf8Bytes, Utf8Chars, Cp1252Chars, Cp1252Utf8Bytes };

struct ValueFit {
  Fit fit = Fit::None;
  qsizetype end = -1;      // of the value, when it fits
  qsizetype spanEnd = -1;  // where the declared characters end (the end of the text when past it)
  bool beforeText = false; // it ends where text other than blanks stands before the next marker
  bool countsDiffer = false; // characters and UTF-8 bytes end apart
  bool otherCount = false;   // it fits only in the count the file does not use
  // Where it does not fit as its own count ends inside a word: the end of that word, when a field,
  // <EOR>, <EOH>, the end of the text, text between fields or a lone note follows it; else -1.
  qsizetype wordEnd = -1;
};

// A length fits where the value does not end between the CR and the LF of a line end, and either
// past blanks a field, <EOR>, <EOH> or the end of the text follows, or (with `textBetween`) text
// between fields follows and the value ends neither inside a specifier nor inside a word (without
// `textBetween`, only a lone note: IsLoneNote, by the value's `kind`, and not inside a word either:
// "LU2BB" before "B;" is a call cut short). The file's own count is tried first, then
// the other count where a marker follows past blanks, then (with `textBetween`) the other count
// before text.
ValueFit FitValue(const char16_t* d, qsizetype n, qsizetype start, qint64 len, Counting counting, ValueEnds& ends,
                  bool textBetween = true, ValueKind kind = ValueKind::Free);

// What a first look at a file tells about its lengths and the text between its fields.
struct FileSurvey {
  // Values that fit only as UTF-8 bytes / characters: past blanks, or in a file that writes text
  // between its fields also before text.
  int bytesOnly = 0, charsOnly = 0;
  bool countsDiffer = false;         // some value reads differently in the two counts
  // The file writes text between its fields (notes after values, separators): after values of
  // two names or more, in half of its records at least, the same text more than once.
  bool textBetweenFields = false;
};
FileSurvey SurveyFile(const char16_t* d, qsizetype n, ValueEnds& ends);

// Whether the lengths of a Windows-1252 text count UTF-8 bytes: among its first values whose two
// counts differ, more fit only as bytes than three times as many as fit only as characters.
bool CountsUtf8Bytes(const char16_t* d, qsizetype n, ValueEnds& ends);

}  // namespace adif_import
