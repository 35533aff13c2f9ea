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

// The new table's definitions and the columns its rows are copied through; or, when the table
// holds a definition the rebuild cannot keep, that definition.
struct Plan {
  QStringList definitions;
  QStringList copied;  // quoted names of the columns whose values are copied (not generated ones)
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

// "PRIMARY KEY(id)": the program's own key, said once more.
bool isKeyOfId(const QString& e, const std::vector<SqlToken>& toks) {
  if (toks.size() != 3 || !IsKeyword(e, toks[0], "PRIMARY") || toks[2].kind != SqlToken::Group) return false;
  const QString inner = e.mid(toks[2].begin + 1, toks[2].end - toks[2].begin - 2);
  const std::vector<SqlToken> in = TokensOf(inner);
  return !in.empty() && in.size() <= 2 && TokenName(inner, in[0]).compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 &&
         (in.size() == 1 || IsKeyword(inner, in[1], "ASC"));
}

QString storedSql(Database& db, const QString& table) {
  Statement st = db.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
  st.bind(1, table);
  return st.step() ? st.text(0) : QString();
}

Plan planOf(Database& db, const QString& table, const QStringList& cols) {
  Plan plan;
  const auto refuse = [&](const QString& what) {
    if (plan.notKept.isEmpty())
      plan.notKept = QStringLiteral("La tabla %1 tiene una definición que el programa no puede conservar al "
                                    "actualizarla:\r\n%2\r\n\r\nLa tabla queda como estaba.")
                         .arg(table, what.trimmed());
  };
  const std::optional<TableDefinition> def = SplitCreateTable(storedSql(db, table));
  if (!def) {
    refuse(storedSql(db, table));
    return plan;
  }
  if (!def->options.isEmpty()) refuse(def->options);  // WITHOUT ROWID or STRICT: not with our key and types
  QStringList generated;
  {
    Statement st = db.prepare(QStringLiteral("SELECT name FROM pragma_table_xinfo(?) WHERE hidden IN (2,3)"));
    st.bind(1, table);
    while (st.step()) generated << st.text(0);
  }
  struct Own {
    QString extra;  // what another program put on the column beyond type and collation
    bool generated = false;
  };
  std::vector<Own> own(size_t(cols.size()));
  QStringList others, constraints, copiedOthers;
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
    const qsizetype at = cols.indexOf(name, Qt::CaseInsensitive);
    if (at < 0) {
      if (hasPrimaryKey(e, toks)) refuse(e);
      others << e;
      if (!generated.contains(name, Qt::CaseInsensitive)) copiedOthers << quoted(name);
      continue;
    }
    if (at == 0) {  // id: the program's own key
      if (hasKeywords(e, toks, {"CHECK", "DEFAULT", "REFERENCES", "GENERATED", "AS", "UNIQUE"})) refuse(e);
      continue;
    }
    // A column of the program: its type and collation are the program's, whatever else another
    // program put on it stays, word for word.
    size_t k = 1;
    while (k < toks.size() && toks[k].kind == SqlToken::Word && !isConstraintWord(e, toks[k])) ++k;
    if (k > 1 && k < toks.size() && toks[k].kind == SqlToken::Group) ++k;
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
    if (hasPrimaryKey(e, toks) || hasKeywords(e, toks, {"GENERATED", "AS"})) refuse(e);
    own[size_t(at)] = {rest, generated.contains(name, Qt::CaseInsensitive)};
  }
  const QStringList present = db.columns(table);
  for (qsizetype i = 0; i < cols.size(); ++i) {
    const Own& o = own[size_t(i)];
    plan.definitions << OwnColumnSql(cols[i]) + (o.extra.isEmpty() ? QString() : QLatin1Char(' ') + o.extra);
    if (present.contains(cols[i], Qt::CaseInsensitive) && !o.generated)
      plan.copied << QLatin1Char('[') + cols[i] + QLatin1Char(']');
  }
  plan.definitions << others << constraints;
  plan.copied << copiedOthers;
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

}  // namespace

QString RebuildWithoutCase(Database& db, const QString& table, const QStringList& cols,
                           const std::function<void(double)>& done) {
  const Plan plan = planOf(db, table, cols);
  if (!plan.notKept.isEmpty()) return plan.notKept;
  const QString list = plan.copied.join(QLatin1Char(','));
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
  db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(fresh, plan.definitions.join(QStringLiteral(", "))));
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
  return QString();
}

}  // namespace store
