// The merge tool of the hidden frame Frame6: datos6.txt joined with the loaded master list into
// master_hoy.txt.
#include <QFile>

#include "contest/master_merge.h"
#include "main_window/main_window.h"
#include "main_window/state.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"

namespace main_window {
namespace {
// Copies the item texts into a separate list, so the widget can be cleared later without losing
// them. An empty widget gives an empty list.
QStringList entries(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Replaces the whole content. addItems appends, so without the clear the entries carried over from
// an earlier run would show twice.
void fill(QListWidget* list, const QStringList& entries) {
  list->clear();
  list->addItems(entries);
}
}  // namespace

// Both failure exits come before the merge, so a missing or unreadable input leaves the four
// lists, their counts and master_hoy.txt as they were.
void Form1::Command17_Click() {
  const QString input = platform::ProgramFile(QStringLiteral("datos6.txt"));
  if (!QFile::exists(input)) {
    platform::MsgBox(QStringLiteral("No se encontró el archivo datos6.txt con los indicativos nuevos en:\r\n") + input,
                     platform::vbExclamation);
    return;
  }
  const auto lines = platform::ReadTextLines(input);
  if (!lines) {
    platform::MsgBox(QStringLiteral("No se pudo leer ") + input, platform::vbExclamation);
    return;
  }
  // The lists keep what earlier runs left in them.
  contest::MasterMergeLists lists{entries(List1), entries(List2), entries(List3), entries(List4)};
  // Joins against the calls held in memory, not against master.txt on disk.
  contest::MergeMasterLists(lists, *lines, MainState().MasterCalls);
  fill(List1, lists.nuevo);
  fill(List2, lists.actual);
  fill(List3, lists.agrega);
  fill(List4, lists.queda);
  Label14->setText(QStringLiteral("NUEVO ") + QString::number(List1->count()));
  Label15->setText(QStringLiteral("ACTUAL ") + QString::number(List2->count()));
  Label16->setText(QStringLiteral("AGREGA ") + QString::number(List3->count()));
  Label17->setText(QStringLiteral("QUEDA ") + QString::number(List4->count()));
  const QString output = platform::ProgramFile(QStringLiteral("master_hoy.txt"));
  QString error;
  // Only the QUEDA list goes to the file. The widgets are already filled by now, so a failed write
  // still leaves the result on screen.
  if (!platform::WriteTextLines(output, lists.queda, &error))
    platform::MsgBox(QStringLiteral("No se pudo escribir ") + output + QStringLiteral(":\r\n") + error,
                     platform::vbCritical);
}

}  // namespace main_window
