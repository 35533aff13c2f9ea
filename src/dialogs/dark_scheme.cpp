#include "dialogs/dark_scheme.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMainWindow>
#include <QPalette>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <cmath>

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

double Luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The caption's text colour on `back`, from the design colour kept on the widget at its first paint.
void KeepTextReadable(QWidget* w, const QColor& back) {
  static const char* kDesign = "designTextColor";
  QVariant design = w->property(kDesign);
  if (!design.isValid()) {
    design = w->palette().color(QPalette::WindowText);
    w->setProperty(kDesign, design);
  }
  const QColor text = ReadableTextOn(design.value<QColor>(), back);
  // Only the caption role: the text and button roles pass on to the boxes, lists and buttons
  // inside a frame, which keep their own light backgrounds.
  SetRole(w, QPalette::WindowText, text);
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextOn(const QColor& design, const QColor& back) {
  constexpr double kReadable = 4.5;
  if (back.lightness() >= 128 || ContrastRatio(design, back) >= kReadable) return design;
  const QColor hsl = design.toHsl();
  for (int lightness = hsl.lightness(); lightness <= 255; lightness += 5) {
    const QColor lighter = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness);
    if (ContrastRatio(lighter, back) >= kReadable) return lighter;
  }
  return QColor(Qt::white);
}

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
      KeepTextReadable(w, back);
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
