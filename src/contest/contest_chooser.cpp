/*
 * Runs the dialog where a contest is created, opened or deleted. OpenContestMode upgrades the
 * schema, resets the boxes, fills the list and shows the dialog. Creating and opening end alike:
 * the chooser hides, ContestWindow().OpenContest receives the name and serial type, and
 * showContestWindow brings that window up. The list shows trimmed names, but each row also carries
 * the name as stored, and opening and deleting work from that one. Database errors on creating,
 * deleting and listing are caught and shown as messages.
 */
#include "contest/contest_chooser.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "contest/contest_rules.h"
#include "contest/contest_state.h"
#include "contest/contest_store.h"
#include "contest/contest_window.h"
#include "contest/main_link.h"
#include "dialogs/entry_filters.h"
#include "platform/enter_keys.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "store/database.h"
#include "store/schema.h"

namespace contest {
namespace {

// W needs a constructor taking a parent; that parent then owns the widget, so nothing here deletes
// it.
template <class W>
W* make(QWidget* parent, const char* name) {
  W* w = new W(parent);
  w->setObjectName(QLatin1String(name));
  return w;
}

// Both callers run OpenContest first, so the window already holds its contest when it appears. The
// modality is set before show() because Qt ignores a change of it on a visible window.
void showContestWindow() {
  Form4& f = ContestWindow();
  f.setWindowModality(Qt::ApplicationModal);
  f.show();
  f.raise();
  f.activateWindow();
  f.Corresponsal->setFocus();
}

}  // namespace

Form8& ContestChooser() { return platform::SingleForm<Form8>(); }

Form8::Form8(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form8"));
  setWindowTitle(QStringLiteral("Logs de Concursos ..."));
  resize(560, 420);

  Frame1 = make<QGroupBox>(this, "Frame1");
  Frame1->setTitle(QStringLiteral("Existentes ..."));
  Frame1->setGeometry(10, 8, 540, 250);
  ListView1 = make<QTreeWidget>(Frame1, "ListView1");
  ListView1->setGeometry(10, 22, 520, 218);
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // A scroll area's mouse and menu events arrive at its viewport, so the filter sits there and not
  // on the tree. Their positions are then in the coordinates itemAt expects.
  ListView1->viewport()->installEventFilter(this);

  Frame3 = make<QGroupBox>(this, "Frame3");
  Frame3->setTitle(QStringLiteral("Crear uno nuevo ..."));
  Frame3->setGeometry(10, 266, 540, 144);
  Label1 = make<QLabel>(Frame3, "Label1");
  Label1->setText(QStringLiteral("Nombre"));
  Label1->setGeometry(12, 28, 60, 22);
  Text1 = make<QLineEdit>(Frame3, "Text1");
  // This text stays in the box until OpenContestMode clears it, before it shows the chooser.
  Text1->setText(QStringLiteral("Text1"));
  Text1->setGeometry(76, 26, 300, 26);
  // Contest names are kept in capitals, however the name gets into the box.
  dialogs::InstallEntryFilter(Text1, [](QChar c) { return c.toUpper(); });
  Frame2 = make<QGroupBox>(Frame3, "Frame2");
  Frame2->setTitle(QStringLiteral("Tipo de Serie"));
  Frame2->setGeometry(12, 62, 260, 70);
  Option1 = make<QRadioButton>(Frame2, "Option1");
  Option1->setText(QStringLiteral("Incremental"));
  Option1->setGeometry(12, 28, 120, 24);
  // The two buttons exclude each other because they share Frame2 as parent. With one checked from
  // the start, Command1_Click can read "not Option1" as kFija.
  Option1->setChecked(true);
  Option2 = make<QRadioButton>(Frame2, "Option2");
  Option2->setText(QStringLiteral("Fija"));
  Option2->setGeometry(140, 28, 100, 24);
  Command1 = make<QPushButton>(Frame3, "Command1");
  Command1->setText(QStringLiteral("Aceptar"));
  Command1->setGeometry(410, 96, 110, 32);
  // Buttons in a QDialog are auto-default unless told otherwise, so Enter in the name box could
  // press Aceptar.
  Command1->setAutoDefault(false);

  mnuMenu = new QMenu(QStringLiteral("Menu"), this);
  mnuMenu->setObjectName(QStringLiteral("mnuMenu"));
  mnuBorrar = mnuMenu->addAction(QStringLiteral("Borrar"));
  mnuBorrar->setObjectName(QStringLiteral("mnuBorrar"));

  connect(Command1, &QPushButton::clicked, this, &Form8::Command1_Click);
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &Form8::ListView1_DblClick);
  connect(mnuBorrar, &QAction::triggered, this, &Form8::mnuBorrar_Click);
  // Enter and double click share one slot. It takes no item argument and reads the list's current
  // item instead.
  platform::EnterOpensCurrentItem(ListView1, [this] { ListView1_DblClick(); });
  platform::EnterPressesFocusedButtons(this);
}

bool Form8::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListView1->viewport() && event->type() == QEvent::ContextMenu) {
    QTreeWidgetItem* item = ListView1->itemAt(static_cast<QContextMenuEvent*>(event)->pos());
    // A click on blank space leaves the current item as it was, and the menu then names that one.
    // With no current item either, the event is swallowed and no menu opens.
    if (item) ListView1->setCurrentItem(item);
    item = ListView1->currentItem();
    if (!item) return true;
    // popup() returns at once, so the name is kept here for mnuBorrar_Click. What gets deleted is
    // then the contest the menu named, even if the current row changes meanwhile.
    menuContest_ = item->data(1, Qt::UserRole).toString();
    mnuBorrar->setText(QStringLiteral("Borrar ") + item->text(1));
    mnuMenu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// A DbError from reading the contests goes to the caller, and both callers catch it. The old rows
// are gone by then, so the list stays empty after a failure.
void Form8::FillContestChooser() {
  ListView1->clear();
  // The four labels also set the column count, so they come before the widths: setColumnWidth does
  // nothing for a column that does not exist yet.
  ListView1->setHeaderLabels({QStringLiteral("Nombref"), QStringLiteral("Nombre"), QStringLiteral("Tipo"), QStringLiteral("QSOSs")});
  ListView1->setColumnHidden(0, true);
  // Integer division gives widths of 266, 100 and 50 pixels.
  ListView1->setColumnWidth(1, 4000 / 15);
  ListView1->setColumnWidth(2, 1500 / 15);
  ListView1->setColumnWidth(3, 750 / 15);
  QList<QTreeWidgetItem*> items;
  for (const ContestSummary& c : ListContests()) {
    auto* item = new QTreeWidgetItem(
        QStringList{QStringLiteral("nombre2"), c.name.trimmed(), c.serialType, QString::number(c.qsoCount)});
    // Opening and deleting use the name exactly as stored.
    item->setData(1, Qt::UserRole, c.name);
    item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    items << item;
  }
  // The tree takes ownership of the items, and one call inserts them all together.
  ListView1->addTopLevelItems(items);
}

// Typing goes where it means something: the contests when there are some (Enter opens the first),
// else the name of a new one.
void Form8::focusFirstField() {
  if (ListView1->topLevelItemCount() > 0) {
    // Enter acts on the current item, so there must be one. After a refill there is none, because
    // clear() removed it, and the first row is taken.
    if (!ListView1->currentItem()) ListView1->setCurrentItem(ListView1->topLevelItem(0));
    ListView1->setFocus();
  } else {
    Text1->setFocus();
  }
}

void Form8::Command1_Click() {
  // Apostrophes and outer blanks never reach a contest name, so every name can be listed and opened.
  const QString name = Text1->text().remove(QLatin1Char('\'')).trimmed();
  // The box shows the name that will be stored. Apostrophes go before the blanks are trimmed: "'
  // CQ '" becomes " CQ " and then "CQ", while trimming first would leave the inner blanks.
  Text1->setText(name);
  if (name.isEmpty()) {
    Text1->setFocus();
    return;
  }
  try {
    // A taken name stops here, before State() is changed, and the chooser stays open with the name
    // still in its box.
    if (ContestNameExists(name)) {
      platform::MsgBox(QStringLiteral("Ya existe un concurso creado con el nombre ") + name +
                           QStringLiteral("\r\n\r\nElija otro nombre!"),
                       platform::vbExclamation);
      return;
    }
    State().ContestSerialMode = Option1->isChecked() ? kIncremental : kFija;
    State().ContestLogName = name;
    AddContestRow(ContestHeaderRow(name, State().ContestSerialMode));
  } catch (const store::DbError& e) {
    platform::MsgBox(QStringLiteral("No se pudo crear el concurso ") + name + QStringLiteral(":\r\n") + e.message(),
                     platform::vbCritical);
    return;
  }
  // Hidden only once the header row is stored, so each failure above leaves the chooser on screen
  // for another try.
  hide();
  // A new Incremental contest is opened with the serial "0", a Fija one with an empty text.
  const bool incremental = State().ContestSerialMode == kIncremental;
  ContestWindow().OpenContest(name, State().ContestSerialMode, incremental ? QStringLiteral("0") : QString(), true);
  showContestWindow();
}

void Form8::ListView1_DblClick() {
  QTreeWidgetItem* item = ListView1->currentItem();
  if (!item) return;
  // The name comes from the item's data, since the visible text is trimmed and may differ from the
  // stored one. The type is the plain text of column 2.
  const QString name = item->data(1, Qt::UserRole).toString();
  const QString type = item->text(2);
  hide();
  ContestWindow().OpenContest(name, type, QString(), false);
  showContestWindow();
}

void Form8::mnuBorrar_Click() {
  const QString name = menuContest_;
  // Empty until the pop-up menu has been opened on a contest.
  if (name.isEmpty()) return;
  // The second button, No, is the default, so a stray Enter does not delete anything.
  const int r = platform::MsgBox(QStringLiteral("Elimina el concurso") + name.trimmed() +
                                     QStringLiteral("?\r\n\r\nLos datos no se podrán recuperar!"),
                                 platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
  if (r != platform::vbYes) return;
  try {
    DeleteContest(name);
    FillContestChooser();
    // Follows the refill because it looks at the new rows: when the last contest has been deleted,
    // the focus goes to the name box.
    focusFirstField();
  } catch (const store::DbError& e) {
    platform::MsgBox(QStringLiteral("No se pudo eliminar el concurso ") + name + QStringLiteral(":\r\n") + e.message(),
                     platform::vbCritical);
  }
}

void OpenContestMode() {
  // Comes before the first query, so the list is read from an up-to-date schema.
  store::UpgradeSchema();
  // Set before the contest window's boxes are written below. The QSO editor sets the same flag
  // when it opens and clears it when it hides.
  State().ContestFormLoading = true;
  Form8& chooser = ContestChooser();
  chooser.Text1->clear();
  Form4& f = ContestWindow();
  f.Combo1->setCurrentText(QStringLiteral("SSB"));
  f.mhz->setCurrentText(QStringLiteral("3"));
  f.Text1->setText(QStringLiteral("650"));
  f.Text2->setText(MainOwnCall());
  try {
    chooser.FillContestChooser();
  } catch (const store::DbError& e) {
    platform::MsgBox(QStringLiteral("No se pudo leer la lista de concursos:\r\n") + e.message(), platform::vbCritical);
    // The chooser is not shown when its list cannot be read.
    return;
  }
  chooser.focusFirstField();
  chooser.show();
  chooser.raise();
  chooser.activateWindow();
}

}  // namespace contest
