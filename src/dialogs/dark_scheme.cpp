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
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!MatchesElement(w->objectName())) continue;
    w->setAutoFillBackground(true);
    SetRole(w, QPalette::Window, back);
  }
  const QColor list = ColorFromValue(color == kDarkColor ? kDarkListColor : kWindowBackColor);
  for (QWidget* w : root->findChildren<QWidget*>(QStringLiteral("ListView2"))) {
    SetRole(w, QPalette::Base, list);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) SetRole(area->viewport(), QPalette::Base, list);
  }
}

}  // namespace dialogs
