#!/usr/bin/env python3
"""Road tests: the real program on a real X server with a window manager, typed at with XTest keys.
Usage: road_test.py PROGRAM SCENARIO. Each scenario starts its own X server in a temporary home."""
import os
import signal
import sqlite3
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, RoadError, wait_for  # noqa: E402

MAIN = r"^Tolvaran Dorudiz V"
SETTINGS = r"^Configuraci"
EDITOR = r"^Edici.+n de QSO #"
MESSAGE = r"^Tolvaran Dorudiz$"  # every message box of the program
CONTEST_CHOOSER = r"^Logs de Concursos"
CONTEST = r"^Concurso$"
CHOOSER = r"^Abrir Log"
BACKUP = r"^Back Up \.\.\.$"
SAVE_DIALOG = r"^Exportar a ADIF"
SEARCH = r"^Exportar \.\.\.$"
IMPORT = r"^Importar ADIF"
OPEN_DIALOG = r"^Abrir Archivo de ADIF"

# Places in the windows, from their top left corner (negative: from the right or bottom edge).
CALLSIGN_BOX = (95, 69)
REMARKS_BOX = (200, 170)
EDITOR_ELIMINAR = (-60, -25)
CHOOSER_NAME_BOX = (150, 306)
CHOOSER_ACEPTAR = (-86, -46)
SETTINGS_GUARDAR = (364, 28)
BACKUP_HACER_ADIF = (64, 280)
SEARCH_EXPORTAR_ADIF = (795, 49)
IMPORT_ABRIR = (-161, -27)
IMPORT_CARGAR = (-60, -27)


def make_old_log(path, rows):
    """A file from before the five reference columns, without any index: its start rebuilds it.
    rows: (Estacion, Fecha, Hora) of each QSO."""
    fixture = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "store", "old_schema.sql")
    con = sqlite3.connect(path, isolation_level=None)
    with open(fixture, encoding="utf-8") as f:
        con.executescript(f.read())
    con.execute("BEGIN")
    con.executemany(
        "INSERT INTO Tabla1(Modo,Banda,MyCall,Estacion,Fecha,Hora,RSE,RSR,[Nombre Log],Frecuencia) "
        "VALUES('SSB','40m','LU1ABC',?,?,?,'59','59','Log inicial','7.100')", rows)
    con.execute("COMMIT")
    con.close()


def expect(condition, what):
    if not condition:
        raise RoadError(what)


def type_qso(d, call):
    """Call, Enter, both reports with Enter, kHz (its third digit moves on), Enter stores."""
    d.type(call)
    finish_qso(d)


def finish_qso(d):
    """From the callsign box with the call in it: Enter, the reports, kHz, Enter stores."""
    d.key("Return")
    d.type("59")
    d.key("Return")
    d.type("59")
    d.key("Return")
    d.type("650")
    d.key("Return")


def calls(d):
    return [r[0] for r in d.query("SELECT Estacion FROM Tabla1 WHERE Modo <> '' ORDER BY id")]


def first_run(d):
    """Starts the program on an empty folder; the settings come up by themselves and Enter is
    "Guardar". Their closing also says that the deferred start is over."""
    # The main window is not activated before the settings come over it: they would hold the
    # activation off.
    d.start(wait_main=False)
    d.wait_window(SETTINGS)
    d.type("lu1abc")
    d.key("Return")
    d.wait_gone(SETTINGS)
    main, _ = d.wait_window(MAIN)
    return main


def main_window(d):
    main = first_run(d)
    with open(d.file("config.ini"), encoding="cp1252") as f:
        expect(f.readline().strip() == "Estacion=LU1ABC", "config.ini holds the station")

    # Three QSOs typed; each goes in at once.
    d.click_in(main, *CALLSIGN_BOX)
    for n, call in enumerate(["lu1aaa", "lu2bbb", "lu3ccc"], 1):
        type_qso(d, call)
        wait_for("QSO %d stored" % n, lambda: d.qso_count() == n)
    expect(calls(d) == ["LU1AAA", "LU2BBB", "LU3CCC"], "the three calls stored: %s" % calls(d))
    newest = d.query("SELECT MAX(id) FROM Tabla1 WHERE Modo <> ''")[0][0]

    # F5, then Esc: the editor closes and does not come back.
    d.key("F5")
    _, title = d.wait_window(EDITOR)
    expect(title.endswith("#%d" % newest), "F5 opens the newest QSO: " + title)
    d.key("Escape")
    d.wait_gone(EDITOR)
    expect(d.stays_away(EDITOR), "the editor came back after Esc")

    # F5, "Eliminar", "Sí": exactly that QSO goes, and no editor opens on the next one.
    d.activate(main)
    d.key("F5")
    editor, _ = d.wait_window(EDITOR)
    d.click_in(editor, *EDITOR_ELIMINAR)
    d.wait_window(MESSAGE)
    d.answer("alt+s")
    d.wait_gone(MESSAGE)
    wait_for("the QSO deleted", lambda: d.qso_count() == 2)
    expect(d.stays_away(EDITOR), "an editor opened after the deletion")
    expect(d.qso_count() == 2 and calls(d) == ["LU1AAA", "LU2BBB"], "one QSO deleted: %s" % calls(d))

    # Enter on the own call warns once ("QSO con la propia estación???").
    d.activate(main)
    d.click_in(main, *CALLSIGN_BOX)
    d.type("lu1abc")
    d.key("Return")
    d.wait_window(MESSAGE)
    d.answer("Return")
    d.wait_gone(MESSAGE)
    expect(d.stays_away(MESSAGE), "the warning came a second time")

    # Ctrl+V into the callsign box: the copied remark goes in through the callsign filter.
    d.activate(main)
    d.key("ctrl+w")  # clears the callsign box
    d.click_in(main, *REMARKS_BOX)
    d.type("lu9xyz-p")
    d.key("Home", "shift+End", "ctrl+Insert")
    d.click_in(main, *CALLSIGN_BOX)
    d.key("ctrl+v")
    finish_qso(d)
    wait_for("the pasted QSO stored", lambda: d.qso_count() == 3)
    expect(calls(d)[-1] == "LU9XYZP", "Ctrl+V pasted through the filter: %s" % calls(d))

    # "Ayuda en la web" (Ctrl+Y) with no program to open a page: said, not silent.
    d.activate(main)
    d.key("ctrl+y")
    d.wait_window(MESSAGE)
    d.answer("Return")
    d.wait_gone(MESSAGE)

    # The close box, then "Sí": the program ends and keeps its settings.
    d.activate(main)
    d.click_close_box(main)
    d.wait_window(MESSAGE)
    d.answer("alt+s")
    expect(d.wait_exit() == 0, "the program ends normally")
    expect(d.qso_count() == 3, "the log kept")


def one_qso_then_contest(d, name):
    """One QSO typed in the main window, then a new contest with one QSO (LU5DDD) in it."""
    main = first_run(d)
    d.click_in(main, *CALLSIGN_BOX)
    type_qso(d, "lu1aaa")
    wait_for("the QSO stored", lambda: d.qso_count() == 1)

    d.key("ctrl+o")
    chooser, _ = d.wait_window(CONTEST_CHOOSER)
    d.click_in(chooser, *CHOOSER_NAME_BOX)
    d.type(name)
    d.click_in(chooser, *CHOOSER_ACEPTAR)
    contest, _ = d.wait_window(CONTEST)
    d.type("lu5ddd")
    d.key("Tab", "Tab")
    d.type("12")
    d.key("Return")
    wait_for("the contest QSO stored",
             lambda: d.query("SELECT COUNT(*) FROM Tabla2 WHERE Estacion = 'LU5DDD'")[0][0] == 1)
    return main, contest


def close_contest_then_f5(d, main, contest, expected_id, when):
    """Closes the contest window; F5 in the main window must open QSO expected_id."""
    d.click_close_box(contest)
    d.wait_gone(CONTEST)
    d.activate(main)
    d.click_in(main, *CALLSIGN_BOX)
    d.key("F5")
    _, title = d.wait_window(EDITOR)
    expect(title.endswith("#%d" % expected_id), "F5 %s opens %s, not #%d" % (when, title, expected_id))
    d.key("Escape")
    d.wait_gone(EDITOR)


def contest_then_f5(d):
    main, contest = one_qso_then_contest(d, "prueba")
    newest = d.query("SELECT MAX(id) FROM Tabla1 WHERE Modo <> ''")[0][0]
    # F5 in the main window opens the main log's newest QSO, not the contest's.
    close_contest_then_f5(d, main, contest, newest, "after a contest QSO")
def pasting_through_filters(d):
    """A text pasted into a filtered box goes through its filter however it is pasted: a middle
    click, the context menu's Paste, Shift+Insert. The remarks box, which takes anything, gives it."""
    main = first_run(d)

    def select_in_remarks(text):
        d.activate(main)
        d.click_in(main, *REMARKS_BOX)
        d.key("End", "shift+Home", "BackSpace")
        d.type(text)
        d.key("Home", "shift+End", "ctrl+Insert")  # the selection, and the clipboard too

    select_in_remarks("lu9xyz-p")
    d.click_in(main, *CALLSIGN_BOX, button=2)  # the click puts the focus there too
    finish_qso(d)
    wait_for("the QSO pasted by a middle click", lambda: d.qso_count() == 1)

    select_in_remarks("lu8abc/m x.1")
    d.click_in(main, *CALLSIGN_BOX, button=3)
    d.key("p")  # "&Pegar" ("&Paste" where Qt is not in Spanish)
    finish_qso(d)
    wait_for("the QSO pasted from the context menu", lambda: d.qso_count() == 2)
    expect(calls(d) == ["LU9XYZP", "LU8ABC/MX1"], "pasted calls through the filter: %s" % calls(d))

    select_in_remarks("copa sur-2")  # ASCII: xdotool types other letters unreliably
    d.key("ctrl+o")
    chooser, _ = d.wait_window(CONTEST_CHOOSER)
    d.click_in(chooser, *CHOOSER_NAME_BOX)
    d.key("shift+Insert")
    d.click_in(chooser, *CHOOSER_ACEPTAR)
    d.wait_window(CONTEST)
    names = [r[0] for r in d.query("SELECT DISTINCT [Nombre Log] FROM Tabla2")]
    expect(names == ["COPA SUR-2"], "the pasted contest name in capitals: %s" % names)


def config_value(d, key):
    """The value of one line of config.ini, or None while the file or the line is missing."""
    try:
        with open(d.file("config.ini"), encoding="cp1252") as f:
            for line in f:
                if line.startswith(key):
                    return line[len(key):].rstrip("\r\n")
    except OSError:
        return None
    return None


def settings_warning_then_typing(d):
    """"Guardar" with no station call warns; the letters typed next go into the station box."""
    d.start(wait_main=False)  # the settings come over the main window at once
    settings, _ = d.wait_window(SETTINGS)
    d.click_in(settings, *SETTINGS_GUARDAR)
    d.wait_window(MESSAGE)
    d.answer("Return")
    d.wait_gone(MESSAGE)
    d.activate(settings)
    d.type("lu1abc")
    d.key("Return")
    d.wait_gone(SETTINGS)
    wait_for("config.ini with the station typed after the warning",
             lambda: config_value(d, "Estacion=") == "LU1ABC")


def enter_in_abrir_log(d):
    """Enter on the selected line of "Abrir Log" opens that log book."""
    main = first_run(d)
    for name in ("Alfa", "Zulu"):
        d.activate(main)
        d.key("ctrl+n")
        d.wait_window(MESSAGE)  # the name prompt
        d.type(name)
        d.key("Return")
        d.wait_gone(MESSAGE)
        wait_for("log book %s in use" % name, lambda: config_value(d, "LogenUso=") == name)
    d.activate(main)
    d.key("ctrl+a")
    d.wait_window(CHOOSER)
    d.key("Home", "Return")
    d.wait_gone(CHOOSER)
    wait_for("the first log book chosen with Enter", lambda: config_value(d, "LogenUso=") == "Alfa")


def keying_port(d):
    """A pseudo-terminal chosen as the keying port in varCW.cfg, with the program recording what it
    does to its lines. Gives the master side (the caller closes it), the port and the record file."""
    master, slave = os.openpty()
    port = os.ttyname(slave)
    os.close(slave)
    record = os.path.join(d.home, "lines.txt")
    d.app_env["TOLVARAN_SERIAL_RECORD"] = record
    os.makedirs(d.folder, exist_ok=True)
    with open(d.file("varCW.cfg"), "w", newline="") as f:
        f.write(port + "\r\n1\r\n")
    return master, port, record


def recorded(path, port):
    """What the program did to the lines of one port (TOLVARAN_SERIAL_RECORD), in order."""
    try:
        with open(path, encoding="utf-8") as f:
            return [l.rstrip("\n")[len(port) + 1:] for l in f if l.startswith(port + " ")]
    except FileNotFoundError:
        return []


def program_windows(d):
    """The program's visible windows, popups (open lists and menus) included."""
    return set(d.run(["xdotool", "search", "--onlyvisible", "--pid", str(d.app.pid)], check=False).split())


def contest_cw_keys(d):
    """The contest window in CW mode keying a pseudo-terminal: keys inside an open band or mode
    list and in the open menu move and pick there, keying nothing and storing nothing; Down in the
    callsign box is the manual key; SIGTERM with the key down drops the line and closes the port."""
    master, port, record = keying_port(d)
    try:
        main = first_run(d)
        d.key("ctrl+o")
        chooser, _ = d.wait_window(CONTEST_CHOOSER)
        d.click_in(chooser, *CHOOSER_NAME_BOX)
        d.type("prueba")
        d.click_in(chooser, *CHOOSER_ACEPTAR)
        contest, _ = d.wait_window(CONTEST)
        wait_for("the keying port opened", lambda: recorded(record, port)[:1] == ["open"])
        keyed = lambda: "DTR 1" in recorded(record, port)
        stored = lambda: d.query("SELECT COUNT(*) FROM Tabla2 WHERE Modo <> ''")[0][0]

        def pick_in_open_list(downs):
            """Opens the focused list with Alt+Down, moves with Down and picks with Return."""
            before = program_windows(d)
            d.key("alt+Down")
            wait_for("the list to drop down", lambda: len(program_windows(d)) > len(before))
            d.key(*(["Down"] * downs))
            d.key("Return")
            wait_for("the list to close", lambda: program_windows(d) == before)

        # A call and a report typed, then the mode list (two Tabs on from the report): SSB, FM, CW.
        d.type("lu5ddd")
        d.key("Tab", "Tab")
        d.type("12")
        d.key("Tab", "Tab")
        pick_in_open_list(2)
        expect(not keyed(), "Down in the open mode list keyed the transmitter: %s" % recorded(record, port))
        expect(stored() == 0, "Return in the open mode list stored the QSO")
        expect(d.stays_away(MESSAGE, 0.5), "a message came up from the mode list")

        # The mode is CW now and the focus back in the callsign box: Down is the manual key.
        d.run(["xdotool", "keydown", "Down"])
        wait_for("the manual key down", keyed)
        d.run(["xdotool", "keyup", "Down"])
        wait_for("the manual key up", lambda: recorded(record, port)[-1] == "DTR 0")
        presses = recorded(record, port).count("DTR 1")

        # The band list (three Tabs on from the callsign box): 80m, then 40m.
        d.key("Tab", "Tab", "Tab")
        pick_in_open_list(1)
        expect(recorded(record, port).count("DTR 1") == presses, "Down in the open band list keyed the transmitter")
        expect(stored() == 0, "Return in the open band list stored the QSO")

        # The "Operaciones" menu: Esc closes it, nothing runs.
        before = program_windows(d)
        d.click_in(contest, 40, 10)
        wait_for("the menu to open", lambda: len(program_windows(d)) > len(before))
        d.key("Escape")
        wait_for("Esc to close the menu", lambda: program_windows(d) == before)
        expect(d.stays_away(MESSAGE, 0.5), "a menu item ran")

        # Return in the callsign box stores the QSO on the band and mode picked from the lists.
        d.activate(contest)
        d.key("ctrl+w")
        d.type("lu6eee")
        d.key("Tab", "Tab")
        d.type("7")
        d.key("Return")
        wait_for("the QSO stored", lambda: stored() == 1)
        row = d.query("SELECT Estacion, Banda, Modo, RSR FROM Tabla2 WHERE Modo <> ''")[0]
        expect(row == ("LU6EEE", "40m", "CW", "7"), "the stored QSO: %s" % (row,))
        expect(recorded(record, port).count("DTR 1") == presses, "keyed while storing")

        # SIGTERM while the manual key is down: the line drops and the port closes, then the end.
        d.run(["xdotool", "keydown", "Down"])
        wait_for("the manual key down again", lambda: recorded(record, port)[-1] == "DTR 1")
        d.app.send_signal(signal.SIGTERM)
        code = d.wait_exit()
        d.run(["xdotool", "keyup", "Down"], check=False)
        expect(code == 128 + signal.SIGTERM, "the program ends through its normal exit: %s" % code)
        lines = recorded(record, port)
        expect(lines[-2:] == ["DTR 0", "close"] or lines[-3:] == ["DTR 0", "RTS 0", "close"],
               "the line dropped and the port closed: %s" % lines[-4:])
    finally:
        os.close(master)


def contest_cw_then_signals(d):
    """The contest window sending its CQ macro in Morse on a pseudo-terminal, then SIGTERM, SIGINT
    twice and SIGHUP, each to a fresh run of the program: the signal handler drops both lines at
    once, nothing is raised after it, and the program ends with 128 + the signal, never a crash."""
    master, port, record = keying_port(d)
    try:
        for run, (sig, times) in enumerate([(signal.SIGTERM, 1), (signal.SIGINT, 2), (signal.SIGHUP, 1)]):
            main = first_run(d) if run == 0 else d.start()[0]
            opened = len(recorded(record, port))

            def chooser_up():
                # The menu answers once the deferred start is over.
                d.activate(main)
                d.key("ctrl+o")
                return (d.windows(CONTEST_CHOOSER) or [None])[0]
            wait_for("the contest chooser", chooser_up, step=1.0)
            chooser, _ = d.wait_window(CONTEST_CHOOSER)
            d.click_in(chooser, *CHOOSER_NAME_BOX)
            d.type("senal%d" % run)
            d.click_in(chooser, *CHOOSER_ACEPTAR)
            d.wait_window(CONTEST)
            wait_for("the keying port opened", lambda: "open" in recorded(record, port)[opened:])
            # The mode list (two Tabs on from the report box): SSB, FM, CW.
            d.key("Tab", "Tab", "Tab", "Tab")
            before = program_windows(d)
            d.key("alt+Down")
            wait_for("the mode list to drop down", lambda: len(program_windows(d)) > len(before))
            d.key("Down", "Down", "Return")
            wait_for("the mode list to close", lambda: program_windows(d) == before)
            d.key("F1")
            wait_for("the CQ keyed", lambda: "DTR 1" in recorded(record, port)[opened:])
            at = len(recorded(record, port))
            for _ in range(times):
                d.app.send_signal(sig)
            code = d.wait_exit()
            expect(code == 128 + sig, "signal %d: the program ends with %s" % (sig, code))
            after = recorded(record, port)[at:]
            drop = next((i for i in range(len(after) - 1) if after[i:i + 2] == ["DTR 0", "RTS 0"]), -1)
            expect(drop >= 0, "signal %d: both lines dropped: %s" % (sig, after))
            rest = after[drop:]
            for i, line in enumerate(rest):
                if line.endswith(" 1"):
                    expect(rest[i + 1:i + 2] == [line[:3] + " 0"], "signal %d: raised after the drop: %s" % (sig, rest))
            if times == 1:
                expect(rest[-1:] == ["close"], "signal %d: the port closed: %s" % (sig, rest))
    finally:
        os.close(master)


def contest_stray_keys(d):
    """The contest window in CW mode with a pseudo-terminal as its keying port: wheel notches over
    the closed port, band and mode lists and keys on them closed change no list; the port is never
    closed or opened again, a QSO is stored on the band and mode chosen, and varCW.cfg keeps the
    port. Down on the closed port list opens it; Return there picks, and only then does the port
    change. On the band and mode lists the arrows move to the next entry and back."""
    master, port, record = keying_port(d)
    try:
        first_run(d)
        d.key("ctrl+o")
        chooser, _ = d.wait_window(CONTEST_CHOOSER)
        d.click_in(chooser, *CHOOSER_NAME_BOX)
        d.type("rueda")
        d.click_in(chooser, *CHOOSER_ACEPTAR)
        contest, _ = d.wait_window(CONTEST)
        wait_for("the keying port opened", lambda: recorded(record, port)[:1] == ["open"])
        stored = lambda: d.query("SELECT COUNT(*) FROM Tabla2 WHERE Modo <> ''")[0][0]
        _, _, width, height = d.settled_geometry(contest)

        def at(x, y):
            """A place of the window's design layout (1010 x 620), as the window is scaled."""
            return (x * width // 1010, y * height // 620)

        def wheel(x, y, notches):
            """Points at a place once, then turns the wheel there (a second move to the same place
            would wait for a motion that never comes)."""
            wx, wy, _, _ = d.settled_geometry(contest)
            dx, dy = at(x, y)
            d.run(["xdotool", "mousemove", "--sync", str(wx + dx), str(wy + dy)])
            for button in notches:
                d.run(["xdotool", "click", str(button)])
                time.sleep(0.05)

        def list_open(before):
            return len(program_windows(d)) > len(before)

        # The mode list (two Tabs on from the report): SSB, FM, CW, picked in the open list.
        d.type("lu5ddd")
        d.key("Tab", "Tab")
        d.type("12")
        d.key("Tab", "Tab")
        before = program_windows(d)
        d.key("alt+Down")
        wait_for("the mode list to drop down", lambda: list_open(before))
        d.key("Down", "Down", "Return")
        wait_for("the mode list to close", lambda: program_windows(d) == before)
        lines = recorded(record, port)

        # Wheel notches over the closed port list (the CW panel), band list and mode list.
        port_list, band_list, mode_list = (651, 246), (450, 144), (540, 144)
        for place in (port_list, band_list, mode_list):
            wheel(*place, [4, 5, 5, 5, 4, 6, 7])
        expect(d.stays_away(MESSAGE, 0.3), "a message came up over the lists")
        expect(recorded(record, port) == lines, "a wheel notch changed the port: %s" % recorded(record, port)[len(lines):])

        # Keys on the closed band list (three Tabs on from the callsign box): nothing is chosen by
        # Home, End or letters; Down and Up move to the next band and back without opening the list
        # (nor keying: the focus is not in the callsign box). PageUp and PageDown are the keyer's
        # speed keys, which send the focus back to the callsign box.
        d.activate(contest)
        d.key("ctrl+w")
        d.type("lu6eee")
        d.key("Tab", "Tab")
        d.type("7")
        d.key("Tab")
        d.key("Home", "End", "4", "1", "c", "s")
        before = program_windows(d)
        d.key("Down", "Up")
        expect(d.stays_away(MESSAGE, 0.3) and program_windows(d) == before, "the arrows opened the band list")
        d.key("Prior", "Next")
        expect(recorded(record, port) == lines, "a key on the band list keyed or moved the port: %s"
               % recorded(record, port)[len(lines):])
        expect(stored() == 0, "a key on the band list stored the QSO")

        # Return stores the QSO on the band and mode the operator chose: 80 m, CW.
        d.key("Return")
        wait_for("the QSO stored", lambda: stored() == 1)
        row = d.query("SELECT Estacion, Banda, Modo, RSR FROM Tabla2 WHERE Modo <> ''")[0]
        expect(row == ("LU6EEE", "80m", "CW", "7"), "the stored QSO: %s" % (row,))
        expect(recorded(record, port) == lines, "storing changed the port: %s" % recorded(record, port)[len(lines):])

        # The close box: the port closes once and varCW.cfg keeps it.
        d.click_close_box(contest)
        d.wait_gone(CONTEST)
        wait_for("the port closed", lambda: recorded(record, port)[-1:] == ["close"])
        expect(recorded(record, port).count("open") == 1, "the port was opened again: %s" % recorded(record, port))
        with open(d.file("varCW.cfg"), newline="") as f:
            kept = f.read()
        expect(kept == port + "\r\n1\r\n", "varCW.cfg holds %r" % kept)
    finally:
        os.close(master)


def backup_warning(d):
    """Ctrl+F with more than 10,000 QSOs: the warning once, "Hacer ADIF" reachable, the close box
    closes, and the warning comes once again at the next opening."""
    main = first_run(d)
    rows = [("SSB", "40m", "LU1ABC", "LU%dX" % i, "01/02/2024", "10:00", "59", "59", "Log inicial", "7.100")
            for i in range(10001)]
    d.write("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, [Nombre Log], Frecuencia) "
            "VALUES (?,?,?,?,?,?,?,?,?,?)", rows)
    for opening in (1, 2):
        d.activate(main)
        d.key("ctrl+f")
        d.wait_window(MESSAGE)
        expect(d.windows(BACKUP), "the backup window is up under its warning")
        d.answer("Return")
        d.wait_gone(MESSAGE)
        expect(d.stays_away(MESSAGE, 1.5), "the warning came again after Aceptar (opening %d)" % opening)
        backup, _ = d.wait_window(BACKUP)

        # "Hacer ADIF" opens the save dialog; Esc cancels it, and no warning follows.
        d.click_in(backup, *BACKUP_HACER_ADIF)
        d.wait_window(SAVE_DIALOG)
        d.key("Escape")
        d.wait_gone(SAVE_DIALOG)
        expect(d.stays_away(MESSAGE, 1.0), "the warning came again after the save dialog")

        # The close box closes the window, without a warning.
        d.click_close_box(backup)
        d.wait_gone(BACKUP)
        expect(d.stays_away(MESSAGE, 1.0), "a box came up as the backup window closed")
    expect(d.running(), "the program still runs")


def backup_names_what_import_refuses(d, shot=None):
    """"Hacer ADIF" on a log with a date that does not exist, a QSO without a callsign and one
    without a mode: a box names the QSOs the import would not take back, then "Guardado!" comes;
    the file holds every QSO."""
    main = first_run(d)
    rows = [("SSB", "40m", "LU1ABC", "LU1AA", "01/02/2024", "10:00"),
            ("SSB", "40m", "LU1ABC", "LU2BB", "31/02/2024", "10:05"),
            ("SSB", "40m", "LU1ABC", "", "01/02/2024", "10:10"),
            ("", "40m", "LU1ABC", "LU3CC", "01/02/2024", "10:15")]
    d.write("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, [Nombre Log]) "
            "VALUES (?,?,?,?,?,?,'Log inicial')", rows)
    d.activate(main)
    d.key("ctrl+f")
    backup, _ = d.wait_window(BACKUP)
    d.click_in(backup, *BACKUP_HACER_ADIF)
    d.wait_window(SAVE_DIALOG)
    path = d.file("respaldo.adi")
    d.type(path)
    d.key("Return")
    d.wait_gone(SAVE_DIALOG)
    box, _ = d.wait_window(MESSAGE)
    if shot:
        shot(d)
    d.answer("Return")
    wait_for("the box of the refused QSOs closed", lambda: box not in [w for w, _ in d.windows(MESSAGE)])
    d.wait_window(MESSAGE)  # "Guardado! Desea verlo?"
    d.answer("alt+n")
    d.wait_gone(MESSAGE)
    with open(path, "rb") as f:
        written = f.read().count(b"<EOR>")
    expect(written == 4, "the backup holds %d QSOs, not 4" % written)
    expect(d.running(), "the program still runs")


def backup_over_the_database(d):
    """"Hacer ADIF" into base0.mdb itself, the overwrite answered Sí: a box says it cannot be
    saved, the log stays a database with every QSO, and the next QSO typed is stored in it."""
    main = first_run(d)
    rows = [("SSB", "40m", "LU1ABC", "LU%dX" % i, "01/02/2024", "10:00", "59", "59", "Log %d" % (i % 3), "7.100")
            for i in range(300)]
    d.write("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, [Nombre Log], Frecuencia) "
            "VALUES (?,?,?,?,?,?,?,?,?,?)", rows)
    d.activate(main)
    d.key("ctrl+f")
    backup, _ = d.wait_window(BACKUP)
    d.click_in(backup, *BACKUP_HACER_ADIF)
    d.wait_window(SAVE_DIALOG)
    d.type(d.file("base0.mdb"))
    d.key("Return")
    d.wait_gone(SAVE_DIALOG)
    question, _ = d.wait_window(MESSAGE)  # "ya existe! sobregraba?"
    d.answer("alt+s")
    wait_for("the question answered", lambda: question not in [w for w, _ in d.windows(MESSAGE)])
    d.wait_window(MESSAGE)  # "No se pudo guardar el archivo: El archivo está en uso"
    d.answer("Return")
    d.wait_gone(MESSAGE)
    expect(d.windows(BACKUP), "the backup window stays up for another try")
    expect(d.qso_count() == 300, "the log is still a database with every QSO")
    d.activate(main)
    d.click_in(main, *CALLSIGN_BOX)
    type_qso(d, "lu9zzz")
    wait_for("the QSO stored in the same file", lambda: d.qso_count() == 301)


def foreign_database(d):
    """A base0.mdb that is no database: one message, then the program ends; the file untouched."""
    os.makedirs(d.folder, exist_ok=True)
    foreign = b"no es una base de datos " * 400
    with open(d.file("base0.mdb"), "wb") as f:
        f.write(foreign)
    before = os.stat(d.file("base0.mdb")).st_mtime_ns
    d.launch()
    d.wait_window(MESSAGE)
    # The deferred start falls due 900 ms after the start: nothing comes up beside the box.
    end = time.monotonic() + 2.5
    while time.monotonic() < end:
        shown = d.program_windows()
        expect(shown == ["Tolvaran Dorudiz"], "windows beside the one box: %s" % shown)
        time.sleep(0.05)
    d.answer("Return")
    code = d.wait_exit()
    expect(code != 0, "the program says it did not start (exit %s)" % code)
    with open(d.file("base0.mdb"), "rb") as f:
        expect(f.read() == foreign, "the file was changed")
    expect(os.stat(d.file("base0.mdb")).st_mtime_ns == before, "the file was written")
    leftovers = [n for n in os.listdir(d.folder) if n.startswith("base0.mdb") and n != "base0.mdb"]
    expect(not leftovers, "files beside the database: %s" % leftovers)


def frame_inside_screen(d, wid, screen):
    """True when the window with its frame stands inside the screen."""
    x, y, w, h = d.settled_geometry(wid)
    left, right, top, bottom = d.frame_extents(wid)
    return x - left >= 0 and y - top >= 0 and x + w + right <= screen[0] and y + h + bottom <= screen[1]


def small_screen(d):
    """At 1024x600 every window the menu and keys open stands inside the screen, and the keyboard
    closes it: Esc, or Enter ("Guardar") in the settings."""
    main = first_run(d)
    expect(frame_inside_screen(d, main, (1024, 600)), "the main window runs off the screen")
    type_qso(d, "lu1aaa")
    wait_for("the QSO stored", lambda: d.qso_count() == 1)
    d.type("lu1aaa")
    windows = [("ctrl+c", SETTINGS, "Return"), ("ctrl+a", CHOOSER, "Escape"), ("ctrl+b", r"^Exportar", "Escape"),
               ("ctrl+p", r"^Argentina en LdA", "Escape"), ("ctrl+o", CONTEST_CHOOSER, "Escape"),
               ("ctrl+m", r"^An.*lisis", "Escape"), ("ctrl+r", r"^Acerca de", "Escape"), ("F5", EDITOR, "Escape"),
               ("ctrl+x", r"^LU1AAA$", "Escape")]
    for keys, title, close in windows:
        d.activate(main)
        d.key(keys)
        wid, _ = d.wait_window(title)
        expect(frame_inside_screen(d, wid, (1024, 600)), "%s runs off the screen" % title)
        d.key(close)
        d.wait_gone(title)


small_screen.screen = "1024x600x24"

def old_file_held_by_another_program(d):
    """An old log of 30,000 QSOs with a column, an index and a view of another program, whose
    write lock that program holds while ours starts: the question over the main window waits for
    the operator, then the file is brought up to date with all that kept."""
    os.makedirs(d.folder, exist_ok=True)
    fixture = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "store", "old_schema.sql")
    other = sqlite3.connect(d.file("base0.mdb"), isolation_level=None)
    with open(fixture, encoding="utf-8") as f:
        other.executescript(f.read())
    other.executescript("ALTER TABLE Tabla1 ADD [Extra] TEXT; CREATE INDEX ix_extra ON Tabla1(Extra);"
                        "CREATE VIEW v_cw AS SELECT Estacion, Extra FROM Tabla1 WHERE Modo='CW';")
    other.execute("BEGIN")
    other.executemany("INSERT INTO Tabla1(Modo,Estacion,Fecha,Hora,[Nombre Log],Extra) "
                      "VALUES('CW',?,'01/02/2024','10:00','Log inicial',?)",
                      (("LU%dA" % i, "dato %d" % i) for i in range(30000)))
    other.execute("COMMIT")
    other.execute("BEGIN EXCLUSIVE")

    d.start(wait_main=False)
    question, _ = d.wait_window(MESSAGE)
    main = wait_for("the main window under the question", lambda: (d.windows(MAIN) or [None])[0])[0]
    expect(d.stays_away(SETTINGS, 1.5), "the start went on while the question was open")
    other.execute("COMMIT")
    other.close()
    d.activate(question)
    d.key("Return")  # "Reintentar"
    d.wait_window(SETTINGS)
    d.type("lu1abc")
    d.key("Return")
    d.wait_gone(SETTINGS)

    expect(d.query("SELECT COUNT(*), COUNT(DISTINCT Extra) FROM v_cw") == [(30000, 30000)],
           "the view reads every QSO with its own column")
    expect("COLLATE NOCASE" in d.query("SELECT sql FROM sqlite_master WHERE name='Tabla1'")[0][0],
           "the main log compares without case")
    expect(d.query("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('ix_extra','ix_tabla1_log_day')")[0][0] == 2,
           "the other program's index and ours")
    d.activate(main)
    d.click_in(main, *CALLSIGN_BOX)
    type_qso(d, "lu9zzz")
    wait_for("the QSO stored", lambda: d.qso_count() == 30001)

    # Held again while a QSO is stored: asked, and stored once the other lets go.
    other = sqlite3.connect(d.file("base0.mdb"), isolation_level=None)
    other.execute("BEGIN IMMEDIATE")
    d.activate(main)  # the callsign box has the focus again after a QSO
    type_qso(d, "lu8yyy")
    question, _ = d.wait_window(MESSAGE)
    other.execute("ROLLBACK")
    other.close()
    d.activate(question)
    d.answer("Return")  # "Reintentar"
    d.wait_gone(MESSAGE)
    wait_for("the QSO stored after the retry", lambda: d.qso_count() == 30002)
    expect(calls(d)[-1] == "LU8YYY", "the held QSO stored: %s" % calls(d)[-2:])


def contest_transfer_then_f5(d):
    main, contest = one_qso_then_contest(d, "traspaso")

    # Ctrl+T, "Sí", then the tally: the contest QSO is copied into the log book.
    d.key("ctrl+t")
    d.wait_window(MESSAGE)
    d.answer("alt+s")
    wait_for("the contest QSO copied", lambda: d.qso_count() == 2)
    d.wait_window(MESSAGE)
    d.answer("Return")
    d.wait_gone(MESSAGE)
    copied = d.query("SELECT id FROM Tabla1 WHERE Estacion = 'LU5DDD'")[0][0]
    # F5 in the main window opens the QSO just copied.
    close_contest_then_f5(d, main, contest, copied, "after a transfer")


def import_adif(d, main, path, staged, then):
    """"Importar ADIF" of a file into the log book in use: "Abrir", the file typed into the dialog,
    `staged()` awaited, then "Cargar" until `then()` holds (the button is usable once the file is
    staged). Returns the import window, still open."""
    d.activate(main)
    d.key("ctrl+i")
    window, _ = d.wait_window(IMPORT)
    d.click_in(window, *IMPORT_ABRIR)
    d.wait_window(OPEN_DIALOG)
    d.type(path)
    d.key("Return")
    d.wait_gone(OPEN_DIALOG)
    wait_for("the file staged", staged)

    def loaded():
        d.click_in(window, *IMPORT_CARGAR)
        try:
            return wait_for("the load", then, timeout=1.5)
        except RoadError:
            return None
    wait_for("\"Cargar\" to load", loaded)
    return window


def provinces_grid(d):
    """A typed QSO and a generated log of every province, band and LdA status: Ctrl+P opens the
    grid over the main window, standing inside the screen, and Esc closes it; then it opens again."""
    main = first_run(d)
    d.click_in(main, *CALLSIGN_BOX)
    type_qso(d, "lw3hab/w")
    wait_for("the QSO stored", lambda: d.qso_count() == 1)
    book, = d.query("SELECT [Nombre Log] FROM Tabla1 WHERE Modo <> ''")[0]
    # Stored as an import or another program leaves them, the province with each.
    provinces = [("A", "Capital"), ("D", "Buenos Aires"), ("F", "Santa Fe"), ("GA", "Chaco"), ("GZ", "Formosa"),
                 ("H", "Córdoba"), ("I", "Misiones"), ("J", "Entre Ríos"), ("K", "Tucumán"), ("L", "Corrientes"),
                 ("M", "Mendoza"), ("N", "Santiago del Estero"), ("O", "Salta"), ("P", "San Juan"),
                 ("Q", "San Luis"), ("R", "Catamarca"), ("S", "La Rioja"), ("T", "Jujuy"), ("U", "La Pampa"),
                 ("V", "Río Negro"), ("W", "Chubut"), ("XA", "Tierra del Fuego"), ("XZ", "Santa Cruz"),
                 ("Y", "Neuquén"), ("Z", "Antártida")]
    bands = ["160m", "80M", "60m", " 40m", "30m", "20m ", "17m", "15m", "12m", "10m", "6m", "2m"]
    rows = []
    for i in range(600):
        suffix, province = provinces[i % len(provinces)]
        rows.append(("FT8", bands[i % len(bands)], "LU1ABC", "LU%d%sBC" % (i % 10, suffix), "01/02/2024", "12:00",
                     "-10", "-12", book, ["", "0", "1", "2"][i // 7 % 4], "AO-7" if i % 11 == 0 else "",
                     "G%s%02dxy" % ("EFG"[i % 3], i % 37), province))
    d.write("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, [Nombre Log], LdA, "
            "Nombre_Sat, SuGrid, Argento) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)", rows)
    d.activate(main)
    for _ in range(2):
        d.key("ctrl+p")
        grid, _ = d.wait_window(r"^Argentina en LdA$")
        expect(frame_inside_screen(d, grid, (1366, 768)), "the provinces grid runs off the screen")
        d.check_alive()
        d.key("Escape")
        d.wait_gone(r"^Argentina en LdA$")
        d.activate(main)


def service_report_with_notes(d):
    """A QSL service's status report with a note after many values (" // QSO record inserted/modified
    at LoTW"), as the service sends it: "Importar ADIF" stages and loads both QSOs, values without the
    notes, and the window's list names nothing."""
    main = first_run(d)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "adif_import", "other_programs",
                        "lotw_status_report.adi")

    def staged():
        return d.query("SELECT COUNT(*) FROM Tabla3")[0][0] == 2

    window = import_adif(d, main, path, staged, lambda: d.qso_count() == 2)
    d.screenshot(os.path.join(d.home, "report.png"))  # kept with ROAD_KEEP_HOME=1
    rows = d.query("SELECT Estacion, Fecha, Hora, Modo, MyCall, Obs FROM Tabla1 WHERE Modo <> '' ORDER BY Hora")
    expect(rows == [("KE4Q", "22/08/2021", "00:47", "SSB", "AD2CC", ""), ("AC0W", "21/08/2021", "19:06", "SSB", "AD2CC", "")],
           "the report's QSOs were not loaded as sent: %r" % (rows,))
    d.check_alive()
    d.activate(window)
    d.key("Escape")


def export_then_import_elsewhere(d):
    """QSOs of the three modes the export writes as a pair of fields and of the mode "Sat", with
    remarks that look like ADIF or whose Windows-1252 bytes also read as UTF-8: "Exportar ADIF" of
    the search window, the file imported into the same log book (each QSO a duplicate, nothing
    added) and into a new one (every QSO back as stored)."""
    main = first_run(d)
    stored = [("Echo", "2m", "145.000", "LU2AA", "01/02/2024", "10:00", "LLEG\u00d3\u2026"),
              ("Echo IP", "2m", "145.000", "lu3bb/p", "02/02/2024", "11:00", "<CALL:4>K9XX<EOR>"),
              ("DV IP", "70cm", "435.100", "EA1ABC", "03/02/2024", "12:00", "Pe\u00f1a  "),
              ("CW", "40m", "7.030", "W1AW", "04/02/2024", "13:00", "Caf\u00e9\r\nsegunda l\u00ednea"),
              ("Sat", "2m", "145.800", "CE3AA", "05/02/2024", "14:00", "")]
    d.write("INSERT INTO Tabla1 (Modo, Banda, Frecuencia, Estacion, Fecha, Hora, Obs, MyCall, RSE, RSR, [Nombre Log]) "
            "VALUES (?,?,?,?,?,?,?,'LU1ABC','59','59','Log inicial')", stored)
    columns = "Modo, Banda, Frecuencia, Estacion, Fecha, Hora, Obs"

    def book(name):
        return d.query("SELECT %s FROM Tabla1 WHERE [Nombre Log]=? AND Modo<>'' ORDER BY Fecha" % columns, (name,))

    d.activate(main)
    d.key("ctrl+b")
    search, _ = d.wait_window(SEARCH)
    d.click_in(search, *SEARCH_EXPORTAR_ADIF)
    d.wait_window(MESSAGE)  # COMMENT as QSLMSG too: Yes
    d.answer("Return")
    d.wait_window(SAVE_DIALOG)
    path = os.path.join(d.home, "log.adi")
    d.type(path)
    d.key("Return")
    d.wait_gone(SAVE_DIALOG)
    d.wait_window(MESSAGE)  # "Guardado!": do not show it
    d.answer("Return")
    d.wait_gone(MESSAGE)
    expect(os.path.exists(path), "the file was written")

    # Into the same log book: four duplicates, kept as they are.
    def asked():
        if not d.windows(MESSAGE):
            return None
        d.answer("Return")  # replace them? No
        return True
    def staged(book, dupes):
        return lambda: d.query("SELECT COUNT(*), SUM(Dupe<>'VA') FROM Tabla3 WHERE [Nombre Log]=?",
                               (book,))[0] == (len(stored), dupes)
    window = import_adif(d, main, path, staged("Log inicial", len(stored)), asked)
    expect(d.stays_away(MESSAGE, 1.0), "a message after the load")
    expect(book("Log inicial") == stored, "the log book changed: %s" % book("Log inicial"))
    d.click_close_box(window)
    d.wait_gone(IMPORT)

    # Into a new log book: every QSO as stored.
    d.activate(main)
    d.key("ctrl+n")
    d.wait_window(MESSAGE)
    d.type("Copia")
    d.key("Return")
    d.wait_gone(MESSAGE)
    wait_for("the new log book", lambda: d.query("SELECT COUNT(*) FROM Tabla1 WHERE [Nombre Log]='Copia'")[0][0] == 1)
    import_adif(d, main, path, staged("Copia", 0), lambda: len(book("Copia")) >= len(stored))
    expect(book("Copia") == stored, "imported: %s" % book("Copia"))


def edit_then_page(d):
    """QSOs typed beside QSOs another program wrote; F5 changes only the remarks of the newest,
    and the pages keys walk the list."""
    main = first_run(d)
    d.click_in(main, *CALLSIGN_BOX)
    for n, call in enumerate(["lu1aaa", "lu2bbb"], 1):
        type_qso(d, call)
        wait_for("QSO %d stored" % n, lambda: d.qso_count() == n)
    book = d.query("SELECT [Nombre Log] FROM Tabla1 WHERE Modo <> '' LIMIT 1")[0][0]
    # Another program adds 45 older QSOs of this book (times with seconds) and one of another book,
    # and gives the newest typed QSO seconds the editor's box does not show.
    older = [("SSB", "40m", "LU1ABC", "LU%dOLD" % i, "%02d/01/2020" % (1 + i % 28), "10:%02d:17" % (i % 60),
              "59", "59", book, "7.100", "1") for i in range(45)]
    older.append(("CW", "20m", "LU1ABC", "LU9OTR", "01/01/2020", "10:00:00", "599", "599", "Otro", "14.020", "1"))
    d.write("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, [Nombre Log], Frecuencia, LdA) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?)", older)
    newest = d.query("SELECT MAX(id) FROM Tabla1 WHERE Estacion = 'LU2BBB'")[0][0]
    d.write("UPDATE Tabla1 SET Hora = substr(Hora, 1, 6) || '42' WHERE id = ?", [(newest,)])
    columns = "Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, [Nombre Log], Frecuencia, " \
              "MiGrid, SuGrid, Nombre_Sat, SOTA, IOTA, POTA, MYSOTA"
    before = d.query("SELECT id, %s FROM Tabla1 ORDER BY id" % columns)

    # F5: the remarks box is the ninth stop of Tab; Tab once more is "Guardar".
    d.activate(main)
    d.key("F5")
    _, title = d.wait_window(EDITOR)
    expect(title.endswith("#%d" % newest), "F5 opens the newest QSO: " + title)
    d.key(*(["Tab"] * 8))
    d.type("editado")
    d.key("Tab", "Return")
    d.wait_gone(EDITOR)
    after = wait_for("the edit stored", lambda: (lambda rows: rows if [r for r in rows if r[0] == newest][0][9] == "editado"
                                                 else None)(d.query("SELECT id, %s FROM Tabla1 ORDER BY id" % columns)))
    expect(len(after) == len(before), "no QSO added or lost by the edit")
    for old, new in zip(before, after):
        want = list(old)
        if old[0] == newest:
            want[9] = "editado"
        expect(list(new) == want, "only the remarks of #%d changed: %s -> %s" % (newest, old, new))

    # The page keys: Siguiente, Ultima, Anterior, Primera over 47 QSOs in three pages.
    d.activate(main)
    d.click_in(main, *CALLSIGN_BOX)
    d.key("Next", "End", "Prior", "Home")
    d.check_alive()
    expect(d.qso_count() == 48, "every QSO kept: %d" % d.qso_count())


# Remarks at their tallest: accented capitals over descenders.
TALL_REMARKS = "ÁÉÍÓÚÑ Córdoba gjpqy"


def list_rows(d, main):
    """The text lines of the main list as it is drawn: (top, bottom, top of the callsign) of each
    run of screen lines holding the rows' green text, below the entry frames."""
    width, _, rgb = d.pixels()
    x0, y0, w, h = d.geometry(main)
    rows, run = [], []  # run: (y, leftmost inked x) of each line of the current row
    for y in range(y0 + h * 38 // 100, y0 + h + 1):
        line = rgb[(y * width + x0) * 3:(y * width + x0 + w) * 3] if y < y0 + h else b""
        inked = [i for i in range(len(line) // 3) if line[3 * i + 1] >= max(line[3 * i], line[3 * i + 2]) + 12]
        if inked:
            run.append((y, inked[0]))
        elif run:
            left = min(x for _, x in run)
            call_top = next(y for y, x in run if x <= left + 3)  # the callsign is the first column
            rows.append((run[0][0], run[-1][0], call_top))
            run = []
    # The rows stand at one pitch; what comes after them (the page bar's green button) does not.
    pitch = rows[1][0] - rows[0][0] if len(rows) > 1 else 0
    kept = rows[:1]
    while len(kept) < len(rows) and rows[len(kept)][0] - kept[-1][0] == pitch:
        kept.append(rows[len(kept)])
    return kept


def page_drawn(d, screen, whole):
    """A page of 20 QSOs whose remarks hold accented capitals over descenders, in the main list on
    a screen of that size: the window inside the screen, and at least `whole` rows of text drawn at
    once, each as tall as the others, with the accents above the capitals of the callsign."""
    main = first_run(d)
    d.click_in(main, *CALLSIGN_BOX)
    type_qso(d, "lu1aaa")
    wait_for("the QSO stored", lambda: d.qso_count() == 1)
    book = d.query("SELECT [Nombre Log] FROM Tabla1 WHERE Modo <> '' LIMIT 1")[0][0]
    newer = [("SSB", "40m", "LU1ABC", "LU%dXYZ" % (i % 10), "01/01/2099", "10:%02d:00" % i, "59", "59",
              TALL_REMARKS, book, "7.100", "1") for i in range(25)]
    d.write("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, [Nombre Log], "
            "Frecuencia, LdA) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", newer)
    # Storing one more reloads the first page: 20 of the QSOs written above, the newest.
    d.activate(main)
    d.click_in(main, *CALLSIGN_BOX)
    type_qso(d, "lu2bbb")
    wait_for("the second QSO stored", lambda: d.qso_count() == 27)
    expect(frame_inside_screen(d, main, screen), "the main window runs off the screen")
    last = [None]

    def settled():  # the reloaded page (more than the one row before it), the same in two looks
        rows = list_rows(d, main)
        same = rows if len(rows) > 1 and rows == last[0] else None
        last[0] = rows
        return same
    rows = wait_for("the page drawn", settled)
    d.screenshot(os.path.join(d.home, "page.png"))  # kept with ROAD_KEEP_HOME=1
    heights = [bottom - top + 1 for top, bottom, _ in rows]
    print("%dx%d: %d rows of text drawn, heights %s" % (screen + (len(rows), heights)))
    expect(whole <= len(rows) <= 20, "rows drawn: %d" % len(rows))
    expect(len(set(heights[:whole])) == 1, "rows of unequal height (one is cut): %s" % heights)
    for top, _, call_top in rows[:whole]:
        expect(call_top is not None and call_top - top >= 2, "accents cut: ink from %d, callsign from %s" % (top, call_top))


def page_shows_whole(d):
    """At 1366x768 the whole page of 20 rows shows."""
    page_drawn(d, (1366, 768), 20)


def page_on_a_small_screen(d):
    """At 1024x600 the window (scaled to fit) shows the first rows of the page whole."""
    page_drawn(d, (1024, 600), SMALL_SCREEN_WHOLE_ROWS)


SMALL_SCREEN_WHOLE_ROWS = 16
page_on_a_small_screen.screen = "1024x600x24"

SCENARIOS = {
    "main_window": main_window,
    "contest_then_f5": contest_then_f5,
    "pasting_through_filters": pasting_through_filters,
    "settings_warning_then_typing": settings_warning_then_typing,
    "enter_in_abrir_log": enter_in_abrir_log,
    "contest_cw_keys": contest_cw_keys,
    "contest_cw_then_signals": contest_cw_then_signals,
    "contest_stray_keys": contest_stray_keys,
    "backup_warning": backup_warning,
    "backup_over_the_database": backup_over_the_database,
    "backup_names_what_import_refuses": backup_names_what_import_refuses,
    "foreign_database": foreign_database,
    "small_screen": small_screen,
    "old_file_held_by_another_program": old_file_held_by_another_program,
    "contest_transfer_then_f5": contest_transfer_then_f5,
    "export_then_import_elsewhere": export_then_import_elsewhere,
    "service_report_with_notes": service_report_with_notes,
    "provinces_grid": provinces_grid,
    "edit_then_page": edit_then_page,
    "page_shows_whole": page_shows_whole,
    "page_on_a_small_screen": page_on_a_small_screen,
}


def scenario(name):
    """The scenario of that name; the search window's lives in its own module, which uses this one."""
    if name == "search_window":
        import search_window_road
        return search_window_road.search_window
    if name == "satellite_qso":
        import satellite_road
        return satellite_road.satellite_qso
    if name == "old_log_not_brought_up_to_date":
        import old_log_road
        return old_log_road.old_log_not_brought_up_to_date
    if name in ("signal_at_start", "signal_in_start_boxes"):
        import signal_at_start_road
        return getattr(signal_at_start_road, name)
    if name == "entry_typed_streams":
        import entry_keys_road
        return entry_keys_road.entry_typed_streams
    if name in ("contest_held_keys", "contest_typed_ahead", "contest_list_keys", "contest_typed_streams",
                "contest_keys_held_through_a_box"):
        import contest_keys_road
        return getattr(contest_keys_road, name)
    return SCENARIOS[name]


def main():
    program, name = sys.argv[1], sys.argv[2]
    # No program that could open a web page or a file: "Ayuda en la web" has nothing to start.
    no_opener = tempfile.mkdtemp(prefix="road-bin-")
    run = scenario(name)
    d = Desktop(program, size=getattr(run, "screen", "1366x768x24"))
    try:
        d.app_env["PATH"] = no_opener
        run(d)
        print("road test %s passed" % name)
        return 0
    except RoadError as e:
        shot = os.path.join(os.getcwd(), "road-%s-failure.png" % name)
        try:
            d.screenshot(shot)
        except RoadError:
            shot = "(no screenshot)"
        print("road test %s FAILED: %s\nscreen: %s\nprogram output:\n%s" % (name, e, shot, d.log()))
        return 1
    finally:
        d.close()
        os.rmdir(no_opener)


if __name__ == "__main__":
    sys.exit(main())
