// The log list: page loader, page commands and sorting.
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "dialogs/qso_editor.h"
#include "main_window/main_window.h"
#include "store/log_pages.h"
#include "store/qso_counts.h"
#include "main_window/page_rules.h"
#include "main_window/state.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/cell_order.h"
#include "main_window/log_columns.h"

namespace main_window {
namespace {

void applyButtons(Form1& f, const PageButtons& b) {
  f.anterior->setEnabled(b.first);
  f.menos->setEnabled(b.previous);
  f.mas->setEnabled(b.next);
  f.ultima->setEnabled(b.last);
}

// A row of the page: a header click orders Fecha by the day and Frec by the number, as the
// search list does; other columns as text.
class LogRowItem : public QTreeWidgetItem {
 public:
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    if (column != kLogColumnFecha && column != kLogColumnFrec) return QTreeWidgetItem::operator<(other);
    const store::CellOrder order = column == kLogColumnFecha ? store::CellOrder::Day : store::CellOrder::Number;
    return store::CompareSortKeys(store::SortKeyOf(order, text(column)), store::SortKeyOf(order, other.text(column))) < 0;
  }
};

void fillList(QTreeWidget* list, const std::vector<store::LogPageRow>& rows) {
  static const QBrush green(QColor(0, 64, 0));
  QList<QTreeWidgetItem*> items;
  items.reserve(qsizetype(rows.size()));
  for (const store::LogPageRow& r : rows) {
    auto* item = new LogRowItem;
    for (int c = 0; c < store::kLogColumns; ++c) {
      item->setText(c, r[size_t(c)]);
      if (c >= 1 && c != 17) item->setForeground(c, green);
    }
    items << item;
  }
  list->addTopLevelItems(items);
}

struct LoaderGuard {
  bool busy = false;
  std::optional<int64_t> pending;
};
LoaderGuard& loader() {
  static LoaderGuard g;
  return g;
}

// Idle turns find the remembered rows of the book toward its middle, a slice at a time, so that
// the first "Ir" to a far page is as quick as the others. The turns belong to the window: a timer
// of its own, so none is left pending (and none thought pending) when the window goes.
void findPageEdgesWhenIdle(Form1& f) {
  const QString name = QStringLiteral("pageEdgesWhenIdle");
  auto* turn = f.findChild<QTimer*>(name, Qt::FindDirectChildrenOnly);
  if (!turn) {
    turn = new QTimer(&f);
    turn->setObjectName(name);
    turn->setSingleShot(true);
    turn->setInterval(0);
    QObject::connect(turn, &QTimer::timeout, &f, [turn] {
      const State& s = MainState();
      bool done = true;
      try {
        done = store::FindLogPageEdges(s.CurrentLogName, s.LogQsoCount, store::kIdleEdgeRows);
      } catch (const store::DbError&) {
      }
      if (!done) turn->start();
    });
  }
  if (!turn->isActive()) turn->start();
}

// A count that could not be compared with the rows at once is compared on a thread of its own;
// the window looks now and then whether it ended, and reads the page again when the count it
// showed was not the book's rows.
void followCountCheck(Form1& f) {
  const QString name = QStringLiteral("countCheckWhenIdle");
  auto* turn = f.findChild<QTimer*>(name, Qt::FindDirectChildrenOnly);
  if (!turn) {
    turn = new QTimer(&f);
    turn->setObjectName(name);
    turn->setSingleShot(true);
    turn->setInterval(20);
    QObject::connect(turn, &QTimer::timeout, &f, [turn] {
      bool changed = false;
      // Other books' comparisons may still run or wait their turn after this one's answer.
      if (!store::QsoCountCheckDone(&changed)) turn->start();
      // At most one such reading a second: a program writing past the triggers all the time does
      // not keep the window reading.
      static QElapsedTimer lastRead;
      const qint64 wait = lastRead.isValid() ? std::max<qint64>(0, 1000 - lastRead.elapsed()) : 0;
      // One reading asked for covers the answers that come before it.
      const char* asked = "readAsked";
      if (changed && !turn->property(asked).toBool()) {
        turn->setProperty(asked, true);
        QTimer::singleShot(int(wait), turn, [turn, asked] {
          turn->setProperty(asked, false);
          const State& s = MainState();
          if (!s.LogLoaded) return;
          lastRead.start();
          LoadLogPage(s.CurrentLogName, s.LogPageFirstRow);
        });
      }
    });
  }
  if (!turn->isActive() && store::QsoCountCheckPending()) turn->start();
}

}  // namespace

void LoadLogPage(const QString& /*logName*/, int64_t firstRow) {
  LoaderGuard& g = loader();
  if (g.busy) {
    // A load asked for while one runs is done right after it, never mixed into it.
    g.pending = firstRow;
    return;
  }
  g.busy = true;
  Form1& f = MainForm();
  State& s = MainState();
  for (;;) {
    // The page shown stays whole until the next one has been read: a log that cannot be read
    // keeps the list, its page number and buttons as they were.
    const QList<QTreeWidgetItem*> shown = f.ListView2->invisibleRootItem()->takeChildren();
    const int64_t shownFirstRow = s.LogPageFirstRow, shownPage = s.LogPageNumber, shownPages = s.LogPageCount;
    const QString shownPageText = f.txt_pagina->text(), shownTotalText = f.txt_total->text();
    f.ListView2->hide();
    f.Label9->setText(QStringLiteral("Cargando log ..."));
    f.Label9->show();
    f.ProgressBar1->show();
    bool upgraded = false;
    QString failure;
    for (;;) {
      try {
        const QString name = s.CurrentLogName;
        const int64_t n = store::QsoCount(name);
        s.LogPageCount = PageCountFor(n);
        // A page emptied meanwhile (its last QSOs deleted here or by another program) gives the
        // last page there is, never an empty list.
        if (n > 0 && firstRow > n) {
          firstRow = LastPageFirstRow(n);
          s.LogPageNumber = s.LogPageCount;
        }
        if (firstRow == 1) s.LogPageNumber = 1;
        s.LogPageFirstRow = firstRow;
        f.txt_pagina->setText(QString::number(s.LogPageNumber));
        f.txt_total->setText(s.LogPageCount == 0 ? QStringLiteral("1") : QString::number(s.LogPageCount));
        if (n > kPageSize && s.LogPageCount > 1)
          applyButtons(f, PageButtonsFor(s.LogPageNumber, s.LogPageCount));
        else if (n <= kPageSize)
          applyButtons(f, PageButtons{});
        const std::vector<store::LogPageRow> rows = store::ReadLogPage(name, firstRow, n);
        f.ListView2->clear();
        fillList(f.ListView2, rows);
        if (f.sorted_) f.ListView2->sortItems(f.sortKey_, f.sortOrder_);
        s.LogQsoCount = n;
        s.LogLoaded = true;
        f.Label6->setText(QStringLiteral("Log: ") + name + QStringLiteral(", con ") + QString::number(n) +
                          QStringLiteral(" QSOs"));
      } catch (const store::DbError& e) {
        if (e.number() == store::kErrMissingColumn && !upgraded) {
          upgraded = true;
          store::UpgradeSchema();
          store::ForgetQsoCounts();
          continue;
        }
        failure = QStringLiteral("No se pudo leer el log \"") + s.CurrentLogName + QStringLiteral("\":") +
                  QStringLiteral("\r\n\r\n") + e.message();
      }
      break;
    }
    if (failure.isEmpty()) {
      qDeleteAll(shown);
    } else {
      f.ListView2->clear();
      f.ListView2->addTopLevelItems(shown);
      s.LogPageFirstRow = shownFirstRow;
      s.LogPageNumber = shownPage;
      s.LogPageCount = shownPages;
      f.txt_pagina->setText(shownPageText);
      f.txt_total->setText(shownTotalText);
      applyButtons(f, shownPages > 1 ? PageButtonsFor(shownPage, shownPages) : PageButtons{});
    }
    f.ListView2->show();
    f.ProgressBar1->hide();
    f.Label9->hide();
    // Told over the list as it is, not over a blank one.
    if (!failure.isEmpty()) platform::MsgBox(failure, platform::vbCritical);
    if (!g.pending) break;
    firstRow = *g.pending;
    g.pending.reset();
  }
  g.busy = false;
  if (MainState().LogLoaded) findPageEdgesWhenIdle(f);
  followCountCheck(f);
}

void Form1::setPageButtonsFor(int64_t page) {
  const State& s = MainState();
  if (s.LogPageCount > 1) applyButtons(*this, PageButtonsFor(page, s.LogPageCount));
}

void Form1::reloadPage() {
  LoadLogPage(MainState().CurrentLogName, MainState().LogPageFirstRow);
  Corresponsal->setFocus();
}

void Form1::anterior_Click() {
  State& s = MainState();
  s.LogPageNumber = 1;
  s.LogPageFirstRow = 1;
  setPageButtonsFor(1);
  reloadPage();
}

void Form1::menos_Click() {
  State& s = MainState();
  if (s.LogPageNumber <= 1) return;
  s.LogPageNumber -= 1;
  s.LogPageFirstRow = FirstRowOfPage(s.LogPageNumber);
  setPageButtonsFor(s.LogPageNumber);
  reloadPage();
}

void Form1::mas_Click() {
  State& s = MainState();
  if (s.LogPageNumber >= s.LogPageCount) return;
  s.LogPageNumber += 1;
  s.LogPageFirstRow = FirstRowOfPage(s.LogPageNumber);
  setPageButtonsFor(s.LogPageNumber);
  reloadPage();
}

void Form1::ultima_Click() {
  State& s = MainState();
  s.LogPageNumber = s.LogPageCount;
  s.LogPageFirstRow = LastPageFirstRow(s.LogQsoCount);
  if (s.LogPageCount > 1) applyButtons(*this, PageButtons{true, true, false, false});
  reloadPage();
}

void Form1::Command8_Click() {
  Corresponsal->setFocus();
  State& s = MainState();
  const GoToPage g = GoToPageFor(Text3->text(), s.LogPageNumber, s.LogPageCount);
  if (g.boxChanged) Text3->setText(g.boxText);
  if (!g.reload) return;
  s.LogPageNumber = g.page;
  setPageButtonsFor(g.page);
  s.LogPageFirstRow = FirstRowOfPage(g.page);
  reloadPage();
}

void Form1::Command11_Click() { reloadPage(); }

void Form1::ListView2_ColumnClick(int column) {
  sortKey_ = column == 1 ? 3 : column;
  sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  sorted_ = true;
  ListView2->sortItems(sortKey_, sortOrder_);
}

// Opens the double-clicked QSO in the editor, filled from its stored row so a save never writes
// leftovers of an earlier edit.
void Form1::ListView2_DblClick() {
  if (MainState().LogQsoCount == 0) return;
  QTreeWidgetItem* item = ListView2->currentItem();
  if (!item) return;
  bool ok = false;
  const int64_t id = item->text(1).trimmed().toLongLong(&ok);
  if (!ok) return;
  dialogs::OpenQsoInEditor(id, QStringLiteral("Form1"));
}

}  // namespace main_window
