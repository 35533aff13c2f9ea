#pragma once
// "Actualizaciones": the maker's current version against ours; the maker's pages.
#include <QString>
#include <optional>

namespace online {

struct VersionNumber {
  int major = 0, minor = 0, patch = 0;
};
// Three numbers separated by "."; nullopt without the two dots. Each part is the number at its start.
std::optional<VersionNumber> ParseVersion(const QString& text);
// True when the web version is newer than ours, compared major first, then minor, then patch.
bool UpdateDue(const VersionNumber& own, const VersionNumber& web);

// The manual check: a message in every case. silent: a message only when an update is due, every
// failure ignored.
void VersionCheck(const QString& programVersion, bool silent = false);

void OpenHelpPage();
void OpenHomePage();

}  // namespace online
