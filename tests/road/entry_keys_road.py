#!/usr/bin/env python3
"""Road test of the main window's entry with keys typed ahead: generated QSOs sent at 5 ms a key,
at a typist's pace and through stalls of the program, with calls the checks refuse typed ahead
through the stalls. Run by road_test.py as the scenario "entry_typed_streams"."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test as rt  # noqa: E402
from contest_keys_road import send  # noqa: E402
from desktop import wait_for  # noqa: E402


def rows(d):
    return d.query("SELECT Estacion, RSE, RSR, Frecuencia FROM Tabla1 WHERE Modo <> '' ORDER BY id")


def qso_keys(call, rse, rsr, khz):
    """Call, Enter, both reports with Enter, kHz (its third digit moves on to the remarks), Enter."""
    return list(call) + ["Return"] + list(rse) + ["Return"] + list(rsr) + ["Return"] + list(khz) + ["Return"]


def entry_typed_streams(d):
    """Every QSO is stored with exactly the call, reports and frequency typed, whatever the speed;
    a call the check on leaving refuses, typed ahead through a stall with the QSO's other keys, is
    stored neither by them nor later: one warning comes up and stays until answered."""
    main = rt.first_run(d)
    d.click_in(main, *rt.CALLSIGN_BOX)
    # The first QSO gives the MHz the window holds.
    d.run(["xdotool", "key", "--delay", "40"] + qso_keys("lu9zz", "59", "59", "650"))
    wait_for("the first QSO stored", lambda: len(rows(d)) == 1)
    mhz = rows(d)[0][3].split(".")[0]
    expected = list(rows(d))
    n = 0
    for speed in ["5ms", "human", 0.1, 0.3, 0.5]:
        keys = []
        for _ in range(3):
            call = "lu%d%s%s" % (n % 9 + 1, "abcdefghij"[n // 10 % 10], "abcdefghij"[n % 10])
            rse, rsr, khz = "5%d" % (n % 9 + 1), "5%d" % ((n + 4) % 9 + 1), "%03d" % (500 + n * 37 % 500)  # inside 80 m, the band the window opens on
            keys += qso_keys(call, rse, rsr, khz)
            expected.append((call.upper(), rse, rsr, "%s.%s" % (mhz, khz)))
            n += 1
        stalled = not isinstance(speed, str)
        if stalled:  # a refused call last, typed ahead with the rest of its QSO
            keys += qso_keys(["aaaa", "1234"][n % 2], "59", "59", "650")
            n += 1
        send(d, keys, speed)
        if stalled:
            d.wait_window(rt.MESSAGE)
            d.key("Return")
            d.wait_gone(rt.MESSAGE)
            rt.expect(d.stays_away(rt.MESSAGE, 0.5), "a second warning for one refused QSO (%s s)" % speed)
            d.key("ctrl+w")  # the refused call cleared, the focus in the call box
        else:
            wait_for("the QSOs typed at %s" % speed, lambda: len(rows(d)) >= len(expected))
        got = rows(d)
        rt.expect(got == expected, "at %s: stored %s, typed %s" % (speed, got[-4:], expected[-4:]))
    rt.expect(d.stays_away(rt.MESSAGE, 0.5), "a message came up")
