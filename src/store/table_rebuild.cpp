#include "store/table_rebuild.h"

#include <sqlite3.h>

#include <limits>
#include <optional>

#include "store/schema.h"
#include "store/table_definition.h"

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

// The new table's definitions and how its rows are copied; or, when the table holds a definition
// the rebuild cannot keep, that definition.
struct Plan {
  QStringList definitions;  // in the order of the file's table: another program's INSERT ... VALUES keeps working
  QStringList targets;      // quoted names of the new table's columns that receive values (not generated ones)
  QStringList sources;      // what each of them receives from the old table
  QString notKept;
};

bool isConstraintWord(const QString& e, const SqlToken& t) {
  for (const char* k : {"CONSTRAINT", "PRIMARY", "NOT", "NULL", "UNIQUE", "CHECK", "DEFAULT", "COLLATE", "REFERENCES",
                        "GENERATED", "AS"})
    if (IsKeyword(e, t, k)) return true;
  return false;
}

bool hasKeywords(const QString& e, const std::vector<SqlToken>& toks, std::initializer_list<const char*> words) {
  for (const SqlToken& t : toks)
    for (const char* w : words)
      if (IsKeyword(e, t, w)) return true;
  return false;
}

bool hasPrimaryKey(const QString& e, const std::vector<SqlToken>& toks) {
  for (size_t i = 0; i + 1 < toks.size(); ++i)
    if (IsKeyword(e, toks[i], "PRIMARY") && IsKeyword(e, toks[i + 1], "KEY")) return true;
  return false;
}

// "PRIMARY KEY(id)", also named ("CONSTRAINT pk PRIMARY KEY ([ID] ASC)"): the program's own key,
// said once more.
bool isKeyOfId(const QString& e, const std::vector<SqlToken>& toks) {
  size_t k = 0;
  if (toks.size() >= 2 && IsKeyword(e, toks[0], "CONSTRAINT")) k = 2;
  if (toks.size() != k + 3 || !IsKeyword(e, toks[k], "PRIMARY") || !IsKeyword(e, toks[k + 1], "KEY") ||
      toks[k + 2].kind != SqlToken::Group)
    return false;
  const SqlToken& group = toks[k + 2];
  const QString inner = e.mid(group.begin + 1, group.end - group.begin - 2);
  const std::vector<SqlToken> in = TokensOf(inner);
  return !in.empty() && in.size() <= 2 && TokenName(inner, in[0]).compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 &&
         (in.size() == 1 || IsKeyword(inner, in[1], "ASC"));
}

// The place of a name among the program's columns, whatever its letter case (SQLite's names
// ignore it); -1 for another program's column.
qsizetype ownColumnAt(const QStringList& cols, const QString& name) {
  for (qsizetype i = 0; i < cols.size(); ++i)
    if (cols[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Where a column definition's type name ends: its words (bare, quoted, bracketed, backticked or in
// single quotes; "VARCHAR", "UNSIGNED BIG INT", "\"TEXT\"") and a size in parentheses after them.
size_t afterTypeName(const QString& e, const std::vector<SqlToken>& toks) {
  size_t k = 1;
  while (k < toks.size() &&
         ((toks[k].kind == SqlToken::Word && !isConstraintWord(e, toks[k])) || toks[k].kind == SqlToken::Quoted ||
          toks[k].kind == SqlToken::String))
    ++k;
  if (k > 1 && k < toks.size() && toks[k].kind == SqlToken::Group) ++k;
  return k;
}

// What another program put on a column of the program beyond its type and collation, word for word.
QString constraintsAfterType(const QString& e, const std::vector<SqlToken>& toks) {
  const size_t k = afterTypeName(e, toks);
  QString rest;
  qsizetype from = k < toks.size() ? toks[k].begin : e.size();
  for (size_t i = k; i < toks.size(); ++i) {
    if (IsKeyword(e, toks[i], "COLLATE") && i + 1 < toks.size()) {
      rest += e.mid(from, toks[i].begin - from);
      from = toks[i + 1].end;
      ++i;
    }
  }
  rest += e.mid(from);
  rest = rest.trimmed();
  if (!rest.isEmpty() && e.endsWith(u'\n')) rest += u'\n';  // it ends in a line comment
  return rest;
}

struct StoredTable {
  QString name;  // as the file spells it ("TABLA1")
  QString sql;
};

StoredTable storedTable(Database& db, const QString& table) {
  Statement st =
      db.prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
  st.bind(1, table);
  if (!st.step()) return {table, QString()};
  return {st.text(0), st.text(1)};
}

Plan planOf(Database& db, const StoredTable& stored, const QStringList& cols) {
  Plan plan;
  const auto refuse = [&](const QString& what) {
    if (plan.notKept.isEmpty())
      plan.notKept = QStringLiteral("La tabla %1 tiene una definición que el programa no puede conservar al "
                                    "actualizarla:\r\n%2\r\n\r\nLa tabla queda como estaba.")
                         .arg(stored.name, what.trimmed());
  };
  const std::optional<TableDefinition> def = SplitCreateTable(stored.sql);
  if (!def) {
    refuse(stored.sql);
    return plan;
  }
  if (!def->options.isEmpty()) refuse(def->options);  // WITHOUT ROWID or STRICT: not with our key and types
  QStringList generated;
  {
    Statement st = db.prepare(QStringLiteral("SELECT name FROM pragma_table_xinfo(?) WHERE hidden IN (2,3)"));
    st.bind(1, stored.name);
    while (st.step()) generated << st.text(0);
  }
  std::vector<bool> present(size_t(cols.size()), false);
  QStringList columns, constraints;
  for (const QString& e : def->elements) {
    const std::vector<SqlToken> toks = TokensOf(e);
    if (toks.empty()) continue;
    if (hasKeywords(e, {toks[0]}, {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"})) {
      if (isKeyOfId(e, toks)) continue;
      if (hasPrimaryKey(e, toks)) refuse(e);
      constraints << e;
      continue;
    }
    const QString name = TokenName(e, toks[0]);
    const qsizetype at = ownColumnAt(cols, name);
    const bool isGenerated = generated.contains(name, Qt::CaseInsensitive);
    if (at < 0) {
      if (hasPrimaryKey(e, toks)) refuse(e);
      columns << e;
    } else if (at == 0) {  // id: the program's own key
      if (hasKeywords(e, toks, {"CHECK", "DEFAULT", "REFERENCES", "GENERATED", "AS", "UNIQUE"})) refuse(e);
      columns << e.mid(toks[0].begin, toks[0].end - toks[0].begin) + QLatin1Char(' ') + OwnColumnTypeSql(cols[0]);
    } else {
      // A column of the program, under the name as the file spells it: its type and collation are
      // the program's, whatever else another program put on it stays, word for word.
      if (hasPrimaryKey(e, toks) || hasKeywords(e, toks, {"GENERATED", "AS"})) refuse(e);
      const QString rest = constraintsAfterType(e, toks);
      columns << e.mid(toks[0].begin, toks[0].end - toks[0].begin) + QLatin1Char(' ') + OwnColumnTypeSql(cols[at]) +
                     (rest.isEmpty() ? QString() : QLatin1Char(' ') + rest);
    }
    if (at >= 0) present[size_t(at)] = true;
    if (!isGenerated) {
      plan.targets << quoted(name);
      plan.sources << quoted(name);
    }
  }
  // The program's columns the table lacks come after the others; a table without ids takes its
  // row numbers as ids.
  for (qsizetype i = 0; i < cols.size(); ++i) {
    if (present[size_t(i)]) continue;
    columns << OwnColumnSql(cols[i]);
    if (i == 0) {
      plan.targets << quoted(cols[0]);
      plan.sources << QStringLiteral("rowid");
    }
  }
  plan.definitions << columns << constraints;
  return plan;
}

// The statements of a table's indexes and triggers (dropped with the table), except the program's
// own indexes (by their exact names), which are made afresh after.
QStringList indexesAndTriggersOf(Database& db, const QString& table) {
  QStringList out;
  Statement st = db.prepare(QStringLiteral(
      "SELECT name, sql FROM sqlite_master WHERE type IN ('index','trigger') AND tbl_name=? COLLATE NOCASE "
      "AND sql IS NOT NULL ORDER BY type, rowid"));
  st.bind(1, table);
  while (st.step())
    if (!IsOwnIndexName(st.text(0))) out << st.text(1);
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

// The highest id the table ever gave: kept by SQLite for a table with AUTOINCREMENT; none for one
// without (nor when the file has no such table at all).
std::optional<int64_t> sequenceOf(Database& db, const QString& table) {
  Statement has = db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name='sqlite_sequence'"));
  if (!has.step()) return std::nullopt;
  Statement st = db.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=? COLLATE NOCASE"));
  st.bind(1, table);
  if (st.step()) return st.integer(0);
  return std::nullopt;
}

// Why the table's ids cannot be the key of the rebuilt table (an id twice, or one that is no whole
// number: a table without a key of its own allows both); empty when they can.
QString idsThatCannotBeAKey(Database& db, const StoredTable& stored, const QStringList& cols) {
  QString id;
  for (const QString& c : db.columns(stored.name))
    if (c.compare(cols[0], Qt::CaseInsensitive) == 0) id = quoted(c);
  if (id.isEmpty()) return QString();  // the row numbers become the ids
  const QString table = quoted(stored.name);
  {
    Statement st = db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL AND NOT (typeof(%1)='integer' OR "
                                             "(typeof(%1) IN ('text','real') AND CAST(%1 AS INTEGER)=%1)) LIMIT 1")
                                  .arg(id, table));
    if (st.step()) return QStringLiteral("el id \"%1\" no es un número entero").arg(st.text(0));
  }
  Statement st = db.prepare(
      QStringLiteral("SELECT CAST(%1 AS INTEGER) AS k FROM %2 WHERE %1 IS NOT NULL GROUP BY k HAVING count(*)>1 LIMIT 1")
          .arg(id, table));
  if (st.step()) return QStringLiteral("el id %1 está en más de una fila").arg(st.text(0));
  return QString();
}

void rebuild(Database& db, const StoredTable& stored, const Plan& plan, const std::function<void(double)>& done) {
  const QString table = quoted(stored.name);
  const QString targets = plan.targets.join(QLatin1Char(','));
  const QString sources = plan.sources.join(QLatin1Char(','));
  Transaction t(db);
  const QString fresh = quoted(freshName(db, stored.name));
  // The next id: the highest one ever given, or without a record of it the highest row there is
  // (the copy below records that one, as it stores every id).
  const std::optional<int64_t> seq = sequenceOf(db, stored.name);
  const QStringList views = readableViews(db);
  const QStringList dependents = indexesAndTriggersOf(db, stored.name);
  db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(fresh, plan.definitions.join(QStringLiteral(", "))));
  // Copied in slices of rows, so that the share done can be shown; indexes are made after.
  {
    constexpr int64_t kSlice = 50000;
    int64_t total = 0;
    {
      Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM ") + table);
      if (st.step()) total = st.integer(0);
    }
    Statement next = db.prepare(
        QStringLiteral("SELECT rowid FROM %1 WHERE rowid>=? ORDER BY rowid LIMIT 1 OFFSET %2").arg(table).arg(kSlice));
    Statement slice = db.prepare(QStringLiteral("INSERT INTO %1(%2) SELECT %3 FROM %4 WHERE rowid>=? AND rowid<? ORDER BY rowid")
                                     .arg(fresh, targets, sources, table));
    Statement rest = db.prepare(
        QStringLiteral("INSERT INTO %1(%2) SELECT %3 FROM %4 WHERE rowid>=? ORDER BY rowid").arg(fresh, targets, sources, table));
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
    Statement set = db.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq=? WHERE name=?"));
    set.bind(1, *seq);
    set.bind(2, stored.name);
    set.run();
    if (db.changes() == 0) {
      Statement ins = db.prepare(QStringLiteral("INSERT INTO sqlite_sequence(name, seq) VALUES(?, ?)"));
      ins.bind(1, stored.name);
      ins.bind(2, *seq);
      ins.run();
    }
  }
  t.commit();
}

}  // namespace

QString RebuildWithoutCase(Database& db, const QString& table, const QStringList& cols,
                           const std::function<void(double)>& done) {
  const StoredTable stored = storedTable(db, table);
  const Plan plan = planOf(db, stored, cols);
  if (!plan.notKept.isEmpty()) return plan.notKept;
  try {
    if (const QString why = idsThatCannotBeAKey(db, stored, cols); !why.isEmpty())
      return QStringLiteral("La tabla %1 no se pudo actualizar: %2.\r\n\r\nLa tabla queda como estaba.").arg(stored.name, why);
    rebuild(db, stored, plan, done);
  } catch (const DbError& e) {
    // Rolled back: the table is as it was. Said with the table's name, as SQLite's words alone
    // ("error de sintaxis") name nothing.
    if (e.number() == kErrBusy || e.number() == kErrReadOnly) throw;
    throw DbError(e.number(), QStringLiteral("La tabla %1 no se pudo actualizar:\r\n%2\r\n\r\nLa tabla queda como estaba.")
                                  .arg(stored.name, e.message()));
  }
  return QString();
}

}  // namespace store
