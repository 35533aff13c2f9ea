#include "platform/exit_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "platform/serial_line.h"

namespace platform {
namespace {

int g_pipe[2] = {-1, -1};
std::atomic<bool> g_signalled{false};
std::atomic<int> g_endSignal{0};
QSocketNotifier* g_notifier = nullptr;
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

// Only what is safe inside a signal handler, on whatever thread it lands and whatever the window
// thread is busy with: the transmitters' lines drop for good on their open descriptors (which
// also stops the keying: nothing can raise a line any more), then one write to the pipe for the
// normal exit. A second signal does not wait for that exit.
void OnSignal(int sig) {
  const int saved = errno;
  DropAllLinesForGood();
  if (g_signalled.exchange(true)) ::_exit(128 + sig);
  g_endSignal.store(sig);
  const unsigned char number = static_cast<unsigned char>(sig);
  (void)!::write(g_pipe[1], &number, 1);
  errno = saved;
}

}  // namespace

void CatchEndSignals() {
  if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigset_t ours;
  sigemptyset(&ours);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    ::sigaction(sig, &action, nullptr);
    sigaddset(&ours, sig);
  }
  ::pthread_sigmask(SIG_UNBLOCK, &ours, nullptr);
}

void EndOnSignals(std::function<void()> onSignal) {
  CatchEndSignals();
  if (g_pipe[0] < 0 || g_notifier) return;
  g_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QSocketNotifier* notifier = g_notifier;
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, onSignal = std::move(onSignal)] {
    unsigned char sig = 0;
    if (::read(g_pipe[0], &sig, 1) != 1) return;
    notifier->setEnabled(false);  // one ending is enough
    if (onSignal) onSignal();
    const int code = 128 + sig;
    QCoreApplication::exit(code);
    // exit() ends only the loops running now. The code a message box or dialog returns into may
    // open another, or the start may not have reached the program's own loop yet: each loop ends
    // at its first turn, until the program is gone.
    auto* again = new QTimer(QCoreApplication::instance());
    again->setInterval(0);
    QObject::connect(again, &QTimer::timeout, again, [code] { QCoreApplication::exit(code); });
    again->start();
  });
}

int EndSignal() { return g_endSignal.load(); }

}  // namespace platform
