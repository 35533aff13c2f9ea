/*
 * Checks how a window's controls are rescaled when it changes size, and how a form is fitted to a
 * screen. CaptureLayout records the design geometry and fonts first; ResizeControls then computes
 * each placement from that record and the window's present size, so a capture must come before a
 * resize. The two ratios it leaves in LayoutWidthRatio and LayoutHeightRatio outlive the call, and
 * one test relies on that. FitFormToScreen and TwipsToPixels are tested apart, without a captured
 * layout.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>

#include "platform/layout_scaling.h"

using namespace platform;

namespace {

// Returns its argument so that a control can be created, placed and stored in one expression; the
// parent given to its constructor owns it.
QWidget* place(QWidget* w, const char* name, QRect geometry, double points) {
  w->setObjectName(QLatin1String(name));
  w->setGeometry(geometry);
  QFont f = w->font();
  f.setPointSizeF(points);
  w->setFont(f);
  return w;
}

// Geometry and font of a control as one comparable value.
struct Placed {
  QRect geometry;
  double points;
  // Compares the points exactly, which works because the expected sizes, such as 4.5 and 5.5, have
  // exact binary values.
  bool operator==(const Placed&) const = default;
};
// Lets a failed EXPECT_EQ print both placements in readable form.
std::ostream& operator<<(std::ostream& os, const Placed& p) {
  return os << p.geometry.x() << "," << p.geometry.y() << " " << p.geometry.width() << "x"
            << p.geometry.height() << " " << p.points << "pt";
}
Placed placed(const QWidget* w) { return {w->geometry(), w->font().pointSizeF()}; }

// A 600 x 400 window: a frame with a label inside, a text box and a two-element label array
// directly on the window, and Qt's own unnamed and "qt_" widgets that must be left alone.
class LayoutWindow : public ::testing::Test {
 protected:
  // The order of creation matters: the capture tests expect the entries in this order and address
  // them by position, so layout[3] is Text1.
  void SetUp() override {
    window.resize(600, 400);
    frame = place(new QFrame(&window), "Frame1", {10, 20, 200, 100}, 10);
    inner = place(new QLabel(frame), "Label1", {5, 6, 50, 20}, 8.25);
    text = place(new QLineEdit(&window), "Text1", {300, 40, 120, 24}, 12);
    label0 = place(new QLabel(&window), "Label5", {10, 200, 80, 20}, 9);
    label1 = place(new QLabel(&window), "Label5", {100, 200, 80, 20}, 11);
    // Both labels are named Label5, so the index alone tells them apart; a control without one is
    // captured with -1.
    SetControlIndex(label0, 0);
    SetControlIndex(label1, 1);
    unnamed = new QLabel(&window);
    unnamed->setGeometry(1, 2, 3, 4);
    internal = place(new QLabel(&window), "qt_internal", {7, 8, 9, 10}, 9);
  }
  // Needs a captured layout. The last argument, true, keeps the controls' proportions.
  void resizeTo(int width, int height) {
    window.resize(width, height);
    ResizeControls(&window, layout, true);
  }

  QWidget window;
  // Not to be deleted by the tests: the window owns them, inner by way of frame.
  QWidget *frame, *inner, *text, *label0, *label1, *unnamed, *internal;
  LayoutArray layout;
};

}  // namespace

// Six entries are the window, stored as TheForm, and five controls; the unnamed label and
// qt_internal get none. The 8.25 points of Label1 are stored as 8.
TEST_F(LayoutWindow, CaptureRecordsTheWindowThenEachControl) {
  layout = CaptureLayout(&window);
  ASSERT_EQ(layout.size(), 6u);
  struct Want { const char* name; int index, left, top, width, height, font; };
  const Want want[] = {
      {"TheForm", 0, 0, 0, 600, 400, 0}, {"Frame1", -1, 10, 20, 200, 100, 10}, {"Label1", -1, 5, 6, 50, 20, 8},
      {"Text1", -1, 300, 40, 120, 24, 12}, {"Label5", 0, 10, 200, 80, 20, 9}, {"Label5", 1, 100, 200, 80, 20, 11},
  };
  for (size_t i = 0; i < layout.size(); ++i) {
    const auto& e = layout[i];
    const auto& w = want[i];
    EXPECT_EQ(e.Name, QLatin1String(w.name)) << i;
    EXPECT_EQ((std::array{int(e.Index), int(e.Left), int(e.Top), int(e.Width), int(e.Height), int(e.FontSize)}),
              (std::array{w.index, w.left, w.top, w.width, w.height, w.font}))
        << w.name;
  }
}

TEST_F(LayoutWindow, CaptureRoundsFontsHalfToEvenAndLeavesPixelFontsZero) {
  QFont f = text->font();
  f.setPointSizeF(8.5);
  text->setFont(f);
  f.setPointSizeF(9.5);
  label0->setFont(f);
  // A pixel size replaces the point size, so there are no points to record and the entry holds 0,
  // while its geometry is still captured.
  f.setPixelSize(14);
  label1->setFont(f);
  layout = CaptureLayout(&window);
  EXPECT_EQ(layout[3].FontSize, 8);
  EXPECT_EQ(layout[4].FontSize, 10);
  EXPECT_EQ(layout[5].FontSize, 0);
  EXPECT_EQ(layout[5].Width, 80);
}

TEST_F(LayoutWindow, DesignSizeRestoresTheCapturedValues) {
  layout = CaptureLayout(&window);
  text->setGeometry(0, 0, 10, 10);  // changed after the capture, as a load step may
  resizeTo(600, 400);
  EXPECT_DOUBLE_EQ(LayoutWidthRatio, 1);
  EXPECT_DOUBLE_EQ(LayoutHeightRatio, 1);
  EXPECT_EQ(placed(text), (Placed{{300, 40, 120, 24}, 12}));
  EXPECT_EQ(placed(inner), (Placed{{5, 6, 50, 20}, 8}));  // 8.25 points become 8
  EXPECT_EQ(unnamed->geometry(), QRect(1, 2, 3, 4));
  EXPECT_EQ(internal->geometry(), QRect(7, 8, 9, 10));
}

TEST_F(LayoutWindow, DoubleWidthCentresControlsOnTheWindowOnly) {
  layout = CaptureLayout(&window);
  resizeTo(1200, 400);
  EXPECT_DOUBLE_EQ(LayoutWidthRatio, 2);
  EXPECT_DOUBLE_EQ(LayoutHeightRatio, 1);
  // A quarter of the design width to the right: (1200 - 600) / 2 * (2 - 1) / 2 = 150.
  EXPECT_EQ(placed(text), (Placed{{450, 40, 120, 24}, 12}));
  EXPECT_EQ(placed(frame), (Placed{{160, 20, 200, 100}, 10}));
  // Its position is relative to the frame, which has already moved by 150; shifting the label as
  // well would move it twice.
  EXPECT_EQ(placed(inner), (Placed{{5, 6, 50, 20}, 8}));
}

// The smaller ratio, 0.5, applies to both directions, so the text box goes from 300, 40 to 150,
// 20. The width is still the design width, so there is no spare room to centre in.
TEST_F(LayoutWindow, HalfHeightHalvesEverythingWithoutShift) {
  layout = CaptureLayout(&window);
  resizeTo(600, 200);
  EXPECT_DOUBLE_EQ(LayoutHeightRatio, 0.5);
  EXPECT_EQ(placed(text), (Placed{{150, 20, 60, 12}, 6}));
  EXPECT_EQ(placed(frame), (Placed{{5, 10, 100, 50}, 5}));
  EXPECT_EQ(placed(inner), (Placed{{3, 3, 25, 10}, 4}));  // 2.5 and 2.5 round away from zero
}

// Sizes such as 301 x 203 force rounding. Working from the capture and not from the current
// geometry is what brings back the exact design values at 600 x 400.
TEST_F(LayoutWindow, RepeatedResizesDoNotAccumulate) {
  layout = CaptureLayout(&window);
  for (auto [w, h] : {std::pair{613, 397}, {1111, 777}, {301, 203}, {600, 400}}) resizeTo(w, h);
  EXPECT_EQ(placed(text), (Placed{{300, 40, 120, 24}, 12}));
  EXPECT_EQ(placed(frame), (Placed{{10, 20, 200, 100}, 10}));
}

// Scaled fonts are not rounded: 9 points at 0.5 give 4.5. Text2 is created after the capture, so
// it has no entry and stays put.
TEST_F(LayoutWindow, ArrayElementsMatchByIndexAndLaterControlsAreLeftAlone) {
  layout = CaptureLayout(&window);
  auto* late = place(new QLabel(&window), "Text2", {50, 60, 70, 80}, 9);
  resizeTo(300, 200);
  EXPECT_EQ(placed(label0), (Placed{{5, 100, 40, 10}, 4.5}));
  EXPECT_EQ(placed(label1), (Placed{{50, 100, 40, 10}, 5.5}));
  EXPECT_EQ(placed(late), (Placed{{50, 60, 70, 80}, 9}));
}

// A design size of 0 cannot be divided by, so the 0.5 of the earlier resize stays in force: 300 *
// 0.5 = 150, although the window is now 900 wide.
TEST_F(LayoutWindow, ZeroDesignSizeKeepsThePreviousRatio) {
  layout = CaptureLayout(&window);
  resizeTo(300, 200);
  layout[0].Width = 0;
  layout[0].Height = 0;
  window.resize(900, 900);
  ResizeControls(&window, layout, true);
  EXPECT_DOUBLE_EQ(LayoutWidthRatio, 0.5);
  EXPECT_EQ(text->geometry(), QRect(150, 20, 60, 12));
}

// Width ratio 2 and height ratio 0.5 apply separately: 300 becomes 600, 40 becomes 20, and the 12
// point font becomes 6.
TEST_F(LayoutWindow, WithoutProportionsEachDirectionScalesAlone) {
  layout = CaptureLayout(&window);
  resizeTo(600, 400);
  window.resize(1200, 200);
  ResizeControls(&window, layout, false);
  EXPECT_EQ(placed(text), (Placed{{600, 20, 240, 12}, 6}));
}

// The central widget and the menu bar have names but must get no entry, which leaves the window
// and Text1. The text box then shifts by 150, as if it stood directly on the window.
TEST(LayoutMainWindow, ControlsOnTheCentralWidgetAreOnTheWindow) {
  QMainWindow window;
  window.setCentralWidget(new QWidget);
  window.centralWidget()->setObjectName("centralwidget");
  window.menuBar()->setObjectName("menubar");
  window.menuBar()->addMenu("Archivo");
  window.resize(600, 400);
  auto* text = place(new QLineEdit(window.centralWidget()), "Text1", {300, 40, 120, 24}, 12);
  const LayoutArray layout = CaptureLayout(&window);
  ASSERT_EQ(layout.size(), 2u);
  window.resize(1200, 400);
  ResizeControls(&window, layout, true);
  EXPECT_EQ(text->geometry(), QRect(450, 40, 120, 24));
}

// The factor is the smaller of width / 1366 and height / 768. The form's height is passed before
// its width: at 1024 x 768 the width of 1000 becomes 750.
TEST(FitFormToScreen, ScalesByTheSmallerScreenFactor) {
  struct Case { QSize screen; double factor; };
  const Case cases[] = {
      {{1366, 768}, 1.0}, {{1920, 1080}, 1920.0 / 1366}, {{1024, 768}, 1024.0 / 1366}, {{1366, 384}, 0.5},
  };
  for (const auto& c : cases) {
    QWidget window;
    FitFormToScreen(&window, 600, 1000, 100, 50, true, c.screen);
    EXPECT_EQ(window.size(), QSize(int(std::lround(1000 * c.factor)), int(std::lround(600 * c.factor))))
        << c.screen.width();
    EXPECT_EQ(window.pos(), QPoint(int(std::lround(100 * c.factor)), int(std::lround(50 * c.factor))))
        << c.screen.width();
  }
  QWidget window;
  // With false each direction takes its own factor: 2732 / 1366 = 2 for the width, 768 / 768 = 1
  // for the height.
  FitFormToScreen(&window, 600, 1000, 100, 50, false, {2732, 768});
  EXPECT_EQ(window.size(), QSize(2000, 600));
}

// Checked while compiling, so TwipsToPixels must remain usable in constant expressions. 1225 / 15
// = 81.67 gives 82; 7 and 8 lie on either side of half a pixel.
TEST(TwipsToPixels, FifteenTwipsPerPixelRounded) {
  static_assert(TwipsToPixels(1225) == 82 && TwipsToPixels(15) == 1 && TwipsToPixels(7) == 0 &&
                TwipsToPixels(8) == 1 && TwipsToPixels(-15) == -1 && TwipsToPixels(0) == 0);
}
