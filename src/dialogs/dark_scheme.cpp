#include "dialogs/dark_scheme.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMainWindow>
#include <QPalette>
#include <QRegularExpression>
#include <QWidget>

namespace dialogs {
namespace {

void SetRole(QWidget* w, QPalette::ColorRole role, const QColor& color) {
  QPalette p = w->palette();
  p.setColor(role, color);
  w->setPalette(p);
}

bool MatchesElement(const QString& objectName) {
  static const QRegularExpression re = [] {
    QString names = SchemeElementNames().join(QLatin1Char('|'));
    return QRegularExpression(QStringLiteral("^(%1)(?:_\\d+|\\(\\d+\\)|\\[\\d+\\])?$").arg(names));
  }();
  return re.match(objectName).hasMatch();
}

bool KeepsOwnBackground(const QString& objectName) { return objectName == QLatin1String("Label5"); }

}  // namespace

QColor ColorFromValue(uint32_t value) {
  if (value & 0x80000000u) {
    const QPalette& app = QApplication::palette();
    switch (value & 0xFF) {
      case 5: return app.color(QPalette::Base);
      case 15: return app.color(QPalette::Window);
      default: return app.color(QPalette::Window);
    }
  }
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

const QStringList& SchemeElementNames() {
  static const QStringList names = {
      "Subida", "Bajada", "Modo", "Subtono", "Label9", "Frame1", "Frame2", "Frame3", "Frame4", "Frame5",
      "activador", "Check1", "Check2", "Check3", "Check4", "Label1", "Label2", "Label3", "Label6", "Label7",
      "Label8", "Label18", "Label19", "Label10", "txt_pagina", "txt_total"};
  return names;
}

void ApplyMainWindowColor(QWidget* root, uint32_t color) {
  if (!root) return;
  const QColor back = ColorFromValue(color);
  // The window's own area; a main window's menu bar keeps the system colours.
  QWidget* area = root;
  if (auto* mw = qobject_cast<QMainWindow*>(root); mw && mw->centralWidget()) area = mw->centralWidget();
  area->setAutoFillBackground(true);
  SetRole(area, QPalette::Window, back);
  // Only the window's own controls: the windows it owns (search window, awards grid) have
  // controls of the same names and keep their colours.
  QList<QWidget*> own;
  for (QWidget* w : root->findChildren<QWidget*>())
    if (w->window() == root->window()) own << w;
  for (QWidget* w : own) {
    if (MatchesElement(w->objectName())) {
      w->setAutoFillBackground(true);
      SetRole(w, QPalette::Window, back);
      // Buttons (the check boxes) fill with their own background role, not the window's.
      if (w->backgroundRole() != QPalette::Window) SetRole(w, w->backgroundRole(), back);
    } else if (KeepsOwnBackground(w->objectName())) {
      // Opaque on the system button face, whatever the scheme paints around it.
      w->setAutoFillBackground(true);
      SetRole(w, w->backgroundRole(), ColorFromValue(kButtonFaceColor));
    }
  }
  const QColor list = ColorFromValue(color == kDarkColor ? kDarkListColor : kWindowBackColor);
  for (QWidget* w : own) {
    if (w->objectName() != QLatin1String("ListView2")) continue;
    SetRole(w, QPalette::Base, list);
    if (auto* view = qobject_cast<QAbstractScrollArea*>(w)) SetRole(view->viewport(), QPalette::Base, list);
  }
}

}  // namespace dialogs
