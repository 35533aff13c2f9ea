#pragma once
// Where a value of a declared length ends, counted in characters or in UTF-8 bytes, and whether
// that end fits the text.
#include <QtGlobal>
#include <vector>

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
  Count countAt(qsizetype pos) const;
  qsizetype find(qsizetype start, qint64 target, qint64 Count::*field) const;

  const char16_t* d_;
  qsizetype n_;
  std::vector<Count> blocks_;  // counts before every kBlock-th position, built for the first long value
};

// How a declared length fits its value.
enum class Fit : unsigned char {
  None,       // neither count ends where a field, <EOR>, <EOH> or the end of the text follows (nor
              // between the CR and the LF of a line end)
  Declared,   // as declared
  Utf8Bytes,  // as UTF-8 bytes in a Windows-1252 text: counted wrong for it
};

// What a length counts. In a UTF-8 text UTF-8 bytes or characters (bytes win where both fit); in a
// Windows-1252 text characters, with UTF-8 bytes only as a mend, unless the file's lengths count
// UTF-8 bytes (a writer that counted them for a Windows-1252 text): then bytes win.
enum class Counting : unsigned char { Utf8Text, Cp1252Chars, Cp1252Utf8Bytes };

struct ValueFit {
  Fit fit = Fit::None;
  qsizetype end = -1;      // of the value, when it fits
  qsizetype spanEnd = -1;  // where the declared characters end (the end of the text when past it)
};

ValueFit FitValue(const char16_t* d, qsizetype n, qsizetype start, qint64 len, Counting counting, ValueEnds& ends);

// Whether the lengths of a Windows-1252 text count UTF-8 bytes: among its first values whose two
// counts differ, at least 3 fit only as bytes and more than three times as many as fit only as
// characters.
bool CountsUtf8Bytes(const char16_t* d, qsizetype n, ValueEnds& ends);

}  // namespace adif_import
