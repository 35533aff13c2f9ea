/*
 * Collects the Cabrillo header data in a modal dialog and writes it, together with the QSO lines,
 * to a file the operator chooses. The constructor only builds the controls; prepare() has to run
 * before each showing, since it loads the log text and, through Form_Activate, the lists and the
 * remembered operator details. Command1_Click then saves those details, checks the required boxes,
 * asks for a path and writes what header() gathers. The dialog hides itself only after a
 * successful save, so a cancel or an error leaves the typed data in place.
 */
#include "contest_exchange/cabrillo_header_dialog.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "contest_exchange/operator_details.h"
#include "dialogs/entry_filters.h"
#include "main_window/state.h"
#include "platform/closed_lists.h"
#include "platform/dialogs.h"
#include "platform/enter_keys.h"
#include "platform/exception_text.h"
#include "platform/shell.h"
#include "platform/text_file.h"
#include "platform/text_limit.h"

namespace contest_exchange {
namespace {

// The parent owns the box, so nothing here deletes it. The object name matches the member name.
QLineEdit* box(QWidget* parent, const char* name, int maxLength = 100) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  platform::SetTextLimit(e, maxLength);
  return e;
}

QComboBox* combo(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QLatin1String(name));
  c->setEditable(false);
  return c;
}

// Clearing first keeps a second prepare() from doubling the items. A selected text that is not in
// the list gives index -1, which leaves nothing chosen.
void fill(QComboBox* c, const QStringList& items, const QString& selected) {
  c->clear();
  c->addItems(items);
  c->setCurrentIndex(items.indexOf(selected));
}

// The version held in the main window's state wins; the constant serves only while that is empty.
QString programVersion() {
  const QString v = main_window::MainState().ProgramVersion;
  return v.isEmpty() ? main_window::kProgramVersion : v;
}

}  // namespace

Form9::Form9(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form9"));
  setWindowTitle(QStringLiteral("Encabezado ..."));
  setModal(true);

  Text1 = box(this, "Text1", 32767);
  dialogs::InstallEntryFilter(Text1, dialogs::FilterKind::Callsign);
  Text2 = box(this, "Text2");
  Text3 = box(this, "Text3");
  Text4 = box(this, "Text4");
  Text5 = box(this, "Text5");
  Text6 = box(this, "Text6");
  Text7 = box(this, "Text7");
  Text9 = box(this, "Text9");
  Combo1 = combo(this, "Combo1");
  Combo2 = combo(this, "Combo2");
  Combo3 = combo(this, "Combo3");
  Combo4 = combo(this, "Combo4");
  Combo5 = combo(this, "Combo5");
  Text8 = new QPlainTextEdit(this);
  Text8->setObjectName(QStringLiteral("Text8"));
  Text8->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Text8->setLineWrapMode(QPlainTextEdit::NoWrap);
  Command1 = new QPushButton(QStringLiteral("Cabrillo"), this);
  Command1->setObjectName(QStringLiteral("Command1"));

  auto* grid = new QGridLayout;
  int row = 0;
  // Puts a caption at col and its control in the next column. The row is captured by reference, so
  // each ++row below moves the following calls down. The out pointer hands back the label when it
  // is needed later.
  auto add = [&](const QString& caption, QWidget* w, int col = 0, QLabel** out = nullptr) {
    auto* l = new QLabel(caption, this);
    l->setBuddy(w);
    grid->addWidget(l, row, col);
    grid->addWidget(w, row, col + 1);
    if (out) *out = l;
  };
  add(QStringLiteral("Mi Señal Distintiva"), Text1);
  add(QStringLiteral("Categoría"), Combo1, 2);
  ++row;
  add(QStringLiteral("Nombre"), Text2);
  add(QStringLiteral("Potencia"), Combo2, 2);
  ++row;
  add(QStringLiteral("Domicilio"), Text4);
  add(QStringLiteral("Bandas"), Combo3, 2);
  ++row;
  // The second and third address lines have no caption of their own, so they go straight into the
  // box column under the first.
  grid->addWidget(Text5, row, 1);
  add(QStringLiteral("Modo"), Combo4, 2);
  ++row;
  grid->addWidget(Text6, row, 1);
  add(QStringLiteral("Category Overlay"), Combo5, 2);
  ++row;
  add(QStringLiteral("Correo electrónico"), Text7);
  add(QStringLiteral("Operadores"), Text9, 2, &Label2_5);
  Label2_5->setObjectName(QStringLiteral("Label2_5"));
  ++row;
  add(QStringLiteral("Concurso"), Text3);
  grid->addWidget(Command1, row, 3, Qt::AlignRight);
  grid->setColumnStretch(1, 3);
  grid->setColumnStretch(3, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(Text8, 1);
  resize(860, 560);

  // Operators apply to MULTI-OP only, so the box and its caption start disabled; Combo1_Click
  // keeps the two in step afterwards.
  Text9->setEnabled(false);
  Label2_5->setEnabled(false);
  // The activated signal comes from the user's choice only, not from setting the index in code.
  connect(Combo1, &QComboBox::activated, this, &Form9::Combo1_Click);
  platform::ChooseOnlyInOpenLists(this);
  connect(Command1, &QPushButton::clicked, this, &Form9::Command1_Click);
  // Enter presses the focused button once, held down too.
  platform::EnterPressesFocusedButtons(this);
}

void Form9::prepare(const QString& contestName, int qsoCount, const QStringList& qsoLines, const QString& ownCall) {
  // Must be set before Form_Activate, which copies it into Text1.
  ownCall_ = ownCall;
  // Each line ends in a line feed, so "A" and "B" become "A\nB\n". An empty list gives an empty
  // box instead of one blank line.
  Text8->setPlainText(qsoLines.isEmpty() ? QString() : qsoLines.join(u'\n') + u'\n');
  Text3->setText(contestName);
  setWindowTitle(QStringLiteral("Encabezado de ") + contestName + QStringLiteral(" con ") +
                 QString::number(qsoCount) + QStringLiteral(" QSO(s)"));
  Form_Activate();
}

// Runs at every prepare(), so the categories chosen for an earlier export go back to their
// defaults.
void Form9::Form_Activate() {
  Text1->setText(ownCall_);
  fill(Combo1, {"SINGLE-OP", "MULTI-OP", "CHECKLOG"}, "SINGLE-OP");
  fill(Combo2, {"HIGH", "LOW", "QRP"}, "LOW");
  fill(Combo3, {"ALL", "160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"}, "ALL");
  fill(Combo4, {"CW", "DIGI", "FM", "RTTY", "SSB", "MIXED"}, "SSB");
  fill(Combo5, {"CLASSIC", "ROOKIE", "YOUTH", "TB-WIRES", "NOVICE-TECH", "YL"}, "CLASSIC");
  // Called by hand because filling the list does not emit activated; without it the operators box
  // could stay enabled from an earlier MULTI-OP choice.
  Combo1_Click();
  if (const auto details = ReadOperatorDetails()) {
    // The order must match the list Command1_Click passes to WriteOperatorDetails: name, three
    // address lines, e-mail. With three lines stored only the first three boxes are set, and lines
    // past the fifth are ignored.
    QLineEdit* boxes[] = {Text2, Text4, Text5, Text6, Text7};
    for (int i = 0; i < details->lines.size() && i < 5; ++i) boxes[i]->setText(details->lines.at(i));
  }
}

void Form9::Combo1_Click() {
  // Compared by text, so this literal must stay the same as the item in Form_Activate.
  const bool multi = Combo1->currentText() == QLatin1String("MULTI-OP");
  Text9->setEnabled(multi);
  Label2_5->setEnabled(multi);
}

CabrilloHeader Form9::header() const {
  // The box numbers do not follow the header's order: Text3 is the contest, Text2 the name and
  // Text4 to Text6 the address.
  CabrilloHeader h;
  h.callsign = Text1->text();
  h.contest = Text3->text();
  h.categoryOperator = Combo1->currentText();
  h.categoryPower = Combo2->currentText();
  h.categoryBand = Combo3->currentText();
  h.categoryMode = Combo4->currentText();
  h.categoryOverlay = Combo5->currentText();
  h.operators = Text9->text();
  h.name = Text2->text();
  h.address1 = Text4->text();
  h.address2 = Text5->text();
  h.address3 = Text6->text();
  h.email = Text7->text();
  h.programVersion = programVersion();
  return h;
}

void Form9::Command1_Click() {
  // An exception from any step below is shown as a message and skips hide(), so the dialog stays
  // open.
  try {
    // Remembered on every click, before the checks; a folder that cannot be written only loses
    // the remembered details, not the export.
    WriteOperatorDetails({Text2->text(), Text4->text(), Text5->text(), Text6->text(), Text7->text()});
    if (Text1->text().isEmpty()) {
      platform::MsgBox(QStringLiteral("Falta su Señal Distintiva!"), platform::vbExclamation);
      Text1->setFocus();
      return;
    }
    if (Text2->text().isEmpty()) {
      platform::MsgBox(QStringLiteral("Falta su Nombre!"), platform::vbExclamation);
      Text2->setFocus();
      return;
    }
    QString path;
    // Repeats until a path is settled. A new name or a Yes to overwriting leaves the loop, a No
    // asks for the name again, and a cancelled file dialog ends the export. No is the default
    // button, so pressing Enter does not overwrite a file.
    for (;;) {
      // The name is used as chosen: no extension is added.
      path = platform::GetSaveFileName(QStringLiteral("Exportar a Cabrillo ..."), QStringLiteral("ADIF (*.log)"));
      if (path.isEmpty()) return;
      if (!QFileInfo::exists(path)) break;
      const int answer = platform::MsgBox(
          QStringLiteral("El archivo \r\n") + path + QStringLiteral("\r\nya existe!\r\n\r\nsobregraba?"),
          platform::vbQuestion | platform::vbYesNo | platform::vbDefaultButton2);
      if (answer == platform::vbYes) break;
    }
    // Header and closing line are put around the log text only in the file, so a cancelled or
    // failed save leaves the dialog as it was.
    QString error;
    // The log text is taken from the box as it stands now, so changes made there by the operator
    // reach the file.
    if (!platform::WriteTextLines(path, CabrilloFileLines(header(), Text8->toPlainText()), &error)) {
      platform::MsgBox(path + QStringLiteral("\r\nNo se pudo guardar el archivo: ") + error, platform::vbCritical);
      return;
    }
    const int answer = platform::MsgBox(path + QStringLiteral("\r\nGuardado!\r\n\r\nDesea verlo?"),
                                        platform::vbExclamation | platform::vbYesNo | platform::vbDefaultButton2);
    if (answer == platform::vbYes) platform::ShellOpen(path);
    // Reached after either answer. The dialog is hidden and not deleted here, so it can be
    // prepared and shown again.
    hide();
  } catch (const std::exception& e) {
    platform::MsgBox(platform::ExceptionText(e), platform::vbCritical);
  }
}

}  // namespace contest_exchange
