#pragma once
// Perfiles.cfg: three profile names, one "PerfilN=" line each.
#include <QString>
#include <QStringList>
#include <array>

namespace dialogs {

using ProfileNames = std::array<QString, 3>;

// Reads the three names from the file's lines: a line holding a key anywhere gives that profile
// the line with every occurrence of the key removed; a later line wins; missing names are empty.
ProfileNames ParseProfileLines(const QStringList& lines);
// The three lines written, names upper-cased.
QStringList ProfileLines(const ProfileNames& names);

// The file in the program folder; a missing or unreadable file gives three empty names.
ProfileNames ReadProfiles();
bool WriteProfiles(const ProfileNames& names, QString* error = nullptr);

}  // namespace dialogs
