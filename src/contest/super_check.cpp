/*
 * Builds the suggestions in two passes over the master list, prefix matches first and then calls
 * that differ in the third character. The set of listed calls is shared, so the second pass does
 * not add what the first already found.
 */
#include "contest/super_check.h"

#include <QSet>

namespace contest {
namespace {

// The pattern: typed characters 1-2, any one character, typed characters 4-13, then anything.
// A "?" typed stands for any one character.
bool matchesThirdCharPattern(const QString& entry, const QString& typed) {
  // Typed "LU1AB" gives head "LU" and rest "AB", which fits "LU5ABC": the typed third character is
  // skipped and "AB" is compared from index 3.
  const QString head = typed.left(2);
  const QString rest = typed.mid(3, 10);
  if (entry.size() < 3 + rest.size() || entry.size() < head.size()) return false;
  auto same = [](QChar p, QChar c) { return p == QLatin1Char('?') || p == c; };
  for (int k = 0; k < head.size(); ++k)
    if (!same(head[k], entry[k])) return false;
  // With one typed character only the prefix pass gives suggestions.
  if (head.size() < 2) return false;
  for (int k = 0; k < rest.size(); ++k)
    if (!same(rest[k], entry[3 + k])) return false;
  return true;
}

}  // namespace

std::vector<CheckCandidate> SuperCheckPartial(const QString& typed, const QStringList& masterCalls) {
  std::vector<CheckCandidate> out;
  if (typed.isEmpty()) return out;
  QSet<QString> listed;
  int counted = 0;
  for (const QString& e : masterCalls) {
    if (e.isEmpty()) continue;
    if (e.startsWith(typed, Qt::CaseSensitive)) {
      out.push_back({e, std::vector<bool>(size_t(e.size()), true)});
      listed.insert(e);
      ++counted;
    }
  }
  for (const QString& e : masterCalls) {
    // A prefix match that also fits the pattern counts again here: 8 of them met first bring the
    // count to 16 and end the pass.
    if (counted > 15) break;
    if (e.isEmpty()) continue;
    if (!matchesThirdCharPattern(e, typed)) continue;
    if (!listed.contains(e)) {
      CheckCandidate c{e, {}};
      // Typed "LU1A" against "LU5AB" gives true, true, false, true, false.
      for (int k = 0; k < e.size(); ++k) c.agrees.push_back(k < typed.size() && typed[k] == e[k]);
      out.push_back(std::move(c));
      listed.insert(e);
    }
    ++counted;
  }
  return out;
}

}  // namespace contest
