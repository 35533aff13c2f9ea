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

// The ids of the search's QSOs, oldest first, for a filter without per-record tests (no date
// range, not "Solo Argentinos"). `ordered` is true when the statement itself gives the order (no
// filter, or a callsign with a fixed start that an index narrows); otherwise it only finds the
// matching ids, which the date order of the whole log book then arranges.
// `matches` finds the same ids in no particular order (for a narrowed pattern, from the callsign
// index alone).
struct SearchIdsQuery {
  SqlQuery query;
  bool ordered = false;
  bool narrowed = false;
  SqlQuery matches;
};
SearchIdsQuery BuildSearchIdsQuery(const SearchFilter& filter);
// Every QSO id of a log book in date order, oldest first (descending for the opening's order).
SqlQuery BuildDateOrderIdsQuery(const QString& logName, bool newestFirst);
// The conditions (after WHERE) that find a list's QSOs: every QSO of the book `filter.logName`
// for the opening, else the search's without its per-record tests.
SqlQuery BuildListingConditions(const SearchFilter& filter, bool opening);
// True when the filter has tests done on each record rather than in the statement.
bool HasRecordTests(const SearchFilter& filter);

// One QSO of a log book by id (the row refresh).
SqlQuery BuildRowQuery(const QString& logName, long long id);

}  // namespace search_export
