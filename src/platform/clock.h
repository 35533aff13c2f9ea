#pragma once
// Wall clock (UTC and local) and a high-resolution clock for Morse timing; both overridable in tests.
#include <QDateTime>
#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

QDateTime NowUtc();
QDateTime NowLocal();  // local wall time, as a QDateTime with Qt::LocalTime or the test's offset

// Test seam: fixes "now". localOffsetSeconds is local minus UTC.
void SetClockOverride(std::optional<QDateTime> utc, int localOffsetSeconds = 0);

// Monotonic seconds since an arbitrary origin (high resolution).
double HighResSeconds();
// Test seam: a virtual clock; when set, HighResSeconds() returns its value.
using HighResSource = std::function<double()>;
void SetHighResSource(HighResSource s);

}  // namespace platform
