/*
 * Lets the user type three profile names and store them in Perfiles.cfg. The constructor lays out
 * one row per profile with its buttons disabled; each showing then reads the file again, fills the
 * boxes and decides which button of a row is usable. Saving takes the text of all three boxes at
 * once, whichever row's button was pressed.
 */
#include "dialogs/profiles_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/profiles_file.h"
#include "platform/enter_keys.h"
#include "platform/closed_lists.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"

namespace dialogs {

Form16::Form16(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form16"));
  setWindowTitle(QStringLiteral("Perfiles"));
  setModal(true);
  auto* frame = new QGroupBox(this);
  auto* grid = new QGridLayout(frame);
  // Buttons start disabled because their state depends on the file, read when the window is shown.
  // Auto-default is off because a QDialog would otherwise let Enter in a name box press one of
  // them.
  auto button = [frame](const QString& text, const QString& name) {
    auto* b = new QPushButton(text, frame);
    b->setObjectName(name);
    b->setEnabled(false);
    b->setAutoDefault(false);
    return b;
  };
  Crear1 = button(QStringLiteral("Crear"), QStringLiteral("Crear1"));
  Crear2 = button(QStringLiteral("Crear"), QStringLiteral("Crear2"));
  Crear3 = button(QStringLiteral("Crear"), QStringLiteral("Crear3"));
  Cargar1 = button(QStringLiteral("Cargar"), QStringLiteral("Cargar1"));
  Cargar2 = button(QStringLiteral("Cargar"), QStringLiteral("Cargar2"));
  Cargar3 = button(QStringLiteral("Cargar"), QStringLiteral("Cargar3"));
  QPushButton* crear[] = {Crear1, Crear2, Crear3};
  QPushButton* cargar[] = {Cargar1, Cargar2, Cargar3};
  for (int i = 0; i < 3; ++i) {
    Label1[i] = new QLabel(QStringLiteral("Perfil %1").arg(i + 1), frame);
    Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    Perfil1[i] = new QLineEdit(frame);
    Perfil1[i]->setObjectName(QStringLiteral("Perfil1_%1").arg(i));
    grid->addWidget(Label1[i], i, 0);
    grid->addWidget(Perfil1[i], i, 1);
    grid->addWidget(crear[i], i, 2);
    grid->addWidget(cargar[i], i, 3);
    // The three buttons share one slot, which needs no row number because the file is written
    // whole.
    connect(crear[i], &QPushButton::clicked, this, &Form16::Crear_Click);
  }
  grid->setColumnStretch(1, 1);
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setEditable(true);
  Combo1->setEditText(QStringLiteral("Combo1"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  Combo1->setFixedWidth(140);
  layout->addWidget(Combo1, 0, Qt::AlignLeft);
  resize(460, 190);
  platform::EnterPressesFocusedButtons(this);
  platform::ChooseOnlyInOpenLists(this);
}

void Form16::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
  Perfil1[0]->setFocus();  // typing names the first profile, not a button
}

// A row offers either "Crear" or "Cargar", depending on whether the file holds a name for it. With
// "A" stored for the first profile alone, row 1 enables "Cargar" and rows 2 and 3 enable "Crear".
// Text typed but not saved is replaced.
void Form16::Form_Activate() {
  const ProfileNames names = ReadProfiles();
  QPushButton* crear[] = {Crear1, Crear2, Crear3};
  QPushButton* cargar[] = {Cargar1, Cargar2, Cargar3};
  for (int i = 0; i < 3; ++i) {
    Perfil1[i]->setText(names[i]);
    crear[i]->setEnabled(names[i].isEmpty());
    cargar[i]->setEnabled(!names[i].isEmpty());
  }
}

// Unsaved text in the other two boxes is stored along with the row clicked. A failed write is
// reported with the writer's own description.
void Form16::Crear_Click() {
  QString error;
  if (!WriteProfiles({Perfil1[0]->text(), Perfil1[1]->text(), Perfil1[2]->text()}, &error))
    platform::MsgBox(QStringLiteral("No se pudo guardar Perfiles.cfg\r\n\r\n") + error, platform::vbCritical);
}

void ShowProfilesWindow() { platform::SingleForm<Form16>().exec(); }

}  // namespace dialogs
