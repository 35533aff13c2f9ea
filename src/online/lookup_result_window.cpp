/*
 * Builds the lookup result panel and hands its values on to the entry. A lookup fills the text box
 * and the labels, sets the width and then shows the panel. The labels stay hidden and serve as
 * storage: a copy button reads its label and passes the value to a callback held in g_links, so
 * the panel needs no knowledge of the main window.
 */
#include "online/lookup_result_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/dialogs.h"
#include "platform/enter_keys.h"
#include "platform/layout_scaling.h"

namespace online {
namespace {
// Kept outside the panel, so the links outlive a panel that is closed and deleted.
PanelLinks g_links;

QRect tw(int left, int top, int width, int height) {
  using platform::TwipsToPixels;
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

// The parent goes last because these Qt constructors take the text before it; the parent then owns
// the widget.
template <class T, class... Args>
T* make(QWidget* parent, const char* name, const QRect& geometry, Args&&... args) {
  T* w = new T(std::forward<Args>(args)..., parent);
  w->setObjectName(QLatin1String(name));
  w->setGeometry(geometry);
  return w;
}

// LdA name and e-mail values end in "\r\n". A value made of nothing but the break becomes empty
// here, and the button then copies nothing.
QString WithoutLineBreaks(QString s) { return s.remove(QStringLiteral("\r\n")); }
}  // namespace

PanelLinks& PanelCallbacks() { return g_links; }

Form33::Form33(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form33"));
  setWindowTitle(QStringLiteral("Log de Argentina"));
  Text1 = make<QPlainTextEdit>(this, "Text1", tw(240, 240, 5295, 3375));
  Text1->setReadOnly(true);
  Text1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #E0E0E0; color: blue; }"));
  QFont f(QStringLiteral("Tahoma"), 12);
  f.setBold(true);
  Text1->setFont(f);
  Frame1 = make<QGroupBox>(this, "Frame1", tw(5760, 240, 1935, 1575), QStringLiteral("Agregar a Obs."));
  Command1 = make<QPushButton>(Frame1, "Command1", tw(240, 360, 1335, 495), QStringLiteral("Nombre"));
  Command2 = make<QPushButton>(Frame1, "Command2", tw(240, 960, 1335, 495), QStringLiteral("eMail"));
  Frame2 = make<QGroupBox>(this, "Frame2", tw(5760, 1920, 1935, 975), QStringLiteral("Agregar"));
  Command4 = make<QPushButton>(Frame2, "Command4", tw(240, 360, 1335, 495), QStringLiteral("Grilla"));
  Label1 = make<QLabel>(this, "Label1", tw(5880, 2880, 2775, 375), QStringLiteral("Label1"));
  Label2 = make<QLabel>(this, "Label2", tw(5880, 3120, 2415, 495), QStringLiteral("Label2"));
  Label3 = make<QLabel>(this, "Label3", tw(5760, 3480, 2655, 375), QStringLiteral("Label3"));
  for (QLabel* l : {Label1, Label2, Label3}) l->hide();
  connect(Command1, &QPushButton::clicked, this, &Form33::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form33::Command2_Click);
  connect(Command4, &QPushButton::clicked, this, &Form33::Command4_Click);
  // Enter presses the focused button once, held down too.
  platform::EnterPressesFocusedButtons(this);
  setFixedHeight(tw(0, 0, 0, 3855).height() + 8);
  // The button frames span 5760 to 7695 twips, so 8000 shows them whole, while the lookups' 5800
  // and 5910 leave just a strip of their left edge.
  setWidthTwips(8000);
  setModal(true);
}

void Form33::setWidthTwips(int twips) { setFixedWidth(platform::TwipsToPixels(twips)); }

void Form33::showResult() {
  // The caller has set title, text and labels by now, so an open panel needs nothing more.
  if (isVisible()) return;
  show();
  raise();
  activateWindow();
}

// The copy buttons never write an empty value over what the operator typed.
void Form33::Command1_Click() {
  const QString name = WithoutLineBreaks(Label1->text());
  if (name.isEmpty()) return;
  // Disabled before the value goes out, so a second press cannot send it again.
  Command1->setEnabled(false);
  if (g_links.setRemarks) g_links.setRemarks(name);
}

void Form33::Command2_Click() {
  const QString email = WithoutLineBreaks(Label2->text());
  if (email.isEmpty()) return;
  Command2->setEnabled(false);
  if (g_links.setRemarks) g_links.setRemarks(email);
}

void Form33::Command4_Click() {
  // The grid value is stored without a line break, so nothing is stripped.
  const QString grid = Label3->text();
  if (grid.isEmpty()) return;
  Command4->setEnabled(false);
  if (g_links.setGrid) g_links.setGrid(grid);
}

void Form33::keyPressEvent(QKeyEvent* e) {
  // Handled before QDialog sees the key, since its own Escape handling would reject the dialog.
  if (e->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QDialog::keyPressEvent(e);
}

void Form33::closeEvent(QCloseEvent* e) {
  e->accept();
  // Deletion waits for the event loop, as the panel is still handling this event.
  deleteLater();
}

}  // namespace online
