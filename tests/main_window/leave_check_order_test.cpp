// A key typed after a box was left comes after the box's check, however busy the program was: the
// check waits for the focus to settle, but not behind the keys that follow.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "main_window/main_window.h"
#include "main_window_fixture.h"
#include "platform/program_folder.h"
#include "store/config_file.h"

namespace main_window {
namespace {

class LeaveCheckOrderTest : public mwtest::MainWindowTest {
 protected:
  void SetUp() override {
    mwtest::MainWindowTest::SetUp();
    // Settings in place, so the start opens no settings dialog.
    store::Settings s;
    s.estacion = QStringLiteral("LU9ZZZ");
    s.logenUso = QStringLiteral("Mi log");
    ASSERT_TRUE(store::SaveConfigFile(platform::ProgramFile(QStringLiteral("config.ini")), s));
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  QStringList messages() const {
    QStringList out;
    for (const auto& m : dialogs.messages) out << m.text;
    return out;
  }
};

// Each box left with a value its check refuses, or accepts, and a key typed at once into the
// box gone on to (no events handled in between, as when the program was stalled): a refused box
// warns once and takes the focus back, and the key goes nowhere; an accepted one lets the key
// through as if it came later.
TEST_F(LeaveCheckOrderTest, AKeyTypedOnAfterLeavingABoxComesAfterItsCheck) {
  Form1& f = mwtest::StartMainWindow();
  f.Check1->setFocus();
  settle();
  QTest::keyClick(f.Check1, Qt::Key_Space);  // "QTR manual": the date and time boxes take keys
  f.Timer1_Timer();
  settle();
  ASSERT_TRUE(f.Check1->isChecked());
  struct Case {
    QLineEdit* Form1::*box;
    const char* typed;
    const char* message;  // "" when accepted
  };
  const Case cases[] = {
      {&Form1::Corresponsal, "AAAA", "AAAA NO Parece ser una Señal distintiva Válida!"},
      {&Form1::Corresponsal, "1234", "1234 NO Parece ser una Señal distintiva Válida!"},
      {&Form1::Corresponsal, "LU2AA", ""},
      {&Form1::Fecha, "05/03/24", "la Fecha 05/03/24 no es válida!\r\n\r\nFormato: dd/mm/aaaa"},
      {&Form1::Fecha, "05/03/2024", ""},
      {&Form1::Hora, "24:00", "la Hora 24:00 no es válida!\r\n\r\nFormato: hh:mm"},
      {&Form1::Hora, "10:00", ""},
      {&Form1::RSE, "5", "el Reporte 5 no es válido!"},
      {&Form1::RSE, "57", ""},
  };
  for (const Case& c : cases) {
    QLineEdit* box = f.*c.box;
    QLineEdit* next = box == f.RSE ? f.RSR : f.RSE;
    next->setText(QStringLiteral("59"));
    box->setFocus();
    settle();
    ASSERT_EQ(f.focusWidget(), box) << c.typed;
    box->clear();
    QTest::keyClicks(box, QString::fromUtf8(c.typed));
    ASSERT_EQ(box->text(), QString::fromUtf8(c.typed)) << c.typed;
    dialogs.messages.clear();
    next->setFocus();  // the box left
    next->selectAll();
    QTest::keyClick(next, Qt::Key_5, Qt::NoModifier);  // typed on before the check could run
    settle();
    if (*c.message) {
      EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)}) << c.typed;
      EXPECT_EQ(f.focusWidget(), box) << c.typed;
      EXPECT_EQ(next->text(), QStringLiteral("59")) << c.typed << ": the key reached the box gone on to";
    } else {
      EXPECT_TRUE(messages().isEmpty()) << c.typed << ": " << messages().join(" | ").toStdString();
      EXPECT_EQ(f.focusWidget(), next) << c.typed;
      EXPECT_EQ(next->text(), QStringLiteral("5")) << c.typed;
    }
  }
}

}  // namespace
}  // namespace main_window
