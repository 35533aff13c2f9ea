#include "store/count_check.h"

#include <sqlite3.h>

#include <QFile>

namespace store {
namespace {

// Another program's write lock is waited for in short steps, up to a few seconds in all; the
// thread asks nobody.
constexpr int kBusyStepMs = 50;
constexpr int kBusySteps = 100;

// The statement's single integer (0 without a row); false, with `rc` set, when it failed.
bool integer(sqlite3* db, const char* sql, const QByteArray& book, int64_t& out, int& rc) {
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return false;
  sqlite3_bind_text(st, 1, book.constData(), int(book.size()), SQLITE_STATIC);
  rc = sqlite3_step(st);
  out = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
  sqlite3_finalize(st);
  return rc == SQLITE_OK;
}

}  // namespace

CountCheck::CountCheck(const QString& path, const QString& book, bool keptTable)
    : thread_([this, path, book, keptTable] { run(path, book, keptTable); }) {}

CountCheck::~CountCheck() { stop(); }

void CountCheck::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    if (db_) sqlite3_interrupt(db_);
  }
  if (thread_.joinable()) thread_.join();
}

void CountCheck::run(const QString& path, const QString& book, bool keptTable) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(db);
    finished_.store(true, std::memory_order_release);
    return;
  }
  sqlite3_busy_timeout(db, kBusyStepMs);
  {
    const std::lock_guard lock(mutex_);
    db_ = db;
    if (stopped_) sqlite3_interrupt(db);
  }
  const QByteArray name = book.toUtf8();
  CountCheckResult r;
  for (int attempt = 0; attempt < kBusySteps && !r.counted; ++attempt) {
    {
      const std::lock_guard lock(mutex_);
      if (stopped_) break;
    }
    // One read transaction: the rows and the kept count of the same moment of the file.
    int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK &&
        integer(db, "SELECT COUNT(*) FROM Tabla1 WHERE [Nombre Log]=?1 AND [Modo]<>''", name, r.rows, rc) &&
        (!keptTable || integer(db, "SELECT n FROM LogBookQsoCounts WHERE [Nombre Log]=?1", name, r.kept, rc)))
      r.counted = true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_BUSY) break;
  }
  {
    const std::lock_guard lock(mutex_);
    db_ = nullptr;
  }
  sqlite3_close(db);
  result_ = r;
  finished_.store(true, std::memory_order_release);
}

}  // namespace store
