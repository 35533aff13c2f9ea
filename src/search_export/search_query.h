#pragma once
// The search statement built from the filter panel's values: SQL text with "?" parameters and
// the list of values to bind, so no typed text ever becomes SQL.
#include <QString>
#include <QStringList>

namespace search_export {

// What the filter panel holds, as typed.
struct SearchFilter {
  QString logName;       // the log book in use
  QString myCall;        // Text3, own-callsign pattern
  QString operatorCall;  // Text4, operator pattern
  QString station;       // Text5, contacted-station pattern
  QString mode;          // Text6
  QString band;          // Text7
  QString remarks;       // Text8, matched anywhere in Obs
  bool pota = false;     // POTA
  bool myPota = false;   // IOTA ("MY POTA")
  bool sota = false;     // SOTA
  bool mySota = false;   // MYSOTA
  bool s2s = false;      // S2S
  bool p2p = false;      // P2P
  bool satellite = false;  // Check1
  // Tested on each record, not in the statement.
  QString from;            // Text1 "Desde"
  QString to;              // Text2 "Hasta"
  bool onlyArgentine = false;  // Check2
  bool onlyConfirmed = false;  // Option3 "Confirmados" (with Check2)
};

struct SqlQuery {
  QString sql;
  QStringList params;  // bound to ?1..?n in order
};

// The columns the result list shows, in its column order from ID on.
QString ResultColumnsSql();

// Every QSO of a log book, newest first (the window's opening).
SqlQuery BuildOpeningQuery(const QString& logName);

// The search: the log book, the text patterns ("*" any run, "?" one character, everything else
// literal, letter case ignored) and the reference and satellite ticks; oldest first.
SqlQuery BuildSearchQuery(const SearchFilter& filter);

// One QSO of a log book by id (the row refresh).
SqlQuery BuildRowQuery(const QString& logName, long long id);

}  // namespace search_export
