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
  QStringList names;
  for (const auto& b : ListLogBooks()) names << b.name;
  return names;
}

bool LogBookNameTaken(const QString& name) {
  auto st = store::Db().prepare(QStringLiteral("SELECT DISTINCT [Nombre Log] FROM Tabla1"));
  const QString wanted = name.toUpper();
  while (st.step())
    if (st.text(0).toUpper() == wanted) return true;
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
