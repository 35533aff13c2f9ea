#!/usr/bin/env python3
"""Road tests: the real program on a real X server with a window manager, typed at with XTest keys.
Usage: road_test.py PROGRAM SCENARIO. Each scenario starts its own X server in a temporary home."""
import os
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, RoadError, wait_for  # noqa: E402

MAIN = r"^Tolvaran Dorudiz V"
SETTINGS = r"^Configuraci"
EDITOR = r"^Edici.+n de QSO #"
MESSAGE = r"^Tolvaran Dorudiz$"  # every message box of the program
CONTEST_CHOOSER = r"^Logs de Concursos"
CONTEST = r"^Concurso$"

# Places in the windows, from their top left corner (negative: from the right or bottom edge).
CALLSIGN_BOX = (95, 69)
REMARKS_BOX = (200, 170)
EDITOR_ELIMINAR = (-60, -25)
CHOOSER_NAME_BOX = (150, 306)
CHOOSER_ACEPTAR = (-86, -46)


def expect(condition, what):
    if not condition:
        raise RoadError(what)


def type_qso(d, call):
    """Call, Enter, both reports with Enter, kHz (its third digit moves on), Enter stores."""
    d.type(call)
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
    main, _ = d.start()
    d.wait_window(SETTINGS)
    d.type("lu1abc")
    d.key("Return")
    d.wait_gone(SETTINGS)
    d.activate(main)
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
    d.key("alt+s")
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
    d.key("Return")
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
    d.key("Return")
    d.type("59")
    d.key("Return")
    d.type("59")
    d.key("Return")
    d.type("650")
    d.key("Return")
    wait_for("the pasted QSO stored", lambda: d.qso_count() == 3)
    expect(calls(d)[-1] == "LU9XYZP", "Ctrl+V pasted through the filter: %s" % calls(d))

    # "Ayuda en la web" (Ctrl+Y) with no program to open a page: said, not silent.
    d.activate(main)
    d.key("ctrl+y")
    d.wait_window(MESSAGE)
    d.key("Return")
    d.wait_gone(MESSAGE)

    # The close box, then "Sí": the program ends and keeps its settings.
    d.activate(main)
    d.click_close_box(main)
    d.wait_window(MESSAGE)
    d.key("alt+s")
    expect(d.wait_exit() == 0, "the program ends normally")
    expect(d.qso_count() == 3, "the log kept")


def contest_then_f5(d):
    main = first_run(d)
    d.click_in(main, *CALLSIGN_BOX)
    type_qso(d, "lu1aaa")
    wait_for("the QSO stored", lambda: d.qso_count() == 1)
    newest = d.query("SELECT MAX(id) FROM Tabla1 WHERE Modo <> ''")[0][0]

    # A new contest, one QSO in it.
    d.key("ctrl+o")
    chooser, _ = d.wait_window(CONTEST_CHOOSER)
    d.click_in(chooser, *CHOOSER_NAME_BOX)
    d.type("prueba")
    d.click_in(chooser, *CHOOSER_ACEPTAR)
    contest, _ = d.wait_window(CONTEST)
    d.type("lu5ddd")
    d.key("Tab", "Tab")
    d.type("12")
    d.key("Return")
    wait_for("the contest QSO stored",
             lambda: d.query("SELECT COUNT(*) FROM Tabla2 WHERE Estacion = 'LU5DDD'")[0][0] == 1)
    d.click_close_box(contest)
    d.wait_gone(CONTEST)

    # F5 in the main window opens the main log's newest QSO, not the contest's.
    d.activate(main)
    d.click_in(main, *CALLSIGN_BOX)
    d.key("F5")
    _, title = d.wait_window(EDITOR)
    expect(title.endswith("#%d" % newest), "F5 after a contest QSO opens %s, not #%d" % (title, newest))
    d.key("Escape")
    d.wait_gone(EDITOR)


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
    d.key("Return")  # "Reintentar"
    d.wait_gone(MESSAGE)
    wait_for("the QSO stored after the retry", lambda: d.qso_count() == 30002)
    expect(calls(d)[-1] == "LU8YYY", "the held QSO stored: %s" % calls(d)[-2:])


SCENARIOS = {"main_window": main_window, "contest_then_f5": contest_then_f5,
             "old_file_held_by_another_program": old_file_held_by_another_program}


def main():
    program, name = sys.argv[1], sys.argv[2]
    # No program that could open a web page or a file: "Ayuda en la web" has nothing to start.
    no_opener = tempfile.mkdtemp(prefix="road-bin-")
    d = Desktop(program)
    try:
        d.app_env["PATH"] = no_opener
        SCENARIOS[name](d)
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
