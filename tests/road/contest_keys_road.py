#!/usr/bin/env python3
"""Road tests of the contest window's keys as an operator's hands give them: keys held down with
the X server's auto-repeat on, and whole QSOs typed ahead of the program. Run by road_test.py as
the scenarios "contest_held_keys" and "contest_typed_ahead"."""
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test as rt  # noqa: E402
from desktop import RoadError, wait_for  # noqa: E402

BANDS = ["160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"]
MODES = ["SSB", "FM", "CW", "DG"]
# Seconds between arrows that the program takes as separate presses (the desktop's own times of
# the keys are compared, so the program's load does not matter).
ListGap = 1.0


def open_contest(d, name):
    d.key("ctrl+o")
    chooser, _ = d.wait_window(rt.CONTEST_CHOOSER)
    d.click_in(chooser, *rt.CHOOSER_NAME_BOX)
    d.type(name)
    d.click_in(chooser, *rt.CHOOSER_ACEPTAR)
    contest, _ = d.wait_window(rt.CONTEST)
    return contest


def contest_rows(d):
    return d.query("SELECT Estacion, RSR, Banda, Modo FROM Tabla2 WHERE Modo <> '' ORDER BY id")


def hold(d, key, seconds):
    d.run(["xdotool", "keydown", key])
    time.sleep(seconds)
    d.run(["xdotool", "keyup", key])


def quiet(record, port, seconds=1.0):
    """Waits until nothing more is done to the line for a while; gives what was done."""
    last = [None, time.monotonic()]

    def settled():
        now = rt.recorded(record, port)
        if now != last[0]:
            last[0], last[1] = now, time.monotonic()
            return None
        return now if time.monotonic() - last[1] >= seconds else None
    return wait_for("the keying line to stay quiet", settled)


def open_cw_contest_with_repeat(d, record, port, name):
    """First start, the X server's auto-repeat on, a new contest keying the port, switched to CW."""
    rt.first_run(d)
    d.run(["xset", "r", "on"])
    rt.expect("auto repeat:  on" in d.run(["xset", "q"]), "the X server's auto-repeat is off")
    open_contest(d, name)
    wait_for("the keying port opened", lambda: rt.recorded(record, port)[:1] == ["open"])

    # The mode list (four Tabs on from the callsign box): SSB, FM, CW, picked in the open list.
    d.key("Tab", "Tab", "Tab", "Tab")
    before = rt.program_windows(d)
    d.key("alt+Down")
    wait_for("the mode list to drop down", lambda: len(rt.program_windows(d)) > len(before))
    d.key("Down", "Down", "Return")
    wait_for("the mode list to close", lambda: rt.program_windows(d) == before)


def contest_held_keys(d):
    """The contest window in CW mode keying a pseudo-terminal, with the X server's auto-repeat on:
    a letter held in the callsign box repeats (the repeats do arrive), while F1 held 1.5 s queues
    its macro once and F3 held 1.5 s stores the QSO once and queues its text once. Each macro is
    one dit here, so the line rises once for each text queued. The manual key (Down) held 1.5 s is
    down from the press to the release, without a break."""
    master, port, record = rt.keying_port(d)
    try:
        with open(d.file("macros_concurso.cfg"), "w", newline="") as f:
            f.write("".join("macro%d=%s\r\n" % (i + 1, "E#LOG#" if i == 2 else "E") for i in range(7)))
        open_cw_contest_with_repeat(d, record, port, "sostenida")

        # "A" held in the callsign box: repeated up to the box's 15 characters.
        d.type("lu2")
        hold(d, "a", 1.0)
        d.key("Tab", "Tab")
        d.type("5")
        d.key("Return")
        wait_for("the first QSO stored", lambda: len(contest_rows(d)) == 1)
        call = contest_rows(d)[0][0]
        rt.expect(call.startswith("LU2AAA"), "a held letter did not repeat: %s" % call)

        lines = quiet(record, port)
        d.type("lu3bb")
        d.key("Tab", "Tab")
        d.type("7")
        hold(d, "F1", 1.5)
        after = quiet(record, port)[len(lines):]
        rt.expect(after == ["DTR 1", "DTR 0"], "F1 held 1.5 s keyed %d times: %s" % (after.count("DTR 1"), after))

        hold(d, "F3", 1.5)
        after = quiet(record, port)[len(lines):]
        rt.expect(after == ["DTR 1", "DTR 0"] * 2, "F3 held 1.5 s keyed %d times: %s" % (after.count("DTR 1") - 1, after))
        rows = contest_rows(d)
        rt.expect([r[:2] for r in rows[1:]] == [("LU3BB", "7")], "F3 held 1.5 s stored: %s" % rows[1:])
        # The manual key held 1.5 s in the callsign box: down once, up at the release.
        lines = quiet(record, port)
        hold(d, "Down", 1.5)
        after = quiet(record, port)[len(lines):]
        rt.expect(after == ["DTR 1", "DTR 0"], "the manual key held 1.5 s: %s" % after)
        rt.expect(d.stays_away(rt.MESSAGE, 0.5), "a message came up")
    finally:
        os.close(master)


def fast_path(start, count, band, mode):
    """Keys of `count` QSOs from number `start` on: call, Tab, Tab, serial, then now and then the band
    (from the received serial one Tab on) or the mode (two Tabs on) moved with the arrows on its
    closed list, and Return. Gives the keys (X key names) and the rows expected, band and mode going
    on from those given."""
    args, rows = [], []
    for i in range(start, start + count):
        call = "lu%d%s%s" % (i % 9 + 1, "abcdefghij"[i // 10 % 10], "abcdefghij"[i % 10])
        serial = str(i + 1)
        args += list(call) + ["Tab", "Tab"] + list(serial)
        step = i % 4
        if step in (1, 3):  # the band one down, then back up
            args += ["Tab", "Down" if step == 1 else "Up"]
            band += 1 if step == 1 else -1
        elif step == 2:  # the mode: SSB and FM by turns (the change puts the focus back in the call)
            args += ["Tab", "Tab", "Down" if mode == 0 else "Up"]
            mode += 1 if mode == 0 else -1
        args += ["Return"]
        rows.append((call.upper(), serial, BANDS[band], MODES[mode]))
    return args, rows, band, mode


def contest_typed_ahead(d):
    """The contest window's fast path typed at 5 ms per key: every QSO is stored with the call,
    serial, band and mode typed, band and mode changed with the arrows on their closed lists. Then
    the same with the program stopped for 0.2 s while the keys of the next QSOs arrive: nothing typed
    in the meantime is lost."""
    rt.first_run(d)
    contest = open_contest(d, "rapida")
    # The first QSO gives the band and mode the window opened with.
    d.type("lu9zz")
    d.key("Tab", "Tab")
    d.type("0")
    d.key("Return")
    wait_for("the first QSO stored", lambda: len(contest_rows(d)) == 1)
    first = contest_rows(d)[0]
    band, mode = BANDS.index(first[2]), MODES.index(first[3])
    expected = [first]

    args, rows, band, mode = fast_path(0, 16, band, mode)
    d.run(["xdotool", "key", "--delay", "5"] + args)
    expected += rows
    try:
        wait_for("the QSOs typed at 5 ms per key", lambda: len(contest_rows(d)) >= len(expected))
    except RoadError:
        raise RoadError("typed %s\nstored %s" % (expected, contest_rows(d)))

    for stall in range(3):
        args, rows, band, mode = fast_path(16 + 4 * stall, 4, band, mode)
        d.app.send_signal(signal.SIGSTOP)
        try:
            d.run(["xdotool", "key", "--delay", "5"] + args)
            time.sleep(0.2)
        finally:
            d.app.send_signal(signal.SIGCONT)
        expected += rows
        wait_for("the QSOs typed while the program stood still", lambda: len(contest_rows(d)) >= len(expected))

    got = contest_rows(d)
    if got != expected:
        wrong = next(i for i in range(min(len(got), len(expected)) + 1) if i >= len(got) or got[i] != expected[i])
        raise RoadError("QSO %d stored as %s, typed %s (%d stored, %d typed)"
                        % (wrong, got[wrong:wrong + 2], expected[wrong:wrong + 2], len(got), len(expected)))
    rt.expect(d.stays_away(rt.MESSAGE, 0.5), "a message came up")
    rt.expect(d.active_title() is not None and "Concurso" in d.active_title(), "the contest window lost the keyboard")


def contest_list_keys(d):
    """Arrows on the closed mode and band lists of the contest window in CW keying a pseudo-terminal,
    with the X server's auto-repeat on. Stepping the mode puts the focus in the callsign box, where
    Down is the manual key: the arrows that follow (typed at 5 ms a key, at human speed, through a
    stall of the program, or the repeats of a held arrow) step the list on and never key; the QSO
    then stored shows the mode they stepped to. A fresh press of Down in the callsign box keys."""
    master, port, record = rt.keying_port(d)
    try:
        rt.first_run(d)
        d.run(["xset", "r", "on"])
        rt.expect("auto repeat:  on" in d.run(["xset", "q"]), "the X server's auto-repeat is off")
        open_contest(d, "listas")
        wait_for("the keying port opened", lambda: rt.recorded(record, port)[:1] == ["open"])
        rises = lambda: rt.recorded(record, port).count("DTR 1")
        serial = [0]

        def stored_qso():
            """A QSO from the callsign box (Ctrl+W empties it and puts the focus there); its row."""
            serial[0] += 1
            before = len(contest_rows(d))
            d.key("ctrl+w")
            d.type("lu%dab" % (serial[0] % 9 + 1))
            d.key("Tab", "Tab")
            d.type(str(serial[0]))
            d.key("Return")
            wait_for("the QSO stored", lambda: len(contest_rows(d)) == before + 1)
            return contest_rows(d)[-1]

        mode = [MODES.index(stored_qso()[3])]

        def to_mode(target):
            """One arrow at a time on the mode list, each from the callsign box."""
            while mode[0] != target:
                d.key("ctrl+w", "Tab", "Tab", "Tab", "Tab")
                d.key("Down" if target > mode[0] else "Up")
                mode[0] += 1 if target > mode[0] else -1

        def case(what, start, keys, expected):
            to_mode(start)
            d.key("ctrl+w", "Tab", "Tab", "Tab", "Tab")
            before = rises()
            keys()
            quiet(record, port)
            row = stored_qso()
            mode[0] = MODES.index(row[3])
            rt.expect(rises() == before, "%s keyed the transmitter: %s" % (what, rt.recorded(record, port)[-6:]))
            rt.expect(row[3] == MODES[expected], "%s: the QSO stored in %s, not %s" % (what, row[3], MODES[expected]))

        def stalled(*keys):
            d.app.send_signal(signal.SIGSTOP)
            try:
                d.run(["xdotool", "key", "--delay", "5"] + list(keys))
                time.sleep(0.3)
            finally:
                d.app.send_signal(signal.SIGCONT)

        fm, cw, dg = MODES.index("FM"), MODES.index("CW"), MODES.index("DG")
        case("Down Down from FM at 5 ms a key", fm, lambda: d.run(["xdotool", "key", "--delay", "5", "Down", "Down"]), dg)
        case("Up Down from DG at 5 ms a key", dg, lambda: d.run(["xdotool", "key", "--delay", "5", "Up", "Down"]), dg)
        case("Down Down from FM at human speed", fm, lambda: d.run(["xdotool", "key", "--delay", "150", "Down", "Down"]), dg)
        case("Down Down from FM through a stall", fm, lambda: stalled("Down", "Down"), dg)
        case("Down held from FM", fm, lambda: hold(d, "Down", 1.5), dg)
        case("Up held from DG", dg, lambda: hold(d, "Up", 1.5), 0)

        # The band list keeps the focus: Down held there moves the band only, in CW.
        to_mode(cw)
        d.key("ctrl+w", "Tab", "Tab", "Tab")
        before = rises()
        hold(d, "Down", 1.5)
        quiet(record, port)
        row = stored_qso()
        rt.expect(rises() == before, "Down held in the band list keyed: %s" % rt.recorded(record, port)[-6:])
        rt.expect((row[2], row[3]) == ("2m", "CW"), "Down held in the band list: %s" % (row,))

        # The mode stepped to CW, then a fresh press of Down in the callsign box: the manual key.
        to_mode(fm)
        d.key("ctrl+w", "Tab", "Tab", "Tab", "Tab")
        d.key("Down")
        time.sleep(ListGap)
        before = rises()
        hold(d, "Down", 0.5)
        after = quiet(record, port)
        rt.expect(rises() == before + 1 and after[-1] == "DTR 0", "a fresh Down in the callsign box: %s" % after[-6:])
        rt.expect(stored_qso()[3] == "CW", "the fresh Down stepped the mode")
        rt.expect(d.stays_away(rt.MESSAGE, 0.5), "a message came up")
    finally:
        os.close(master)


def send(d, keys, speed):
    """Keys at 5 ms a key ("5ms"), at a typist's pace ("human"), or at 5 ms a key while the program
    stands still for `speed` seconds, so that they all wait for it."""
    if speed == "5ms":
        d.run(["xdotool", "key", "--delay", "5"] + keys)
    elif speed == "human":
        d.run(["xdotool", "key", "--delay", "110"] + keys)
    else:
        d.app.send_signal(signal.SIGSTOP)
        try:
            d.run(["xdotool", "key", "--delay", "5"] + keys)
            time.sleep(speed)
        finally:
            d.app.send_signal(signal.SIGCONT)


def streamed_qsos(n, manual, hour):
    """The keys and row of QSO number n: in "QTR Manual" its minutes first (one digit for some
    minutes under 10, as "7" for 07), then Tab to the call, the call, two Tabs, the serial, Return."""
    minute = (n * 13 + 3) % 60
    typed = str(minute) if minute < 10 and n % 2 == 0 else "%02d" % minute
    call = "lu%d%s%s" % (n % 9 + 1, "abcdefghij"[n // 10 % 10], "abcdefghij"[n % 10])
    serial = str(n + 1)
    keys = (list(typed) + ["Tab"] if manual else []) + list(call) + ["Tab", "Tab"] + list(serial) + ["Return"]
    return keys, (call.upper(), serial, "%02d%02d" % (hour, minute) if manual else None)


def refused_qso(n, manual, bad, through_the_box):
    """Keys of a QSO whose call the checks refuse. `through_the_box`: the call's box is left before
    Enter (its own check then waits behind the keys); otherwise Enter is pressed in the call box."""
    minute = (n * 13 + 3) % 60
    start = list("%02d" % minute) + ["Tab"] if manual else []
    if through_the_box:
        return start + list(bad) + ["Tab", "Tab"] + list(str(n + 1)) + ["Return"]
    return start + ["Tab", "Tab"] + list(str(n + 1)) + ["shift+Tab", "shift+Tab"] + list(bad) + ["Return"]


def contest_typed_streams(d):
    """Generated streams of contest QSOs in clock mode and then with "QTR Manual" ticked, sent at
    5 ms a key, at a typist's pace and through stalls of the program of 0.1 to 0.5 s, with one-digit
    minutes and calls that the checks refuse (letters only, digits only, the own call), refused by
    Enter in the call box or when the call box is left by Tab, with the next QSO's keys typed on in
    the same burst. Every QSO is stored with exactly the call, serial and (typed) time given, or
    refused with one warning that stays up until answered after a pause: the keys typed on while
    it is up go nowhere (nothing joins the refused call), and the next QSO typed again once it is
    answered is stored as typed. The same keys give the same rows at every speed."""
    rt.first_run(d)
    open_contest(d, "corrientes")
    # Left by Tab at every speed; by Enter in the call box at the speeds without a stall.
    rounds = [(speed, True) for speed in ["5ms", "human", 0.1, 0.3, 0.5]] + [("5ms", False), ("human", False)]
    bads = ["aaaab", "aaaac", "lu1abc", "12345"]
    for manual in (False, True):
        hour = None
        if manual:
            # "QTR Manual" from the keyboard (two Shift+Tabs back from the call box), then three Tabs
            # on to Hora, whose minutes are selected.
            d.key("ctrl+w", "shift+Tab", "shift+Tab", "space", "Tab", "Tab", "Tab")
            keys, _ = streamed_qsos(0, True, 0)
            before = len(contest_rows(d))
            d.key(*keys)
            wait_for("the first QSO in QTR Manual", lambda: len(contest_rows(d)) == before + 1)
            hour = int(d.query("SELECT Hora FROM Tabla2 WHERE Modo <> '' ORDER BY id DESC LIMIT 1")[0][0][:2])
        n = 1000 if manual else 0
        for round_, (speed, through_the_box) in enumerate(rounds):
            what = "%s at %s, the refused call left by %s" % ("QTR Manual" if manual else "clock", speed,
                                                               "Tab" if through_the_box else "Enter")
            expected = [r[:2] + (r[4],) for r in stream_rows(d)]
            keys = []
            for _ in range(3):
                k, row = streamed_qsos(n, manual, hour)
                keys += k
                expected.append(row)
                n += 1
            keys += refused_qso(n, manual, bads[round_ % len(bads)], through_the_box)
            n += 1
            typed_on, typed_on_row = streamed_qsos(n, manual, hour)
            n += 1
            send(d, keys + typed_on, speed)
            d.wait_window(rt.MESSAGE)
            d.answer("Return")
            d.wait_gone(rt.MESSAGE)
            rt.expect(d.stays_away(rt.MESSAGE, 0.5), "a second warning for one refused QSO (%s)" % what)
            check_stream(d, expected, manual, what)
            # The refused call corrected away (in "QTR Manual" back to the minutes); the QSO typed
            # on while the warning was up typed again.
            d.key("ctrl+w", *(["shift+Tab"] if manual else []))
            send(d, typed_on, speed)
            expected.append(typed_on_row)
            wait_for("the QSO typed again (%s)" % what, lambda: len(stream_rows(d)) >= len(expected))
            check_stream(d, expected, manual, what)
    rt.expect(d.stays_away(rt.MESSAGE, 0.5), "a message came up")


def check_stream(d, expected, manual, what):
    got = [r[:2] + (r[4],) for r in stream_rows(d)]
    if not manual:
        got = [r[:2] + (None,) for r in got]
        expected = [r[:2] + (None,) for r in expected]
    rt.expect(got == expected, "%s: stored %s, typed %s" % (what, got[-5:], expected[-5:]))


def stream_rows(d):
    return d.query("SELECT Estacion, RSR, Banda, Modo, Hora FROM Tabla2 WHERE Modo <> '' ORDER BY id")


def contest_keys_held_through_a_box(d):
    """The contest window in CW keying a pseudo-terminal, with the X server's auto-repeat on: Enter
    with no call brings up a warning, and a key that keys is held down through it, pressed in the
    burst of that Enter (the box drops it) or after a pause (the box takes it); the box is answered
    with the mouse, or with Return after a pause, while the key is still held, and the key is let go
    a little later. The keying line never rises for it; the next fresh press keys as before. Down
    (the manual key) every way, and each macro key (one dit each) in the burst, both answers."""
    master, port, record = rt.keying_port(d)
    try:
        with open(d.file("macros_concurso.cfg"), "w", newline="") as f:
            f.write("".join("macro%d=E\r\n" % (i + 1) for i in range(7)))
        open_cw_contest_with_repeat(d, record, port, "caja")

        cases = [("Down", dropped, mouse) for dropped in (True, False) for mouse in (True, False)]
        cases += [("F%d" % n, True, mouse) for n in range(1, 8) for mouse in (True, False)]
        for key, dropped, mouse in cases:
            what = "%s %s by the box, answered by %s" % (key, "dropped" if dropped else "taken",
                                                         "the mouse" if mouse else "Return")
            quiet(record, port, 0.3)
            lines = rt.recorded(record, port)
            d.key("ctrl+w")  # an empty call: Enter warns
            if dropped:
                d.run(["xdotool", "key", "--delay", "30", "Return", "keydown", key])
                box, _ = d.wait_window(rt.MESSAGE)
            else:
                d.key("Return")
                box, _ = d.wait_window(rt.MESSAGE)
                time.sleep(0.8)
                d.run(["xdotool", "keydown", key])
            try:
                time.sleep(0.8)  # its repeats go to the box
                if mouse:
                    d.click_in(box, *BOX_OK)
                    # Away again: a move to where the pointer already is waits for a motion that never comes.
                    d.run(["xdotool", "mousemove", "0", "0"])
                else:
                    d.key("Return")  # typed on after the key's repeats: dropped
                    d.answer("Return")
                d.wait_gone(rt.MESSAGE)
                time.sleep(0.6)  # its repeats go to the window
            finally:
                d.run(["xdotool", "keyup", key])
            after = quiet(record, port, 0.5)[len(lines):]
            rt.expect("DTR 1" not in after, "%s keyed the transmitter: %s" % (what, after))
            # A fresh press keys as before.
            if key == "Down":
                hold(d, "Down", 0.3)
            else:
                d.key(key)
            after = quiet(record, port, 0.5)[len(lines):]
            rt.expect(after == ["DTR 1", "DTR 0"], "%s, then a fresh press: %s" % (what, after))
        rt.expect(d.stays_away(rt.MESSAGE, 0.5), "a message came up")
    finally:
        os.close(master)


# The OK button of a warning, from the box's bottom right corner.
BOX_OK = (-50, -22)
