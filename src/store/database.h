#pragma once
// The log database base0.mdb (SQLite) behind a small wrapper.
// Every value reaches SQL as a bound parameter; errors come as DbError with the numbers that
// callers test (3265 missing column, 3078 missing table).
#include <sqlite3.h>

#include <QString>
#include <QVariant>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/exception_text.h"

namespace store {

constexpr int kErrMissingColumn = 3265;  // a named column is not in the row set
constexpr int kErrMissingTable = 3078;   // a statement names a missing table
constexpr int kErrCannotOpen = 3051;     // the file cannot be opened
constexpr int kErrBusy = 3260;           // another program holds the file's lock
constexpr int kErrReadOnly = 3027;       // the file (or its folder) cannot be written
constexpr int kErrGeneric = 3000;        // any other database failure

// Its text is the operator's (Spanish), shown as it is.
class DbError : public platform::MessageError {
 public:
  DbError(int number, const QString& message) : platform::MessageError(message), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

class Database;

// A prepared statement. Parameters are numbered from 1 ("?" placeholders).
class Statement {
 public:
  Statement(Statement&&) noexcept;
  Statement& operator=(Statement&&) noexcept;
  ~Statement();

  Statement& bind(int index, const QString& value);  // a null QString binds NULL
  Statement& bind(int index, const char* value) { return bind(index, QString::fromUtf8(value)); }
  Statement& bind(int index, int64_t value);
  Statement& bind(int index, int value) { return bind(index, int64_t(value)); }
  Statement& bindNull(int index);
  // Binds the values to parameters 1..n.
  Statement& bindAll(std::initializer_list<QVariant> values);
  // Binds texts to parameters first, first+1, ... as UTF-8 from one buffer of the statement,
  // without a copy per value: for statements run once per row of a bulk write. A null text binds
  // an empty one. They stay bound until the next bindTexts call, which must rebind them all.
  Statement& bindTexts(int first, std::initializer_list<QStringView> values);

  // Advances to the next row; false when there is none. Throws DbError on failure.
  bool step();
  // Runs a statement that returns no rows.
  void run() { while (step()) {} }
  void reset();

  int columnCount() const;
  QString columnName(int col) const;
  // Column index by name, ignoring case; throws DbError(kErrMissingColumn) when absent.
  int columnIndex(const QString& name) const;
  // Text of a column; NULL reads as an empty text.
  QString text(int col) const;
  QString text(const QString& name) const { return text(columnIndex(name)); }
  int64_t integer(int col) const;
  bool isNull(int col) const;
  sqlite3_stmt* handle() const { return stmt_; }

 private:
  friend class Database;
  Statement(sqlite3_stmt* stmt, sqlite3* db) : stmt_(stmt), db_(db) {}
  sqlite3_stmt* stmt_ = nullptr;
  sqlite3* db_ = nullptr;
  bool started_ = false;  // a row was read since the last reset: a retry would repeat it
  std::vector<char> texts_;  // what bindTexts bound; a move keeps its address
};

// One connection to a database file.
class Database {
 public:
  // Opens (or, with create=true, creates) a file. Throws DbError(kErrCannotOpen).
  explicit Database(const QString& path, bool create = false);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  Statement prepare(const QString& sql);
  // Runs one or more statements without parameters.
  void exec(const QString& sql);
  int64_t lastInsertId() const;
  int changes() const;
  // True when the file holds any table, index or view.
  bool hasAnySchema();
  bool hasTable(const QString& table);
  // Column names of a table in ordinal order (empty when the table is missing).
  QStringList columns(const QString& table);
  QString path() const { return path_; }
  sqlite3* handle() const { return db_; }
  // Different for every connection opened in this process (a handle's address may be reused).
  uint64_t serial() const { return serial_; }
  // How long a statement tries again for another program's lock before it fails (0: not at all).
  void waitForLocks(int ms);

 private:
  sqlite3_stmt* prepareFirst(const char* at, int size, const char** tail);
  static int tryLockAgain(void* self, int tries);

  sqlite3* db_ = nullptr;
  QString path_;
  uint64_t serial_ = 0;
  int lockWaitMs_ = 0;
  std::chrono::steady_clock::time_point lockWaitSince_;
};

// All-or-nothing group of writes; rolls back unless commit() was called.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  void commit();

 private:
  Database& db_;
  bool done_ = false;
};

// How long a statement waits for another program's lock before the operator is asked whether to
// retry: short, so the window never stays frozen for long.
constexpr int kBusyWaitMs = 300;
// Asks the operator whether to retry while another program holds the file's lock (Spanish, names
// the file). A question already open is not asked again (false then).
bool AskToRetryWhenBusy(const QString& path);
// The question asked (AskToRetryWhenBusy unless replaced, by a window or a test).
using BusyQuestion = std::function<bool(const QString& path)>;
void SetBusyQuestion(BusyQuestion question);
// The text of the failure when the operator gives up.
QString BusyText(const QString& path);

// While it lives, a statement of the connection that meets another program's lock fails at once
// with kErrBusy, neither waiting nor asking the operator: for idle work, which simply stops and
// is done another time.
class NoWaitForLocks {
 public:
  explicit NoWaitForLocks(Database& db);
  ~NoWaitForLocks();
  NoWaitForLocks(const NoWaitForLocks&) = delete;
  NoWaitForLocks& operator=(const NoWaitForLocks&) = delete;

 private:
  Database& db_;
};

// Path of base0.mdb in the program folder.
QString DatabasePath();
// The shared connection to base0.mdb in the program folder, opened on first use (and created with
// the current schema when the file is missing). Reopened when the program folder changes.
Database& Db();
// Closes the shared connection (before copying or replacing the file, and between tests).
void CloseDb();
// The shared connection when it is open on the current program folder's file, without opening
// it; for idle work that must not bring a closed database back.
Database* OpenDbOrNull();

// SQL expression of a date column's sort key "yyyymmdd", the one reading of a stored date
// (store/stored_date.h). Use exactly this text so the date index applies.
QString DateKeySql(const QString& column = QStringLiteral("Fecha"));
// SQL expression turning a time column ("hh:mm:ss", "hh:mm", also "h:mm") into its seconds of the
// day, so "20:25" and "20:25:00" order as one time; -1 for no time (null, or text with no ":").
// Use exactly this text so the date index applies.
QString TimeKeySql(const QString& column = QStringLiteral("Hora"));

// Turns a pattern with "*" (any run) and "?" (one character) into a LIKE pattern with "\" as the
// escape character; a literal "%", "_" or "\" is escaped. Use with "LIKE ? ESCAPE '\'".
QString LikePattern(const QString& wildcardPattern);

}  // namespace store
