#pragma once
// Super check partial: candidates from the master callsign list for a partly typed callsign.
#include <QString>
#include <QStringList>
#include <vector>

namespace contest {

struct CheckCandidate {
  QString call;
  // Per character of `call`: true where it agrees with the typed text at that position.
  std::vector<bool> agrees;
};

// Calls that begin with `typed` first (all of them, in list order), then calls that agree with it
// except in the third character and after the typed text, until more than 15 were counted.
// Each call appears once; line n of the suggestion box is candidate n.
std::vector<CheckCandidate> SuperCheckPartial(const QString& typed, const QStringList& masterCalls);

}  // namespace contest
