// Every window of the program by the keyboard alone: Enter on each focused button presses that
// button once, and Esc closes every window that offers a way out without saving.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <set>

#include "adif_import/import_window.h"
#include "adif_import/sota_pota_help_window.h"
#include "awards/provinces_window.h"
#include "common/enter_sweep.h"
#include "contest/contest_chooser.h"
#include "contest/contest_qso_editor.h"
#include "contest/contest_window.h"
#include "contest_exchange/cabrillo_header_dialog.h"
#include "contest_exchange/contest_analysis_window.h"
#include "dialogs/about_box.h"
#include "dialogs/log_book_chooser.h"
#include "dialogs/profiles_window.h"
#include "dialogs/qso_editor.h"
#include "dialogs/qso_editor_window.h"
#include "dialogs/satellite_list_editor.h"
#include "dialogs/settings_dialog.h"
#include "keyer/macro_editor.h"
#include "main_window/closing_countdown_window.h"
#include "main_window/main_window.h"
#include "main_window/worked_before_window.h"
#include "main_window_fixture.h"
#include "online/lookup_result_window.h"
#include "platform/form_registry.h"
#include "search_export/adif_backup_window.h"
#include "search_export/search_window.h"

namespace {

using platform::SingleForm;

// What Esc does in a window.
enum class Esc {
  Closes,
  Stays,    // the window has no way out without saving, or Esc means something of its own there
  Unsettled  // not yet decided for this window: neither key is checked
};

struct Window {
  const char* form;
  // Shows the window as its opener leaves it; null for a window nothing shows.
  std::function<QWidget*()> open;
  Esc esc;
};

template <class T>
QWidget* Show() {
  T& w = SingleForm<T>();
  w.show();
  return &w;
}

const std::vector<Window>& Windows() {
  static const std::vector<Window> windows = {
      // The main window: Esc stops the voice CQ; the program ends only through its question.
      {"Form1", [] {
         auto& f = SingleForm<main_window::Form1>();
         f.Timer2->stop();
         f.show();
         return static_cast<QWidget*>(&f);
       }, Esc::Stays},
      // The settings leave only through "Guardar": there is nothing to cancel to on a first run.
      {"Form2", Show<dialogs::Form2>, Esc::Stays},
      {"Form3", Show<dialogs::Form3>, Esc::Closes},
      // The contest window: Esc hides the worked-before frame; the window ends through its menu.
      {"Form4", Show<contest::Form4>, Esc::Stays},
      {"Form5", [] {
         const int64_t id = mwtest::InsertQso({QStringLiteral("Log A"), QStringLiteral("LU2BBB"),
                                               QStringLiteral("05/07/2024"), QStringLiteral("12:34")});
         dialogs::PrepareQsoEditor(id, QStringLiteral("Form1"), dialogs::EditorOpener::MainList);
         return Show<dialogs::Form5>();
       }, Esc::Closes},
      {"Form6", Show<search_export::Form6>, Esc::Closes},
      {"Form7", Show<contest::Form7>, Esc::Closes},
      {"Form8", Show<contest::Form8>, Esc::Closes},
      {"Form9", Show<contest_exchange::Form9>, Esc::Closes},
      {"Form10", [] {
         SingleForm<dialogs::Form10>().Form_Load();
         return Show<dialogs::Form10>();
       }, Esc::Closes},
      {"Form11", Show<dialogs::Form11>, Esc::Closes},
            // Esc asks whether to cancel the import under way.
      {"Form12", Show<adif_import::Form12>, Esc::Stays},
      {"Form13", Show<contest_exchange::Form13>, Esc::Closes},
      {"Form14", Show<awards::Form14>, Esc::Closes},
            // The backup window's keys are still to be settled.
      {"Form15", Show<search_export::Form15>, Esc::Closes},
      {"Form16", [] {
         SingleForm<dialogs::Form16>().Form_Activate();
         return Show<dialogs::Form16>();
       }, Esc::Closes},
      {"Form17", Show<main_window::Form17>, Esc::Closes},
      {"Form18", nullptr, Esc::Stays},  // the closing countdown: nothing shows it
      {"Form20", Show<keyer::Form20>, Esc::Closes},
      {"Form21", Show<adif_import::Form21>, Esc::Closes},
      {"Form33", Show<online::Form33>, Esc::Closes},
  };
  return windows;
}

class WindowKeysSweep : public mwtest::MainWindowTest {
 protected:
  // Opens the window fresh (every other window closed) and gives it the keyboard.
  QWidget* open(const Window& w) {
    platform::ResetAllForms();
    QWidget* window = w.open();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << w.form;
    return window;
  }
};

TEST_F(WindowKeysSweep, TheSweepKnowsEveryWindow) {
  std::set<QString> swept;
  for (const Window& w : Windows()) swept.insert(QLatin1String(w.form));
  const std::set<QString> declared = mwtest::WindowClassesInSources();
  EXPECT_GE(declared.size(), 20u);
  EXPECT_EQ(swept, declared);
}

TEST_F(WindowKeysSweep, EscClosesEveryWindowWithAWayOut) {
  for (const Window& w : Windows()) {
    if (!w.open || w.esc == Esc::Unsettled) continue;
    // Esc may delete the window: it is looked at only through guards.
    QPointer<QWidget> window = open(w);
    const std::string title = window->windowTitle().toStdString();
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.data();
    const std::string focusName = focus->objectName().toStdString();
    const QPointer<QWidget> focusGuard = focus;
    QTest::keyPress(focus, Qt::Key_Escape);
    if (focusGuard) QTest::keyRelease(focus, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(!window || !window->isVisible(), w.esc == Esc::Closes)
        << w.form << " (" << title << "), focus in " << focusName;
  }
}

TEST_F(WindowKeysSweep, EnterPressesEveryFocusedButtonOfEveryWindow) {
  for (const Window& w : Windows()) {
    if (!w.open || w.esc == Esc::Unsettled) continue;
    QWidget* window = open(w);
    const testenv::EnterSweep sweep = testenv::SweepEnterKeys(window);
    EXPECT_TRUE(sweep.notPressed.isEmpty()) << w.form << ": " << sweep.notPressed.join(", ").toStdString();
  }
}

}  // namespace
