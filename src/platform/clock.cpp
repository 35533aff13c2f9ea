#include "platform/clock.h"

#include <chrono>

namespace platform {
namespace {
std::optional<QDateTime> g_utc;
int g_offset = 0;
HighResSource g_hr;
}  // namespace

void SetClockOverride(std::optional<QDateTime> utc, int localOffsetSeconds) {
  g_utc = std::move(utc);
  if (g_utc) g_utc->setTimeSpec(Qt::UTC);
  g_offset = localOffsetSeconds;
}

QDateTime NowUtc() {
  if (g_utc) return *g_utc;
  return QDateTime::currentDateTimeUtc();
}

QDateTime NowLocal() {
  if (g_utc) {
    QDateTime t = g_utc->addSecs(g_offset);
    return QDateTime(t.date(), t.time(), Qt::LocalTime);
  }
  return QDateTime::currentDateTime();
}

void SetHighResSource(HighResSource s) { g_hr = std::move(s); }

double HighResSeconds() {
  if (g_hr) return g_hr();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
