#include "store/table_rebuild.h"

#include <sqlite3.h>

#include <limits>
#include <optional>

#include "store/schema.h"

namespace store {

bool ComparesWithoutCase(Database& db, const QString& table, const QStringList& cols) {
  const QByteArray t = table.toUtf8();
  for (const QString& c : cols) {
    if (c == QLatin1String("id")) continue;
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(db.handle(), "main", t.constData(), c.toUtf8().constData(), nullptr,
                                      &collation, nullptr, nullptr, nullptr) != SQLITE_OK)
      continue;  // a column this file lacks
    if (!collation || qstricmp(collation, "NOCASE") != 0) return false;
  }
  return true;
}

namespace {

QString quoted(QString name) { return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

// What a table holds beyond the program's own columns, for the rebuild to carry across.
struct OwnAdditions {
  QStringList columnNames;  // quoted, in the table's order
  QStringList definitions;  // column definitions, then UNIQUE constraints
};

// The columns (and unique constraints) another program added to a table, each with its
// declaration. nullopt when the table holds what a rebuild cannot carry faithfully (a generated
// column, a key other than id, a foreign key): such a table is left as it is.
std::optional<OwnAdditions> additionsOf(Database& db, const QString& table, const QStringList& known) {
  OwnAdditions out;
  const QByteArray t = table.toUtf8();
  Statement st = db.prepare(
      QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?)"));
  st.bind(1, table);
  while (st.step()) {
    const QString name = st.text(0);
    if (st.integer(5) != 0) return std::nullopt;
    if (st.integer(4) != 0 && name.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0) return std::nullopt;
    if (known.contains(name, Qt::CaseInsensitive)) continue;
    QString def = quoted(name);
    if (!st.text(1).isEmpty()) def += QLatin1Char(' ') + st.text(1);
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(db.handle(), "main", t.constData(), name.toUtf8().constData(), nullptr,
                                      &collation, nullptr, nullptr, nullptr) == SQLITE_OK &&
        collation && qstricmp(collation, "BINARY") != 0)
      def += QStringLiteral(" COLLATE ") + QString::fromUtf8(collation);
    if (st.integer(2) != 0) def += QStringLiteral(" NOT NULL");
    if (!st.isNull(3)) def += QStringLiteral(" DEFAULT ") + st.text(3);
    out.columnNames << quoted(name);
    out.definitions << def;
  }
  if (db.prepare(QStringLiteral("SELECT 1 FROM pragma_foreign_key_list(?)")).bind(1, table).step()) return std::nullopt;
  // UNIQUE constraints of the table itself (their indexes have no statement of their own).
  Statement ix = db.prepare(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE origin='u'"));
  ix.bind(1, table);
  while (ix.step()) {
    QStringList cols;
    Statement info = db.prepare(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"));
    info.bind(1, ix.text(0));
    while (info.step()) cols << quoted(info.text(0));
    if (!cols.isEmpty()) out.definitions << QStringLiteral("UNIQUE(%1)").arg(cols.join(QLatin1Char(',')));
  }
  return out;
}

// The statements of a table's own indexes and triggers (dropped with the table), except our own
// indexes, which are made afresh after.
QStringList indexesAndTriggersOf(Database& db, const QString& table) {
  QStringList out;
  Statement st = db.prepare(QStringLiteral(
      "SELECT name, sql FROM sqlite_master WHERE type IN ('index','trigger') AND tbl_name=? COLLATE NOCASE "
      "AND sql IS NOT NULL ORDER BY type, rowid"));
  st.bind(1, table);
  while (st.step())
    if (!st.text(0).startsWith(QLatin1String("ix_tabla"))) out << st.text(1);
  return out;
}

// Names of the file's views that can be read now: they must still be readable after a rebuild.
QStringList readableViews(Database& db) {
  QStringList names, out;
  {
    Statement st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='view'"));
    while (st.step()) names << st.text(0);
  }
  for (const QString& v : names) {
    try {
      db.prepare(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoted(v)));
      out << v;
    } catch (const DbError&) {
      // A view that was broken before is no concern of the rebuild.
    }
  }
  return out;
}

// A name for the new table that no object of the file has.
QString freshName(Database& db, const QString& table) {
  for (int n = 0;; ++n) {
    const QString name = table + QStringLiteral("_nuevo") + (n ? QString::number(n) : QString());
    Statement st = db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name=? COLLATE NOCASE"));
    st.bind(1, name);
    if (!st.step()) return name;
  }
}

// Renaming the new table to the old name leaves every view and trigger that names the table as
// it is (the modern rename checks and rewrites them, and fails on a view of the dropped table).
class LegacyRename {
 public:
  explicit LegacyRename(Database& db) : db_(db) { db_.exec(QStringLiteral("PRAGMA legacy_alter_table=ON")); }
  ~LegacyRename() {
    try {
      db_.exec(QStringLiteral("PRAGMA legacy_alter_table=OFF"));
    } catch (const DbError&) {
    }
  }

 private:
  Database& db_;
};

}  // namespace

bool RebuildWithoutCase(Database& db, const QString& table, const QStringList& cols,
                        const std::function<void(double)>& done) {
  const std::optional<OwnAdditions> additions = additionsOf(db, table, cols);
  if (!additions) return false;
  const QStringList present = db.columns(table);
  QStringList common;
  for (const QString& c : cols)
    if (present.contains(c, Qt::CaseInsensitive)) common << QLatin1Char('[') + c + QLatin1Char(']');
  common << additions->columnNames;
  const QString list = common.join(QLatin1Char(','));
  Transaction t(db);
  const QString fresh = freshName(db, table);
  std::optional<int64_t> seq;
  {
    Statement st = db.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"));
    st.bind(1, table);
    if (st.step()) seq = st.integer(0);
  }
  const QStringList views = readableViews(db);
  const QStringList dependents = indexesAndTriggersOf(db, table);
  db.exec(CreateTableSql(fresh, cols, additions->definitions));
  // Copied in slices of rows, so that the share done can be shown.
  {
    constexpr int64_t kSlice = 50000;
    int64_t total = 0;
    {
      Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM ") + table);
      if (st.step()) total = st.integer(0);
    }
    Statement next = db.prepare(
        QStringLiteral("SELECT rowid FROM %1 WHERE rowid>=? ORDER BY rowid LIMIT 1 OFFSET %2").arg(table).arg(kSlice));
    Statement slice = db.prepare(
        QStringLiteral("INSERT INTO %1(%2) SELECT %2 FROM %3 WHERE rowid>=? AND rowid<?").arg(fresh, list, table));
    Statement rest = db.prepare(QStringLiteral("INSERT INTO %1(%2) SELECT %2 FROM %3 WHERE rowid>=?").arg(fresh, list, table));
    int64_t from = std::numeric_limits<int64_t>::min();
    for (int64_t copied = 0;; copied += kSlice) {
      if (done) done(total > 0 ? double(copied) / double(total) : 0.0);
      next.reset();
      next.bind(1, from);
      if (!next.step()) {
        rest.bind(1, from);
        rest.run();
        break;
      }
      const int64_t end = next.integer(0);
      next.reset();
      slice.reset();
      slice.bind(1, from);
      slice.bind(2, end);
      slice.run();
      from = end;
    }
  }
  db.exec(QStringLiteral("DROP TABLE ") + table);
  {
    LegacyRename legacy(db);
    db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(fresh, table));
  }
  for (const QString& sql : dependents) db.exec(sql);
  for (const QString& v : views) db.prepare(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoted(v)));
  if (seq) {
    Statement del = db.prepare(QStringLiteral("DELETE FROM sqlite_sequence WHERE name=?"));
    del.bind(1, table);
    del.run();
    Statement ins = db.prepare(QStringLiteral("INSERT INTO sqlite_sequence(name, seq) VALUES(?, ?)"));
    ins.bind(1, table);
    ins.bind(2, *seq);
    ins.run();
  }
  t.commit();
  return true;
}

}  // namespace store
