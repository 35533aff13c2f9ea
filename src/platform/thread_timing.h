#pragma once
// What a thread that must wake on time asks of the system, and a polite busy-wait step.
#include <chrono>

namespace platform {

// Asks for timely wake-ups on the calling thread: no timer slack, and a short scheduler slice,
// so that a wake-up may preempt a busy thread on the same processor instead of waiting for the
// end of its slice. Needs no privilege; whatever the system refuses or lacks is left as it was.
void PreferTimelyWakeUps(std::chrono::microseconds slice);

// One step of a busy wait: tells the processor the thread is spinning.
void CpuRelax();

}  // namespace platform
