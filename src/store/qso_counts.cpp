// The QSO count of each log book, as the main list shows and pages by it. Read from the count
// table the triggers keep, plus what a comparison with the rows found it short or over by (another
// program's writes may pass the triggers: a replace over an existing id, rows loaded with the
// triggers set aside, the counts written), so that the counts follow the rows on a file the program
// cannot write as well. A comparison runs on the window's thread within a bound; past it, on a
// thread of its own.
#include <QHash>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "store/count_check.h"
#include "store/count_table.h"
#include "store/database.h"
#include "store/log_pages.h"
#include "store/qso_counts.h"
#include "store/step_budget.h"

namespace store {
namespace {

int64_t pragma(Database& db, const char* name) {
  Statement st = db.prepare(QStringLiteral("PRAGMA ") + QLatin1String(name));
  return st.step() ? st.integer(0) : -1;
}

// A book's kept count against its rows.
struct BookCheck {
  int64_t offset = 0;           // rows less kept count (without the count table: the rows)
  int64_t comparedVersion = -1;  // the data version it was compared at: another program's write moves it
  bool slow = false;            // compared past the bound once: done on the thread from then on
};

struct CountCache {
  QHash<QString, int64_t> counts;
  bool countTable = false;  // the connection's database keeps its counts in LogBookQsoCounts
  sqlite3* handle = nullptr;
  uint64_t connection = 0;  // a handle's address may come back for another connection
  QString path;
  int64_t stamp = -1;  // total changes of the connection when the counts were last known right
  int64_t dataVersion = -1;  // changes committed by other connections (another program) show here
  int64_t schemaVersion = -1;

  // The comparisons, for one connection and one source of counts (the table, or none).
  uint64_t checksConnection = 0;
  bool checksOverTable = false;
  QHash<QString, BookCheck> checks;
  int64_t allComparedVersion = -1;  // every book without an entry: kept count equal to its rows then
  uint64_t generation = 0;          // moved when the counts are forgotten

  // A book's comparison handed to a thread, kept until its answer is taken.
  struct Request {
    QString key, name;
    uint64_t connection = 0, generation = 0;
    bool overTable = false;
  };
  // The comparisons on their thread: one runs at a time, every other book asked for waits its turn.
  struct OnThread {
    std::unique_ptr<CountCheck> check;  // the one under way, or ended with its answer not yet taken
    Request current;
    int64_t dataVersion = -1, totalChanges = -1, offsetUsed = 0;
    std::chrono::steady_clock::time_point started, notBefore;
    QList<Request> waiting;  // the next to start first
    double lastMs = 0;
  } onThread;
};

CountCache& cache() {
  static CountCache c;
  return c;
}

// Drops the counts when the connection changed or saw writes nobody reported.
void validate(Database& db) {
  CountCache& c = cache();
  const int64_t now = sqlite3_total_changes64(db.handle());
  const int64_t dataVersion = pragma(db, "data_version"), schemaVersion = pragma(db, "schema_version");
  const bool sameConnection = c.handle == db.handle() && c.connection == db.serial() && c.path == db.path();
  if (!sameConnection || c.stamp != now || c.dataVersion != dataVersion || c.schemaVersion != schemaVersion) {
    c.counts.clear();
    // The kept counts are read only while the table and its triggers are exactly the program's;
    // otherwise (dropped or changed by another program, never made on a read-only file) the rows
    // are counted.
    if (!sameConnection || c.schemaVersion != schemaVersion) c.countTable = QsoCountTableIsRight(db);
    // Writes of this connection nobody reported: without the table the rows counted no longer hold.
    if (sameConnection && c.stamp != now && !c.countTable)
      for (BookCheck& b : c.checks) b.comparedVersion = -1;
    c.dataVersion = dataVersion;
    c.schemaVersion = schemaVersion;
    c.handle = db.handle();
    c.connection = db.serial();
    c.path = db.path();
    c.stamp = now;
  }
  // Differences found against the table hold only for it.
  if (c.checksConnection != db.serial() || c.checksOverTable != c.countTable) {
    c.checks.clear();
    c.allComparedVersion = -1;
    c.checksConnection = db.serial();
    c.checksOverTable = c.countTable;
  }
}

// The kept count of a book (0 without the table).
int64_t keptCount(Database& db, const QString& logName) {
  if (!cache().countTable) return 0;
  Statement st = db.prepare(QStringLiteral("SELECT n FROM LogBookQsoCounts WHERE [Nombre Log]=?"));
  st.bind(1, logName);
  return st.step() ? st.integer(0) : 0;
}

// The most SQLite may work on a comparison on the window's thread: a few tens of milliseconds.
int64_t& compareSteps() {
  static int64_t steps = kQsoCountCompareSteps;
  return steps;
}

// Compares the book's rows with its kept count in one statement (one moment of the file) within
// the bound, asking nobody about another program's lock; false past the bound or at the lock.
// `bounded` false: the first count of a book without the table, where nothing else could be shown.
bool compareHere(Database& db, const QString& logName, bool bounded, BookCheck& check) {
  const QString rows = QStringLiteral("(SELECT COUNT(*) FROM Tabla1 WHERE [Nombre Log]=?1 AND [Modo]<>'')");
  const QString kept = cache().countTable
                           ? QStringLiteral("(SELECT n FROM LogBookQsoCounts WHERE [Nombre Log]=?1)")
                           : QStringLiteral("0");
  std::optional<StepBudget> budget;
  std::optional<NoWaitForLocks> noWait;
  if (bounded) {
    budget.emplace(db, compareSteps());
    noWait.emplace(db);
  }
  try {
    Statement st = db.prepare(QStringLiteral("SELECT ") + rows + QStringLiteral(", IFNULL(") + kept +
                              QStringLiteral(", 0)"));
    st.bind(1, logName);
    if (!st.step()) return false;
    check.offset = st.integer(0) - st.integer(1);
    check.comparedVersion = cache().dataVersion;
    return true;
  } catch (const DbError& e) {
    if (!bounded || (!budget->exhausted() && e.number() != kErrBusy)) throw;
    if (budget->exhausted()) check.slow = true;
    return false;
  }
}

bool isCurrent(const CountCache::Request& r, const QString& key) {
  const CountCache& c = cache();
  return r.key == key && r.connection == c.checksConnection && r.generation == c.generation;
}

// Starts the first comparison waiting whose answer would still hold. Its read holds the file's
// read lock a while: another program writing meanwhile waits for it, and the program's own reads
// wait for that program in turn.
void startNext(Database& db) {
  CountCache& c = cache();
  CountCache::OnThread& t = c.onThread;
  while (!t.waiting.isEmpty()) {
    CountCache::Request r = t.waiting.takeFirst();
    if (r.connection != db.serial() || r.generation != c.generation || r.overTable != c.checksOverTable) continue;
    t.current = r;
    t.dataVersion = c.dataVersion;
    t.totalChanges = sqlite3_total_changes64(db.handle());
    t.offsetUsed = c.checks.value(r.key).offset;  // the offset the count given has now
    t.started = std::chrono::steady_clock::now();
    t.check = std::make_unique<CountCheck>(db.path(), r.name, r.overTable);
    return;
  }
}

// Hands the comparison of a book to its own thread, once: a book asked for again while it waits
// (the window shows it now) goes first. One comparison after the other leaves the file free nine
// tenths of the time: a program writing all the time is not kept waiting, nor the window's reads
// behind it.
void compareOnThread(Database& db, const QString& logName, const QString& key) {
  CountCache& c = cache();
  CountCache::OnThread& t = c.onThread;
  if (t.check && isCurrent(t.current, key)) return;
  t.waiting.removeIf([&](const CountCache::Request& r) { return r.key == key; });
  t.waiting.prepend({key, logName, db.serial(), c.generation, c.countTable});
  if (!t.check && std::chrono::steady_clock::now() >= t.notBefore) startNext(db);
}

bool onThreadFor(const QString& key) {
  const CountCache::OnThread& t = cache().onThread;
  if (t.check && isCurrent(t.current, key)) return true;
  return std::any_of(t.waiting.cbegin(), t.waiting.cend(), [&](const CountCache::Request& r) { return isCurrent(r, key); });
}

// Drops every comparison asked for: the counts they were for are forgotten.
void dropComparisons() {
  CountCache::OnThread& t = cache().onThread;
  if (t.check) t.check->stop();
  t.check.reset();
  t.waiting.clear();
}

}  // namespace

QString QsoCountKey(const QString& name) {
  QString k = name;
  for (QChar& ch : k)
    if (ch.unicode() >= 'A' && ch.unicode() <= 'Z') ch = QChar(ch.unicode() + 32);
  return k;
}

int64_t QsoCount(const QString& logName) {
  Database& db = Db();
  validate(db);
  CountCache& c = cache();
  const QString key = QsoCountKey(logName);
  auto entry = c.checks.find(key);
  if (entry == c.checks.end()) {
    BookCheck fresh;
    fresh.comparedVersion = c.allComparedVersion;  // offset 0 when every book was compared
    entry = c.checks.insert(key, fresh);
  }
  BookCheck& check = *entry;
  // A book still owing its comparison asks for it before any count of it is given, one kept from
  // before as well: a comparison that could not end (another program's lock) is asked for again.
  if (check.comparedVersion != c.dataVersion) {
    // Never counted without the table: nothing to show but the rows.
    const bool first = !c.countTable && check.comparedVersion < 0 && check.offset == 0 && !check.slow;
    if (check.slow || onThreadFor(key) || !compareHere(db, logName, !first, check)) compareOnThread(db, logName, key);
    else c.counts.remove(key);
  }
  if (const auto it = c.counts.constFind(key); it != c.counts.constEnd()) return *it;
  const int64_t n = std::max<int64_t>(0, keptCount(db, logName) + check.offset);
  c.counts.insert(key, n);
  return n;
}

void EnsureQsoCountTable() {
  Database& db = Db();
  if (!db.hasTable(QStringLiteral("Tabla1")) || QsoCountTableIsRight(db)) return;
  try {
    // New, or changed by another program (a Tabla1 rebuilt the usual way has lost the triggers):
    // made afresh and counted again, once.
    RebuildQsoCountTable(db);
  } catch (const DbError& e) {
    if (e.number() == kErrBusy) throw;
    // A read-only file: the counts are taken from the rows.
  }
  ForgetQsoCounts();
}

void ReportQsoCountChange(const QString& logName, int64_t delta) {
  CountCache& c = cache();
  if (!c.handle) return;
  const int64_t now = sqlite3_total_changes64(c.handle);
  const QString key = QsoCountKey(logName);
  auto it = c.counts.find(key);
  if (it != c.counts.end()) *it = std::max<int64_t>(0, *it + delta);
  // Without the table the rows counted are the count: they move with the write.
  if (!c.countTable && c.checksConnection == c.connection)
    if (auto check = c.checks.find(key); check != c.checks.end()) check->offset += delta;
  c.stamp = now;
}

void ForgetQsoCounts() {
  ForgetLogPageReader();
  CountCache& c = cache();
  dropComparisons();
  c.counts.clear();
  c.stamp = -1;
  c.handle = nullptr;  // the count table is looked at again
  c.connection = 0;
  c.checks.clear();
  c.checksConnection = 0;
  c.allComparedVersion = -1;
  ++c.generation;
}

void KeepQsoCountsOverWrite(sqlite3* handle, int64_t totalChangesBefore) {
  CountCache& c = cache();
  const int64_t after = sqlite3_total_changes64(handle);
  if (c.handle == handle && c.stamp == totalChangesBefore) c.stamp = after;
  if (c.onThread.check && c.onThread.totalChanges == totalChangesBefore) c.onThread.totalChanges = after;
}

void NoteQsoCountsCompared(Database& db, const QHash<QString, int64_t>& differences) {
  CountCache& c = cache();
  dropComparisons();
  ++c.generation;
  c.counts.clear();
  c.checks.clear();
  c.checksConnection = db.serial();
  c.checksOverTable = true;
  c.allComparedVersion = pragma(db, "data_version");
  for (auto it = differences.constBegin(); it != differences.constEnd(); ++it) {
    BookCheck b;
    b.offset = it.value();
    b.comparedVersion = c.allComparedVersion;
    c.checks.insert(QsoCountKey(it.key()), b);
  }
}

namespace {

// Takes the answer of the comparison that ended; true when the count given meanwhile was not the
// book's rows.
bool takeAnswer(Database* db) {
  CountCache& c = cache();
  CountCache::OnThread& t = c.onThread;
  const CountCheckResult result = t.check->result();
  t.check.reset();
  const auto now = std::chrono::steady_clock::now();
  const auto took = now - t.started;
  t.lastMs = std::chrono::duration<double, std::milli>(took).count();
  t.notBefore = now + std::min<std::chrono::steady_clock::duration>(9 * took, std::chrono::seconds(2));
  const CountCache::Request& r = t.current;
  // Not counted (the file held by another program for long): the book still owes its comparison,
  // asked for again at its next count.
  if (!result.counted || !db || db->serial() != r.connection || r.generation != c.generation ||
      c.checksConnection != r.connection || c.checksOverTable != r.overTable)
    return false;
  // Without the table, a write of this connection since the request may not be in the rows
  // counted: counted again.
  if (!r.overTable && sqlite3_total_changes64(db->handle()) != t.totalChanges) {
    t.waiting.prepend(r);
    return false;
  }
  int64_t dataVersion = -1;
  try {
    dataVersion = pragma(*db, "data_version");
  } catch (const DbError&) {
    return false;
  }
  BookCheck& check = c.checks[r.key];
  check.offset = result.rows - result.kept;
  // Nobody else wrote since it was asked for: the book is compared as of now.
  if (dataVersion == t.dataVersion) check.comparedVersion = dataVersion;
  if (check.offset == t.offsetUsed) return false;
  c.counts.remove(r.key);
  return true;
}

}  // namespace

bool QsoCountCheckDone(bool* changed) {
  if (changed) *changed = false;
  CountCache& c = cache();
  CountCache::OnThread& t = c.onThread;
  Database* db = OpenDbOrNull();
  if (t.check) {
    if (!t.check->finished()) return false;
    const bool differed = takeAnswer(db);
    if (changed) *changed = differed;
  }
  // The next book in its turn.
  if (!db) t.waiting.clear();
  if (t.waiting.isEmpty()) return true;
  if (std::chrono::steady_clock::now() >= t.notBefore) startNext(*db);
  return !t.check && t.waiting.isEmpty();
}

void SetQsoCountCompareSteps(int64_t steps) { compareSteps() = steps > 0 ? steps : kQsoCountCompareSteps; }

bool QsoCountCheckPending() { return cache().onThread.check != nullptr || !cache().onThread.waiting.isEmpty(); }

double LastQsoCountCheckMs() { return cache().onThread.lastMs; }

bool StopQsoCountCheck() {
  CountCache::OnThread& t = cache().onThread;
  // One that ended holds no lock: its answer is kept to be taken.
  if (!t.check || t.check->finished()) return false;
  t.check->stop();
  t.check.reset();
  // Started again a moment later: the book is still to be compared.
  t.waiting.prepend(t.current);
  t.notBefore = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  return true;
}

}  // namespace store
