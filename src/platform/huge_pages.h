#pragma once
// Large buffers filled once (a file read whole, its decoded text, the fields read from it) are
// mapped ahead in one call, on huge pages where the system offers them: a fresh process would
// otherwise take a page fault every 4 KB it first writes, which costs more than the reading.
#include <QtGlobal>

namespace platform {

// Call before the buffer is first written; does nothing where the system offers neither.
void PrepareForWriting(void* data, qsizetype bytes);

}  // namespace platform
