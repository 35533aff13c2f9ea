#pragma once
// The rows of the search window's result list, read from the log without any window.
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "search_export/search_query.h"

struct sqlite3;

namespace store {
class Database;
class Statement;
}

namespace search_export {

// Column positions of a result row.
enum ResultColumn : int {
  kColIndice = 0, kColId, kColEstacion, kColBanda, kColFrec, kColModo, kColRSe, kColRSr, kColFecha,
  kColHora, kColMiCall, kColOperador, kColObs, kColMiGrilla, kColSuGrilla, kColLdA, kColSatelite,
  kColProvincia, kColSota, kColMyPota, kColPota, kColMySota, kResultColumnCount
};

// One row of the result list: the texts its 22 columns show (the item text is always "nombre1"),
// kept in one string so a list of 100,000 rows stays small and quick to build.
struct SearchResultRow {
  int64_t id = 0;
  QString text;                                          // every cell, one after the other
  std::array<uint32_t, kResultColumnCount + 1> start{};  // where each cell begins in `text`
  bool missing = false;  // the QSO was not found when the row was read: its cells are empty

  QStringView cell(int col) const { return QStringView(text).mid(start[col], start[col + 1] - start[col]); }
  QString cellText(int col) const { return cell(col).toString(); }
  // A row from the texts of its columns.
  static SearchResultRow FromCells(int64_t id, const std::array<QString, kResultColumnCount>& cells);
  // The same row with one cell replaced.
  void setCell(int col, const QString& value);
};

// How the LdA column shows the upload state: trimmed as stored (opening, refresh) or as its
// number (search).
enum class LdaCell { Trimmed, Number };

// Builds a row from a statement whose columns are ResultColumnsSql().
SearchResultRow RowFromStatement(const store::Statement& st, LdaCell lda);

// Every QSO of the log book, newest first.
std::vector<SearchResultRow> LoadOpeningRows(store::Database& db, const QString& logName);

// Each QSO's place in a log book's date order, kept between searches while the file stays
// unchanged (no write through this connection nor any other), so a search orders its matches
// without reading their dates. Its size follows the number of QSOs, not the largest id: a table
// by id covers the ids up to a few times the number of QSOs, and the few ids beyond are kept
// sorted apart.
struct DateRanks {
  sqlite3* handle = nullptr;
  QString logName;
  int64_t changes = -1, version = -1;
  std::vector<uint32_t> byId;                       // place + 1 by id; 0 for an id not in the book
  std::vector<std::pair<int64_t, uint32_t>> far;  // ids past the table (or below 0) with place + 1, by id

  bool empty() const { return byId.empty() && far.empty(); }
  // Place + 1 of a QSO; 0 when it is not in the book.
  uint32_t rank(int64_t id) const;
  // Bytes held for the places.
  size_t bytes() const { return byId.capacity() * sizeof(uint32_t) + far.capacity() * sizeof(far[0]); }
};

// What tells whether the file under a list changed since it was read: another file opened
// through the connection, a write of another program (data_version), a write of this connection.
struct FileStamp {
  uint64_t connection = 0;
  int64_t dataVersion = -1, changes = -1;
  // Another file, or another program wrote to it: the list may no longer show the file.
  bool othersChanged(const FileStamp& now) const {
    return connection != now.connection || dataVersion != now.dataVersion;
  }
  bool anyChange(const FileStamp& now) const { return othersChanged(now) || changes != now.changes; }
};
FileStamp ReadFileStamp(store::Database& db);

// The same QSOs as their ids only, newest first: the list reads their rows as it shows them.
// `ranks`, when given, is filled for later searches.
std::vector<int64_t> LoadOpeningIds(store::Database& db, const QString& logName, DateRanks* ranks = nullptr);

// The rows of the given QSOs in the order given; a QSO no longer stored (or, with `logName`, no
// longer a QSO of that log book) gives a row of its id whose cells are empty.
std::vector<SearchResultRow> ReadRowsByIds(store::Database& db, const std::vector<int64_t>& ids, LdaCell lda,
                                           const std::optional<QString>& logName = std::nullopt);

struct SearchOutcome {
  enum Status { Ok, BadFrom, BadTo } status = Ok;  // a date box holding no date
  std::vector<SearchResultRow> rows;
};

// Runs the search. Province of a callsign for "Solo Argentinos" (empty when not Argentine).
using ProvinceOf = QString (*)(const QString& callsign);
SearchOutcome RunSearch(store::Database& db, const SearchFilter& filter, ProvinceOf provinceOf);

// The ids of RunSearch's rows in its order, for a filter without per-record tests
// (HasRecordTests false).
// `ranks`, when given, is used while still valid and filled again when the search had to read the
// date order anyway.
std::vector<int64_t> SearchIds(store::Database& db, const SearchFilter& filter, DateRanks* ranks = nullptr);

// One QSO of the log book as a result row; nullopt when the log book has no QSO with that id.
std::optional<SearchResultRow> ReadResultRow(store::Database& db, const QString& logName, int64_t id);

}  // namespace search_export
