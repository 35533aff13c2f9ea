#include "platform/thread_timing.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#ifdef __linux__
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace platform {

#ifdef __linux__
namespace {
// The kernel's struct for sched_getattr / sched_setattr (the C library has no wrapper).
struct SchedAttr {
  std::uint32_t size;
  std::uint32_t policy;
  std::uint64_t flags;
  std::int32_t nice;
  std::uint32_t priority;
  std::uint64_t runtime;  // for the normal policy: the slice the thread asks for, in ns
  std::uint64_t deadline;
  std::uint64_t period;
  std::uint32_t utilMin;
  std::uint32_t utilMax;
};
}  // namespace
#endif

void PreferTimelyWakeUps(std::chrono::microseconds slice) {
#ifdef __linux__
  // Timers of this thread fire when due instead of up to 50 µs later to batch wake-ups.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  // Keep policy and nice as they are (raising priority would need privilege): only the slice.
  SchedAttr attr{};
  if (syscall(SYS_sched_getattr, 0, &attr, unsigned(sizeof attr), 0U) != 0) return;
  if (attr.policy != SCHED_OTHER) return;
  attr.size = sizeof attr;
  attr.flags = 0;
  attr.runtime = std::uint64_t(std::chrono::nanoseconds(slice).count());
  syscall(SYS_sched_setattr, 0, &attr, 0U);  // kernels without custom slices ignore or refuse it
#else
  (void)slice;
#endif
}

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace platform
