#!/usr/bin/env python3
"""Road test of satellite mode: a satellite whose uplink lies above the MHz list (QO-100 on 13 cm)
and one whose uplink lies in no band, chosen in the real window after another band was in use;
QSOs typed with keys. The first is stored on its uplink and band, the second not at all, with a
message. After a restart in satellite mode, leaving it gives back the entry of before; after a
restart on a CW satellite with the own entry in SSB, the locked mode and reports show CW and 599,
as the QSO is stored. Run by road_test.py as the scenario "satellite_qso"."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test as rt  # noqa: E402
from desktop import wait_for  # noqa: E402

# Places in the main window, from its top left corner.
VIA_SATELITE = (140, 206)
SATELLITE_LIST = (490, 60)

LINES = ["AO-91;70cm;2m;FM;67.0", "QO-100;13cm;3cm;SSB; ;2400.100", "XX-1;13cm;3cm;SSB; ;2500.000",
         "RS-44;2m;70cm;CW; ;145.965"]


def rows(d):
    return d.query("SELECT Estacion, Banda, Frecuencia, Nombre_Sat, Modo FROM Tabla1 WHERE Modo <> '' ORDER BY id")


def choose_satellite(d, main, name):
    """Opens the satellite list with a click and picks the satellite by its first letters."""
    d.activate(main)
    d.click_in(main, *SATELLITE_LIST)
    d.type(name[:2])
    d.key("Return")


def type_satellite_qso(d, main, call):
    """Call, Enter, both reports with Enter (the locked kHz box is skipped), Enter through the grid
    and the remarks stores."""
    d.activate(main)
    d.click_in(main, *rt.CALLSIGN_BOX)
    d.key("ctrl+w")  # clears a call left by a refused QSO
    d.type(call)
    d.key("Return")
    d.type("59")
    d.key("Return")
    d.type("59")
    d.key("Return", "Return", "Return")


def satellite_qso(d):
    os.makedirs(d.folder, exist_ok=True)
    with open(d.file("satelites.txt"), "w", encoding="cp1252", newline="") as f:
        f.write("".join(line + "\r\n" for line in LINES))
    main = rt.first_run(d)
    # A QSO on 80 m first: the band the boxes hold when satellite mode comes on.
    d.click_in(main, *rt.CALLSIGN_BOX)
    rt.type_qso(d, "lu1aaa")
    wait_for("the 80 m QSO stored", lambda: len(rows(d)) == 1)
    rt.expect(rows(d)[0][1:3] == ("80m", "3.650"), "the first QSO on 80 m: %s" % (rows(d),))

    d.activate(main)
    d.click_in(main, *VIA_SATELITE)
    choose_satellite(d, main, "QO-100")
    type_satellite_qso(d, main, "lu2bbb")
    wait_for("the QO-100 QSO stored", lambda: len(rows(d)) == 2)
    rt.expect(rows(d)[1] == ("LU2BBB", "13cm", "2400.100", "QO-100", "SSB"),
              "the QO-100 QSO on its uplink: %s" % (rows(d)[1],))

    # An uplink in no band: nothing stored, a message says why.
    choose_satellite(d, main, "XX-1")
    type_satellite_qso(d, main, "lu3ccc")
    d.wait_window(rt.MESSAGE)
    d.answer("Return")
    d.wait_gone(rt.MESSAGE)
    rt.expect(len(rows(d)) == 2, "a QSO stored on an uplink in no band: %s" % (rows(d),))

    # Back to QO-100: the same call goes in.
    choose_satellite(d, main, "QO-100")
    type_satellite_qso(d, main, "lu3ccc")
    wait_for("the second QO-100 QSO stored", lambda: len(rows(d)) == 3)
    rt.expect(rows(d)[2] == ("LU3CCC", "13cm", "2400.100", "QO-100", "SSB"),
              "the second QO-100 QSO: %s" % (rows(d)[2],))

    # The program ended in satellite mode and started again: unticking "Vía Satélite" gives back
    # the 80 m entry of before, and the next QSO goes on it, never on the satellite's frequency.
    d.activate(main)
    d.click_close_box(main)
    d.wait_window(rt.MESSAGE)
    d.answer("alt+s")
    rt.expect(d.wait_exit() == 0, "the program ends normally in satellite mode")
    main, _ = d.start()
    d.activate(main)
    d.click_in(main, *VIA_SATELITE)
    d.click_in(main, *rt.CALLSIGN_BOX)
    d.key("ctrl+w")
    rt.type_qso(d, "lu4ddd")
    wait_for("the QSO after satellite mode stored", lambda: len(rows(d)) == 4)
    rt.expect(rows(d)[3] == ("LU4DDD", "80m", "3.650", "", "SSB"),
              "the QSO after leaving satellite mode on the entry of before: %s" % (rows(d)[3],))

    # A CW satellite, the program ended in satellite mode and started again: a QSO typed on the
    # reports the locked boxes show is stored in CW with 599, as they show it.
    d.activate(main)
    d.click_in(main, *VIA_SATELITE)
    choose_satellite(d, main, "RS-44")
    d.activate(main)
    d.click_close_box(main)
    d.wait_window(rt.MESSAGE)
    d.answer("alt+s")
    rt.expect(d.wait_exit() == 0, "the program ends normally on RS-44")
    main, _ = d.start()
    # Until the clock's first tick the date box is empty and a QSO is refused for it: then the
    # message is answered and the QSO typed again.
    for attempt in range(5):
        d.activate(main)
        d.click_in(main, *rt.CALLSIGN_BOX)
        d.key("ctrl+w")
        d.type("lu5eee")
        d.key("Return", "Return", "Return", "Return", "Return")
        wait_for("the RS-44 QSO stored or refused", lambda: len(rows(d)) == 5 or d.windows(rt.MESSAGE))
        if len(rows(d)) == 5:
            break
        d.answer("Return")
        d.wait_gone(rt.MESSAGE)
    rt.expect(len(rows(d)) == 5, "the RS-44 QSO never stored")
    stored = d.query("SELECT Estacion, Modo, RSE, RSR, Nombre_Sat FROM Tabla1 WHERE Modo <> '' ORDER BY id")[-1]
    rt.expect(stored == ("LU5EEE", "CW", "599", "599", "RS-44"),
              "the QSO on the reports shown after a restart on RS-44: %s" % (stored,))
