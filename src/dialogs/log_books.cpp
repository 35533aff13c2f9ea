#include "dialogs/log_books.h"

#include "store/database.h"

namespace dialogs {
namespace {
// The rows of a log book; the book without a name also holds the rows whose name is null.
const QString kNameMatches =
    QStringLiteral("([Nombre Log] = ? OR (? = '' AND [Nombre Log] IS NULL))");
}  // namespace

std::vector<LogBookInfo> ListLogBooks() {
  auto st = store::Db().prepare(QStringLiteral(
      "SELECT [Nombre Log], SUM(CASE WHEN Modo <> '' THEN 1 ELSE 0 END) FROM Tabla1 "
      "GROUP BY [Nombre Log] ORDER BY [Nombre Log] ASC"));
  std::vector<LogBookInfo> books;
  while (st.step()) {
    LogBookInfo b{st.text(0), st.integer(1)};
    // A null name and an empty name are the same log book, listed first.
    if (b.name.isEmpty() && !books.empty() && books.front().name.isEmpty()) {
      books.front().qsoCount += b.qsoCount;
      continue;
    }
    books.push_back(b);
  }
  return books;
}

QStringList LogBookNames() {
  // One index step per log book instead of a pass over every row.
  auto st = store::Db().prepare(QStringLiteral(
      "WITH RECURSIVE n(name) AS (SELECT MIN([Nombre Log]) FROM Tabla1 UNION ALL "
      "SELECT (SELECT MIN([Nombre Log]) FROM Tabla1 WHERE [Nombre Log] > n.name) FROM n WHERE n.name IS NOT NULL) "
      "SELECT name FROM n WHERE name IS NOT NULL"));
  QStringList names;
  while (st.step()) names << st.text(0);
  auto nulls = store::Db().prepare(QStringLiteral("SELECT 1 FROM Tabla1 WHERE [Nombre Log] IS NULL LIMIT 1"));
  if (nulls.step() && (names.isEmpty() || !names.first().isEmpty())) names.prepend(QString());
  return names;
}

bool LogBookNameTaken(const QString& name) {
  const QString wanted = name.toUpper();
  for (const QString& n : LogBookNames())
    if (n.toUpper() == wanted) return true;
  return false;
}

int64_t CountLogBookQsos(const QString& name) {
  auto st = store::Db().prepare(
      QStringLiteral("SELECT COUNT(*) FROM Tabla1 WHERE ") + kNameMatches + QStringLiteral(" AND Modo <> ''"));
  st.bind(1, name).bind(2, name);
  return st.step() ? st.integer(0) : 0;
}

int64_t DeleteLogBookRows(const QString& name) {
  auto& db = store::Db();
  store::Transaction tx(db);
  auto st = db.prepare(QStringLiteral("DELETE FROM Tabla1 WHERE ") + kNameMatches);
  st.bind(1, name).bind(2, name);
  st.run();
  const int64_t removed = db.changes();
  tx.commit();
  return removed;
}

QString LogBookPickerLine(const LogBookInfo& book) {
  return book.name + QStringLiteral(" (") + QString::number(book.qsoCount) + QStringLiteral(" QSOs)");
}

QString LogBookCaption(const QString& name, int64_t qsoCount) {
  return QStringLiteral("Log: ") + name + QStringLiteral(", con ") + QString::number(qsoCount) +
         QStringLiteral(" QSOs");
}

}  // namespace dialogs
