#pragma once
// One log book's QSO rows and kept count, read in one snapshot on a thread of its own through a
// read-only connection of its own: for a count the window's thread could not compare with the rows
// within its bound (a large book, a file without the day index).
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

struct sqlite3;

namespace store {

struct CountCheckResult {
  bool counted = false;  // false when stopped, or the file could not be read for a long while
  int64_t rows = 0;      // the book's QSOs
  int64_t kept = 0;      // its kept count (0 when `keptTable` was false)
};

class CountCheck {
 public:
  // Starts at once. `keptTable`: the file keeps its counts in LogBookQsoCounts.
  CountCheck(const QString& path, const QString& book, bool keptTable);
  // Stops the count and waits for the thread.
  ~CountCheck();
  CountCheck(const CountCheck&) = delete;
  CountCheck& operator=(const CountCheck&) = delete;

  bool finished() const { return finished_.load(std::memory_order_acquire); }
  // Once finished.
  const CountCheckResult& result() const { return result_; }
  // Interrupts the count and waits for the thread: on return the file's lock is no longer held.
  void stop();

 private:
  void run(const QString& path, const QString& book, bool keptTable);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;  // while the thread has it open
  bool stopped_ = false;
  std::atomic<bool> finished_{false};
  CountCheckResult result_;
  std::thread thread_;  // last: it starts once everything above is made
};

}  // namespace store
