#!/usr/bin/env python3
"""Road test of signals in a start: SIGTERM, SIGINT and SIGHUP sent to the program at once after it
was started and at moments along its start (before its window, while it comes up, once it shows).
Each signal is sent while the parent's mask still blocks it, so that it waits in the new process
from its very first instruction until the program takes it: whatever moment of the start it lands
on, the program ends through its own exit with 128 + the signal, never by the signal's default
action and never left running. Run by road_test.py as the scenario "signal_at_start"."""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test as rt  # noqa: E402

DELAYS = [0.0, 0.05, 0.15, 0.3, 0.6, 1.2]


def start_with_signal_pending(d, sig, delay):
    """Starts the program with `sig` blocked (the mask passes to it), sends it after `delay`
    seconds, and returns the exit status."""
    env = dict(d.env)
    env.update(d.app_env)
    with open(d.app_log, "ab") as log:
        app = subprocess.Popen([d.program], env=env, stdout=log, stderr=log, cwd=d.home,
                               preexec_fn=lambda: signal.pthread_sigmask(signal.SIG_BLOCK, {sig}))
    d.app = app
    time.sleep(delay)
    app.send_signal(sig)
    try:
        return app.wait(60)
    except subprocess.TimeoutExpired:
        raise rt.RoadError("the program did not end on signal %d sent %.2f s after its start" % (sig, delay))


def signal_at_start(d):
    # A first start makes the program's folder and log, so that every run below starts alike.
    d.start()
    d.app.send_signal(signal.SIGTERM)
    rt.expect(d.wait_exit() == 128 + signal.SIGTERM, "the first start did not end on SIGTERM")
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        for delay in DELAYS:
            code = start_with_signal_pending(d, sig, delay)
            rt.expect(code == 128 + sig,
                      "signal %d sent %.2f s after the start: status %s, not %d" % (sig, delay, code, 128 + sig))
    print("every signal at every moment of the start ended the program through its own exit")
