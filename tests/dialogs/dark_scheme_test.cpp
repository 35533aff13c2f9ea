#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QTreeWidget>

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

}  // namespace
