/*
 * Turns three profile names into key=value lines of Perfiles.cfg and back, with the parsing and
 * formatting kept apart from the file access so that they work on plain string lists.
 */
#include "dialogs/profiles_file.h"

#include "platform/program_folder.h"
#include "platform/text_file.h"

namespace dialogs {
namespace {
// The index counts from 0 but the key from 1: index 0 gives "Perfil1=".
QString Key(int i) { return QStringLiteral("Perfil%1=").arg(i + 1); }
QString FilePath() { return platform::ProgramFile(QStringLiteral("Perfiles.cfg")); }
}  // namespace

ProfileNames ParseProfileLines(const QStringList& lines) {
  ProfileNames names;
  for (const QString& line : lines)
    for (int i = 0; i < 3; ++i)
      if (line.contains(Key(i))) names[i] = QString(line).remove(Key(i));
  return names;
}

QStringList ProfileLines(const ProfileNames& names) {
  QStringList lines;
  for (int i = 0; i < 3; ++i) lines << Key(i) + names[i].toUpper();
  return lines;
}

// No lines from the reader yields the same three empty names as an empty file.
ProfileNames ReadProfiles() {
  const auto lines = platform::ReadTextLines(FilePath());
  return lines ? ParseProfileLines(*lines) : ProfileNames{};
}

bool WriteProfiles(const ProfileNames& names, QString* error) {
  return platform::WriteTextLines(FilePath(), ProfileLines(names), error);
}

}  // namespace dialogs
