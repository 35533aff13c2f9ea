#pragma once
// A database file damaged on the disk as a failing disk or a crash of another program leaves it:
// the file still opens, but the pages that hold a table's rows are garbage.
#include <sqlite3.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

namespace testenv {

// Overwrites every leaf page of `table` in the closed database file at `path` with garbage (the
// page holding the tables' list is left whole, so the file opens). Returns how many pages.
inline int DamageDatabasePages(const QString& path, const char* table = "Tabla1") {
  std::vector<int64_t> pages;
  int pageSize = 4096;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name=? AND pagetype='leaf'", -1, &st, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
      while (sqlite3_step(st) == SQLITE_ROW) pages.push_back(sqlite3_column_int64(st, 0));
    }
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      pageSize = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  QFile f(path);
  if (!f.open(QIODevice::ReadWrite)) return 0;
  const QByteArray garbage(pageSize, char(0xA5));
  int damaged = 0;
  for (const int64_t page : pages) {
    if (page <= 1) continue;
    f.seek((page - 1) * pageSize);
    damaged += f.write(garbage) == garbage.size();
  }
  return damaged;
}

// Damages every table of the file as above. Returns how many pages in all.
inline int DamageEveryTable(const QString& path) {
  QStringList tables;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  int damaged = 0;
  for (const QString& t : tables) damaged += DamageDatabasePages(path, t.toUtf8().constData());
  return damaged;
}

// True when a message holds none of the database engine's own English words.
inline bool IsSpanishDbText(const QString& text) {
  for (const char* english : {"database", "disk image", "malformed", "unable to", "no such", "syntax error",
                              "constraint failed", "attempt to", "is locked", "out of memory", "disk I/O", "SQL logic"})
    if (text.contains(QLatin1String(english), Qt::CaseInsensitive)) return false;
  return true;
}

}  // namespace testenv
