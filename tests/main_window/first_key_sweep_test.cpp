// Every window the main window opens, each opened twice: the first key typed after it opens goes
// where it means something (a box takes the text, a list moves its selection), whichever box had
// the focus when the window was last closed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "contest/contest_chooser.h"
#include "contest/contest_store.h"
#include "contest/contest_rules.h"
#include "dialogs/satellite_list_file.h"
#include "keyer/macro_editor.h"
#include "platform/dialogs.h"
#include "main_window/main_window.h"
#include "main_window_fixture.h"
#include "platform/clock.h"
#include "platform/form_registry.h"
#include "platform/program_folder.h"
#include "store/config_file.h"

namespace main_window {
namespace {

// What the first key did in the window that opened.
struct Opening {
  QString window;   // objectName of the active window
  QString focus;    // objectName of the widget with the focus
  bool keyLanded = false;
};

// A printable key into a box, Down into a list; a focused button counts as landed (Enter on it
// is the Enter sweep's).
bool TypeFirstKey(QWidget* w) {
  if (auto* box = qobject_cast<QLineEdit*>(w)) {
    // A letter and a digit that differ from the last ones typed, so a selected text is changed.
    static int typed = 0;
    const QString before = box->text();
    QTest::keyClicks(box, QStringLiteral("%1%2").arg(QChar(u'A' + typed % 26)).arg(typed % 10));
    ++typed;
    return box->text() != before;
  }
  if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
    QTest::keyClick(view, Qt::Key_Down);
    return view->currentIndex().isValid();
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->count() > 0;
  return qobject_cast<QAbstractButton*>(w) != nullptr;
}

// The focusable widget of the window farthest from `except` in the tab chain.
QWidget* AnotherFocusable(QWidget* window, QWidget* except) {
  QWidget* last = nullptr;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w != except && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
        (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w)))
      last = w;
  return last;
}

class FirstKeySweep : public mwtest::MainWindowTest {
 protected:
  void SetUp() override {
    mwtest::MainWindowTest::SetUp();
    platform::SetClockOverride(QDateTime(QDate(2024, 1, 1), QTime(1, 30, 40), Qt::UTC), -3 * 3600);
    mwtest::WriteProgramFile(QStringLiteral("satelites.txt"), {QStringLiteral("AO-91;70cm;2m;FM;67.0")});
    store::Settings s;
    s.estacion = QStringLiteral("LU9ZZZ");
    s.logenUso = QStringLiteral("Mi log");
    ASSERT_TRUE(store::SaveConfigFile(platform::ProgramFile(QStringLiteral("config.ini")), s));
    for (int i = 0; i < 3; ++i)
      mwtest::InsertQso({QStringLiteral("Mi log"), QStringLiteral("LU%1ABC").arg(i), QStringLiteral("01/01/2024"),
                         QStringLiteral("10:0%1").arg(i)});
  }
  void TearDown() override {
    platform::SetClockOverride(std::nullopt);
    mwtest::MainWindowTest::TearDown();
  }
  Form1& form() {
    Form1& f = platform::SingleForm<Form1>();
    if (!started_) {
      started_ = true;
      mwtest::StartMainWindow();
      f.Corresponsal->setFocus();
    }
    return f;
  }

  // Runs `open`; once a window other than the main window is active with a focus, types the
  // first key, moves the focus elsewhere (as a user may before leaving) and closes it.
  Opening openOnce(const std::function<void()>& open) {
    Opening seen;
    bool done = false;
    QTimer poll;
    poll.setInterval(5);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* w = QApplication::activeWindow();
      QWidget* focus = QApplication::focusWidget();
      if (waited.elapsed() > 3000) {
        // No window took the keyboard with a focus: say what there is and close it.
        poll.stop();
        seen.window = w ? w->objectName() : QStringLiteral("(none active)");
        seen.focus = focus ? focus->objectName() : QStringLiteral("(no focus)");
        if (QWidget* modal = QApplication::activeModalWidget()) closeWindow(modal);
        done = true;
        return;
      }
      if (!w || w == &form() || !focus || focus->window() != w) return;
      poll.stop();
      seen.window = w->objectName();
      seen.focus = focus->objectName();
      seen.keyLanded = TypeFirstKey(focus);
      if (QWidget* other = AnotherFocusable(w, focus)) other->setFocus();
      QCoreApplication::processEvents();
      closeWindow(w);
      done = true;
    });
    poll.start();
    open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    poll.stop();
    // Back to the main window for the next opening.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != &form() && w->isVisible() && w->objectName().startsWith(QLatin1String("Form"))) closeWindow(w);
    // The keyboard comes back through the desktop's gap, before the next window opens.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &form(); }, 2000));
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    return seen;
  }
  static void closeWindow(QWidget* w) {
    if (auto* cancel = w->findChild<QAbstractButton*>(QStringLiteral("Command2"));
        cancel && w->objectName() == QLatin1String("Form2")) {
      cancel->click();  // the settings leave only by their buttons
      return;
    }
    QTest::keyClick(w, Qt::Key_Escape);
    if (w->isVisible()) w->close();
  }
  bool started_ = false;
};

TEST_F(FirstKeySweep, TheFirstKeyAfterEveryOpeningLandsWhereItMeansSomething) {
  Form1& f = form();
  struct Case {
    const char* name;
    std::function<void()> open;
    const char* window;
    const char* focus;
  };
  const Case cases[] = {
      {"Configuración", [&] { f.conf_Click(); }, "Form2", "Text1"},
      {"Abrir Log", [&] { f.alog_Click(); }, "Form3", "List1"},
      {"Buscar/Exportar", [&] { f.eadif_Click(); }, "Form6", "Text3"},
      {"Argentina en LdA", [&] { f.parg_Click(); }, "Form14", "ListView2"},
      {"Importar ADIF", [&] { f.iadif_Click(); }, "Form12", "Command1"},
      {"Logs de Concursos (none)", [&] { f.cabro_Click(); }, "Form8", "Text1"},
      {"Análisis (no contest)", [&] { f.anacal_Click(); }, "Form13", "Option1"},
      {"Back Up", [&] { f.badif_Click(); }, "Form15", "Command1"},
      {"Perfiles", [&] { f.ppeerr_Click(); }, "Form16", "Perfil1_0"},
      {"Acerca de", [&] { f.acerca_Click(); }, "Form10", "-"},
      {"Edición de QSO", [&] { f.Corresponsal->setFocus(); QTest::keyClick(f.Corresponsal, Qt::Key_F5); }, "Form5", ""},
      {"Editar Satélites", [&] { f.Command1_Click(); }, "Form11", "List1"},
      {"Trabajados", [&] {
         f.Corresponsal->setFocus();
         f.Corresponsal->setText(QStringLiteral("LU1A"));
         QTest::keyClick(f.Corresponsal, Qt::Key_X, Qt::ControlModifier);
       }, "Form17", "List1"},
  };
  for (const Case& c : cases) {
    QString first;
    for (int opening = 1; opening <= 2; ++opening) {
      const Opening seen = openOnce(c.open);
      const std::string what = std::string(c.name) + " #" + std::to_string(opening) + ": " +
                               seen.window.toStdString() + " / " + seen.focus.toStdString();
      EXPECT_EQ(seen.window, c.window) << what;
      if (opening == 1) first = seen.focus;
      // Each opening starts where the first did, whatever box had the focus when it closed.
      EXPECT_EQ(seen.focus, first) << what;
      if (QString(c.focus) == "-") {
        // Nothing to type into: the keys go to the window itself (Esc closes it).
        EXPECT_EQ(seen.focus, "(no focus)") << what;
        continue;
      }
      if (*c.focus) EXPECT_EQ(seen.focus, c.focus) << what;
      EXPECT_TRUE(seen.keyLanded) << what;
    }
    dialogs.messages.clear();
  }
  // With a contest to open, "Logs de Concursos" starts in its list, on the first contest; the
  // macros in the first macro.
  contest::AddContestRow(contest::ContestHeaderRow(QStringLiteral("PRUEBA"), contest::kIncremental));
  const Case withContest[] = {
      {"Logs de Concursos", [&] { f.cabro_Click(); }, "Form8", "ListView1"},
      {"Macros CW", [&] { keyer::ShowMacroEditor(&f); }, "Form20", ""},
  };
  for (const Case& c : withContest)
    for (int opening = 1; opening <= 2; ++opening) {
      dialogs.queueMsgAnswer(platform::vbYes);  // leaving the contest window asks
      const Opening seen = openOnce(c.open);
      const std::string what = std::string(c.name) + " #" + std::to_string(opening) + ": " +
                               seen.window.toStdString() + " / " + seen.focus.toStdString();
      EXPECT_EQ(seen.window, c.window) << what;
      if (*c.focus) EXPECT_EQ(seen.focus, c.focus) << what;
      EXPECT_TRUE(seen.keyLanded) << what;
    }
}

}  // namespace
}  // namespace main_window
