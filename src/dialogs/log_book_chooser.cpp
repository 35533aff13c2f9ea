#include "dialogs/log_book_chooser.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "dialogs/main_window_link.h"
#include "platform/enter_keys.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "store/config_file.h"
#include "store/database.h"
#include "store/schema.h"

namespace dialogs {
namespace {
const QString kCrLf = QStringLiteral("\r\n");

void ReportDbError(const store::DbError& e) { platform::MsgBox(e.message(), platform::vbCritical); }

// The settings file keeps the name of the log book in use (in UTF-8 when the code page cannot
// hold it): a name that would not read back the same (a line break, longer than a line keeps)
// is refused, or the next start would use another, empty book.
bool RefuseUnstorableName(const QString& name) {
  store::Settings s;
  s.logenUso = name;
  const auto problem = store::ConfigSaveProblem(s);
  if (!problem) return false;
  if (problem->tooLong)
    platform::MsgBox(QStringLiteral("El nombre del log es demasiado largo: config.ini guarda hasta %1 caracteres.")
                         .arg(store::kMaxConfigValueLength),
                     platform::vbExclamation);
  else
    platform::MsgBox(QStringLiteral("El nombre ") + name +
                         QStringLiteral(" tiene caracteres que no se pueden guardar en config.ini."),
                     platform::vbExclamation);
  return true;
}

// The log book in use changed: show its first page and remember it in the settings.
void SwitchTo(const QString& name) {
  if (RefuseUnstorableName(name)) return;
  MainLink().setCurrentLogName(name);
  MainLink().loadLogPage(1);
  MainLink().saveConfig();
}
}  // namespace

Form3::Form3(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("Abrir Log ..."));
  setModal(true);
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  QFont f = List1->font();
  f.setBold(true);
  f.setPointSizeF(10);
  List1->setFont(f);
  List1->setStyleSheet(QStringLiteral("QListWidget { color: #004000; }"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(List1);
  resize(360, 300);
  connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
  platform::EnterOpensCurrentItem(List1, [this] { List1_DblClick(); });
}

void Form3::fill(const std::vector<LogBookInfo>& books) {
  List1->clear();
  for (const auto& b : books) {
    auto* item = new QListWidgetItem(LogBookPickerLine(b), List1);
    item->setData(Qt::UserRole, b.name);
  }
  if (List1->count() > 0) List1->setCurrentRow(0);
}

void Form3::List1_DblClick() {
  QListWidgetItem* item = List1->currentItem();
  if (!item) return;
  SwitchTo(item->data(Qt::UserRole).toString());
  hide();
}

void ShowLogBookChooser() {
  Form3& form = platform::SingleForm<Form3>();
  try {
    form.fill(ListLogBooks());
  } catch (const store::DbError& e) {
    ReportDbError(e);
    return;
  }
  form.exec();
}

void NewLogBook() {
  // A refused name comes back in the box, to be corrected rather than typed again.
  QString refused;
  for (;;) {
    QString name = platform::InputBox(QStringLiteral("Ingrese el nombre del nuevo Log"), {}, refused);
    if (name.isEmpty()) return;
    name.remove(u'\'');
    // A name of apostrophes alone is no name.
    if (name.isEmpty()) return;
    refused = name;
    if (RefuseUnstorableName(name)) continue;
    try {
      if (LogBookNameTaken(name)) {
        platform::MsgBox(QStringLiteral("El log ") + name + QStringLiteral(" ya existe!"), platform::vbExclamation);
        continue;
      }
      store::AddLogHeaderRow(name);
    } catch (const store::DbError& e) {
      ReportDbError(e);
      return;
    }
    MainLink().setCurrentLogName(name);
    MainLink().saveConfig();
    MainLink().loadLogPage(1);
    return;
  }
}

void DeleteLogBookInUse() {
  const QString name = MainLink().currentLogName();
  try {
    const int64_t count = CountLogBookQsos(name);
    const int answer = platform::MsgBox(QStringLiteral("Esta seguro de borrar ") + LogBookCaption(name, count) +
                                            kCrLf + kCrLf + QStringLiteral("los QSOs no podrán recuperarse!"),
                                        platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
    if (answer != platform::vbYes) return;
    DeleteLogBookRows(name);
    MainLink().qsoCountChanged(name, -count);
    const QStringList remaining = LogBookNames();
    SwitchTo(remaining.isEmpty() ? QStringLiteral("Base 1") : remaining.first());
  } catch (const store::DbError& e) {
    ReportDbError(e);
  }
}

}  // namespace dialogs
