/*
 * Runs the backup window from opening to finished file. OpenBackupWindow reads the log book counts
 * first and hands them to Fill, which lists them and keeps their sum in total_; that sum later
 * decides the size warning and scales the progress bar. Showing the window activates it, and
 * changeEvent then queues Form_Activate, which warnPending_ limits to one warning per Fill. A
 * click on the button asks for a target, writes the whole database in one blocking call and either
 * reports the failure and stays open, or hides the window and offers the file for viewing.
 */
#include "search_export/adif_backup_window.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/enter_keys.h"
#include "platform/exception_text.h"
#include "platform/form_registry.h"
#include "search_export/file_questions.h"
#include "search_export/main_link.h"
#include "search_export/result_model.h"
#include "store/database.h"

namespace search_export {
namespace {
// Positions and sizes are given in units of 1/15 pixel, and the division drops any remainder:
// tw(240, 3720, 1455, 975) gives a rectangle at 16, 248 that is 97 wide and 65 high.
QRect tw(int left, int top, int width, int height) { return QRect(left / 15, top / 15, width / 15, height / 15); }
}  // namespace

Form15::Form15(QWidget* parent) : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("Form15"));
  setWindowTitle(QStringLiteral("Back Up ..."));
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  setFixedSize(4530 / 15, 4815 / 15);
  QFont f = font();
  f.setPointSizeF(9);
  setFont(f);

  Frame2 = new QGroupBox(this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  Frame2->setGeometry(tw(120, 120, 4335, 2655));
  ListView1 = new QTreeWidget(Frame2);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setGeometry(tw(120, 240, 4095, 2295));
  ListView1->setRootIsDecorated(false);
  ListView1->setColumnCount(2);
  ListView1->setHeaderLabels({QStringLiteral("Log"), QStringLiteral("QSOs")});
  ListView1->setColumnWidth(0, 3000 / 15);
  ListView1->setColumnWidth(1, 1000 / 15);
  // The header emits sectionClicked only for clickable sections, so sorting by a header click
  // depends on this.
  ListView1->header()->setSectionsClickable(true);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);

  Command1 = new QPushButton(QStringLiteral("Hacer ADIF"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(tw(240, 3720, 1455, 975));
  QFont bold = Command1->font();
  bold.setBold(true);
  Command1->setFont(bold);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(tw(1800, 3840, 2655, 495));
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setValue(0);

  connect(Command1, &QPushButton::clicked, this, &Form15::Command1_Click);
  platform::EnterPressesFocusedButtons(this);
  // Qt counts sections from 0 and the slot from 1; ListView1_ColumnClick takes the 1 off again.
  connect(ListView1->header(), &QHeaderView::sectionClicked, this,
          [this](int logical) { ListView1_ColumnClick(logical + 1); });
}

// The same window serves every opening, so the rows and the total of the last one go first. The
// button is enabled here because a successful backup leaves it disabled.
void Form15::Fill(const std::vector<LogBookCount>& books) {
  Command1->setEnabled(true);
  ListView1->clear();
  total_ = 0;
  for (const LogBookCount& b : books) {
    auto* item = new QTreeWidgetItem(ListView1, {b.name});
    item->setData(1, Qt::DisplayRole, qlonglong(b.count));  // a header click orders it as a number
    item->setForeground(1, DarkGreen());
    total_ += b.count;
  }
  logBooks_ = int(books.size());
  warnPending_ = true;
}

void Form15::Form_Activate() {
  // Once per opening: the warning's own return, the save dialog's and a desktop that passes the
  // keyboard around in between (nothing active for a moment) are no new opening.
  if (!warnPending_) return;
  // Cleared before the box opens, since closing the box activates the window again and would queue
  // another warning. It also makes a second call already queued return at once.
  warnPending_ = false;
  // Exactly 10000 QSOs give no warning; 10001 do.
  if (total_ > 10000)
    platform::MsgBox(QStringLiteral("El ADIF tiene mas de 10.000 QSOs!\r\nNo podrá ser importado a Tolvaran Dorudiz, si "
                                    "para\r\nalgún otro logger. Haga BackUp de la base."),
                     platform::vbExclamation);
}

void Form15::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The warning waits until the activation is over, so the window is drawn and takes the keyboard
  // back from the box.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && warnPending_)
    QTimer::singleShot(0, this, &Form15::Form_Activate);
}

void Form15::keyPressEvent(QKeyEvent* event) {
  // The window has no other way out from the keyboard.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// One direction flag serves both columns and flips at each click, whichever header is hit: the
// first click sorts descending, the next ascending, even on the other column.
void Form15::ListView1_ColumnClick(int position) {
  sortColumn_ = position - 1;
  descending_ = !descending_;
  ListView1->sortItems(sortColumn_, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void Form15::Command1_Click() {
  const QString path = AskAdifTarget();
  if (path.isEmpty()) return;
  Command1->setEnabled(false);
  // A maximum of 0 would turn the bar into a busy indicator, and QProgressBar takes only int: an
  // empty database gets 1, and 3,000,000,000 QSOs get 2147483647.
  ProgressBar1->setMaximum(int(std::min<int64_t>(std::max<int64_t>(total_, 1), INT32_MAX)));
  ProgressBar1->setValue(0);
  const MainWindowLink& link = MainLink();
  BackupOutcome result;
  try {
    // No yielding while the file is written: the main window cannot change the log meanwhile.
    result = WriteBackupFile(store::Db(), path, link.programVersion(), platform::NowUtc(), [this](int64_t n) {
      // QProgressBar ignores a value above its maximum, so the count is capped to it. The repaint
      // is immediate because no event loop runs during the write to deliver an ordinary update.
      ProgressBar1->setValue(int(std::min<int64_t>(n, ProgressBar1->maximum())));
      ProgressBar1->repaint();
    });
  } catch (const std::exception& e) {
    result.ok = false;
    result.error = platform::ExceptionText(e);
    // An exception that gets out of the writer is reported as a failure to read the log; failures
    // it returns in the result keep the kind it gave them.
    result.logUnread = true;
  }
  if (!result.ok) {
    if (result.logUnread) ReportLogReadError(path, result.error);
    else ReportWriteError(path, result.error);
    // The window stays open after a failure, so the button must work for another try.
    Command1->setEnabled(true);
    return;
  }
  // Refused records do not make the backup fail: the message names the finished file and the
  // sequence goes on.
  if (result.refusedCount > 0) platform::MsgBox(path + BackupRefusalsText(result), platform::vbExclamation);
  hide();
  // The main list is whole again before the question comes up over it.
  if (link.setLogListVisible) link.setLogListVisible(true);
  OfferToView(path);
}

void OpenBackupWindow() {
  std::vector<LogBookCount> books;
  try {
    // Read before the window is touched: if this fails, a backup window already open keeps its
    // list, total and pending state.
    books = CountLogBooks(store::Db());
  } catch (const std::exception& e) {
    platform::MsgBox(QStringLiteral("No se pudo leer la base de datos:\r\n") + platform::ExceptionText(e),
                     platform::vbCritical);
    return;
  }
  Form15& form = platform::SingleForm<Form15>();
  form.Fill(books);
  form.Command1->setFocus();  // "Hacer ADIF" at every opening
  form.show();
  form.raise();
  form.activateWindow();
}

}  // namespace search_export
