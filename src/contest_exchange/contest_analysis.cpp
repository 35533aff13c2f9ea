#include "contest_exchange/contest_analysis.h"

#include <QDateTime>
#include <QTimeZone>
#include <QSet>

namespace contest_exchange {
namespace {

int groupOf(const QString& mode) {
  if (mode == QLatin1String("CW")) return kCw;
  if (mode == QLatin1String("SSB")) return kPhone;
  if (mode == QLatin1String("DG")) return kDigi;
  return -1;
}

bool allDigits(const QString& s) {
  for (QChar c : s)
    if (!c.isDigit()) return false;
  return true;
}

// The QSO's moment; none when Fecha is not "yyyymmdd" or Hora not "hhmm" of a real date and time.
std::optional<QDateTime> momentOf(const contest::ContestRow& q) {
  if (q.date.size() != 8 || q.time.size() != 4 || !allDigits(q.date) || !allDigits(q.time)) return std::nullopt;
  const QDate d(q.date.left(4).toInt(), q.date.mid(4, 2).toInt(), q.date.mid(6, 2).toInt());
  const QTime t(q.time.left(2).toInt(), q.time.mid(2, 2).toInt());
  if (!d.isValid() || !t.isValid()) return std::nullopt;
  return QDateTime(d, t, Qt::UTC);
}

}  // namespace

ContestAnalysis AnalyseContest(const std::vector<contest::ContestRow>& rows, const AnalysisOptions& options,
                               const MultiplierLookups& lookups) {
  ContestAnalysis a;
  QString ownMult;
  std::array<QSet<QString>, 3> stationSet, multSet;
  std::array<std::optional<QDateTime>, 3> first, last;
  for (const contest::ContestRow& q : rows) {
    if (q.mode.isEmpty()) continue;
    if (++a.qsoRows == 1) {
      a.ownCall = q.myCall;
      if (!options.ownCounts && lookups.ownMultiplier) ownMult = lookups.ownMultiplier(q.myCall);
    }
    const int g = groupOf(q.mode);
    if (g < 0) continue;
    GroupFigures& fig = a.groups[g];
    ++fig.qsos;
    // Duplicates by station alone: the band plays no part.
    if (stationSet[g].contains(q.station)) {
      ++fig.dupes;
    } else {
      stationSet[g].insert(q.station);
      fig.stations << q.station;
    }
    const QString mult = options.multiplier == MultiplierKind::CountryOfCall
                             ? (lookups.countryFromCall ? lookups.countryFromCall(q.station) : QString())
                             : q.received;
    // An empty multiplier (unknown country, empty serial) is listed once, as an empty line, and
    // counted, so the count always matches the list the operator sees.
    if (!multSet[g].contains(mult) && !(!ownMult.isEmpty() && mult == ownMult)) {
      multSet[g].insert(mult);
      fig.multipliers << mult;
    }
    const auto moment = momentOf(q);
    if (!moment) {
      ++a.untimed;
      continue;
    }
    if (!first[g]) first[g] = moment;
    // Rows come in time order, but a malformed row may sort anywhere: keep the extremes.
    if (*moment < *first[g]) first[g] = moment;
    if (!last[g] || *moment > *last[g]) last[g] = moment;
  }
  for (int g = 0; g < 3; ++g) {
    if (!first[g]) continue;
    const int minutes = int(first[g]->secsTo(*last[g]) / 60);
    a.groups[g].minutes = minutes;
    if (minutes != 0) a.groups[g].rate = int(60LL * a.groups[g].qsos / minutes);
  }
  return a;
}

GroupTexts GroupDisplay(const GroupFigures& g, int group) {
  GroupTexts t;
  if (g.qsos == 0) {
    if (group == kCw) t.qsos = QStringLiteral("0");
    return t;
  }
  t.qsos = QString::number(g.qsos);
  if (g.qsos != 1 && g.minutes) {
    t.time = QString::number(*g.minutes) + QStringLiteral(" min.");
    t.rate = (g.rate ? QString::number(*g.rate) : QString()) + QStringLiteral(" QSOs/h.");
  }
  t.dupes = QString::number(g.dupes);
  t.mults = QString::number(g.multipliers.size());
  return t;
}

}  // namespace contest_exchange
