#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <thread>

#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "platform/system_error.h"
#include "store/count_table.h"
#include "store/db_error_text.h"
#include "store/like_match.h"
#include "store/log_pages.h"
#include "store/qso_counts.h"
#include "store/schema.h"
#include "store/stored_date.h"
#include "store/utf8_text.h"

namespace store {
namespace {

QString fileOf(sqlite3* db) {
  const char* f = db ? sqlite3_db_filename(db, "main") : nullptr;
  return f ? QFile::decodeName(f) : QString();
}

int errorNumber(sqlite3* db, int rc) {
  const char* msg = db ? sqlite3_errmsg(db) : "";
  const QString m = QString::fromUtf8(msg);
  if (m.startsWith(QLatin1String("no such column"))) return kErrMissingColumn;
  if (m.startsWith(QLatin1String("no such table"))) return kErrMissingTable;
  if (rc == SQLITE_CANTOPEN || rc == SQLITE_NOTADB) return kErrCannotOpen;
  if (rc == SQLITE_BUSY) return kErrBusy;
  if (rc == SQLITE_READONLY) return kErrReadOnly;
  return kErrGeneric;
}

DbError failure(sqlite3* db, int rc) {
  if (rc == SQLITE_BUSY) return DbError(kErrBusy, BusyText(fileOf(db)));
  return DbError(errorNumber(db, rc), DbFailureText(db, rc));
}

[[noreturn]] void fail(sqlite3* db, int rc) { throw failure(db, rc); }

}  // namespace

bool AskToRetryWhenBusy(const QString& path) {
  static bool asking = false;
  if (asking) return false;
  asking = true;
  const int answer =
      platform::MsgBox(QStringLiteral("El archivo\r\n") + path +
                           QStringLiteral("\r\nestá siendo usado por otro programa.\r\n\r\n"
                                          "Cierre ese programa (o espere a que termine) y pulse Reintentar."),
                       platform::vbRetryCancel | platform::vbExclamation);
  asking = false;
  return answer == platform::vbRetry;
}

namespace {

BusyQuestion& busyQuestion() {
  static BusyQuestion q = AskToRetryWhenBusy;
  return q;
}

// The failure names the program's count table (missing, a view, other columns).
bool mentionsCountTable(sqlite3* db) {
  const char* m = sqlite3_errmsg(db);
  return m && QByteArray(m).toLower().contains("logbookqsocounts");
}

// Connections whose statements neither wait for nor ask about another program's lock.
int& noWaitDepth() {
  static int depth = 0;
  return depth;
}

// After the short wait: true when the operator wants another try. The program's own comparison of
// counts on its thread may hold the read lock a write waits for: it gives way first, unasked.
bool retryWhenBusy(sqlite3* db, int rc) {
  if (rc != SQLITE_BUSY || noWaitDepth()) return false;
  return StopQsoCountCheck() || busyQuestion()(fileOf(db));
}

}  // namespace

// ---- Statement ----

Statement::Statement(Statement&& o) noexcept
    : stmt_(o.stmt_), db_(o.db_), started_(o.started_), texts_(std::move(o.texts_)) {
  o.stmt_ = nullptr;
}
Statement& Statement::operator=(Statement&& o) noexcept {
  if (this != &o) {
    sqlite3_finalize(stmt_);
    stmt_ = o.stmt_;
    db_ = o.db_;
    started_ = o.started_;
    texts_ = std::move(o.texts_);
    o.stmt_ = nullptr;
  }
  return *this;
}
Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, const QString& value) {
  int rc;
  if (value.isNull()) {
    rc = sqlite3_bind_null(stmt_, index);
  } else {
    const QByteArray u = value.toUtf8();
    rc = sqlite3_bind_text(stmt_, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) fail(db_, rc);
  return *this;
}
Statement& Statement::bindTexts(int first, std::initializer_list<QStringView> values) {
  // The buffer is sized once for the whole row, so no bound text moves while the rest are added.
  qsizetype need = 1;
  for (QStringView v : values) need += v.size() * 3;
  if (qsizetype(texts_.size()) < need) texts_.resize(size_t(need));
  // Stateless: a value that ends in half a surrogate pair must not carry it into the next value.
  QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
  char* out = texts_.data();
  int index = first;
  for (QStringView v : values) {
    char* const start = out;
    out = utf8.appendToBuffer(out, v);
    const int rc = sqlite3_bind_text(stmt_, index++, start, int(out - start), SQLITE_STATIC);
    if (rc != SQLITE_OK) fail(db_, rc);
  }
  return *this;
}

Statement& Statement::bind(int index, int64_t value) {
  const int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) fail(db_, rc);
  return *this;
}
Statement& Statement::bindNull(int index) {
  const int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK) fail(db_, rc);
  return *this;
}
Statement& Statement::bindAll(std::initializer_list<QVariant> values) {
  int i = 1;
  for (const QVariant& v : values) {
    if (!v.isValid() || v.isNull()) bindNull(i);
    else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt ||
             v.typeId() == QMetaType::ULongLong)
      bind(i, int64_t(v.toLongLong()));
    else bind(i, v.toString());
    ++i;
  }
  return *this;
}

bool Statement::step() {
  bool repaired = false;
  for (;;) {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
      started_ = true;
      return true;
    }
    const bool started = started_;
    started_ = false;
    if (rc == SQLITE_DONE) return false;
    int err = sqlite3_errcode(db_);
    if (!err) err = rc;
    const bool countsMentioned = mentionsCountTable(db_);
    sqlite3_reset(stmt_);
    // Only a statement that has handed out no row yet can start again unnoticed.
    if (!started && retryWhenBusy(db_, err)) continue;
    // A write that failed on the count table or its triggers, which another program dropped or
    // changed while the program runs: they are made again and the write tried once more.
    DbError error = failure(db_, err);  // before the repair's own statements
    if (!started && !repaired && (countsMentioned || !sqlite3_stmt_readonly(stmt_)) && err != SQLITE_BUSY &&
        RepairCountTableAfterFailedWrite(db_)) {
      repaired = true;
      continue;
    }
    throw error;
  }
}

void Statement::reset() {
  started_ = false;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }
QString Statement::columnName(int col) const { return QString::fromUtf8(sqlite3_column_name(stmt_, col)); }

int Statement::columnIndex(const QString& name) const {
  const int n = columnCount();
  for (int i = 0; i < n; ++i)
    if (columnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  throw DbError(kErrMissingColumn, QStringLiteral("Elemento no encontrado en esta colección: %1").arg(name));
}

QString Statement::text(int col) const {
  const unsigned char* t = sqlite3_column_text(stmt_, col);
  if (!t) return QString(QLatin1String(""));
  return StoredUtf8(reinterpret_cast<const char*>(t), sqlite3_column_bytes(stmt_, col));
}
int64_t Statement::integer(int col) const { return sqlite3_column_int64(stmt_, col); }
bool Statement::isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

// ---- Database ----

Database::Database(const QString& path, bool create) : path_(path) {
  static uint64_t opened = 0;
  serial_ = ++opened;
  // One thread uses a connection: no locking on every call.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    const QString msg = DbFailureText(rc, path, QString(), db_ ? sqlite3_system_errno(db_) : 0);
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError(kErrCannotOpen, msg);
  }
  waitForLocks(kBusyWaitMs);
  sqlite3_extended_result_codes(db_, 0);
  RegisterLikeFunction(db_);
  // A file that is not a database fails here rather than on first use.
  try {
    exec(QStringLiteral("PRAGMA foreign_keys=OFF; SELECT count(*) FROM sqlite_master;"));
    // Searches and pages of a large log read the same pages again and again: keep them here
    // rather than copying them from the system's cache each time (grows only as used).
    exec(QStringLiteral("PRAGMA cache_size=-65536;"));
  } catch (const DbError& e) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError(kErrCannotOpen, e.message());
  }
}

Database::~Database() { sqlite3_close_v2(db_); }

void Database::waitForLocks(int ms) {
  lockWaitMs_ = ms;
  sqlite3_busy_handler(db_, ms > 0 ? &Database::tryLockAgain : nullptr, this);
}

// Another program's lock is tried for again every millisecond up to the wait: SQLite's own wait
// sleeps longer and longer between its tries, and another program committing every few
// milliseconds may hold its lock at each of them.
int Database::tryLockAgain(void* self, int tries) {
  auto* db = static_cast<Database*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (tries == 0) db->lockWaitSince_ = now;
  if (now - db->lockWaitSince_ >= std::chrono::milliseconds(db->lockWaitMs_)) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 1;
}

// Prepares the first statement of the text, waiting out another program's lock. A write of
// Tabla1 compiles the count triggers: a count table another program dropped or changed (other
// columns) fails it here; made again once, the statement is prepared once more.
sqlite3_stmt* Database::prepareFirst(const char* at, int size, const char** tail) {
  bool repaired = false;
  for (;;) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, at, size, &stmt, tail);
    if (rc == SQLITE_OK) return stmt;
    if (retryWhenBusy(db_, rc)) continue;
    DbError error = failure(db_, rc);
    if (!repaired && RepairCountTableAfterFailedWrite(db_)) {
      repaired = true;
      continue;
    }
    throw error;
  }
}

Statement Database::prepare(const QString& sql) {
  const QByteArray u = sql.toUtf8();
  return Statement(prepareFirst(u.constData(), int(u.size()), nullptr), db_);
}

void Database::exec(const QString& sql) {
  // One statement after the other, so a statement that waited for another program's lock is
  // tried again alone, never the ones before it.
  const QByteArray u = sql.toUtf8();
  const char* at = u.constData();
  const char* const end = at + u.size();
  while (at < end) {
    const char* tail = nullptr;
    sqlite3_stmt* stmt = prepareFirst(at, int(end - at), &tail);
    at = tail;
    if (!stmt) continue;  // blanks or a comment
    Statement(stmt, db_).run();
  }
}

int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Database::changes() const { return sqlite3_changes(db_); }

bool Database::hasAnySchema() {
  Statement st = prepare(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));
  return st.step();
}

bool Database::hasTable(const QString& table) {
  Statement st = prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
  st.bind(1, table);
  return st.step();
}

QStringList Database::columns(const QString& table) {
  QStringList out;
  Statement st = prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
  st.bind(1, table);
  while (st.step()) out << st.text(0);
  return out;
}

// ---- Transaction ----

Transaction::Transaction(Database& db) : db_(db) { db_.exec(QStringLiteral("BEGIN IMMEDIATE")); }
Transaction::~Transaction() {
  if (!done_) {
    try {
      db_.exec(QStringLiteral("ROLLBACK"));
    } catch (...) {
    }
  }
}
void Transaction::commit() {
  db_.exec(QStringLiteral("COMMIT"));
  done_ = true;
}

// ---- shared connection ----

namespace {
std::unique_ptr<Database>& shared() {
  static std::unique_ptr<Database> db;
  return db;
}
}  // namespace

QString DatabasePath() { return platform::ProgramFile(QStringLiteral("base0.mdb")); }

Database& Db() {
  auto& db = shared();
  const QString path = DatabasePath();
  if (db && db->path() == path && QFile::exists(path)) return *db;
  db.reset();
  const bool existed = QFile::exists(path);
  db = std::make_unique<Database>(path, !existed);
  // A missing file, an empty (0-byte) one and a database without the main log are all a new
  // database: the missing tables are created, whatever else the file holds is left alone.
  if (!existed || !db->hasTable(QStringLiteral("Tabla1"))) {
    try {
      CreateMissingTables(*db);
    } catch (...) {
      db.reset();
      if (!existed) QFile::remove(path);
      throw;
    }
  }
  return *db;
}

void CloseDb() {
  // The counts of a session that kept them right are stamped, so the next start trusts them.
  if (shared()) StampQsoCountsAtClose(*shared());
  // The page reader's statements kept prepared would keep the connection (and the file) open.
  ForgetQsoCounts();
  shared().reset();
}

NoWaitForLocks::NoWaitForLocks(Database& db) : db_(db) {
  ++noWaitDepth();
  db_.waitForLocks(0);
}

NoWaitForLocks::~NoWaitForLocks() {
  --noWaitDepth();
  db_.waitForLocks(kBusyWaitMs);
}

void SetBusyQuestion(BusyQuestion question) { busyQuestion() = question ? std::move(question) : AskToRetryWhenBusy; }

QString BusyText(const QString& path) {
  return QStringLiteral("Otro programa está usando el archivo ") + path +
         QStringLiteral(". Vuelva a intentarlo cuando ese programa lo deje libre.");
}

Database* OpenDbOrNull() {
  auto& db = shared();
  return db && db->path() == DatabasePath() ? db.get() : nullptr;
}

QString DateKeySql(const QString& column) { return StoredDateKeySql(column); }

QString TimeKeySql(const QString& column) {
  const QString c = QLatin1Char('[') + column + QLatin1Char(']');
  const QString t = QStringLiteral("trim(") + c + QLatin1Char(')');
  const auto from = [](const QString& text) {  // the text after its first ":"
    return QStringLiteral("substr(") + text + QStringLiteral(",instr(") + text + QStringLiteral(",':')+1)");
  };
  const QString minutes = from(t), seconds = from(minutes);
  // Hours, minutes and seconds are the leading numbers of the parts between the colons.
  const QString general = QStringLiteral("CAST(") + t + QStringLiteral(" AS INTEGER)*3600+CAST(") + minutes +
                          QStringLiteral(" AS INTEGER)*60+(CASE WHEN instr(") + minutes +
                          QStringLiteral(",':') THEN CAST(") + seconds + QStringLiteral(" AS INTEGER) ELSE 0 END)");
  // The stored forms "hh:mm:ss" and "hh:mm" are cut into place at once.
  return QStringLiteral("(CASE WHEN ") + c + QStringLiteral(" GLOB '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]' THEN substr(") + c +
         QStringLiteral(",1,2)*3600+substr(") + c + QStringLiteral(",4,2)*60+substr(") + c + QStringLiteral(",7,2) WHEN ") +
         c + QStringLiteral(" GLOB '[0-9][0-9]:[0-9][0-9]' THEN substr(") + c + QStringLiteral(",1,2)*3600+substr(") + c +
         QStringLiteral(",4,2)*60 WHEN instr(") + c + QStringLiteral(",':') THEN ") + general +
         QStringLiteral(" ELSE -1 END)");
}

QString LikePattern(const QString& wildcardPattern) {
  QString out;
  out.reserve(wildcardPattern.size() + 4);
  for (QChar c : wildcardPattern) {
    if (c == QLatin1Char('*')) out += QLatin1Char('%');
    else if (c == QLatin1Char('?')) out += QLatin1Char('_');
    else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) {
      out += QLatin1Char('\\');
      out += c;
    } else out += c;
  }
  return out;
}

}  // namespace store
