#pragma once
// When a long loop of the import window visits the event loop (so Esc and the close box are seen):
// after 50 ms of work, and at the latest every 256 records so the counters move on a fast machine.
#include <QElapsedTimer>
#include <QtGlobal>
#include <functional>

namespace adif_import {

class WorkPacer {
 public:
  // A monotonic time in milliseconds; the steady clock when empty.
  using Clock = std::function<qint64()>;
  static constexpr qint64 kIntervalMs = 50;
  static constexpr int kMaxRecords = 256;

  explicit WorkPacer(Clock clock = {});
  // Called once per record: true when the loop should visit the event loop now.
  bool due();

 private:
  qint64 now();

  Clock clock_;
  QElapsedTimer timer_;
  qint64 last_ = 0;
  int records_ = 0;
};

}  // namespace adif_import
