// Every action of every window on a log whose pages were damaged on the disk after the window
// showed its QSOs: no action may end the program, and what it tells the operator is Spanish.
// The actions come from the windows' own widgets (common/action_sweep.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QAbstractItemView>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <functional>
#include <set>

#include "adif_import/import_window.h"
#include "adif_import/sota_pota_help_window.h"
#include "awards/provinces_window.h"
#include "common/action_sweep.h"
#include "common/damaged_database.h"
#include "contest/contest_chooser.h"
#include "contest/contest_qso_editor.h"
#include "contest/contest_window.h"
#include "contest_exchange/cabrillo_header_dialog.h"
#include "contest_exchange/contest_analysis_window.h"
#include "dialogs/about_box.h"
#include "dialogs/log_book_chooser.h"
#include "dialogs/log_books.h"
#include "dialogs/profiles_window.h"
#include "dialogs/qso_editor.h"
#include "dialogs/qso_editor_window.h"
#include "dialogs/satellite_list_editor.h"
#include "dialogs/settings_dialog.h"
#include "keyer/macro_editor.h"
#include "main_window/closing_countdown_window.h"
#include "main_window/main_window.h"
#include "main_window/state.h"
#include "main_window/worked_before_window.h"
#include "main_window_fixture.h"
#include "online/lookup_result_window.h"
#include "platform/form_registry.h"
#include "search_export/adif_backup_window.h"
#include "search_export/search_window.h"
#include "platform/program_folder.h"
#include "store/config_file.h"
#include "store/database.h"
#include "store/log_pages.h"

namespace {

using platform::SingleForm;

const QString kBook = QStringLiteral("Log A");

struct Window {
  const char* form;
  // Shows the window with the log's QSOs, as its opener leaves it; null for a window nothing shows.
  std::function<QWidget*()> open;
};

template <class T>
QWidget* Show() {
  T& w = SingleForm<T>();
  w.show();
  return &w;
}

// The main window, whose load step links the other windows to it.
main_window::Form1& MainWindow() {
  static QPointer<main_window::Form1> started;
  auto& f = SingleForm<main_window::Form1>();
  if (started != &f) {
    // The deferred start now: the log book in use and its first page.
    f.Timer2->stop();
    f.Timer2_Timer();
    started = &f;
  }
  return f;
}

const std::vector<Window>& Windows() {
  static const std::vector<Window> windows = {
      {"Form1", [] {
         auto& f = MainWindow();
         f.show();
         return static_cast<QWidget*>(&f);
       }},
      {"Form2", Show<dialogs::Form2>},
      {"Form3", [] {
         MainWindow();
         SingleForm<dialogs::Form3>().fill(dialogs::ListLogBooks());
         return Show<dialogs::Form3>();
       }},
      {"Form4", Show<contest::Form4>},
      {"Form5", [] {
         MainWindow();
         dialogs::PrepareQsoEditor(1, QStringLiteral("Form1"), dialogs::EditorOpener::MainList);
         return Show<dialogs::Form5>();
       }},
      {"Form6", [] {
         MainWindow();
         search_export::OpenSearchWindow();
         return static_cast<QWidget*>(&SingleForm<search_export::Form6>());
       }},
      {"Form7", Show<contest::Form7>},
      {"Form8", Show<contest::Form8>},
      {"Form9", Show<contest_exchange::Form9>},
      {"Form10", [] {
         SingleForm<dialogs::Form10>().Form_Load();
         return Show<dialogs::Form10>();
       }},
      {"Form11", Show<dialogs::Form11>},
      {"Form12", [] {
         MainWindow();
         return Show<adif_import::Form12>();
       }},
      {"Form13", [] {
         MainWindow();
         return Show<contest_exchange::Form13>();
       }},
      {"Form14", [] {
         MainWindow();
         awards::ShowProvincesGrid();
         return static_cast<QWidget*>(&SingleForm<awards::Form14>());
       }},
      {"Form15", [] {
         MainWindow();
         search_export::OpenBackupWindow();
         return static_cast<QWidget*>(&SingleForm<search_export::Form15>());
       }},
      {"Form16", [] {
         SingleForm<dialogs::Form16>().Form_Activate();
         return Show<dialogs::Form16>();
       }},
      {"Form17", [] {
         MainWindow();
         return Show<main_window::Form17>();
       }},
      {"Form18", nullptr},  // the closing countdown: nothing shows it
      {"Form20", Show<keyer::Form20>},
      {"Form21", Show<adif_import::Form21>},
      {"Form33", Show<online::Form33>},
  };
  return windows;
}

// The number of rows of each list of the window.
QList<int> ListedRows(QWidget* window) {
  QList<int> rows;
  for (const QAbstractItemView* v : window->findChildren<QAbstractItemView*>())
    if (!qobject_cast<const QHeaderView*>(v)) rows << (v->model() ? v->model()->rowCount() : 0);
  return rows;
}

class DamagedFileSweep : public mwtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    store::Settings settings;
    settings.estacion = QStringLiteral("lu1abc");
    settings.operador = QStringLiteral("LW2DEF");
    settings.logenUso = kBook;
    ASSERT_TRUE(store::SaveConfigFile(platform::ProgramFile(QStringLiteral("config.ini")), settings));
    // Enough QSOs to fill several pages of each table, in the book in use and another.
    for (const QString& book : {kBook, QStringLiteral("Log B")}) mwtest::InsertManyQsos(book, 600);
    // A contest with its header row and QSOs.
    {
      store::Transaction t(store::Db());
      store::Db()
          .prepare(QStringLiteral("INSERT INTO Tabla2([Nombre Log],[LdA],[Nombre_Sat]) VALUES ('Concurso','Concurso','Incremental')"))
          .run();
      for (int i = 0; i < 300; ++i)
        store::Db()
            .prepare(QStringLiteral("INSERT INTO Tabla2([Nombre Log],[LdA],[Nombre_Sat],[Modo],[Banda],[Estacion],[Fecha],"
                                    "[Hora],[RSE],[RSR]) VALUES ('Concurso','Concurso','Incremental','CW','40m',?,"
                                    "'01/02/2024','10:00',?,?)"))
            .bindAll({QStringLiteral("LU%1C").arg(i), QString::number(i + 1), QString::number(300 - i)})
            .run();
      t.commit();
    }
    store::CloseDb();
    good_ = folder.file(QStringLiteral("sano.mdb"));
    ASSERT_TRUE(QFile::copy(store::DatabasePath(), good_));
  }

  // Closes every window and puts the undamaged file back.
  void Restart() {
    platform::ResetAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    store::CloseDb();
    main_window::ResetMainState();
    store::ForgetQsoCounts();
    QFile::remove(store::DatabasePath());
    ASSERT_TRUE(QFile::copy(good_, store::DatabasePath()));
  }

  // The window as its opener shows it on the sound file, whose pages are then damaged under it.
  QWidget* OpenThenDamage(const Window& w) {
    Restart();
    QWidget* window = w.open();
    QCoreApplication::processEvents();
    store::CloseDb();
    EXPECT_GT(testenv::DamageEveryTable(store::DatabasePath()), 10) << w.form;
    dialogs.messages.clear();
    return window;
  }

  QString good_;
};

TEST_F(DamagedFileSweep, TheSweepKnowsEveryWindow) {
  std::set<QString> swept;
  for (const Window& w : Windows()) swept.insert(QLatin1String(w.form));
  const std::set<QString> declared = mwtest::WindowClassesInSources();
  EXPECT_GE(declared.size(), 20u);
  EXPECT_EQ(swept, declared);
}

TEST_F(DamagedFileSweep, NoActionOfAnyWindowEndsTheProgram) {
  testenv::TerminateNamesAction named;
  int run = 0;
  for (const Window& w : Windows()) {
    if (!w.open) continue;
    Restart();
    const std::vector<testenv::WindowAction> actions = testenv::WindowActions(w.open());
    EXPECT_GE(actions.size(), 12u) << w.form;  // F1 to F12 at least
    for (const testenv::WindowAction& action : actions) {
      QWidget* window = OpenThenDamage(w);
      QPointer<QWidget> alive = window;
      const QList<int> rowsBefore = ListedRows(window);
      const QString escaped = testenv::RunActionCatching(action, window);
      ++run;
      EXPECT_EQ(escaped, QString()) << w.form << ": " << action.name.toStdString();
      bool toldDamaged = false;
      for (const auto& m : dialogs.messages) {
        EXPECT_TRUE(testenv::IsSpanishDbText(m.text)) << w.form << ": " << action.name.toStdString() << ": "
                                                      << m.text.toStdString();
        toldDamaged = toldDamaged || m.text.contains(QString::fromUtf8("está dañado"));
      }
      // An action that could not read the log leaves the window's lists as they were.
      if (toldDamaged && alive && alive->isVisible())
        EXPECT_EQ(ListedRows(alive), rowsBefore) << w.form << ": " << action.name.toStdString();
    }
  }
  Restart();
  EXPECT_GT(run, 200);
}

}  // namespace
