#!/usr/bin/env python3
"""Road test of the search window: callsign patterns, remarks with LIKE's own characters and a date
range across the new year typed into the real window; each list is exported to ADIF and compared
with what the search rules find among the stored QSOs.
Run by road_test.py as the scenario "search_window"."""
import datetime
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test as rt  # noqa: E402
from desktop import wait_for  # noqa: E402

# Places in the search window, from its top left corner.
CORRESPONSAL = (203, 55)
OBSERVACIONES = (283, 151)
DESDE = (543, 47)
HASTA = (543, 79)
BORRAR_FILTROS = (63, 206)
FECHA_HEADER = (390, 275)
ESTACION_HEADER = (50, 275)

CALLS = ["LU", "lu", "LW", "EA"]
REMARKS = ["Feliz a\u00f1o", "FELIZ A\u00d1O nuevo", "50% de copia", "5000 de copia", "a_b", "axb",
           "O'Brien [x]", "con \\ barra", "\u00e1rbol", ""]
DATES = ["31/12/2024", "02/01/2025", " 5/01/2024", "2024-03-15", "15.06.2024", "1/2/2023", "28/02/2025",
         "fecha rota", "16/12/2024", "2025/1/15", "2024 12 31"]


def stored_qsos():
    rows = []
    for i in range(40):
        call = CALLS[i % 4] + str(i % 10) + "A" * (1 + i // 10)  # each call once
        rows.append(("SSB", "40m", "7.100", call, DATES[i % len(DATES)], "%02d:%02d" % (i % 24, i), REMARKS[i % len(REMARKS)]))
    return rows


def day_of(text):
    t = text.strip().replace("-", "/").replace(".", "/").replace(" ", "/")
    p = t.split("/")
    if len(p) != 3 or not all(x.isdigit() for x in p):
        return None
    y, m, d = (p[0], p[1], p[2]) if len(p[0]) == 4 else (p[2], p[1], p[0])
    try:
        return datetime.date(int(y), int(m), int(d))
    except ValueError:
        return None


def exported_calls(d, search, path):
    """"Exportar ADIF" of the list as shown; the CALL fields of the file, in its order."""
    d.click_in(search, *rt.SEARCH_EXPORTAR_ADIF)
    wait_for("the export's first question", lambda: d.windows(rt.MESSAGE) or d.windows(rt.SAVE_DIALOG))
    if d.windows(rt.MESSAGE):
        question, _ = d.wait_window(rt.MESSAGE)
        d.activate(question)
        d.answer("Return")  # COMMENT as QSLMSG too: Yes
    d.wait_window(rt.SAVE_DIALOG)
    d.type(path)
    d.key("Return")
    d.wait_gone(rt.SAVE_DIALOG)
    # Word of the QSOs left out for their date (when there are some), then "Guardado!": do not show it.
    while True:
        box, _ = d.wait_window(rt.MESSAGE)
        d.answer("Return")
        wait_for("the message to go", lambda: box not in [w for w, _ in d.windows(rt.MESSAGE)])
        if os.path.exists(path) and not d.windows(rt.SEARCH) and d.stays_away(rt.MESSAGE, 0.5):
            break
    with open(path, encoding="cp1252") as f:
        text = f.read()
    os.remove(path)
    return re.findall(r"<CALL:\d+>([^<]*)", text)


def search_window(d):
    main = rt.first_run(d)
    rows = stored_qsos()
    d.write("INSERT INTO Tabla1 (Modo, Banda, Frecuencia, Estacion, Fecha, Hora, Obs, MyCall, RSE, RSR, [Nombre Log]) "
            "VALUES (?,?,?,?,?,?,?,'LU1ABC','59','59','Log inicial')", rows)

    def in_order(found, header):
        """The stored QSOs the rules find, oldest first; after the window's first header click, on
        "Fecha", newest first; after its second, on "Estación", by callsign from A to Z without
        regard to case (the clicks alternate the direction); equal cells as they were."""
        picked = [r for r in rows if found(r) and day_of(r[4])]  # the export leaves out a QSO without a day
        listed = sorted(picked, key=lambda r: (day_of(r[4]), r[5]))
        if header == FECHA_HEADER:
            listed = sorted(listed, key=lambda r: day_of(r[4]), reverse=True)
        elif header == ESTACION_HEADER:
            listed = sorted(listed, key=lambda r: r[3].casefold())
        return [r[3] for r in listed]

    cases = [
        ({CORRESPONSAL: "lu?a*"}, lambda r: re.fullmatch(r"LU.A.*", r[3].upper()) is not None),
        ({CORRESPONSAL: "*a", FECHA_HEADER: None}, lambda r: r[3].upper().endswith("A")),
        ({CORRESPONSAL: "l*", ESTACION_HEADER: None}, lambda r: r[3].upper().startswith("L")),
        ({OBSERVACIONES: "50%"}, lambda r: "50%" in r[6]),
        ({OBSERVACIONES: "a_b"}, lambda r: "a_b" in r[6]),
        ({OBSERVACIONES: "fELIZ"}, lambda r: "feliz" in r[6].lower()),
        ({OBSERVACIONES: "o'b"}, lambda r: "o'b" in r[6].lower()),
        ({OBSERVACIONES: "\\"}, lambda r: "\\" in r[6]),
        ({DESDE: "15/12/2024", HASTA: "15/1/2025"},
         lambda r: day_of(r[4]) is not None and datetime.date(2024, 12, 15) <= day_of(r[4]) <= datetime.date(2025, 1, 15)),
    ]
    path = os.path.join(d.home, "busqueda.adi")
    for boxes, found in cases:
        d.activate(main)
        d.key("ctrl+b")
        search, _ = d.wait_window(rt.SEARCH)
        d.click_in(search, *BORRAR_FILTROS)
        d.click_in(search, *CORRESPONSAL)  # Enter in a box searches; on a button it would press it
        for place, text in boxes.items():
            if text is not None:
                d.click_in(search, *place)
                d.type(text)
        d.key("Return")
        header = next((h for h in (FECHA_HEADER, ESTACION_HEADER) if h in boxes), None)
        if header:
            d.click_in(search, *header)
        expected = in_order(found, header)
        rt.expect(expected, "the case finds something: %s" % boxes)
        got = exported_calls(d, search, path)
        rt.expect(got == expected, "typed %s: listed %s, the rules find %s" % (boxes, got, expected))
