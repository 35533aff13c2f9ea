/*
 * Advises the Linux kernel through madvise about a buffer of 64 KB or more, and does nothing on
 * other systems.
 */
#include "platform/huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform {

void PrepareForWriting(void* data, qsizetype bytes) {
#if defined(__linux__)
  constexpr uintptr_t kPage = 4096, kHuge = uintptr_t(2) << 20;
  if (bytes < qsizetype(16 * kPage)) return;
  const uintptr_t at = reinterpret_cast<uintptr_t>(data);
#if defined(MADV_HUGEPAGE)
  // Rounds inwards to 2 MB: 6 MB starting at 3 MB advises 4 to 8 MB. This comes before the
  // populate call, whose faults can then be served with huge pages.
  const uintptr_t hugeBegin = (at + kHuge - 1) & ~(kHuge - 1), hugeEnd = (at + uintptr_t(bytes)) & ~(kHuge - 1);
  if (hugeEnd > hugeBegin) madvise(reinterpret_cast<void*>(hugeBegin), hugeEnd - hugeBegin, MADV_HUGEPAGE);
#endif
#if defined(MADV_POPULATE_WRITE)
  // Whole pages inside the buffer only: the rest belongs to the allocator's neighbours.
  const uintptr_t begin = (at + kPage - 1) & ~(kPage - 1), end = (at + uintptr_t(bytes)) & ~(kPage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
#else
  Q_UNUSED(data);
  Q_UNUSED(bytes);
#endif
}

}  // namespace platform
