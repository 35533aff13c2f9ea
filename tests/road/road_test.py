#!/usr/bin/env python3
"""Road tests: the real program on a real X server with a window manager, typed at with XTest keys.
Usage: road_test.py PROGRAM SCENARIO. Each scenario starts its own X server in a temporary home."""
import os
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


def contest_transfer_then_f5(d):
    main, contest = one_qso_then_contest(d, "traspaso")

    # Ctrl+T, "Sí", then the tally: the contest QSO is copied into the log book.
    d.key("ctrl+t")
    d.wait_window(MESSAGE)
    d.key("alt+s")
    wait_for("the contest QSO copied", lambda: d.qso_count() == 2)
    d.wait_window(MESSAGE)
    d.key("Return")
    d.wait_gone(MESSAGE)
    copied = d.query("SELECT id FROM Tabla1 WHERE Estacion = 'LU5DDD'")[0][0]
    # F5 in the main window opens the QSO just copied.
    close_contest_then_f5(d, main, contest, copied, "after a transfer")


SCENARIOS = {"main_window": main_window, "contest_then_f5": contest_then_f5,
             "contest_transfer_then_f5": contest_transfer_then_f5}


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
