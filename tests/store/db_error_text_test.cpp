// A failure of the database is told in Spanish: what failed and in which file, never the
// engine's English message.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include <QFile>
#include <cerrno>
#include <iostream>

#include "common/damaged_database.h"
#include "common/small_disk.h"
#include "common/test_env.h"
#include "platform/program_folder.h"
#include "platform/system_error.h"
#include "store/database.h"
#include "store/db_error_text.h"
#include "store/schema.h"

// Readable texts in failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace store;

namespace {
// Only a name to be put into the texts; the table test creates no such file.
const QString kFile = QStringLiteral("/home/op/.local/share/tolvaran/base0.mdb");
}  // namespace

TEST(DbFailureText, EachFailureSaysWhatFailedAndWhere) {
  struct Case {
    int rc;
    const char* detail;
    // The system's errno. For SQLITE_IOERR and SQLITE_CANTOPEN a nonzero value adds its cause
    // after a colon, as EACCES adds "Permiso denegado"; with 0 the sentence ends at the file name.
    int errnum;
    const char* text;  // "%f" stands for the file
  };
  const Case cases[] = {
      {SQLITE_CORRUPT, "database disk image is malformed", 0, "El archivo %f no es una base de datos o está dañado."},
      {SQLITE_NOTADB, "file is not a database", 0, "El archivo %f no es una base de datos o está dañado."},
      {SQLITE_FULL, "database or disk is full", ENOSPC, "No queda espacio en el disco para la base de datos %f."},
      {SQLITE_IOERR, "disk I/O error", EIO,
       "No se pudo leer o escribir la base de datos %f: Error de lectura o escritura en el disco."},
      {SQLITE_IOERR, "disk I/O error", 0, "No se pudo leer o escribir la base de datos %f."},
      {SQLITE_CANTOPEN, "unable to open database file", EACCES, "No se pudo abrir la base de datos %f: Permiso denegado."},
      {SQLITE_CANTOPEN, "unable to open database file", 0, "No se pudo abrir la base de datos %f."},
      {SQLITE_READONLY, "attempt to write a readonly database", 0,
       "No se puede escribir en la base de datos %f: es de solo lectura."},
      {SQLITE_NOMEM, "out of memory", 0, "No hay memoria suficiente para usar la base de datos %f."},
      {SQLITE_LOCKED, "database table is locked", 0, "Una tabla de la base de datos %f está en uso."},
      {SQLITE_CONSTRAINT, "UNIQUE constraint failed: Tabla1.id", 0, "Un dato no cumple una regla de la base de datos %f."},
      // A trigger's own refusal keeps its author's words.
      {SQLITE_CONSTRAINT_TRIGGER, "disco lleno", 0, "Un dato no cumple una regla de la base de datos %f: disco lleno"},
      {SQLITE_TOOBIG, "string or blob too big", 0, "Un dato es demasiado grande para la base de datos %f."},
      {SQLITE_INTERRUPT, "interrupted", 0, "Se interrumpió una operación en la base de datos %f."},
      {SQLITE_ERROR, "no such table: main.LogBookQsoCounts", 0, "Falta la tabla LogBookQsoCounts en la base de datos %f."},
      {SQLITE_ERROR, "no such column: Perfil", 0, "Falta la columna Perfil en la base de datos %f."},
      {SQLITE_ERROR, "near \"(\": syntax error", 0, "Una orden a la base de datos %f no se pudo cumplir."},
      {SQLITE_MISMATCH, "datatype mismatch", 0, "Falló la base de datos %f (código 20)."},
      {SQLITE_IOERR_SHORT_READ, "disk I/O error", EIO,
       "No se pudo leer o escribir la base de datos %f: Error de lectura o escritura en el disco."},
  };
  for (const Case& c : cases) {
    const QString expected = QString::fromUtf8(c.text).replace(QStringLiteral("%f"), kFile);
    EXPECT_EQ(DbFailureText(c.rc, kFile, QString::fromUtf8(c.detail), c.errnum), expected) << c.detail;
  }
  // Every result code the engine has, primary and extended: Spanish, and the file named.
  for (int rc = 1; rc < (1 << 12); ++rc) {
    // The low byte of an extended code is its primary code: SQLITE_IOERR_SHORT_READ is 522, and
    // 522 & 0xff gives 10, SQLITE_IOERR. Low byte 0 belongs to SQLITE_OK, and above SQLITE_NOTADB
    // (26) come notices, warnings, SQLITE_ROW and SQLITE_DONE, which are not failures.
    if ((rc & 0xff) == 0 || (rc & 0xff) > SQLITE_NOTADB) continue;
    if (rc == SQLITE_CONSTRAINT_TRIGGER) continue;  // its text is the trigger's, above
    // The detail is the engine's own English text for the code, so the check for Spanish would
    // meet it if it were passed through.
    const QString text = DbFailureText(rc, kFile, QString::fromUtf8(sqlite3_errstr(rc)), EIO);
    EXPECT_TRUE(testenv::IsSpanishDbText(text)) << rc << " " << text.toStdString();
    EXPECT_TRUE(text.contains(kFile)) << rc;
  }
}

// Real files: a database whose pages are damaged on the disk, a disk that fills up under a write,
// and one that becomes read-only. Each is told in Spanish, naming the file.
class DbFailureOnDisk : public ::testing::Test {
 protected:
  // TearDown runs before the fixture's members are destroyed, so the connection is closed before
  // folder_ goes.
  void TearDown() override { CloseDb(); }
  // The text of the DbError that storing a QSO gives now.
  static QString StoreFailure() {
    try {
      Transaction t(Db());
      // 500 rows with 200 characters each in Obs make 100000 characters in one transaction, so the
      // store needs many new pages and cannot fit into leftover room in existing ones.
      for (int i = 0; i < 500; ++i) {
        Statement st = Db().prepare(QStringLiteral(
            "INSERT INTO Tabla1([Modo],[Estacion],[Fecha],[Hora],[Obs],[Nombre Log]) VALUES ('CW',?,'01/02/2024','10:00',?,'A')"));
        st.bind(1, QStringLiteral("LU%1AA").arg(i));
        st.bind(2, QString(200, QLatin1Char('x')));
        st.run();
      }
      // The commit stays inside the try because SQLite may meet the full or failing disk only when
      // it writes the changed pages out.
      t.commit();
    } catch (const DbError& e) {
      return e.message();
    }
    // Empty means that the rows were stored; the damage test relies on this to know its file was
    // good at first.
    return {};
  }

  testenv::TempProgramFolder folder_;
  testenv::ScriptedDialogs dialogs_;
};

TEST_F(DbFailureOnDisk, DamagedPagesAreToldAsADamagedFile) {
  EnsureSchemaUpToDate();
  ASSERT_EQ(StoreFailure(), QString());
  // The rows just stored give the file pages to damage. The connection must close first, or the
  // later read could be answered from its page cache and never meet the damage.
  CloseDb();
  ASSERT_GT(testenv::DamageDatabasePages(DatabasePath()), 5);
  QString told;
  try {
    // The prepare is inside the try as well: SQLite reads the schema there, so damage may show
    // before the first step.
    Statement st = Db().prepare(QStringLiteral("SELECT [Obs] FROM Tabla1 ORDER BY [id]"));
    while (st.step()) {
    }
  } catch (const DbError& e) {
    told = e.message();
  }
  EXPECT_EQ(told, "El archivo " + DatabasePath() + QString::fromUtf8(" no es una base de datos o está dañado."));
}

TEST_F(DbFailureOnDisk, AFullAndAReadOnlyDiskAreToldInSpanish) {
  testenv::SmallDisk disk(256);
  // Mounting usually needs root rights, so an ordinary run skips this test instead of failing it.
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  // The folder must change before the schema is made, so that the database is created on the small
  // disk. The ASSERT on the path confirms it; otherwise filling that disk would prove nothing.
  platform::SetProgramFolder(disk.path());
  EnsureSchemaUpToDate();
  const QString path = DatabasePath();
  ASSERT_TRUE(path.startsWith(disk.path()));
  // The disk is filled only after the schema exists, so it is the store that runs out of room, not
  // the creation of the tables.
  disk.fill(QStringLiteral("relleno"));
  const QString full = StoreFailure();
  // A full disk can reach SQLite as SQLITE_FULL or as an I/O error, so both texts pass; the second
  // is compared by its start because a cause may follow the path.
  EXPECT_TRUE(full == QString::fromUtf8("No queda espacio en el disco para la base de datos ") + path + "." ||
              full.startsWith(QString::fromUtf8("No se pudo leer o escribir la base de datos ") + path))
      << full.toStdString();
  EXPECT_TRUE(testenv::IsSpanishDbText(full)) << full.toStdString();
  // The connection must be closed before the remount: Linux refuses to make a file system
  // read-only while a file on it is open for writing.
  QFile::remove(disk.file(QStringLiteral("relleno")));
  CloseDb();

  ASSERT_EQ(::mount(nullptr, QFile::encodeName(disk.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  const QString readOnly = StoreFailure();
  ::mount(nullptr, QFile::encodeName(disk.path()).constData(), nullptr, MS_REMOUNT, nullptr);
  // The exact sentence is left open, as a read-only disk may be noticed on opening the file or on
  // the first write.
  EXPECT_TRUE(readOnly.contains(path)) << readOnly.toStdString();
  EXPECT_TRUE(testenv::IsSpanishDbText(readOnly)) << readOnly.toStdString();
  EXPECT_FALSE(readOnly.isEmpty());
}
