#pragma once
// Writes that fail on purpose: one step of the atomic writer made to fail with a system error
// (a seam), and a real limit on file size that makes the system itself refuse the bytes.
#include <signal.h>
#include <sys/resource.h>

#include <QString>
#include <cerrno>

#include "platform/atomic_file.h"

namespace testenv {

// Every write through the atomic writer to a file whose path ends with `name` fails at `step`
// with the system error `errnum`, for the life of the object.
class FailingWrites {
 public:
  FailingWrites(const QString& name, platform::FileStep step, int errnum) {
    platform::SetFileFaultForTests([=](platform::FileStep s, const QString& target) {
      return s == step && target.endsWith(name) ? errnum : 0;
    });
  }
  ~FailingWrites() { platform::SetFileFaultForTests(nullptr); }
};

// While it lives, no file of this process may grow past `bytes`: the system refuses the write
// that would pass it (EFBIG), as a full disk refuses the write that does not fit.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);  // the error, not the signal that ends the process
    rlimit r = old_;
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_ = nullptr;
};

}  // namespace testenv
