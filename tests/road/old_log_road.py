#!/usr/bin/env python3
"""Road test of an old log of 300,000 QSOs that the start-up check could not bring up to date:
another program holds its write lock while the program starts, and the operator answers "Cancelar".
The file keeps no day index. Once page 1 shows, the program is idle (its CPU time over a few
seconds of the wall clock stays small), keys typed show at once, QSOs another program stores
meanwhile are counted and paged, and SIGTERM ends it at once.
Run by road_test.py as the scenario "old_log_not_brought_up_to_date"."""
import os
import signal
import sqlite3
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test as rt  # noqa: E402
from desktop import RoadError, wait_for  # noqa: E402

QSOS = 300000
# Generous bounds for a loaded machine: a busy program takes most of a core, an idle one next to
# nothing; a key and a signal are handled in milliseconds.
IDLE_SHARE = 0.25
KEY_SECONDS = 5.0
SIGTERM_SECONDS = 5.0


def cpu_seconds(pid):
    """User and system time of the process so far (fields 14 and 15 of /proc/<pid>/stat)."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_share(d, seconds):
    """The program's CPU time over `seconds` of the wall clock, as a share of one core."""
    start, used = time.monotonic(), cpu_seconds(d.app.pid)
    time.sleep(seconds)
    return (cpu_seconds(d.app.pid) - used) / (time.monotonic() - start)


def ink(d, x, y, w, h):
    """The dark pixels (text) of the screen in a rectangle."""
    width, _, rgb = d.pixels()
    count = 0
    for r in range(h):
        row = rgb[((y + r) * width + x) * 3:((y + r) * width + x + w) * 3]
        count += sum(1 for i in range(0, len(row), 3) if row[i] + row[i + 1] + row[i + 2] < 300)
    return count


def make_old_log(path):
    """An old log whose QSOs are spread over ten years."""
    rt.make_old_log(path, (("LU%dZZ" % (i % 9999), "%02d/%02d/%04d" % (1 + i % 28, 1 + i // 28 % 12, 2015 + i // 336 % 10),
                            "%02d:%02d:00" % (i * 7 % 24, i * 13 % 60)) for i in range(QSOS)))


def old_log_not_brought_up_to_date(d):
    os.makedirs(d.folder, exist_ok=True)
    make_old_log(d.file("base0.mdb"))
    other = sqlite3.connect(d.file("base0.mdb"), isolation_level=None)
    other.execute("BEGIN IMMEDIATE")  # its write lock: the file can be read, not written

    d.start(wait_main=False)
    d.wait_window(rt.MESSAGE)  # the question about the other program
    d.answer("Escape")  # "Cancelar"
    d.wait_window(rt.MESSAGE)  # told once that the file could not be brought up to date
    other.execute("ROLLBACK")
    other.close()
    d.answer("Return")
    d.wait_window(rt.SETTINGS, timeout=60)
    d.type("lu1abc")
    d.key("Return")
    d.wait_gone(rt.SETTINGS)
    main, _ = d.wait_window(rt.MAIN)
    wait_for("page 1 drawn", lambda: len(rt.list_rows(d, main)) >= 10, timeout=120, step=0.5)
    rt.expect(d.query("SELECT COUNT(*) FROM sqlite_master WHERE name='ix_tabla1_log_day'")[0][0] == 0,
              "the file was to stay without its day index")

    # Idle: a few seconds of the wall clock cost next to no CPU time.
    share = cpu_share(d, 3.0)
    print("CPU share over 3 s after page 1: %.3f" % share)
    rt.expect(share < IDLE_SHARE, "the program stays busy after the start: %.2f of a core" % share)

    # Letters typed in the callsign box show at once: the box gains the ink of three wide letters,
    # far more than its blinking cursor holds.
    d.activate(main)
    d.click_in(main, *rt.CALLSIGN_BOX)
    x, y, _, _ = d.settled_geometry(main)
    box = (x + rt.CALLSIGN_BOX[0] - 80, y + rt.CALLSIGN_BOX[1] - 10, 150, 20)
    before = ink(d, *box)
    typed = time.monotonic()
    d.type("www")
    wait_for("the letters typed to show", lambda: ink(d, *box) > before + 60, timeout=KEY_SECONDS, step=0.1)
    print("the letters showed within %.2f s" % (time.monotonic() - typed))

    # Another program stores 7 QSOs older than all the others while the program runs. "Ultima"
    # (End) then lists them alone on the last page: the count follows the rows (compared on a
    # thread of its own, as counting 300,000 rows of a file without indexes is long), every QSO on
    # one page. An End pressed before the comparison ends may still page by the count from before
    # the write; once it ends the page is read again, and End goes to the last page there is.
    older = [("SSB", "40m", "LU1ABC", "LU%dOLD" % i, "01/01/2000", "10:%02d:00" % i, "59", "59", "Log inicial",
              "7.100") for i in range(7)]
    d.write("INSERT INTO Tabla1(Modo,Banda,MyCall,Estacion,Fecha,Hora,RSE,RSR,[Nombre Log],Frecuencia) "
            "VALUES(?,?,?,?,?,?,?,?,?,?)", older)
    d.activate(main)
    d.click_in(main, *rt.CALLSIGN_BOX)
    seen = []

    def last_page_of_seven():  # End until the last page lists the 7 QSOs alone
        d.key("End")
        try:
            return wait_for("7 rows", lambda: len(rt.list_rows(d, main)) == 7, timeout=2.0, step=0.2)
        except RoadError:
            seen.append(len(rt.list_rows(d, main)))
            return False
    wait_for("the last page of 7 QSOs", last_page_of_seven, timeout=60, step=0.1)
    print("End pressed %d times before the last page listed the 7 QSOs (rows seen before: %s)" % (len(seen) + 1, seen))

    # SIGTERM ends it at once, through its own exit.
    sent = time.monotonic()
    d.app.send_signal(signal.SIGTERM)
    try:
        code = d.app.wait(SIGTERM_SECONDS)
    except Exception:
        raise RoadError("SIGTERM not obeyed within %.0f s" % SIGTERM_SECONDS)
    print("ended %.2f s after SIGTERM" % (time.monotonic() - sent))
    rt.expect(code == 128 + signal.SIGTERM, "the program ends through its normal exit: %s" % code)
