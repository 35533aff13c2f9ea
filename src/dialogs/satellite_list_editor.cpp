/*
 * Edits the satellite list file through a modal window with two panels. The add panel appends one
 * line to the file. The edit panel changes or removes a list item, then rewrites the file from the
 * list's own texts, so what the list shows is also what gets saved. A double-click stores the
 * entry's row and text, and both are used later to find it again. A frequency is checked when its
 * box loses the focus; the report comes one event turn later, and until then pendingCheck_ holds
 * back "Agregar" and "Aceptar". The load step has to run before the window is shown, and again
 * after the window was closed.
 */
#include "dialogs/satellite_list_editor.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "dialogs/entry_filters.h"
#include "dialogs/main_window_link.h"
#include "dialogs/satellite_editor_rules.h"
#include "dialogs/satellite_list_file.h"
#include "platform/enter_keys.h"
#include "platform/closed_lists.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"
#include "platform/text_limit.h"

namespace dialogs {
namespace {
const QStringList kBands = {"2m", "70cm", "23cm"};
const QStringList kModes = {"FM", "SSB"};

QString FilePath() { return platform::ProgramFile(kSatelliteFileName); }

// A stored value the lists do not offer (a file edited by hand) becomes one more item, so that
// "Aceptar" writes it back instead of an empty field.
void FillList(QComboBox* combo, QStringList items, const QString& preset) {
  // Works on a copy, so the shared band and mode lists do not grow. A preset "13cm" makes the list
  // 2m, 70cm, 23cm, 13cm and index 3 is chosen; an empty preset is not found, and index -1 leaves
  // nothing chosen.
  if (!preset.isEmpty() && !items.contains(preset)) items << preset;
  combo->clear();
  combo->addItems(items);
  combo->setCurrentIndex(int(items.indexOf(preset)));
}

// Raises the limit to the text's own length before the text goes in, so a stored value that is too
// long is still shown whole: nine characters with a limit of 7 give a limit of 9.
void SetLimitedText(QLineEdit* box, const QString& text, int limit) {
  platform::SetTextLimit(box, std::max<int>(limit, int(text.size())));
  box->setText(text);
}

// A panel of the five rows "Nombre:", "Subida:", "Bajada:", "Modo:", "Sub Tono:".
QGridLayout* EntryRows(QGroupBox* frame, QLineEdit* name, QComboBox* up, QLineEdit* freq, QComboBox* down,
                       QComboBox* mode, QLineEdit* tone) {
  auto* g = new QGridLayout(frame);
  g->setVerticalSpacing(6);
  const char* captions[] = {"Nombre:", "Subida:", "Bajada:", "Modo:", "Sub Tono:"};
  for (int r = 0; r < 5; ++r) g->addWidget(new QLabel(QString::fromUtf8(captions[r]), frame), r, 0);
  // The uplink row needs two columns, band and frequency, so the name spans both. Row 5 stays free
  // for the buttons that the constructor adds to each panel.
  g->addWidget(name, 0, 1, 1, 2);
  g->addWidget(up, 1, 1);
  g->addWidget(freq, 1, 2);
  g->addWidget(down, 2, 1);
  g->addWidget(mode, 3, 1);
  g->addWidget(tone, 4, 1);
  freq->setAlignment(Qt::AlignCenter);
  platform::SetTextLimit(freq, 7);
  freq->setFixedWidth(90);
  for (QComboBox* c : {up, down, mode}) c->setMinimumWidth(80);
  return g;
}
}  // namespace

// Builds and connects the widgets but fills no list; the choices and entries arrive with
// Form_Load.
Form11::Form11(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form11"));
  setWindowTitle(QStringLiteral("Editar Satélites ..."));
  setModal(true);
  auto box = [this](QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
  };
  auto combo = [](QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
  };
  auto button = [](QWidget* parent, const QString& text, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box would
    // press one. Enter is left to the handlers installed at the end of the constructor.
    b->setAutoDefault(false);
    return b;
  };

  Frame2 = new QGroupBox(QStringLiteral("Editar"), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  List1 = new QListWidget(Frame2);
  List1->setObjectName(QStringLiteral("List1"));
  Label2 = new QLabel(Frame2);
  Label2->setObjectName(QStringLiteral("Label2"));
  // Serves as storage, not display: List1_DblClick writes the row number here and editedRow reads
  // it back.
  Label2->hide();
  auto* listLayout = new QVBoxLayout(Frame2);
  listLayout->addWidget(List1);

  Frame1 = new QGroupBox(QStringLiteral("Agregar"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Text1 = box(Frame1, "Text1");
  Combo1 = combo(Frame1, "Combo1");
  Frec_new = box(Frame1, "Frec_new");
  Combo2 = combo(Frame1, "Combo2");
  Combo3 = combo(Frame1, "Combo3");
  Text4 = box(Frame1, "Text4");
  Command1 = button(Frame1, QStringLiteral("Agregar"), "Command1");
  auto* addRows = EntryRows(Frame1, Text1, Combo1, Frec_new, Combo2, Combo3, Text4);
  addRows->addWidget(Command1, 5, 1, 1, 2, Qt::AlignRight);

  Frame3 = new QGroupBox(QStringLiteral("Editando ..."), this);
  Frame3->setObjectName(QStringLiteral("Frame3"));
  Text2 = box(Frame3, "Text2");
  Combo8 = combo(Frame3, "Combo8");
  Text5 = box(Frame3, "Text5");
  Combo7 = combo(Frame3, "Combo7");
  Combo6 = combo(Frame3, "Combo6");
  Text3 = box(Frame3, "Text3");
  Command2 = button(Frame3, QStringLiteral("Aceptar"), "Command2");
  Command3 = button(Frame3, QStringLiteral("Cancelar"), "Command3");
  Command4 = button(Frame3, QStringLiteral("Eliminar"), "Command4");
  auto* editRows = EntryRows(Frame3, Text2, Combo8, Text5, Combo7, Combo6, Text3);
  auto* editButtons = new QHBoxLayout;
  editButtons->addWidget(Command2);
  editButtons->addWidget(Command3);
  editButtons->addWidget(Command4);
  editRows->addLayout(editButtons, 5, 0, 1, 3);

  // The window watches both frequency boxes itself, because the check depends on why the focus was
  // lost, and that reason comes only with the focus event.
  for (QLineEdit* f : {Frec_new, Text5}) {
    InstallEntryFilter(f, FilterKind::Frequency);
    f->installEventFilter(this);
  }

  // The edit panel takes the list panel's place while it is open.
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setHorizontalSpacing(10);
  layout->addWidget(Frame2, 0, 0);
  layout->addWidget(Frame3, 0, 0);
  layout->addWidget(Frame1, 0, 1);
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(1, 1);
  Frame3->hide();
  resize(640, 260);

  connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
  // activated fires for a choice made by the user, not for setCurrentIndex. Filling the lists
  // therefore does not run these slots, and the code that fills them sets the text limit itself.
  connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
  connect(Combo8, &QComboBox::activated, this, [this] { Combo8_Change(); });
  connect(Command1, &QPushButton::clicked, this, &Form11::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form11::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &Form11::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &Form11::Command4_Click);
  platform::EnterOpensCurrentItem(List1, [this] { List1_DblClick(); });
  platform::EnterPressesFocusedButtons(this);
  platform::ChooseOnlyInOpenLists(this);
}

// Feeds both the duplicate check of an add and the rewriting of the file, so an item's text has to
// stay a complete file line.
QStringList Form11::entries() const {
  QStringList out;
  for (int i = 0; i < List1->count(); ++i) out << List1->item(i)->text();
  return out;
}

// Both panels sit in the same grid cell, so exactly one of them is shown at a time.
void Form11::showEditPanel(bool visible) {
  Frame3->setVisible(visible);
  Frame2->setVisible(!visible);
}

// Replaces the list with the file's entries, sorted by their whole text. A file that cannot be
// read leaves the list empty without a message.
void Form11::buildList() {
  List1->clear();
  // isVisibleTo gives the panel's own state even while the window is still hidden, where isVisible
  // would be false. An edit that is open during an add thus stays open.
  showEditPanel(Frame3->isVisibleTo(this));
  QStringList items;
  if (const auto read = ReadSatelliteFile(FilePath()))
    for (const SatelliteEntry& e : *read) items << SatelliteListText(e);
  SortSatelliteList(items);
  List1->addItems(items);
}

void Form11::Form_Load() {
  buildList();
  showEditPanel(false);
  Frec_new->clear();
  // Choosing "2m" from code does not run Combo1_Click, so its limit of 7 is set here.
  platform::SetTextLimit(Frec_new, 7);
  Text1->clear();
  Text4->clear();
  FillList(Combo1, kBands, QStringLiteral("2m"));
  FillList(Combo2, kBands, QStringLiteral("70cm"));
  FillList(Combo3, kModes, QStringLiteral("FM"));
  // While this is true, the next opening skips the load step and the add panel keeps what was
  // typed.
  loaded_ = true;
}

void Form11::reject() {
  // The close box (and Esc) unloads the window: the next opening runs the load step again.
  pendingCheck_ = nullptr;
  showEditPanel(false);
  loaded_ = false;
  QDialog::reject();
}

// Copies the current item into the edit panel and remembers it; without a current item nothing
// happens.
void Form11::List1_DblClick() {
  QListWidgetItem* item = List1->currentItem();
  if (!item) return;
  Label2->setText(QString::number(List1->row(item)));
  editedText_ = item->text();
  // "SO-50;2m;70cm;FM;67.0;145.850" puts 67.0 in field 4 and 145.850 in the frequency. Any further
  // ";" is joined back into the frequency, and fields a short text lacks become empty.
  const QStringList f = editedText_.split(QLatin1Char(';'));
  auto field = [&f](int i) { return i < f.size() ? f[i] : QString(); };
  // Six fields: the frequency is what follows the fifth separator.
  const QString freq = f.size() > 5 ? QStringList(f.mid(5)).join(QLatin1Char(';')) : QString();
  Text2->setText(field(0));
  FillList(Combo8, kBands, field(1));
  FillList(Combo7, kBands, field(2));
  FillList(Combo6, kModes, field(3));
  Text3->setText(field(4));
  SetLimitedText(Text5, freq, SatelliteFrequencyLimit(field(1)));
  showEditPanel(true);
  Text2->setFocus();  // the list that had the focus is hidden now
}

void Form11::Combo1_Click() { platform::SetTextLimit(Frec_new, SatelliteFrequencyLimit(Combo1->currentText())); }

// Puts the same text back under the new band's limit. Going from "23cm" to "2m" with eight
// characters typed gives a limit of 8, not 7, so no character is cut.
void Form11::Combo8_Change() {
  SetLimitedText(Text5, Text5->text(), SatelliteFrequencyLimit(Combo8->currentText()));
}

// Marks the box in pendingCheck_ at once, while the message itself waits for the event loop. The
// mark is what the button clicked to leave the box gets to see.
void Form11::checkFrequency(QLineEdit* box, QComboBox* band) {
  const QString error = SatelliteFrequencyError(box->text(), band->currentText());
  if (error.isEmpty()) return;
  // Reported on the next turn, after the click that left the box; that click's button waits for it.
  pendingCheck_ = box;
  QTimer::singleShot(0, this, [this, box, error] {
    if (pendingCheck_ != box) return;  // dropped by "Cancelar", "Eliminar" or closing
    // pendingCheck_ is still set while the focus moves back and the message is open, so the focus
    // changes these cause do not start another check in eventFilter.
    box->setFocus();
    platform::MsgBox(error, platform::vbExclamation);
    pendingCheck_ = nullptr;
  });
}

void Form11::Frec_new_LostFocus() { checkFrequency(Frec_new, Combo1); }
void Form11::Text5_LostFocus() { checkFrequency(Text5, Combo8); }

// Only observes: the event still reaches the box. A check starts only while the window is visible
// and no earlier report is waiting.
bool Form11::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && isVisible() && !pendingCheck_) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching to another window or opening a popup, such as a context menu, does not count as
    // leaving the box.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (watched == Frec_new) Frec_new_LostFocus();
      else if (watched == Text5 && Frame3->isVisible()) Text5_LostFocus();
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Stops at the first failed check with a message. Once the line is in the file, the main window
// and this list are loaded again from it.
void Form11::Command1_Click() {
  // A frequency check already reports the box being left: one message, nothing added.
  if (pendingCheck_) return;
  auto refuse = [](QWidget* focus, const QString& text) {
    platform::MsgBox(text, platform::vbExclamation);
    focus->setFocus();
  };
  // Done before the duplicate check, which compares exactly: "so-50" becomes "SO-50" and is then
  // found in the list.
  Text1->setText(Text1->text().toUpper());
  if (Text1->text().trimmed().isEmpty()) return refuse(Text1, QStringLiteral("Falta el nombre del Satélite!"));
  if (SatelliteFieldBreaksLine(Text1->text())) return refuse(Text1, kSatelliteFieldMessage);
  if (SatelliteFieldBreaksLine(Text4->text())) return refuse(Text4, kSatelliteFieldMessage);
  if (Combo1->currentText() == Combo2->currentText())
    return refuse(Combo2, QStringLiteral("Banda de Subida igual a la de Bajada ?"));
  if (!SatelliteAddFrequencyOk(Frec_new->text(), Combo1->currentText()))
    return refuse(Frec_new, SatelliteFormatMessage(Combo1->currentText()));
  for (const QString& entry : entries()) {
    if (SatelliteListName(entry) == Text1->text()) {
      platform::MsgBox(QStringLiteral("el satélite ") + Text1->text() + QStringLiteral(" ya está en la lista!"),
                       platform::vbExclamation);
      return;
    }
  }
  // An empty field is written as one blank, the same form that FormatSatelliteLine gives.
  if (Frec_new->text().isEmpty()) Frec_new->setText(QStringLiteral(" "));
  if (Text4->text().isEmpty()) Text4->setText(QStringLiteral(" "));

  // Appended at the end: the file's own lines stay as they are.
  QStringList lines;
  // A missing file starts from no lines, but one that exists and cannot be read stops the add;
  // otherwise the write would replace its contents with the new line alone.
  if (QFileInfo::exists(FilePath())) {
    const auto read = platform::ReadTextLines(FilePath());
    if (!read) {
      platform::MsgBox(QStringLiteral("No se pudo leer ") + FilePath(), platform::vbCritical);
      return;
    }
    lines = *read;
  }
  lines << QStringList{Text1->text(), Combo1->currentText(), Combo2->currentText(), Combo3->currentText(),
                       Text4->text(), Frec_new->text()}
               .join(QLatin1Char(';'));
  QString error;
  if (!WriteSatelliteFile(FilePath(), lines, &error)) {
    platform::MsgBox(QStringLiteral("No se pudo guardar ") + FilePath() + QStringLiteral("\r\n\r\n") + error,
                     platform::vbCritical);
    return;
  }
  MainLink().loadSatellites();
  buildList();
  // Bands, mode and tone stay as chosen for the next satellite.
  Text1->clear();
  Frec_new->clear();
}

int Form11::editedRow() const {
  // An add rebuilds the list; the entry being edited is found again by its text.
  const int stored = Label2->text().toInt();
  // The stored row is tried first, which keeps two identical entries apart. If an add has moved
  // the entry from row 3 to row 4, the text at row 3 differs and the scan finds it.
  if (stored >= 0 && stored < List1->count() && List1->item(stored)->text() == editedText_) return stored;
  for (int i = 0; i < List1->count(); ++i)
    if (List1->item(i)->text() == editedText_) return i;
  return -1;
}

// The file takes over the list's order, whatever order its lines had before.
bool Form11::writeListToFile() {
  QString error;
  if (WriteSatelliteFile(FilePath(), entries(), &error)) return true;
  platform::MsgBox(QStringLiteral("No se pudo guardar ") + FilePath() + QStringLiteral("\r\n\r\n") + error,
                   platform::vbCritical);
  return false;
}

// Checks name and tone here; the frequency was checked when its box lost the focus.
void Form11::Command2_Click() {
  if (pendingCheck_) return;
  Text2->setText(Text2->text().toUpper());
  if (Text2->text().trimmed().isEmpty()) {
    platform::MsgBox(QStringLiteral("Falta el nombre del Satélite!"), platform::vbExclamation);
    Text2->setFocus();
    return;
  }
  for (QLineEdit* box : {Text2, Text3}) {
    if (SatelliteFieldBreaksLine(box->text())) {
      platform::MsgBox(kSatelliteFieldMessage, platform::vbExclamation);
      box->setFocus();
      return;
    }
  }
  if (Text3->text().isEmpty()) Text3->setText(QStringLiteral(" "));
  if (Text5->text().isEmpty()) Text5->setText(QStringLiteral(" "));
  const int row = editedRow();
  // The entry is no longer in the list, so the panel closes and nothing is written.
  if (row < 0) {
    showEditPanel(false);
    return;
  }
  // The item changes before the write, because the file is made from the list. After a failed
  // write the old text goes back; the panel stays open, and editedRow can still find the entry for
  // another try.
  const QString before = List1->item(row)->text();
  List1->item(row)->setText(QStringList{Text2->text(), Combo8->currentText(), Combo7->currentText(),
                                        Combo6->currentText(), Text3->text(), Text5->text()}
                                .join(QLatin1Char(';')));
  if (!writeListToFile()) {
    List1->item(row)->setText(before);
    return;
  }
  showEditPanel(false);
  hide();
  MainLink().loadSatellites();
}

void Form11::Command4_Click() {
  // Drops a waiting frequency report, so that it does not follow the question.
  pendingCheck_ = nullptr;
  // "No" is the default button, so a stray Enter deletes nothing.
  const int answer = platform::MsgBox(QStringLiteral("Elimina Satélite ") + Text2->text() + QStringLiteral("?"),
                                      platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
  if (answer != platform::vbYes) return;
  const int row = editedRow();
  if (row >= 0) {
    // takeItem hands the item over to this code. It has to be out of the list before the write; a
    // failed write puts it back, a successful one ends in deleting it.
    QListWidgetItem* removed = List1->takeItem(row);
    if (!writeListToFile()) {
      List1->insertItem(row, removed);
      return;
    }
    delete removed;
  }
  showEditPanel(false);
  MainLink().loadSatellites();
  buildList();
  List1->setFocus();
}

// Discards the edit and hides the whole window, not just the panel. loaded_ stays true.
void Form11::Command3_Click() {
  pendingCheck_ = nullptr;
  showEditPanel(false);
  hide();
}

// The load step runs on the first opening and after a close; after "Aceptar" or "Cancelar" the
// form comes back with its earlier contents.
void ShowSatelliteEditor() {
  MainLink().loadSatellites();
  Form11& form = platform::SingleForm<Form11>();
  if (!form.loaded()) form.Form_Load();
  // Every opening starts in the list, whatever box had the focus when it was last hidden.
  if (form.List1->count() > 0 && !form.List1->currentItem()) form.List1->setCurrentRow(0);
  form.List1->setFocus();
  form.exec();
}

}  // namespace dialogs
