/*
 * Records a window's design geometry and replays it at another window size. CaptureLayout stores
 * the window as element 0 and its controls after it; ResizeControls divides the current window
 * size by element 0 and applies the ratios to the controls it matches. Both go through
 * LayoutControls, so they agree on which widgets count. The ratios are globals shared by all
 * windows, while FitFormToScreen works from the screen size and touches only the window itself.
 */
#include "platform/layout_scaling.h"

#include <QHash>
#include <QDockWidget>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QVariant>
#include <QWidget>
#include <cmath>
#include <limits>

namespace platform {
namespace {

constexpr char kIndexProperty[] = "Index";

// Nearest whole number, half to even; 0 when outside 16 bits.
int16_t to16(double v) {
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4; 40000 does not fit and ends as 0.
  const double r = std::nearbyint(v);
  if (!std::isfinite(r) || r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max())
    return 0;
  return int16_t(r);
}

// lround takes halves away from zero, so 2.5 becomes 3 here where to16 gives 2.
int toPixels(double v) { return int(std::lround(v)); }

bool isOnWindow(const QWidget* control, const QWidget* window) {
  const QWidget* parent = control->parentWidget();
  if (parent == window) return true;
  // A main window's controls sit on its central widget, which stands for the window.
  const auto* main = qobject_cast<const QMainWindow*>(window);
  return main && parent == main->centralWidget();
}

// The parts of a main window that its own layout places: they stand for the window, not controls.
bool isMainWindowPart(const QWidget* w, const QWidget* window) {
  if (w->parentWidget() != window || !qobject_cast<const QMainWindow*>(window)) return false;
  const auto* main = static_cast<const QMainWindow*>(window);
  return w == main->centralWidget() || w == main->menuWidget() || qobject_cast<const QStatusBar*>(w) ||
         qobject_cast<const QToolBar*>(w) || qobject_cast<const QDockWidget*>(w);
}

void setFontSize(QWidget* control, double points) {
  // Written as a negation so that NaN is refused too. The 0 that CaptureLayout stores for a font
  // set in pixels also stops here, which leaves that control's font as it is.
  if (!(points > 0)) return;  // refused: passed over
  QFont f = control->font();
  f.setPointSizeF(points);
  control->setFont(f);
}

}  // namespace

void SetControlIndex(QWidget* control, int index) { control->setProperty(kIndexProperty, index); }

int ControlIndex(const QWidget* control) {
  bool ok = false;
  const int i = control->property(kIndexProperty).toInt(&ok);
  // An unset property is an invalid QVariant, for which toInt sets ok to false.
  return ok ? i : -1;
}

QList<QWidget*> LayoutControls(const QWidget* window) {
  QList<QWidget*> out;
  // The search is recursive, so skipping a main window part drops only that widget: the named
  // controls inside it are still listed.
  for (QWidget* w : window->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || isMainWindowPart(w, window)) continue;
    out << w;
  }
  return out;
}

LayoutArray CaptureLayout(const QWidget* window) {
  LayoutArray layout;
  ControlLayout form;
  form.Name = QStringLiteral("TheForm");
  form.Index = 0;
  form.Height = to16(window->height());
  form.Width = to16(window->width());
  layout.push_back(form);
  for (const QWidget* w : LayoutControls(window)) {
    ControlLayout c;
    c.Name = w->objectName();
    c.Index = to16(ControlIndex(w));
    const double points = w->font().pointSizeF();  // -1 for a font set in pixels
    // Fractions are lost here: a font of 8.25 points is stored as 8, and replaying it at ratio 1
    // sets 8.
    c.FontSize = points > 0 ? to16(points) : 0;
    c.Left = to16(w->x());
    c.Top = to16(w->y());
    c.Width = to16(w->width());
    c.Height = to16(w->height());
    layout.push_back(c);
  }
  return layout;
}

void FitFormToScreen(QWidget* window, int height, int width, int left, int top, bool keepProportions,
                     QSize screenPixels) {
  double vertical = double(screenPixels.height()) / kDesignScreenHeight;
  double horizontal = double(screenPixels.width()) / kDesignScreenWidth;
  // On a 2732 x 768 screen the factors are 2 across and 1 down; keeping proportions makes both 1.
  if (keepProportions) vertical = horizontal = std::min(vertical, horizontal);
  window->resize(toPixels(horizontal * width), toPixels(vertical * height));
  window->move(toPixels(horizontal * left), toPixels(vertical * top));
}

void FitFormToScreen(QWidget* window, int height, int width, int left, int top, bool keepProportions) {
  const QScreen* screen = window->screen();
  // Measures the whole screen, panels included. Without a screen the design size stands in, so
  // both factors are 1 and the given geometry is used unchanged.
  const QSize size = screen ? screen->geometry().size() : QSize(kDesignScreenWidth, kDesignScreenHeight);
  FitFormToScreen(window, height, width, left, top, keepProportions, size);
}

void ResizeControls(QWidget* window, const LayoutArray& layout, bool keepProportions) {
  if (layout.empty()) return;
  const ControlLayout& form = layout[0];
  const double currentWidth = window->width();
  const double currentHeight = window->height();
  // A window designed 600 high and now 900 high gives 1.5. The test avoids a division by zero.
  if (form.Height != 0) LayoutHeightRatio = currentHeight / form.Height;
  if (form.Width != 0) LayoutWidthRatio = currentWidth / form.Width;

  // Controls by name, each list in enumeration order.
  QHash<QString, QList<QWidget*>> byName;
  // Widgets that share a name gather under one key, which brings the elements of a control array
  // together for the index test below.
  for (QWidget* w : LayoutControls(window)) byName[w->objectName()] << w;

  const double s = std::min(LayoutHeightRatio, LayoutWidthRatio);
  for (size_t i = 1; i < layout.size(); ++i) {
    const ControlLayout& e = layout[i];
    const auto it = byName.constFind(e.Name);
    if (it == byName.constEnd()) continue;
    for (QWidget* w : *it) {
      if (e.Index != -1 && e.Index != ControlIndex(w)) continue;
      if (keepProportions) {
        setFontSize(w, e.FontSize * s);
        double left = e.Left * s, top = e.Top * s;
        // Deeper controls get no shift of their own: their coordinates are relative to a parent
        // that moves.
        if (isOnWindow(w, window)) {
          // Centre in the room that the larger ratio leaves over.
          if (LayoutWidthRatio > s)
            left += (currentWidth - form.Width) / 2 * (LayoutWidthRatio - s) / LayoutWidthRatio;
          if (LayoutHeightRatio > s)
            top += (currentHeight - form.Height) / 2 * (LayoutHeightRatio - s) / LayoutHeightRatio;
        }
        w->move(toPixels(left), toPixels(top));
        w->resize(toPixels(e.Width * s), toPixels(e.Height * s));
      } else {
        // Here the font follows the height ratio alone, so making the window only wider leaves the
        // text size unchanged.
        setFontSize(w, e.FontSize * LayoutHeightRatio);
        w->move(toPixels(e.Left * LayoutWidthRatio), toPixels(e.Top * LayoutHeightRatio));
        w->resize(toPixels(e.Width * LayoutWidthRatio), toPixels(e.Height * LayoutHeightRatio));
      }
    }
  }
}

}  // namespace platform
