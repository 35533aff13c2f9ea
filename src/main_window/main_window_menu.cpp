// The menu bar and the wiring of the window's own handlers.
#include <QKeyEvent>
#include <QHeaderView>
#include <QMenuBar>

#include "platform/form_registry.h"

#include "adif_import/import_window.h"
#include "contest/contest_chooser.h"
#include "awards/provinces_window.h"
#include "contest/contest_chooser.h"
#include "contest_exchange/contest_commands.h"
#include "dialogs/about_box.h"
#include "dialogs/entry_filters.h"
#include "dialogs/profiles_window.h"
#include "dialogs/log_book_chooser.h"
#include "main_window/config_io.h"
#include "main_window/main_window.h"
#include "main_window/page_rules.h"
#include "main_window/state.h"
#include "main_window/ui_font.h"
#include "online/lda_check_run.h"
#include "online/version_check.h"
#include "platform/dialogs.h"
#include "search_export/adif_backup_window.h"
#include "search_export/search_window.h"
#include "store/database_copy.h"

namespace main_window {
namespace {

// The new action is a child of its menu, and actionUsable climbs that parent chain to tell which
// menu an item belongs to. Without a key the action keeps an empty shortcut, so the loop at the
// end of buildMenu passes over it.
QAction* item(QMenu* menu, const char* name, const QString& text, const QKeySequence& key = {}) {
  QAction* a = menu->addAction(text);
  a->setObjectName(QLatin1String(name));
  if (!key.isEmpty()) a->setShortcut(key);
  return a;
}

QAction* separator(QMenu* menu, const char* name) {
  QAction* a = menu->addSeparator();
  a->setObjectName(QLatin1String(name));
  return a;
}

// Takes a capital letter from A to Z: 'C' gives Key_A + 2, which is Key_C. A lowercase letter
// would land 32 codes higher, outside the letter keys.
QKeySequence ctrl(char letter) { return QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_A + (letter - 'A'))); }

}  // namespace

// Creates the actions that connectHandlers connects and SetFileMenuEnabled and actionUsable read,
// so it has to run before any of them.
void Form1::buildMenu() {
  QMenuBar* bar = menuBar();
  bar->setFont(UiFont(8.25));
  archivo = bar->addMenu(QStringLiteral("Archivo"));
  archivo->setObjectName(QStringLiteral("archivo"));
  ppeerr = item(archivo, "ppeerr", QStringLiteral("Perfiles"));
  ppeerr->setVisible(false);
  // Ctrl+C here, like Ctrl+A and Ctrl+Z further down, is also an editing key of the text boxes;
  // eventFilter keeps a box from taking it while the menu item is usable.
  conf = item(archivo, "conf", QStringLiteral("Configuración"), ctrl('C'));
  alog = item(archivo, "alog", QStringLiteral("Abrir Log"), ctrl('A'));
  nuevo = item(archivo, "nuevo", QStringLiteral("Nuevo Log"), ctrl('N'));
  borralog = item(archivo, "borralog", QStringLiteral("Borrar Log"));
  aaa = separator(archivo, "aaa");
  eadif = item(archivo, "eadif", QStringLiteral("Buscar/Exportar"), ctrl('B'));
  lda2 = item(archivo, "lda2", QStringLiteral("Log de Argentina"));
  lda2->setVisible(false);
  lados = archivo->addMenu(QStringLiteral("Log de Argentina"));
  lados->setObjectName(QStringLiteral("lados"));
  // Form_KeyDown also answers Ctrl+Q, with Command13_Click. While this action is disabled its
  // shortcut does not fire; once enabled, it claims the same key.
  suych = item(lados, "suych", QStringLiteral("Subir y Chequear Confirmaciones"), ctrl('Q'));
  ssub = item(lados, "ssub", QStringLiteral("Sólo Subir"), ctrl('U'));
  suych->setEnabled(false);
  ssub->setEnabled(false);
  // A submenu appears in its parent through its menuAction(), so the entry is hidden there and not
  // on the QMenu itself.
  lados->menuAction()->setVisible(false);
  lados->menuAction()->setEnabled(false);
  lados->setEnabled(false);
  parg = item(archivo, "parg", QStringLiteral("Provincias Argentinas"), ctrl('P'));
  div2 = separator(archivo, "div2");
  iadif = item(archivo, "iadif", QStringLiteral("Importar ADIF"), ctrl('I'));
  ttt = separator(archivo, "ttt");
  cabro = item(archivo, "cabro", QStringLiteral("Concursos"), ctrl('O'));
  anacal = item(archivo, "anacal", QStringLiteral("Análisis de Concurso"), ctrl('M'));
  div = separator(archivo, "div");
  hbdd = archivo->addMenu(QStringLiteral("Hacer BackUp"));
  hbdd->setObjectName(QStringLiteral("hbdd"));
  badeda = item(hbdd, "badeda", QStringLiteral("Base de Datos"), ctrl('D'));
  badif = item(hbdd, "badif", QStringLiteral("ADIF"), ctrl('F'));
  lll = separator(archivo, "lll");
  salir = item(archivo, "salir", QStringLiteral("Salir"), ctrl('S'));

  ayuy = bar->addMenu(QStringLiteral("Ayuda"));
  ayuy->setObjectName(QStringLiteral("ayuy"));
  aywebo = item(ayuy, "aywebo", QStringLiteral("Ayuda en la web"), ctrl('Y'));
  ac = item(ayuy, "ac", QStringLiteral("Actualizaciones"), ctrl('Z'));
  aaa888 = separator(ayuy, "aaa888");
  acerca = item(ayuy, "acerca", QStringLiteral("Acerca de ..."), ctrl('R'));
  // Shortcuts work while the main window is active, whichever of its controls has the focus.
  for (QAction* a : findChildren<QAction*>())
    if (!a->shortcut().isEmpty()) a->setShortcutContext(Qt::WindowShortcut);
}

// Tells whether a shortcut may take a key from a text box. For badeda the climb goes from hbdd to
// archivo and gives archivo's state. The state of a submenu in between is not asked, so suych and
// ssub are held back by their own disabled flags.
bool Form1::actionUsable(const QAction* a) const {
  if (!a->isEnabled() || !a->isVisible()) return false;
  // Items of "Archivo" and of its submenus follow the menu's own state.
  for (QObject* p = a->parent(); p; p = p->parent())
    if (p == archivo) return archivo->isEnabled();
  // Reached by actions outside archivo, such as those of "Ayuda", for which their own two flags
  // are enough.
  return true;
}

// Only the exact text "0" disables the menu; an empty or any other text enables it. The menu and
// its menuAction are set together, so that the title in the bar agrees with archivo->isEnabled(),
// which actionUsable reads.
void SetFileMenuEnabled(const QString& flag) {
  Form1& f = MainForm();
  const bool on = flag != QLatin1String("0");
  f.archivo->setEnabled(on);
  f.archivo->menuAction()->setEnabled(on);
}

// To be called once, after the controls and the menu exist: these connections are not unique, so a
// second call would run each handler twice per click or tick.
void Form1::connectHandlers() {
  connect(Timer2, &QTimer::timeout, this, &Form1::Timer2_Timer);
  connect(Timer7, &QTimer::timeout, this, &Form1::Timer7_Timer);
  connect(Command9, &QPushButton::clicked, this, &Form1::Command9_Click);
  connect(Command17, &QPushButton::clicked, this, &Form1::Command17_Click);
  connect(Timer5, &QTimer::timeout, this, &Form1::Timer5_Timer);
  connect(Command10, &QPushButton::clicked, this, &Form1::Command10_Click);
  connect(Timer6, &QTimer::timeout, this, &Form1::Timer6_Timer);
  connect(Timer10, &QTimer::timeout, this, &Form1::Timer10_Timer);
  connect(suych, &QAction::triggered, this, &Form1::suych_Click);
  connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
  connect(Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
  connect(Command6, &QPushButton::clicked, this, &Form1::Command6_Click);
  connect(Command12, &QPushButton::clicked, this, &Form1::Command12_Click);
  connect(Timer4, &QTimer::timeout, this, &Form1::Timer4_Timer);

  connect(anterior, &QPushButton::clicked, this, &Form1::anterior_Click);
  connect(menos, &QPushButton::clicked, this, &Form1::menos_Click);
  connect(mas, &QPushButton::clicked, this, &Form1::mas_Click);
  connect(ultima, &QPushButton::clicked, this, &Form1::ultima_Click);
  connect(Command8, &QPushButton::clicked, this, &Form1::Command8_Click);
  connect(Command11, &QPushButton::clicked, this, &Form1::Command11_Click);
  connect(ListView2->header(), &QHeaderView::sectionClicked, this, &Form1::ListView2_ColumnClick);
  // The signal's item and column are dropped; the handler takes the list's current item instead.
  connect(ListView2, &QTreeWidget::itemDoubleClicked, this, [this] { ListView2_DblClick(); });
  // Installed before the key preview, which is put in front of it and so still sees every key.
  dialogs::InstallEntryFilter(Text3, PageBoxChar);
  // The loop at the end covers only QLineEdit children, so the image needs its own filter for
  // eventFilter to see its double click.
  Image1->installEventFilter(this);

  connect(ppeerr, &QAction::triggered, this, &Form1::ppeerr_Click);
  connect(conf, &QAction::triggered, this, &Form1::conf_Click);
  connect(alog, &QAction::triggered, this, &Form1::alog_Click);
  connect(nuevo, &QAction::triggered, this, &Form1::nuevo_Click);
  connect(borralog, &QAction::triggered, this, &Form1::borralog_Click);
  connect(eadif, &QAction::triggered, this, &Form1::eadif_Click);
  connect(parg, &QAction::triggered, this, &Form1::parg_Click);
  connect(iadif, &QAction::triggered, this, &Form1::iadif_Click);
  connect(cabro, &QAction::triggered, this, &Form1::cabro_Click);
  connect(anacal, &QAction::triggered, this, &Form1::anacal_Click);
  connect(badeda, &QAction::triggered, this, &Form1::badeda_Click);
  connect(badif, &QAction::triggered, this, &Form1::badif_Click);
  connect(salir, &QAction::triggered, this, &Form1::salir_Click);
  connect(aywebo, &QAction::triggered, this, &Form1::aywebo_Click);
  connect(ac, &QAction::triggered, this, &Form1::ac_Click);
  connect(acerca, &QAction::triggered, this, &Form1::acerca_Click);

  // Menu shortcuts win over the text boxes' own Ctrl keys (copy, select all, undo...).
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);
}

// Menu shortcuts are checked first, then the image's double click, then the entry keys; what none
// of them takes goes to the base class. With Ctrl+C in a text box, conf matches and the settings
// open instead of a copy. If archivo is disabled, actionUsable refuses conf and the event goes on
// to the later checks.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Holds the modifiers as well as the key, so Ctrl+Shift+C does not match a Ctrl+C shortcut.
    const QKeySequence seq(key->keyCombination());
    for (QAction* a : findChildren<QAction*>()) {
      if (a->shortcut() == seq && actionUsable(a)) {
        // Not accepted: the menu's shortcut runs instead of the box's own key.
        return true;
      }
    }
  }
  // Limited to the image, because a double click in a watched text box must still reach the box to
  // select a word.
  if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
    Image1_DblClick();
    return true;
  }
  // A true result means the key was used up there, and the watched control must not receive it as
  // well.
  if (entryKeyPreview(watched, event)) return true;
  return QMainWindow::eventFilter(watched, event);
}

void Form1::conf_Click() { ShowSettingsDialog(); }
void Form1::alog_Click() { dialogs::ShowLogBookChooser(); }
void Form1::nuevo_Click() { dialogs::NewLogBook(); }
void Form1::borralog_Click() { dialogs::DeleteLogBookInUse(); }
void Form1::eadif_Click() { search_export::OpenSearchWindow(); }
void Form1::parg_Click() { awards::ShowProvincesGrid(); }
void Form1::iadif_Click() { adif_import::iadif_Click(); }
void Form1::cabro_Click() { contest::OpenContestMode(); }
void Form1::anacal_Click() { contest_exchange::anacal_Click(); }
// repaint() draws at once; update() would only queue the drawing until this handler had returned
// to the event loop, after the copy.
void Form1::badeda_Click() {
  // Painted where the menu was before the copy; no other event is taken meanwhile.
  repaint();
  store::MakeDatedDatabaseCopy();
}
void Form1::badif_Click() { search_export::OpenBackupWindow(); }
void Form1::ppeerr_Click() { dialogs::ShowProfilesWindow(); }
void Form1::aywebo_Click() { online::OpenHelpPage(); }
// Leaves the silent argument at its default, unlike Timer4_Timer, which passes true.
void Form1::ac_Click() { online::VersionCheck(MainState().ProgramVersion); }
void Form1::acerca_Click() { dialogs::ShowAboutBox(); }
void Form1::Image1_DblClick() { online::OpenHomePage(); }
// Runs only once suych has been enabled, since buildMenu leaves it disabled and a disabled action
// does not emit triggered.
void Form1::suych_Click() { online::UploadAndCheckLda(); }
// Only raises a flag in the shared state and never lowers it, so code that waits for a new tick
// has to clear the flag first.
void Form1::Timer10_Timer() { MainState().UploadTickElapsed = true; }

}  // namespace main_window
