#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QTreeWidget>
#include <vector>

#include "dialogs/dark_scheme.h"

namespace {

QColor Back(const QWidget* w) { return w->palette().color(QPalette::Window); }

TEST(DarkScheme, PaintsTheListedElementsOnlyAndComesBack) {
  QMainWindow main;
  main.setObjectName("Form1");
  auto* central = new QWidget(&main);
  main.setCentralWidget(central);
  const auto child = [central](auto* w, const char* name) {
    w->setParent(central);
    w->setObjectName(name);
    return w;
  };
  QLabel* caption = child(new QLabel, "Label1_3");
  QLabel* country = child(new QLabel, "Label18");
  QGroupBox* frame = child(new QGroupBox, "Frame1");
  QCheckBox* check = child(new QCheckBox, "Check4");
  QLabel* utc = child(new QLabel, "Label11");
  QLabel* hint = child(new QLabel("F5 edita"), "Label5");
  QTreeWidget* list = child(new QTreeWidget, "ListView2");
  check->setText("Activación");
  check->resize(160, 20);
  // A window the main window owns (the search window) with controls of the same names.
  auto* owned = new QWidget(&main, Qt::Dialog);
  auto* ownedFrame = new QGroupBox(owned);
  ownedFrame->setObjectName("Frame1");
  auto* ownedCheck = new QCheckBox(owned);
  ownedCheck->setObjectName("Check1");
  auto* ownedList = new QTreeWidget(owned);
  ownedList->setObjectName("ListView2");
  const QPalette before = owned->palette();
  utc->setAutoFillBackground(true);
  QPalette red = utc->palette();
  red.setColor(QPalette::Window, Qt::red);
  utc->setPalette(red);

  dialogs::ApplyDarkScheme(&main, true);
  const QColor dark(64, 64, 64);
  for (QWidget* w : std::initializer_list<QWidget*>{central, caption, country, frame, check}) {
    EXPECT_EQ(Back(w), dark) << w->objectName().toStdString();
    EXPECT_TRUE(w->autoFillBackground());
  }
  EXPECT_EQ(list->palette().color(QPalette::Base), QColor(192, 192, 192));
  EXPECT_EQ(Back(utc), QColor(Qt::red));
  // The hint keeps its own light background instead of showing the dark one through.
  EXPECT_TRUE(hint->autoFillBackground());
  EXPECT_EQ(hint->palette().color(hint->backgroundRole()), QApplication::palette().color(QPalette::Window));
  // A check box is dark all over, not only behind its caption: sample the right end of its area.
  const QImage drawn = check->grab().toImage();
  EXPECT_EQ(drawn.pixelColor(drawn.width() - 2, drawn.height() / 2), dark);
  EXPECT_EQ(drawn.pixelColor(drawn.width() - 2, 1), dark);
  for (QWidget* w : std::initializer_list<QWidget*>{owned, ownedFrame, ownedCheck, ownedList}) {
    EXPECT_EQ(w->palette(), before) << w->objectName().toStdString();
    EXPECT_FALSE(w->autoFillBackground()) << w->objectName().toStdString();
  }

  dialogs::ApplyDarkScheme(&main, false);
  const QPalette app = QApplication::palette();
  for (QWidget* w : std::initializer_list<QWidget*>{central, caption, country, frame, check})
    EXPECT_EQ(Back(w), app.color(QPalette::Window)) << w->objectName().toStdString();
  EXPECT_EQ(list->palette().color(QPalette::Base), app.color(QPalette::Base));
  EXPECT_EQ(Back(utc), QColor(Qt::red));

  // Any colour other than the dark one gives the list the window background.
  dialogs::ApplyMainWindowColor(&main, 0x0000FF);
  EXPECT_EQ(Back(frame), QColor(255, 0, 0));
  EXPECT_EQ(list->palette().color(QPalette::Base), app.color(QPalette::Base));
}

// Dark blue, dark green and black captions cannot be read on dark grey: they are lightened in their
// hue on the dark scheme and get their design colour back on the normal one.
TEST(DarkScheme, CaptionsStayReadableAndComeBackToTheirDesignColour) {
  QMainWindow main;
  auto* central = new QWidget(&main);
  main.setCentralWidget(central);
  struct Case { const char* name; QColor design; };
  const Case cases[] = {{"Frame1", QColor(0, 0, 128)}, {"Label7", QColor(0, 128, 0)}, {"Check2", QColor(0, 0, 192)},
                        {"Label1_0", QColor(Qt::black)}, {"Label6", QColor(255, 255, 0)}};
  std::vector<QWidget*> widgets;
  for (const Case& c : cases) {
    QWidget* w = QString(c.name).startsWith("Frame") ? static_cast<QWidget*>(new QGroupBox(central))
                 : QString(c.name).startsWith("Check") ? static_cast<QWidget*>(new QCheckBox(central))
                                                        : static_cast<QWidget*>(new QLabel(central));
    w->setObjectName(c.name);
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c.design);
    w->setPalette(p);
    widgets.push_back(w);
  }
  const QColor dark(64, 64, 64);
  for (int round = 0; round < 2; ++round) {  // twice: the design colour is not lost on the way
    dialogs::ApplyDarkScheme(&main, true);
    for (size_t i = 0; i < widgets.size(); ++i) {
      const QColor text = widgets[i]->palette().color(QPalette::WindowText);
      EXPECT_GE(dialogs::ContrastRatio(text, dark), 4.5) << cases[i].name;
      if (cases[i].design.hslSaturation() > 0) EXPECT_EQ(text.hslHue(), cases[i].design.hslHue()) << cases[i].name;
    }
    EXPECT_EQ(widgets.back()->palette().color(QPalette::WindowText), QColor(255, 255, 0));  // already readable
    dialogs::ApplyDarkScheme(&main, false);
    for (size_t i = 0; i < widgets.size(); ++i)
      EXPECT_EQ(widgets[i]->palette().color(QPalette::WindowText), cases[i].design) << cases[i].name;
  }
}

}  // namespace
