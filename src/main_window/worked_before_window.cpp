#include "main_window/worked_before_window.h"

#include <QFontDatabase>
#include <QVBoxLayout>

namespace main_window {

Form17::Form17(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form17"));
  resize(640, 300);
  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  List1 = new QListWidget(Frame1);
  List1->setObjectName(QStringLiteral("List1"));
  // The lines are padded into columns, so they need a fixed-width font to line up.
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSizeF(9.75);
  font.setBold(true);
  List1->setFont(font);
  QPalette pal = List1->palette();
  pal.setColor(QPalette::Base, QColor(128, 128, 128));
  pal.setColor(QPalette::Text, QColor(0, 255, 0));
  List1->setPalette(pal);
  auto* inner = new QVBoxLayout(Frame1);
  inner->addWidget(List1);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(Frame1);
  // Esc hides the window (QDialog's own Esc handling).
}

}  // namespace main_window
