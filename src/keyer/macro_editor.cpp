/*
 * A modal dialog for editing the contest's CW macros, beside a legend of the variables they may
 * hold. Every showing reloads the macros from their file into the shared state and from there into
 * the boxes; accepting takes the opposite path, from boxes to state to file. Accept and Cancel set
 * macroEditorClosed in the shared state before the dialog ends, whereas Esc and the close box
 * leave it alone, which is how the caller tells the two ways of leaving apart.
 */
#include "keyer/macro_editor.h"

#include <QGridLayout>
#include <algorithm>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "keyer/state.h"
#include "platform/enter_keys.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"

namespace keyer {
namespace {
// Each row is a caption and the token to type in a macro. The constructor and Form_Activate both
// loop over exactly eight rows, so a new row means changing the array size and those loops
// together.
const char* const kLegend[8][2] = {
    {"VARIABLES:", ""},           {"Mi Señal Distintiva:", "#MISD#"},  {"Su Señal Distintiva:", "#SUSD#"},
    {"Serie Enviada:", "#SERIE#"}, {"RST:", "#RST#"},                   {"Cargar QSO:", "#LOG#"},
    {"Subir velocidad 4ppm:", ">"}, {"Bajar velocidad 4ppm:", "<"}};
}  // namespace

Form20::Form20(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form20"));
  setWindowTitle(QStringLiteral("Macros CW"));
  setModal(true);

  Frame1 = new QGroupBox(QStringLiteral("Macros"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* macroGrid = new QGridLayout(Frame1);
  for (int i = 0; i < kMacroCount; ++i) {
    Label1[i] = new QLabel(QStringLiteral("F%1").arg(i + 1), Frame1);
    Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    Text1[i] = new QLineEdit(Frame1);
    Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    Text1[i]->setMinimumWidth(340);
    macroGrid->addWidget(Label1[i], i, 0);
    macroGrid->addWidget(Text1[i], i, 1);
  }
  macroGrid->setColumnStretch(1, 1);

  Frame2 = new QGroupBox(QStringLiteral("Variables"), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* legendGrid = new QGridLayout(Frame2);
  for (int i = 0; i < 8; ++i) {
    Label2[i] = new QLabel(Frame2);
    Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
    Label3[i] = new QLabel(Frame2);
    Label3[i]->setObjectName(QStringLiteral("Label3_%1").arg(i));
    Label3[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    legendGrid->addWidget(Label2[i], i, 0);
    legendGrid->addWidget(Label3[i], i, 1);
  }
  legendGrid->setColumnStretch(1, 1);
  legendGrid->setHorizontalSpacing(14);
  legendGrid->setContentsMargins(10, 8, 16, 8);
  // Row 8 is the empty one below rows 0 to 7; it takes the spare height, so the legend stays
  // packed at the top.
  legendGrid->setRowStretch(8, 1);

  auto button = [this](const QString& text, const QString& name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    // QDialog would otherwise make these buttons auto-default, and Enter typed in a macro box
    // could press one of them.
    b->setAutoDefault(false);
    return b;
  };
  Command1 = button(QStringLiteral("Aceptar"), QStringLiteral("Command1"));
  Command2 = button(QStringLiteral("Cancelar"), QStringLiteral("Command2"));
  Command3 = button(QStringLiteral("Botón de Pánico (marcros default)"), QStringLiteral("Command3"));
  connect(Command1, &QPushButton::clicked, this, &Form20::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form20::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &Form20::Command3_Click);

  auto* frames = new QHBoxLayout;
  frames->addWidget(Frame1, 1);
  frames->addWidget(Frame2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command3);
  buttons->addStretch(1);
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(frames);
  layout->addLayout(buttons);
  platform::EnterPressesFocusedButtons(this);
}

// The same dialog object is shown again and again, so the boxes are refilled at each showing, not
// in the constructor. Text left behind by an earlier Cancel or Esc is thereby replaced.
void Form20::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
}

void Form20::Form_Activate() {
  for (int i = 0; i < 8; ++i) {
    Label2[i]->setText(QString::fromUtf8(kLegend[i][0]));
    Label3[i]->setText(QString::fromUtf8(kLegend[i][1]));
  }
  // A missing file leaves the macros in memory as they are, or the defaults when none were loaded.
  if (!LoadMacroFile(state().contestMacros) &&
      std::all_of(state().contestMacros.begin(), state().contestMacros.end(), [](const QString& m) { return m.isEmpty(); }))
    state().contestMacros = DefaultMacros();
  showMacros(state().contestMacros);
  Text1[0]->setFocus();
}

MacroTexts Form20::boxes() const {
  MacroTexts m;
  for (int i = 0; i < kMacroCount; ++i) m[size_t(i)] = Text1[i]->text();
  return m;
}

void Form20::showMacros(const MacroTexts& macros) {
  for (int i = 0; i < kMacroCount; ++i) Text1[i]->setText(macros[size_t(i)]);
}

bool Form20::save(const MacroTexts& macros) {
  QString error;
  if (SaveMacroFile(macros, &error)) return true;
  platform::MsgBox(QStringLiteral("No se pudo guardar macros_concurso.cfg\r\n\r\n") + error, platform::vbCritical);
  return false;
}

void Form20::Command1_Click() {
  const MacroTexts macros = boxes();
  // Memory takes the new texts before the file is written, so after a failed save the shared state
  // already holds them while the editor stays open.
  state().contestMacros = macros;
  // The editor stays open when the file cannot be written, so nothing typed is lost.
  if (!save(macros)) return;
  // Set before done(), because that call lets exec() return to the caller, which must find the
  // flag already in place.
  state().macroEditorClosed = true;
  hide();
  done(QDialog::Accepted);
}

// Drops only what is in the boxes. Defaults loaded earlier with Command3 stay, as they went into
// the shared state at once.
void Form20::Command2_Click() {
  hide();
  state().macroEditorClosed = true;
  done(QDialog::Rejected);
}

// Takes effect immediately, without waiting for Aceptar: memory, boxes and file all get the
// defaults, and the previous macros are not kept for a later Cancel.
void Form20::Command3_Click() {
  state().contestMacros = DefaultMacros();
  showMacros(state().contestMacros);
  save(state().contestMacros);
}

void Form20::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Esc closes without the flag, so the contest window runs its full set-up again.
    done(QDialog::Rejected);
    return;
  }
  QDialog::keyPressEvent(event);
}

void Form20::reject() {
  // The window's close box and Esc: close without the flag.
  QDialog::done(QDialog::Rejected);
}

void ShowMacroEditor(QWidget* parent) {
  Form20& editor = platform::SingleForm<Form20>();
  // The one shared editor moves under whichever window asks for it. The flags are passed along
  // because setParent() with a parent alone resets them, which would turn the dialog into a plain
  // child widget embedded in that window.
  if (parent && editor.parentWidget() != parent) editor.setParent(parent, editor.windowFlags());
  editor.exec();
}

}  // namespace keyer
