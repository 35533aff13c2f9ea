/*
 * Runs the import dialog: one button reads an ADIF file and stages its QSOs in the database, a
 * second one loads the staged rows into the log. Each step runs inside its click handler and pumps
 * events from its progress callback, so key presses, clicks and close requests arrive while the
 * step is still on the call stack. They don't end it: they set flags, which the step polls through
 * a stop callback and acts on between pieces of work. The busy flag has to be cleared before the
 * window is closed, or closing asks about cancelling again. What the first button leaves behind
 * (records, counts, the typed callsign) is the input of the steps after it.
 */
#include "adif_import/import_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "adif_import/sota_pota_help_window.h"
#include "adif_import/loader.h"
#include "adif_import/main_link.h"
#include "platform/enter_keys.h"
#include "platform/dialogs.h"
#include "platform/events.h"
#include "platform/exception_text.h"
#include "platform/form_registry.h"
#include "store/schema.h"

namespace adif_import {
namespace {

using namespace platform;

// The parent owns the label, so nothing here deletes it. Several labels may get the same object
// name.
QLabel* label(QWidget* parent, const char* name, const QString& text = {}) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QLatin1StringView(name));
  return l;
}

// A push button in a QDialog is auto-default, so Enter could press one that has no focus.
// Switching that off leaves Enter to the handler installed at the end of the constructor.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QLatin1StringView(name));
  b->setAutoDefault(false);
  return b;
}

// Shared by the two ways to stop a run, Esc and the close box, so both ask the same thing.
const QString kCancelQuestion = QStringLiteral("Cancela el proceso?");

}  // namespace

// Builds the widgets, places them in layouts, hides those not shown to the user and connects the
// signals last. Child widgets belong to the dialog or to Frame2 and are deleted with it.
Form12::Form12(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form12"));
  setWindowTitle(QStringLiteral("Importar ADIF ..."));
  setModal(true);

  // Three captions read "QSOs:", so the index decides which is meant: 4 stands beside the file's
  // total, 8 beside the new QSOs (Label9), 7 beside the duplicates (Label10), and 6 beside the
  // hidden Label11.
  const char* captions[9] = {"Archivo:", "Path:", "Programa:", "Lineas:", "QSOs:",
                             "Station Call:", "QSOs:", "QSOs Duplicados:", "QSOs:"};
  for (int i = 0; i < 9; ++i) {
    Label1[i] = label(this, "Label1", QString::fromUtf8(captions[i]));
    // The nine captions share one object name; this property tells them apart.
    Label1[i]->setProperty("index", i);
  }
  Label2 = label(this, "Label2");
  Label3 = label(this, "Label3");
  Label4 = label(this, "Label4");
  Label5 = label(this, "Label5");
  Label6 = label(this, "Label6");
  Label7 = label(this, "Label7");
  Label8 = label(this, "Label8", QStringLiteral("Procesando ..."));
  Label9 = label(this, "Label9");
  Label10 = label(this, "Label10");
  Label11 = label(this, "Label11");
  Label8->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  for (QLabel* l : {Label2, Label3, Label4, Label5, Label6, Label7, Label9, Label10})
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Label7->setWordWrap(true);

  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  List2 = new QListWidget(this);
  List2->setObjectName(QStringLiteral("List2"));
  List2->setStyleSheet(QStringLiteral("QListWidget { background: black; color: #00FF00; }"));
  List2->setFocusPolicy(Qt::NoFocus);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);

  Command1 = button(this, "Command1", QStringLiteral("Abrir"));
  Command2 = button(this, "Command2", QStringLiteral("Command2"));
  Command3 = button(this, "Command3", QStringLiteral("Cargar"));
  Command4 = button(this, "Command4", QStringLiteral("Command4"));
  Frame2 = new QGroupBox(QStringLiteral("Campos Especiales"), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  Check1 = new QCheckBox(QStringLiteral("SOTA"), Frame2);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check2 = new QCheckBox(QStringLiteral("POTA"), Frame2);
  Check2->setObjectName(QStringLiteral("Check2"));
  Command6 = button(Frame2, "Command6", QStringLiteral("?"));
  Command6->setFixedWidth(32);

  // Layout: file facts, messages, progress and counters, buttons.
  auto* info = new QGridLayout;
  // Captions 0 to 5 in order, each with its value. Both widgets of the path row are hidden further
  // down, and a layout gives hidden widgets no room.
  const std::pair<QLabel*, QLabel*> rows[] = {{Label1[0], Label2}, {Label1[1], Label3}, {Label1[2], Label4},
                                              {Label1[3], Label5}, {Label1[4], Label6}, {Label1[5], Label7}};
  int r = 0;
  for (const auto& [caption, value] : rows) {
    info->addWidget(caption, r, 0, Qt::AlignRight | Qt::AlignTop);
    info->addWidget(value, r, 1);
    ++r;
  }
  info->setColumnStretch(1, 1);

  auto* counters = new QHBoxLayout;
  counters->addWidget(Label1[8]);
  counters->addWidget(Label9);
  counters->addSpacing(24);
  counters->addWidget(Label1[7]);
  counters->addWidget(Label10);
  counters->addStretch(1);
  counters->addWidget(Label1[6]);
  counters->addWidget(Label11);
  counters->addWidget(Label8);

  auto* frame = new QHBoxLayout(Frame2);
  frame->addWidget(Check1);
  frame->addWidget(Check2);
  frame->addWidget(Command6);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Frame2);
  buttons->addStretch(1);
  buttons->addWidget(Command2);
  buttons->addWidget(Command4);
  buttons->addWidget(Command1, 0, Qt::AlignBottom);
  buttons->addWidget(Command3, 0, Qt::AlignBottom);
  for (QPushButton* b : {Command1, Command3}) b->setMinimumWidth(96);

  auto* main = new QVBoxLayout(this);
  main->addLayout(info);
  main->addWidget(List1);
  // The message list alone has a stretch factor, so it takes the extra height when the window
  // grows.
  main->addWidget(List2, 1);
  main->addWidget(ProgressBar1);
  main->addLayout(counters);
  main->addLayout(buttons);
  resize(560, 460);

  // Hidden at design time.
  for (QWidget* w : {static_cast<QWidget*>(Label1[1]), static_cast<QWidget*>(Label3),
                     static_cast<QWidget*>(Label1[6]), static_cast<QWidget*>(Label11),
                     static_cast<QWidget*>(Label8), static_cast<QWidget*>(List1),
                     static_cast<QWidget*>(Command2), static_cast<QWidget*>(Command4)})
    w->setVisible(false);

  connect(Command1, &QPushButton::clicked, this, &Form12::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form12::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &Form12::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &Form12::Command4_Click);
  connect(Command6, &QPushButton::clicked, this, &Form12::Command6_Click);
  // The clicked signal is not sent by setChecked, so when one handler unchecks the other box, that
  // box's handler does not run in turn.
  connect(Check1, &QCheckBox::clicked, this, &Form12::Check1_Click);
  connect(Check2, &QCheckBox::clicked, this, &Form12::Check2_Click);
  // Stays off until a file has been staged; there is nothing to load before that.
  Command3->setEnabled(false);
  platform::EnterPressesFocusedButtons(this);
}

// Clearing List2 is more than cosmetic: a typed own callsign is kept there as a line, and
// parseRecords would apply one left over from an earlier file to the next.
void Form12::emptyInfo() {
  for (QLabel* l : {Label2, Label4, Label5, Label6, Label7, Label9, Label10}) l->clear();
  List2->clear();
}

// The same window object serves every opening, so leftovers of the last one are removed here. A
// stopped load hides the window with Command1 still disabled, and a disabled button can't take the
// focus that iadif_Click gives it next.
void Form12::PrepareForShow() {
  Command1->setEnabled(true);
  Command3->setEnabled(false);
  emptyInfo();
}

// Common exit for a run that ends before staging is complete. ImportBusy is cleared before
// close(), because closeEvent would otherwise ask again and refuse to close. Command3 stays
// disabled.
void Form12::endWithoutParse() {
  Label8->clear();
  Label8->setVisible(false);
  ImportBusy = false;
  Command1->setEnabled(true);
  if (closeRequested_) close();
}

// Goes from the chosen file to staged rows: read, show the facts, ask for a missing own callsign,
// then parse. Once ImportBusy is set, each early return must pass through endWithoutParse, or the
// window would stay busy with Command1 disabled.
void Form12::Command1_Click() {
  QString path;
  try {
    // Cancelling the dialog leaves the window and the staged rows of an earlier file as they were.
    path = GetOpenFileName(QStringLiteral("Abrir Archivo de ADIF ..."), QStringLiteral("ADIF (*.adi *.adif)"));
    if (path.isEmpty()) return;
    Command1->setEnabled(true);
    Command3->setEnabled(false);
    emptyInfo();

    // Set before the first DoEvents: keyPressEvent drops an Esc while this is false, and
    // closeEvent would let the window close under the running read.
    ImportBusy = true;
    ImportCancelRequested = false;  // an Esc from before the run is no request to stop it
    closeRequested_ = false;
    const QString title = QFileInfo(path).fileName();
    Label2->setText(title);
    Label3->setText(path);
    List1->clear();
    // Dropped before reading, so a read that fails or is stopped does not leave the records of the
    // previous file behind.
    AdifRecords = {};
    QsoCount = 0;
    LastRun = {};
    Command1->setEnabled(false);
    Label8->setText(QStringLiteral("Cargando ..."));
    Label8->setVisible(true);
    DoEvents();

    QString error;
    WorkPacer readPacer(WorkClock);
    // The flags change only while events are handled, so between two due moments there is nothing
    // new to ask and the callback returns at once.
    auto stopReading = [&](qsizetype done, qsizetype total) {
      if (!readPacer.due()) return false;
      ProgressBar1->setMaximum(1000);
      // Progress in thousandths, which fits an int whatever the file size: 250000 of 1000000 gives
      // 250. The lower bound of 1 avoids dividing by zero for an empty file.
      ProgressBar1->setValue(int(done * 1000 / std::max<qsizetype>(total, 1)));
      DoEvents();
      return stopRequested();
    };
    std::optional<AdifDocument> doc = ReadAdifFile(path, &error, stopReading);
    ProgressBar1->setValue(0);
    // No document means the read failed and `error` holds the reason. A stopped read does return a
    // document, marked as cancelled, and ends below without a message.
    if (!doc) {
      MsgBox(error, vbOKOnly);
      endWithoutParse();
      return;
    }
    if (doc->cancelled || closeRequested_) return endWithoutParse();
    Label4->setText(doc->programName());
    Label5->setText(QString::number(doc->lineCount));
    QsoCount = int(doc->qsoCount());
    Label6->setText(QString::number(QsoCount));
    QString calls;
    for (const QString& c : doc->stationCallsigns()) {
      List1->addItem(c);
      calls += c + u' ';
    }
    Label7->setText(calls);
    // Counted before the move in the next statement, after which `doc` no longer holds the
    // records.
    const qsizetype withoutOwnCall = doc->qsosWithoutStationCallsign();
    AdifRecords = std::move(*doc);
    if (closeRequested_) return endWithoutParse();

    if (QsoCount == 0) {
      MsgBox(QStringLiteral("El Archivo ") + title + QStringLiteral(" no tiene QSOss!"), vbExclamation);
      return endWithoutParse();
    }
    // Asked once for every QSO without an own callsign, also when other QSOs of the file have one:
    // a QSO without it cannot be uploaded.
    if (withoutOwnCall > 0) {
      // With no callsign listed, the whole file lacks it and the question needs no numbers.
      // Otherwise it says how many do: 3 of 120 gives " en 3 de sus 120 QSOs".
      const QString where = List1->count() == 0 ? QString()
                                                : QStringLiteral(" en ") + QString::number(withoutOwnCall) +
                                                      QStringLiteral(" de sus ") + QString::number(QsoCount) +
                                                      QStringLiteral(" QSOs");
      const int answer = MsgBox(QStringLiteral("El Archivo ") + title + QStringLiteral(" no tiene el campo <STATION_CALLSIGN:") +
                                    where + QStringLiteral("\r\nContinua con la carga?"),
                                vbYesNo | vbQuestion);
      if (answer != vbYes) return endWithoutParse();
      const QString call =
          InputBox(QStringLiteral("Ingrese su Señal Distintiva"), QStringLiteral("SD")).trimmed().toUpper();
      // An answer of blanks alone is empty after trimming and ends the run too.
      if (call.isEmpty()) {
        MsgBox(QStringLiteral("sin Señal Distintiva se anula la carga de ") + title + QStringLiteral(" !"),
               vbExclamation);
        return endWithoutParse();
      }
      // This line is how the callsign reaches parseRecords, which looks for the same prefix in
      // List2; the two texts must stay alike.
      List2->addItem(QStringLiteral("<STATION_CALLSIGN:") + call);
    }

    // False means the database error has already been shown. A run the user stopped counts as true
    // and goes on below; its window is then hidden or about to close.
    if (!runParser()) return endWithoutParse();
    ProgressBar1->setValue(0);
    DoEvents();
    ImportBusy = false;
    Command3->setEnabled(true);
    Command1->setEnabled(true);
    if (closeRequested_) close();
  } catch (const std::exception& e) {
    // The path is still empty if the file dialog itself threw; trimming then removes the blank
    // left at the end.
    const QString doing = QStringLiteral("abrir el archivo ") + QFileInfo(path).fileName();
    MsgBox(platform::ExceptionText(e, doing.trimmed()), vbOKOnly);
    endWithoutParse();
  }
}

// Polled by reading, staging and loading. A close was already confirmed in closeEvent, so it stops
// the step without a second question; Esc is asked about here. The flag is cleared first, so one
// Esc asks once. A yes is not remembered: the step has to stop at the first true.
bool Form12::stopRequested() {
  if (closeRequested_) return true;
  if (!ImportCancelRequested) return false;
  ImportCancelRequested = false;
  return MsgBox(kCancelQuestion, vbYesNo | vbQuestion | vbDefaultButton2) == vbYes;
}

// Runs parseRecords at most twice. The second attempt follows only a missing table in the first;
// any other database error, or a second one, gives false. Exceptions of other types, and those
// thrown by the schema upgrade, go on to the handler in Command1_Click.
bool Form12::runParser() {
  for (int attempt = 0;; ++attempt) {
    try {
      parseRecords();
      return true;
    } catch (const store::DbError& e) {
      // A missing table: bring the schema up to date once and start over.
      MsgBox(e.message(), vbOKOnly);
      if (e.number() != store::kErrMissingTable || attempt > 0) return false;
      store::UpgradeSchema();
    }
  }
}

void Form12::Command2_Click() {
  try {
    parseRecords();
  } catch (const std::exception& e) {
    MsgBox(platform::ExceptionText(e), vbOKOnly);
  }
}

// Stages AdifRecords under the options shown in the window and leaves the counts in LastRun for
// the load. It depends on Label4 and List2 being filled already. Database errors are left to the
// caller, which must then clear ImportBusy.
void Form12::parseRecords() {
  Label8->setText(QStringLiteral("Procesando ..."));
  Label8->setVisible(true);
  Label9->setText(QStringLiteral("0"));
  Label10->setText(QStringLiteral("0"));
  LastRun = {};

  ParseOptions options;
  for (int i = 0; i < List2->count(); ++i) {
    const QString line = List2->item(i)->text();
    // "<STATION_CALLSIGN:LU2BB" gives "LU2BB". Should several lines carry the prefix, the last one
    // wins.
    if (line.contains(QStringLiteral("<STATION_CALLSIGN:")))
      options.typedOwnCall = QString(line).remove(QStringLiteral("<STATION_CALLSIGN:"));
  }
  options.ldaExport = IsLdaExport(Label4->text());
  options.ownExport = IsOwnExport(Label4->text());
  options.sotaOption = Check1->isChecked();
  options.potaOption = Check2->isChecked();
  ProgressBar1->setMaximum(int(AdifRecords.records.size()));
  ProgressBar1->setValue(0);

  StagingHooks hooks;
  hooks.stopRequested = [this] { return stopRequested(); };
  WorkPacer pacer(WorkClock);
  // Called with the running counts and the options in use, which it may change. The pacer limits
  // how often the window is redrawn, not how often this is called.
  hooks.progress = [this, &pacer](qsizetype done, const RunCounts& counts, ParseOptions& opt) {
    if (!pacer.due()) return;
    Label9->setText(QString::number(counts.newQsos));
    Label10->setText(QString::number(counts.duplicates));
    ProgressBar1->setValue(int(done));
    // Handled before the boxes are read, so a click that has just arrived, and the unchecking of
    // the other box it may cause, already counts.
    DoEvents();
    // The boxes apply from the next record on.
    opt.sotaOption = Check1->isChecked();
    opt.potaOption = Check2->isChecked();
  };
  const RunCounts counts = StageRecords(store::Db(), AdifRecords, options, CurrentLogNameForImport(), hooks);
  LastRun = counts;
  // Written once more because the paced callback may have skipped the last records.
  Label9->setText(QString::number(counts.newQsos));
  Label10->setText(QString::number(counts.duplicates));
  ImportBusy = false;
  if (counts.cancelled) {
    // When the window is being closed, the caller closes it after this returns. Otherwise hide()
    // is enough: it sends no close event, so the SOTA and POTA boxes keep their state for the next
    // opening.
    if (!closeRequested_) hide();
    return;
  }
  // Appended below the typed callsign line, if there is one; a stopped run adds no lines.
  for (const QString& line : ErrorLines(counts.errors)) List2->addItem(line);
  for (const QString& line : NoteLines(AdifRecords, counts.notes)) List2->addItem(line);
  Label8->setVisible(false);
}

// Loads the rows staged by the last parse into the current log. The duplicates question comes
// before the busy state, with "No" as its default button. `written` and `loaded` are declared
// outside the try because the code after it reads them.
void Form12::Command3_Click() {
  int written = 0;
  LoadResult loaded;
  try {
    const int duplicates = LastRun.duplicates;
    if (duplicates != 0)
      ReplaceDuplicates = MsgBox(ReplaceQuestion(QsoCount, duplicates), vbYesNo | vbQuestion | vbDefaultButton2) == vbYes;
    Command1->setEnabled(false);
    Command3->setEnabled(false);
    ImportBusy = true;
    ImportCancelRequested = false;  // an Esc from before the run is no request to stop it
    closeRequested_ = false;
    Label8->setText(QStringLiteral("Cargando ..."));
    Label8->setVisible(true);
    ProgressBar1->setMaximum(QsoCount);
    ProgressBar1->setValue(0);

    LoadHooks hooks;
    WorkPacer pacer(WorkClock);
    hooks.progress = [&](int n) {
      // Recorded before the pacer check, so the error message gives the latest count and not the
      // last one drawn.
      written = n;
      if (!pacer.due()) return;
      // QProgressBar ignores a value above its maximum, so without the clamp the bar could stop
      // short of full.
      ProgressBar1->setValue(std::min(n, ProgressBar1->maximum()));
      DoEvents();
    };
    hooks.stopRequested = [this] { return stopRequested(); };
    loaded = LoadStagedQsos(store::Db(), CurrentLogNameForImport(), ReplaceDuplicates, hooks);
    if (loaded.lastAppendedId) SetLastStoredIdFromImport(*loaded.lastAppendedId);
  } catch (const std::exception& e) {
    // The load is one transaction: after a failure the log book is as it was.
    MsgBox(QStringLiteral("Error de la base de datos al cargar los QSOs:\r\n") + platform::ExceptionText(e) +
               QStringLiteral("\r\n\r\nSe habían escrito ") + QString::number(written) +
               QStringLiteral(" QSOs; la carga se deshizo y el log quedó como estaba."),
           vbCritical);
    // Both flags are cleared before close(); with either one set, closeEvent would ask about
    // cancelling a load that has already ended.
    ImportCancelRequested = false;
    ImportBusy = false;
    Label8->setVisible(false);
    Command1->setEnabled(true);
    // Enabled again so that the load can be retried without reading the file a second time.
    Command3->setEnabled(true);
    if (closeRequested_) close();
    return;
  }
  ImportCancelRequested = false;
  ImportBusy = false;
  // Done for a stopped load as well, before the window closes or hides.
  ReloadMainListAfterImport();
  Label8->setVisible(false);
  if (closeRequested_) {
    close();
  } else if (loaded.cancelled) {
    hide();
  } else {
    // The summary stays on screen: what was loaded, and the lines of the reading above it.
    List2->addItem(LoadSummary(loaded, LastRun.duplicates));
    List2->addItems(RefusedLines(loaded));
    List2->scrollToBottom();
    // Command3 is left disabled, so the same staged rows are not loaded twice; reading another
    // file enables it.
    Command1->setEnabled(true);
  }
}

void Form12::Command4_Click() { Command3->setEnabled(true); }

void Form12::Command6_Click() {
  Form21& help = SingleForm<Form21>();
  help.exec();
}

// The box clicked last gives way to neither: its partner is unchecked, so at most one stays on.
void Form12::Check1_Click() {
  if (Check1->isChecked() && Check2->isChecked()) {
    MsgBox(QStringLiteral("No puede ser SOTA y POTA simultaneamente!"), vbInformation);
    Check2->setChecked(false);
  }
}

void Form12::Check2_Click() {
  if (Check2->isChecked() && Check1->isChecked()) {
    MsgBox(QStringLiteral("No puede ser SOTA y POTA simultaneamente!"), vbInformation);
    Check1->setChecked(false);
  }
}

void Form12::keyPressEvent(QKeyEvent* e) {
  // Esc asks the running step to stop; it never closes the window by itself, and with no step
  // running it asks nothing.
  if (e->key() == Qt::Key_Escape) {
    // Recorded only during a run. A flag set while idle would make closeEvent ask about cancelling
    // when nothing is running.
    if (ImportBusy) ImportCancelRequested = true;
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

// A close during a run takes two passes. The first asks, sets closeRequested_ and refuses the
// event; the running step sees the flag, ends, clears ImportBusy and calls close(), and the second
// pass goes straight through.
void Form12::closeEvent(QCloseEvent* e) {
  if (closeRequested_ && !ImportBusy) {
    // A run stopped because the window was being closed: close now.
    closeRequested_ = false;
  } else if (ImportBusy || ImportCancelRequested) {
    const bool yes = MsgBox(kCancelQuestion, vbYesNo | vbQuestion | vbDefaultButton2) == vbYes;
    // Cleared whatever the answer, so an Esc pressed before the close box does not bring up the
    // same question again from stopRequested.
    ImportCancelRequested = false;
    if (!yes) {
      e->ignore();
      return;
    }
    if (ImportBusy) {
      // Stop the running loop first; it closes the window when it has ended.
      closeRequested_ = true;
      e->ignore();
      return;
    }
  }
  // Closed with the close box: the next opening starts from the design state.
  Check1->setChecked(false);
  Check2->setChecked(false);
  Label8->setVisible(false);
  List1->clear();
  QDialog::closeEvent(e);
}

// Opens the dialog and blocks until it is closed or hidden. The preparation comes first because it
// enables the button that then gets the focus.
void iadif_Click() {
  Form12& form = SingleForm<Form12>();
  form.PrepareForShow();
  form.Command1->setFocus();  // "Abrir" at every opening, whatever was pressed last
  form.exec();
}

}  // namespace adif_import
