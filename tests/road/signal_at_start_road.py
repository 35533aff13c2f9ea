#!/usr/bin/env python3
"""Road tests of signals in a start. SIGTERM, SIGINT and SIGHUP end the program through its own
exit with 128 + the signal, never by the signal's default action and never left running, with
nothing written half: the database whole (no journal left to roll back, its QSOs all there), the
settings and state files as they were, no temporary file left beside them.

"signal_at_start": each signal sent at generated moments of a start (a sweep over delays spread
over the start's measured length), on a log of today's form, on an old log whose start brings it
up to date (the signal then lands inside that long work), and on an old log another program holds
(the moments fall before, while and after the start asks about it). Each signal is sent while the
parent's mask still blocks it, so that it waits in the new process from its very first instruction
until the program takes it.

"signal_in_start_boxes": each signal while each kind of box of a start is open: the settings of a
first start, the message about a file that is no database, the question about a file another
program holds, the message that follows its "Cancelar", and a message about config.ini."""
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test as rt  # noqa: E402
from desktop import RoadError  # noqa: E402

SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
MOMENTS = 18  # per log: six for each signal
END_SECONDS = 10.0  # a generous bound for a loaded machine; the ending itself takes milliseconds
OLD_QSOS = 40000  # enough for the start's update to show its progress line and take a while
STATE_FILES = ("config.ini", "mem.ini", "memModo.cfg", "memMhz.cfg", "memKhz.cfg", "memqSat.cfg", "memsat.ini",
               "satelites.txt")
TEMPORARY = re.compile(r"\.tmp[0-9A-Za-z]{6}$")


def moments(span, seed):
    """MOMENTS delays spread over [0, span): one in each equal slice, at a seeded place in it."""
    rng = random.Random(seed)
    width = span / MOMENTS
    return [round(width * (k + rng.random()), 3) for k in range(MOMENTS)]


def snapshot(d):
    """The settings and state files present now, with their bytes (a start writes none of them)."""
    out = {}
    for name in STATE_FILES:
        path = d.file(name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                out[name] = f.read()
    return out


def check_whole(d, before, qsos, what):
    """Nothing half written: the settings and state files as in `before`, no journal and no temporary file left, the database whole with its `qsos` QSOs."""
    names = os.listdir(d.folder)
    rt.expect(not [n for n in names if TEMPORARY.search(n)], "%s: temporary files left: %s" % (what, names))
    rt.expect("base0.mdb-journal" not in names, "%s: the database was left with a journal to roll back" % what)
    after = snapshot(d)
    for name in set(before) | set(after):
        rt.expect(after.get(name) == before.get(name), "%s: %s was written, changed or lost" % (what, name))
    if qsos is not None:
        rt.expect(d.query("PRAGMA integrity_check") == [("ok",)], "%s: the database is damaged" % what)
        rt.expect(d.qso_count() == qsos, "%s: %d QSOs, not %d" % (what, d.qso_count(), qsos))


def ended_by(d, sig, what):
    """Waits for the program's end and checks it ended through its own exit on `sig`."""
    try:
        code = d.app.wait(END_SECONDS)
    except subprocess.TimeoutExpired:
        raise RoadError("%s: still running %.0f s after signal %d" % (what, END_SECONDS, sig))
    rt.expect(code == 128 + sig, "%s: status %s, not %d" % (what, code, 128 + sig))


def start_with_signal_pending(d, sig, delay, extra_env=None):
    """Starts the program with `sig` blocked (the mask passes to it) and sends it after `delay`
    seconds."""
    env = dict(d.env)
    env.update(d.app_env)
    env.update(extra_env or {})
    with open(d.app_log, "ab") as log:
        d.app = subprocess.Popen([d.program], env=env, stdout=log, stderr=log, cwd=d.home,
                                 preexec_fn=lambda: signal.pthread_sigmask(signal.SIG_BLOCK, {sig}))
    time.sleep(delay)
    d.app.send_signal(sig)


def start_length(d):
    """Seconds from the start to page 1 painted (the program then ends by itself)."""
    started = time.monotonic()
    d.launch({"TOLVARAN_EXIT_AFTER_PAGE_ONE": "1"})
    rt.expect(d.wait_exit(120) == 0, "the start to page 1 did not end well")
    return time.monotonic() - started


def make_old_log(path, qsos):
    rt.make_old_log(path, (("LU%dZZ" % (i % 9999), "%02d/%02d/2024" % (1 + i % 28, 1 + i // 28 % 12), "10:00:00")
                           for i in range(qsos)))


def log_form(d):
    """How far a start brought the log: as before, its later columns added, or in today's form
    (its table rebuilt); and how many indexes it has."""
    sql = d.query("SELECT sql FROM sqlite_master WHERE name='Tabla1'")[0][0]
    indexes = d.query("SELECT count(*) FROM sqlite_master WHERE type='index'")[0][0]
    if "[Modo] TEXT COLLATE NOCASE" in sql:
        form = "in today's form"
    else:
        form = "its columns added" if "MYSOTA" in sql else "as before"
    return "%s, %d indexes" % (form, indexes)


def sweep(d, label, prepare, qsos, seed, span=None, finish=lambda: None):
    """Every signal at generated moments of starts that `prepare` readies alike (and `finish`
    tidies after), over `span` seconds or the start's own length and a little more."""
    if span is None:
        prepare()
        span = start_length(d) * 1.2
    delays = moments(span, seed)
    print("%s: signals at %s" % (label, delays))
    forms = {}
    for k, delay in enumerate(delays):
        sig = SIGNALS[k % len(SIGNALS)]
        prepare()
        before = snapshot(d)
        start_with_signal_pending(d, sig, delay)
        what = "%s, signal %d at %.3f s" % (label, sig, delay)
        ended_by(d, sig, what)
        finish()
        check_whole(d, before, qsos, what)
        forms[log_form(d)] = forms.get(log_form(d), 0) + 1
    print("%s: the starts left the log %s" % (label, forms))


def signal_at_start(d):
    # A first start makes the program's folder, settings and log, so that every run starts alike.
    first = rt.first_run(d)
    d.activate(first)
    d.click_in(first, *rt.CALLSIGN_BOX)
    rt.type_qso(d, "lu1aaa")
    rt.wait_for("the QSO stored", lambda: d.qso_count() == 1)
    d.app.send_signal(signal.SIGTERM)
    ended_by(d, signal.SIGTERM, "the first start")
    today = start_length(d)
    print("a start to page 1 takes %.2f s" % today)
    sweep(d, "today's log", lambda: None, 1, seed=43, span=today * 1.2)

    large, small = os.path.join(d.home, "old.mdb"), os.path.join(d.home, "old-small.mdb")
    make_old_log(large, OLD_QSOS)
    make_old_log(small, 300)

    def put(pristine):
        for name in ("base0.mdb", "base0.mdb-journal"):
            if os.path.exists(d.file(name)):
                os.remove(d.file(name))
        shutil.copyfile(pristine, d.file("base0.mdb"))

    sweep(d, "old log", lambda: put(large), OLD_QSOS, seed=44)

    # Another program holds the write lock of an old log: the start waits a moment for it, then
    # asks; the moments fall before, during and after that question's opening.
    holder = LockHolder(d)

    def held_log():
        put(small)
        holder.hold()

    sweep(d, "held old log", held_log, 300, seed=45, span=today * 1.5, finish=holder.let_go)
    print("every signal at every moment of the start ended the program through its own exit, "
          "nothing written half")


class LockHolder:
    """Another program holding the log's write lock: the file can be read, not written."""

    def __init__(self, d):
        self.d = d
        self.held = []

    def hold(self):
        other = sqlite3.connect(self.d.file("base0.mdb"), isolation_level=None)
        other.execute("BEGIN IMMEDIATE")
        self.held.append(other)

    def let_go(self):
        while self.held:
            other = self.held.pop()
            other.execute("ROLLBACK")
            other.close()


def foreign_file(d):
    with open(d.file("base0.mdb"), "wb") as f:
        f.write(b"no es una base de datos " * 400)


def signal_in_start_boxes(d):
    rt.first_run(d)
    d.app.send_signal(signal.SIGTERM)
    ended_by(d, signal.SIGTERM, "the first start")
    settings = d.file("config.ini")
    with open(settings, "rb") as f:
        kept_settings = f.read()
    log = os.path.join(d.home, "log.mdb")
    shutil.copyfile(d.file("base0.mdb"), log)
    con = sqlite3.connect(log)
    with con:
        con.executemany("INSERT INTO Tabla1(Modo,Banda,MyCall,Estacion,Fecha,Hora,RSE,RSR,[Nombre Log],Frecuencia) "
                        "VALUES('SSB','40m','LU1ABC',?,'01/02/2024','10:00:00','59','59','Log inicial','7.100')",
                        (("LU%dB" % i,) for i in range(5)))
    con.close()
    old = os.path.join(d.home, "old.mdb")
    make_old_log(old, 300)

    def put(database, config=kept_settings):
        for name in ("base0.mdb", "base0.mdb-journal", "config.ini"):
            if os.path.exists(d.file(name)):
                os.remove(d.file(name))
        if database:
            shutil.copyfile(database, d.file("base0.mdb"))
        if config is not None:
            with open(settings, "wb") as f:
                f.write(config)

    holder = LockHolder(d)
    hold, let_go = holder.hold, holder.let_go

    def after_cancel(question):
        d.answer("Escape")  # "Cancelar" to the question; then the message that the file was not updated
        told = rt.wait_for("the message after Cancelar",
                           lambda: [w for w, _ in d.windows(rt.MESSAGE) if w != question])
        d.activate(told[0])

    # A too long value in config.ini: a message of the deferred start, in the program's own loop.
    long_value = re.sub(rb"^([^\r\n]*)", lambda m: m.group(1) + b"A" * 5000, kept_settings, count=1)
    cases = [
        # (what, database, config.ini, the window waited for, then, QSOs after: None when unreadable)
        ("the settings of a first start", log, None, rt.SETTINGS, None, 5),
        ("the message about a file that is no database", None, kept_settings, rt.MESSAGE, None, None),
        ("the question about a file another program holds", old, kept_settings, rt.MESSAGE, None, 300),
        ("the message after its Cancelar", old, kept_settings, rt.MESSAGE, after_cancel, 300),
        ("the message about config.ini", log, long_value, rt.MESSAGE, None, 5),
    ]
    for what, database, config, window, then, qsos in cases:
        for sig in SIGNALS:
            put(database, config)
            if database is None:
                foreign_file(d)
            if database is old:
                hold()
            before = snapshot(d)
            before_db = open(d.file("base0.mdb"), "rb").read() if qsos is None else None
            d.launch()
            shown, _ = d.wait_window(window)
            if then:
                then(shown)
            label = "%s, signal %d" % (what, sig)
            d.app.send_signal(sig)
            ended_by(d, sig, label)
            let_go()
            check_whole(d, before, qsos, label)
            if qsos is None:
                with open(d.file("base0.mdb"), "rb") as f:
                    rt.expect(f.read() == before_db, "%s: the file was changed" % label)
            print("%s: ended with %d" % (label, 128 + sig))
