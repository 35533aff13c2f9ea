#pragma once
// Text files as the program writes them: Windows-1252, CR LF after every line, written whole.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/atomic_file.h"

namespace platform {

// Windows-1252 <-> Unicode. The five undefined bytes (81, 8D, 8F, 90, 9D) map to U+0081.. one to one,
// so every byte round-trips. Characters with no Windows-1252 byte become '?'.
QString DecodeCp1252(const QByteArray& bytes);
QByteArray EncodeCp1252(const QString& text);
// The Windows-1252 byte of one character, or -1 when it has none.
int Cp1252Byte(char16_t c);
// True when every character of `text` has a Windows-1252 byte.
bool IsCp1252Encodable(const QString& text);

// True when the bytes are valid UTF-8 (plain ASCII included).
bool IsValidUtf8(const QByteArray& bytes);
// Valid UTF-8 is decoded as UTF-8 (a leading BOM dropped), anything else as Windows-1252.
QString DecodeUtf8OrCp1252(const QByteArray& bytes);

// Splits text into lines at CR LF, a lone LF or a lone CR. A final line end adds no empty line.
QStringList SplitLines(const QString& text);

// Reads a whole file as Windows-1252 lines; nullopt when it cannot be read.
std::optional<QStringList> ReadTextLines(const QString& path);
// Reads a whole file's bytes; nullopt when it cannot be read.
std::optional<QByteArray> ReadFileBytes(const QString& path);

// Writes lines in Windows-1252, each followed by CR LF, through AtomicFile: the old file is replaced
// whole or kept as it was. `error` gets the system's reason in Spanish; callers name the file.
bool WriteTextLines(const QString& path, const QStringList& lines, QString* error = nullptr,
                    Durability durability = Durability::Synced);
// Same for raw bytes.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         Durability durability = Durability::Synced);

}  // namespace platform
