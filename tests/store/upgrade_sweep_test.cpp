// Old files as other tools leave them, generated: the three tables and their columns named in any
// letter case, four kinds of key (a plain integer key, one with AUTOINCREMENT, none, the row id
// named by a table constraint), so with or without sqlite_sequence, types spelled bare, quoted,
// bracketed, backticked, with sizes or not at all, and other programs' columns between ours, their
// indexes, triggers and views. Each file is opened by the real start-up check, a QSO is stored, and
// rows, ids, next ids, column order and every other definition are compared with the original.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <map>
#include <optional>

#include "common/test_env.h"
#include "store/count_table.h"
#include "store/database.h"
#include "store/log_pages.h"
#include "store/main_log_ops.h"
#include "store/schema.h"
#include "store/table_rebuild.h"

using namespace store;

namespace {

enum class Case { Program, Upper, Lower, Alternating };
enum class Key { Integer, Autoincrement, None, ByConstraint };
enum class Type { Bare, Quoted, Bracketed, Backticked, Sized, Missing, Mixed };
enum class Others { None, ColumnsBetween, Objects, Both };

constexpr Case kCases[] = {Case::Program, Case::Upper, Case::Lower, Case::Alternating};
constexpr Key kKeys[] = {Key::Integer, Key::Autoincrement, Key::None, Key::ByConstraint};
constexpr Type kTypes[] = {Type::Bare, Type::Quoted, Type::Bracketed, Type::Backticked, Type::Sized, Type::Missing, Type::Mixed};
constexpr Others kOthers[] = {Others::None, Others::ColumnsBetween, Others::Objects, Others::Both};

QString inCase(const QString& name, Case c) {
  switch (c) {
    case Case::Program: return name;
    case Case::Upper: return name.toUpper();
    case Case::Lower: return name.toLower();
    case Case::Alternating: {
      QString out = name;
      for (qsizetype i = 0; i < out.size(); ++i) out[i] = i % 2 ? out[i].toLower() : out[i].toUpper();
      return out;
    }
  }
  return name;
}

// A name quoted one of four ways (bare only when it is one word).
QString quotedName(const QString& name, int way) {
  switch (way % 4) {
    case 0: return name.contains(' ') ? "[" + name + "]" : name;
    case 1: return "[" + name + "]";
    case 2: return "\"" + name + "\"";
    default: return "`" + name + "`";
  }
}

QString typeText(Type t, int column, bool integer) {
  const QString base = integer ? "INTEGER" : "TEXT";
  switch (t == Type::Mixed ? Type(column % 6) : t) {
    case Type::Bare: return base;
    case Type::Quoted: return "\"" + base + "\"";
    case Type::Bracketed: return "[" + base + "]";
    case Type::Backticked: return "`" + base + "`";
    case Type::Sized:
      if (integer) return "INTEGER(10)";
      return column % 2 ? "NATIONAL CHARACTER VARYING ( 40 )" : "VARCHAR(50)";
    default: return QString();
  }
}

struct TableSpec {
  QString name;             // as the file spells it
  QStringList columns;      // names as the file spells them, in its order
  QString create;
  Key key;
  QString idName;
  bool otherObjects = false;
};

// One table of the file: the program's columns (the 18, 16 or 19 of an older file, or all), named
// and typed as the case asks, with another program's columns between them.
TableSpec tableSpec(int tableNo, Case tableCase, Case columnCase, Key key, Type type, Others others, bool older) {
  const QStringList& program = tableNo == 1 ? Tabla1Columns() : tableNo == 2 ? Tabla2Columns() : Tabla3Columns();
  const QStringList own = older ? program.mid(0, program.size() - 5) : program;
  TableSpec t;
  t.name = inCase(QStringLiteral("Tabla%1").arg(tableNo), tableCase);
  t.key = key;
  t.otherObjects = others == Others::Objects || others == Others::Both;
  const bool between = others == Others::ColumnsBetween || others == Others::Both;
  QStringList defs;
  for (qsizetype i = 0; i < own.size(); ++i) {
    const QString name = inCase(own[i], columnCase);
    const QString spelled = quotedName(name, int(i) + tableNo);
    if (i == 0) {
      t.idName = name;
      const QString integer = key == Key::Autoincrement && (type == Type::Sized || type == Type::Missing)
                                  ? QStringLiteral("INTEGER")
                                  : typeText(type, 0, true);
      switch (key) {
        case Key::Integer: defs << spelled + " " + integer + " PRIMARY KEY"; break;
        case Key::Autoincrement: defs << spelled + " " + integer + " PRIMARY KEY AUTOINCREMENT"; break;
        case Key::None:
        case Key::ByConstraint: defs << (spelled + " " + integer).trimmed(); break;
      }
    } else {
      defs << (spelled + " " + typeText(type, int(i), false)).trimmed();
    }
    t.columns << name;
    if (between && own[i] == "Banda") {
      defs << "[Extra Uno] TEXT DEFAULT 'x'";
      t.columns << "Extra Uno";
    }
    if (between && own[i] == "Obs") {
      defs << "\"Clave Ext\" INTEGER NOT NULL DEFAULT 0";
      t.columns << "Clave Ext";
    }
  }
  if (between) {
    defs << "otro REAL";
    t.columns << "otro";
  }
  if (key == Key::ByConstraint) defs << "CONSTRAINT clave PRIMARY KEY (" + quotedName(inCase("id", Case::Upper), tableNo + 1) + " ASC)";
  t.create = "CREATE TABLE " + t.name + " (" + defs.join(", ") + ")";
  return t;
}

QString valueOf(Database& db, const QString& sql) {
  Statement st = db.prepare(sql);
  return st.step() ? st.text(0) : QStringLiteral("<none>");
}

// Every row by id, every value by its column's name in small letters ("<null>" for none).
using Rows = std::map<int64_t, QHash<QString, QString>>;
Rows rowsOf(Database& db, const TableSpec& t) {
  Rows out;
  Statement st = db.prepare("SELECT * FROM " + t.name);
  while (st.step()) {
    QHash<QString, QString> row;
    int64_t id = 0;
    for (int c = 0; c < st.columnCount(); ++c) {
      row.insert(st.columnName(c).toLower(), st.isNull(c) ? QStringLiteral("<null>") : st.text(c));
      if (st.columnName(c).compare("id", Qt::CaseInsensitive) == 0) id = st.integer(c);
    }
    out[id] = row;
  }
  return out;
}

std::optional<int64_t> sequence(Database& db, const QString& table) {
  if (valueOf(db, "SELECT count(*) FROM sqlite_master WHERE name='sqlite_sequence'") == "0") return std::nullopt;
  Statement st = db.prepare("SELECT seq FROM sqlite_sequence WHERE name=?");
  st.bind(1, table);
  if (st.step()) return st.integer(0);
  return std::nullopt;
}

class UpgradeSweepTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseDb(); }
  testenv::TempProgramFolder folder_;
  testenv::ScriptedDialogs dialogs_;
};

QsoRecord newQso() {
  QsoRecord q;
  q.station = "K1NEW";
  q.band = "40m";
  q.mode = "CW";
  q.date = "03/03/2024";
  q.time = "12:00:00";
  q.myCall = "LU9ZZ";
  q.op = "LU9ZZ";
  q.frequency = "7.025";
  return q;
}

TEST_F(UpgradeSweepTest, EveryGeneratedOldFileIsUpgradedAtItsFirstStartKeepingEverything) {
  int files = 0, withoutSequence = 0;
  for (int ci = 0; ci < 4; ++ci)
    for (int ki = 0; ki < 4; ++ki)
      for (const Type type : kTypes)
        for (const Others others : kOthers) {
          const bool older = (ci + ki + int(others)) % 2 == 1;
          SCOPED_TRACE(QStringLiteral("case %1, keys from %2, type %3, others %4, older %5")
                           .arg(ci).arg(ki).arg(int(type)).arg(int(others)).arg(older).toStdString());
          ++files;
          CloseDb();
          QFile::remove(DatabasePath());
          std::vector<TableSpec> tables;
          for (int n = 1; n <= 3; ++n)
            tables.push_back(tableSpec(n, kCases[(ci + n) % 4], kCases[ci], kKeys[(ki + n) % 4], type, others, older));

          // The file as the other tool leaves it: rows with ids apart, the last one deleted.
          std::vector<Rows> before;
          std::vector<std::optional<int64_t>> seqBefore;
          std::vector<int64_t> maxIdBefore;
          QStringList objectsBefore;
          {
            Database db(DatabasePath(), true);
            db.exec("PRAGMA synchronous=OFF");
            for (const TableSpec& t : tables) {
              db.exec(t.create);
              for (int k = 0; k < 6; ++k) {
                QStringList names, values;
                for (const QString& c : t.columns) {
                  names << "\"" + c + "\"";
                  const QString lower = c.toLower();
                  if (lower == "id") values << QString::number(t.key == Key::None ? 10 * (k + 1) : 3 * k + 1);
                  else if (lower == "modo") values << (k % 2 ? "'CW'" : "'ssb'");
                  else if (lower == "nombre log") values << (k % 3 ? "'Log A'" : "'LOG A'");
                  else if (lower == "fecha") values << QStringLiteral("'%1/02/2024'").arg(k + 1, 2, 10, QChar('0'));
                  else if (lower == "clave ext" || lower == "otro") values << QString::number(k * 7);
                  else if (lower == "obs" && k == 2) values << "NULL";
                  else values << QStringLiteral("'%1 %2'").arg(c).arg(k);
                }
                db.exec("INSERT INTO " + t.name + "(" + names.join(',') + ") VALUES(" + values.join(',') + ")");
              }
              db.exec("DELETE FROM " + t.name + " WHERE rowid=(SELECT max(rowid) FROM " + t.name + ")");
            }
            if (tables[0].otherObjects) {
              const TableSpec& t = tables[0];
              db.exec("CREATE TABLE Registro(qso)");
              db.exec("CREATE INDEX ix_otro ON " + t.name + "(lower(\"" +
                      t.columns.filter("estacion", Qt::CaseInsensitive)[0] + "\"))");
              db.exec("CREATE TRIGGER tr_registro AFTER INSERT ON " + t.name + " BEGIN INSERT INTO Registro VALUES (NEW." +
                      t.idName + "); END");
              db.exec("CREATE VIEW v_otro AS SELECT " + t.idName + " AS n FROM " + t.name + " WHERE modo='CW'");
              db.exec("CREATE INDEX ix_otro2 ON " + tables[1].name + "(\"" + tables[1].columns[2] + "\")");
              for (const char* o : {"ix_otro", "tr_registro", "v_otro", "ix_otro2"})
                objectsBefore << valueOf(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name='%1'").arg(o));
            }
            for (const TableSpec& t : tables) {
              before.push_back(rowsOf(db, t));
              seqBefore.push_back(sequence(db, t.name));
              maxIdBefore.push_back(valueOf(db, "SELECT max(" + t.idName + ") FROM " + t.name).toLongLong());
            }
            if (valueOf(db, "SELECT count(*) FROM sqlite_master WHERE name='sqlite_sequence'") == "0") ++withoutSequence;
          }

          // The start, then a QSO stored as the program stores it, and a row in each other table.
          dialogs_.messages.clear();
          ForgetQsoCounts();
          Db().exec("PRAGMA synchronous=OFF");
          EnsureSchemaUpToDate();
          EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messageTexts().join(" | ").toStdString();
          Database& db = Db();
          int64_t newIds[3];
          try {
            newIds[0] = AddQsoToMainLog("Log A", newQso());
            ReportQsoCountChange("Log A", 1);
            for (int n = 1; n < 3; ++n) {
              db.exec(QStringLiteral("INSERT INTO Tabla%1([Modo],[Estacion]) VALUES('CW','K2NEW')").arg(n + 1));
              newIds[n] = db.lastInsertId();
            }
          } catch (const DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
            continue;
          }
          EXPECT_EQ(valueOf(db, "PRAGMA integrity_check"), "ok");
          for (size_t n = 0; n < tables.size(); ++n) {
            const TableSpec& t = tables[n];
            SCOPED_TRACE(t.create.toStdString());
            const QStringList& program = n == 0 ? Tabla1Columns() : n == 1 ? Tabla2Columns() : Tabla3Columns();
            EXPECT_TRUE(ComparesWithoutCase(db, t.name, program));
            // The file's columns as it spells them, in its order; the later ones after them.
            QStringList expected = t.columns;
            for (const QString& c : program)
              if (!expected.contains(c, Qt::CaseInsensitive)) expected << c;
            EXPECT_EQ(db.columns(t.name), expected);
            EXPECT_EQ(valueOf(db, QStringLiteral("SELECT name FROM sqlite_master WHERE name='%1' COLLATE NOCASE").arg(t.name)),
                      t.name);
            // Every row and id as it was (the later columns empty), and the next id past every id
            // the table ever gave.
            Rows after = rowsOf(db, t);
            after.erase(newIds[n]);
            for (auto& [id, row] : after)
              for (const QString& c : program.mid(program.size() - 5))
                if (!t.columns.contains(c, Qt::CaseInsensitive)) EXPECT_EQ(row.take(c.toLower()), "<null>");
            EXPECT_EQ(after, before[n]);
            const int64_t highest = std::max(seqBefore[n].value_or(0), maxIdBefore[n]);
            EXPECT_EQ(newIds[n], highest + 1);
          }
          // Another program's INSERT ... VALUES by position still writes where it did.
          if (!older) {
            const TableSpec& t = tables[1];
            QStringList values;
            for (qsizetype i = 0; i < t.columns.size(); ++i) values << (i == 0 ? "NULL" : QStringLiteral("'v%1'").arg(i));
            db.exec("INSERT INTO " + t.name + " VALUES(" + values.join(',') + ")");
            const QString last = QString::number(db.lastInsertId());
            for (qsizetype i = 1; i < t.columns.size(); ++i)
              EXPECT_EQ(valueOf(db, "SELECT \"" + t.columns[i] + "\" FROM " + t.name + " WHERE rowid=" + last),
                        QStringLiteral("v%1").arg(i)) << t.columns[i].toStdString();
          }
          if (tables[0].otherObjects) {
            QStringList objectsAfter;
            for (const char* o : {"ix_otro", "tr_registro", "v_otro", "ix_otro2"})
              objectsAfter << valueOf(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name='%1'").arg(o));
            EXPECT_EQ(objectsAfter, objectsBefore);
            EXPECT_EQ(valueOf(db, QStringLiteral("SELECT count(*) FROM Registro WHERE qso=%1").arg(newIds[0])), "1");
            EXPECT_EQ(valueOf(db, "SELECT count(*) FROM v_otro"),
                      valueOf(db, "SELECT count(*) FROM Tabla1 WHERE [Modo]='CW'"));
          }
          // The program's own objects, and nothing left for the next start.
          EXPECT_TRUE(QsoCountTableIsRight(db));
          EXPECT_EQ(QsoCount("Log A"), valueOf(db, "SELECT count(*) FROM Tabla1 WHERE [Nombre Log]='log a' AND [Modo]<>''").toLongLong());
          const QString version = valueOf(db, "PRAGMA schema_version");
          EnsureSchemaUpToDate();
          EXPECT_EQ(valueOf(Db(), "PRAGMA schema_version"), version);
          EXPECT_TRUE(dialogs_.messages.empty());
        }
  EXPECT_EQ(files, 448);
  EXPECT_GT(withoutSequence, 100);
}

// Ids another tool left that cannot be a key (twice the same, a text): the start names the table
// and why in Spanish, once, and the file stays exactly as it was, also the columns it lacked.
TEST_F(UpgradeSweepTest, IdsThatCannotBeAKeyAreNamedAndTheFileStaysAsItWas) {
  struct Case {
    const char* name;
    const char* ids;
    const char* why;
  };
  for (const Case& c : {Case{"the same id twice", "(1),(2),('2'),(3)", "el id 2 está en más de una fila"},
                        Case{"an id that is no number", "(1),('dos'),(2.5)", "el id \"dos\" no es un número entero"}}) {
    SCOPED_TRACE(c.name);
    CloseDb();
    QFile::remove(DatabasePath());
    QString dump;
    {
      Database db(DatabasePath(), true);
      // The later columns are there: the start adds nothing before it tries the rebuild.
      db.exec("CREATE TABLE TABLA1 (id INTEGER, [Modo] TEXT, [Estacion] TEXT, [Nombre Log] TEXT, Perfil, SOTA, IOTA, "
              "POTA, MYSOTA)");
      db.exec(QStringLiteral("INSERT INTO TABLA1(id) VALUES %1").arg(QLatin1String(c.ids)));
      db.exec("UPDATE TABLA1 SET Modo='CW', Estacion='LU' || rowid || 'AA', [Nombre Log]='Log A'");
      dump = valueOf(db, "SELECT group_concat(sql, ';') FROM sqlite_master") + " | " +
             valueOf(db, "SELECT group_concat(id || '=' || Estacion) FROM TABLA1");
    }
    dialogs_.messages.clear();
    EnsureSchemaUpToDate();
    ASSERT_EQ(dialogs_.messages.size(), 1u) << dialogs_.messageTexts().join(" | ").toStdString();
    const QString text = dialogs_.messages[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("La tabla TABLA1 no se pudo actualizar: %1.").arg(QString::fromUtf8(c.why))))
        << text.toStdString();
    EXPECT_TRUE(text.contains("La tabla queda como estaba.")) << text.toStdString();
    CloseDb();
    Database db(DatabasePath());
    EXPECT_EQ((valueOf(db, "SELECT group_concat(sql, ';') FROM sqlite_master WHERE name NOT LIKE 'ix_%' AND name NOT LIKE "
                           "'%count%' AND name NOT IN ('Tabla2','Tabla3','sqlite_sequence')") +
               " | " + valueOf(db, "SELECT group_concat(id || '=' || Estacion) FROM TABLA1"))
                  .toStdString(),
              dump.toStdString());
  }
}

// A main log emptied by another program keeps its next id through the upgrade: the first QSO after
// it takes no id a deleted QSO had.
TEST_F(UpgradeSweepTest, AnEmptiedTableKeepsItsNextId) {
  {
    QFile f(QStringLiteral(TEST_FIXTURES_DIR "/store/old_schema.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Database db(DatabasePath(), true);
    db.exec(QString::fromUtf8(f.readAll()));
    db.exec("INSERT INTO Tabla1(id, Modo, [Nombre Log]) VALUES (7, 'CW', 'Log A'); DELETE FROM Tabla1");
  }
  EnsureSchemaUpToDate();
  EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messageTexts().join(" | ").toStdString();
  EXPECT_TRUE(ComparesWithoutCase(Db(), "Tabla1", Tabla1Columns()));
  EXPECT_EQ(AddQsoToMainLog("Log A", newQso()), 8);
}

}  // namespace
