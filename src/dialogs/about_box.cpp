/*
 * Shows the about box and blinks its note. ShowAboutBox calls Form_Load, which sets the texts and
 * starts Timer1, and then runs the dialog modal; each timeout flips Label4 and sets the length of
 * the next phase. Hiding the dialog stops the timer, so the blinking needs a new Form_Load at the
 * next opening.
 */
#include "dialogs/about_box.h"

#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "dialogs/main_window_link.h"
#include "platform/form_registry.h"

namespace dialogs {

Form10::Form10(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form10"));
  setWindowTitle(QStringLiteral("Acerca de ..."));
  setModal(true);
  auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    return l;
  };
  Label1 = label("Label1");
  Label2 = label("Label2");
  Label3 = label("Label3");
  Label4 = label("Label4");
  Image1 = label("Image1");
  // The helper above turns word wrap on for text; this label holds a pixmap.
  Image1->setWordWrap(false);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
  Image1->setAlignment(Qt::AlignTop);
  QFont big = Label1->font();
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  Label1->setFont(big);
  Label4->setAlignment(Qt::AlignCenter);
  Label4->setStyleSheet(QStringLiteral("QLabel { color: #a00000; font-weight: bold; }"));
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(250);
  connect(Timer1, &QTimer::timeout, this, &Form10::Timer1_Timer);

  auto* head = new QHBoxLayout;
  head->addWidget(Image1);
  auto* titles = new QVBoxLayout;
  titles->addWidget(Label1);
  titles->addWidget(Label3);
  head->addLayout(titles, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 14);
  layout->setSpacing(12);
  layout->addLayout(head);
  layout->addWidget(Label2);
  layout->addWidget(Label4);
  // The note keeps its place while it blinks.
  QSizePolicy keep = Label4->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  Label4->setSizePolicy(keep);
  // With the width fixed, the wrapped labels have a set line length from which the layout works
  // out their height.
  setFixedWidth(560);
}

QString Form10::DescriptionText() {
  return QStringLiteral("Versión altamente simplificada del Tolvaran.") + QLatin1Char('\n') +
         QStringLiteral("Sin macros, sin puertos,") +
         QStringLiteral(" sin CAT para hacerlo ágil para aquellos que anotan los QSOs en papel y posteriormente desean ") +
         QStringLiteral(" tener un libro de guardia simple y poder ingresar los QSOs en otro momento agregando fecha y ") +
         QStringLiteral("hora en forma manual y, entonces, poder generar archivos ADIF para subir a LdA, eQSL, LoTW, ") +
         QStringLiteral("Club Log o donde se desee.") + QLatin1Char('\n') +
         QStringLiteral("También permite cargar logs de concursos y exportarlos en formato ") +
         QStringLiteral("cabrillo para enviar al organizador.") + QLatin1Char('\n') +
         QStringLiteral("Gracias a los colegas del radio club por la idea del modo satélite.") + QLatin1Char('\n') +
         QStringLiteral("Gracias a los activadores de SOTA y POTA por sus sugerencias.");
}

void Form10::Form_Load() {
  // The last opening may have left the interval at 100 or 500.
  Timer1->setInterval(250);
  Timer1->start();
  Label1->setText(QStringLiteral("Versión ") + MainLink().programVersion());
  Label3->setText(QStringLiteral("Por el equipo de desarrollo de Tolvaran Dorudiz"));
  Label2->setText(DescriptionText());
  Label4->setText(QStringLiteral("Gracias a todos los que prueban el programa y envían sus comentarios!"));
  Label4->show();
}

// The note is off for 100 ms and on for 500. The first timeout comes 250 ms after Form_Load and
// hides it, and the next, 100 ms later, shows it again. A new interval on a running timer counts
// from the moment it is set, so it already holds for the phase that begins here.
void Form10::Timer1_Timer() {
  // Asks for the note's state relative to the dialog, so the answer does not depend on the dialog
  // itself being on screen.
  if (Label4->isVisibleTo(this)) {
    Label4->hide();
    Timer1->setInterval(100);
  } else {
    Label4->show();
    Timer1->setInterval(500);
  }
}

void Form10::hideEvent(QHideEvent* event) {
  // Without this the timer would go on firing for a closed box, as the object outlives exec.
  Timer1->stop();
  QDialog::hideEvent(event);
}

void ShowAboutBox() {
  // Every opening starts anew: texts set again, the note shown, the blinking restarted.
  Form10& box = platform::SingleForm<Form10>();
  box.Form_Load();
  box.exec();
}

}  // namespace dialogs
