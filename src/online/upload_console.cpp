/*
 * Builds the reply panel and appends coloured lines to it. ConsoleOf finds a window's panel or
 * makes one, placeOverParent fits it to the window's current size, and closing it only hides it,
 * so its lines remain until clearLines. The widgets belong to their Qt parents and the panel goes
 * with its window.
 */
#include "online/upload_console.h"

#include <QFontDatabase>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

#include "platform/layout_scaling.h"

namespace online {
namespace {
QRect tw(int left, int top, int width, int height) {
  using platform::TwipsToPixels;
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}
}  // namespace

UploadConsole::UploadConsole(QWidget* parent) : QGroupBox(QStringLiteral("Respuesta"), parent) {
  // ConsoleOf searches by this name; if the two differed, each call would add another panel.
  setObjectName(QStringLiteral("Frame5"));
  setAutoFillBackground(true);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(tw(240, 480, 11775, 375));
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  Command7 = new QPushButton(QStringLiteral("Cerrar"), this);
  Command7->setObjectName(QStringLiteral("Command7"));
  Command7->setGeometry(tw(12360, 360, 975, 615));
  RichTextBox1 = new QTextEdit(this);
  RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
  RichTextBox1->setReadOnly(true);
  RichTextBox1->setLineWrapMode(QTextEdit::NoWrap);
  RichTextBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  connect(Command7, &QPushButton::clicked, this, &UploadConsole::Command7_Click);
  resize(tw(0, 0, 13575, 9000).size());
  hide();
}

// Uses the parent's size at the time of the call, so it has to be called again after a resize.
// With a parent 800 pixels wide and a left edge at 8, the width is at most 784.
void UploadConsole::placeOverParent() {
  const QRect place = tw(120, 45, 13575, 9000);
  QRect r = place;
  if (QWidget* p = parentWidget()) {
    // The window is a little shorter than the panel: keep the panel and its last line in view.
    r.setWidth(std::min(place.width(), p->width() - place.left() * 2));
    r.setHeight(std::min(place.height(), p->height() - place.top() * 2));
  }
  setGeometry(r);
  RichTextBox1->setGeometry(QRect(tw(240, 1200, 0, 0).topLeft(),
                                  QSize(r.width() - 2 * platform::TwipsToPixels(240) + 2,
                                        r.height() - platform::TwipsToPixels(1200) - platform::TwipsToPixels(180))));
  // Child widgets created later would otherwise lie over the panel.
  raise();
}

void UploadConsole::AppendUploadLogLine(const QColor& color, const QString& text) {
  // A cursor of its own, moved to the end, puts the line last wherever the operator has clicked.
  // insertText takes plain text, so markup in a reply appears as characters.
  QTextCursor c(RichTextBox1->document());
  c.movePosition(QTextCursor::End);
  QTextCharFormat f;
  f.setForeground(color);
  c.insertText(QStringLiteral("\n") + text, f);
  // ensureCursorVisible scrolls to the widget's own cursor, so that one must be moved to the new
  // line first.
  RichTextBox1->setTextCursor(c);
  RichTextBox1->ensureCursorVisible();
}

void UploadConsole::clearLines() { RichTextBox1->clear(); }

QString UploadConsole::plainText() const { return RichTextBox1->toPlainText(); }

void UploadConsole::Command7_Click() { hide(); }

UploadConsole& ConsoleOf(QWidget& window) {
  if (auto* c = window.findChild<UploadConsole*>(QStringLiteral("Frame5"), Qt::FindDirectChildrenOnly)) return *c;
  auto* c = new UploadConsole(&window);
  c->placeOverParent();
  return *c;
}

}  // namespace online
