/*
 * Opens the QSO editor on a stored row and keeps what the editor needs to report back to its
 * caller. The openers meet in Prepare, which records the caller's name, reads the row and fills
 * the single Form5; showing it is a separate step. The caller's name is also the key under which a
 * refresh hook is found. Contract, hooks and form are shared by the whole program, so one edit is
 * prepared at a time.
 */
#include "dialogs/qso_editor.h"

#include <QMap>

#include "dialogs/qso_editor_window.h"
#include "dialogs/main_window_link.h"
#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "search_export/search_window.h"
#include "store/database.h"

namespace dialogs {
namespace {
// Refresh hooks are keyed by caller name; the two lookup hooks are single and replaced as a pair.
struct Hooks {
  QMap<QString, EditorRefreshHook> refresh;
  EditorLookupHook qrz;
  EditorLookupHook lda;
};
Hooks& hooks() {
  static Hooks h;
  return h;
}
}  // namespace

EditorContractState& EditorContract() {
  static EditorContractState s;
  return s;
}

void SetEditorRefreshHook(const QString& callerName, EditorRefreshHook hook) {
  hooks().refresh[callerName] = std::move(hook);
}

EditorRefreshHook EditorRefreshHookFor(const QString& callerName) {
  // A hook registered as an empty function counts as none and falls through to the defaults below.
  if (auto it = hooks().refresh.find(callerName); it != hooks().refresh.end() && *it) return *it;
  // The main list reloads its current page, so the id is not needed and the list stays at the same
  // first row.
  if (callerName == QLatin1String("Form1"))
    return [](int64_t) { MainLink().loadLogPage(MainLink().logPageFirstRow()); };
  if (callerName == QLatin1String("Form6")) return [](int64_t id) { search_export::RefreshSearchRow(id); };
  // Other caller names get an empty function, which must be tested before it is called.
  return {};
}

void SetEditorLookupHooks(EditorLookupHook qrzLookup, EditorLookupHook ldaLookup) {
  hooks().qrz = std::move(qrzLookup);
  hooks().lda = std::move(ldaLookup);
}
EditorLookupHook EditorQrzLookup() { return hooks().qrz; }
EditorLookupHook EditorLdaLookup() { return hooks().lda; }

void ResetEditorState() {
  EditorContract() = EditorContractState{};
  hooks() = Hooks{};
}

namespace {
// Missing is left for the caller to report or ignore, while Failed has already shown its message.
enum class Prepared { Ready, Missing, Failed };

Prepared Prepare(int64_t id, const QString& callerName, EditorOpener opener) {
  EditorContract().EditCallerForm = callerName;
  std::optional<QsoRow> row;
  try {
    row = ReadQsoRow(id);
  } catch (const store::DbError& e) {
    platform::MsgBox(QStringLiteral("No se pudo leer el QSO #") + QString::number(id) +
                         QStringLiteral("\r\n\r\n") + e.message(),
                     platform::vbCritical);
    return Prepared::Failed;
  }
  // A log header row is no QSO.
  if (!row || row->modo.isEmpty()) return Prepared::Missing;
  // The fill acts on the shared window, the same one that OpenQsoInEditor shows afterwards.
  platform::SingleForm<Form5>().FillFromRow(*row, opener);
  return Prepared::Ready;
}
}  // namespace

// Both failures become false here, but a database error has already shown a message.
bool PrepareQsoEditor(int64_t id, const QString& callerName, EditorOpener opener) {
  return Prepare(id, callerName, opener) == Prepared::Ready;
}

bool OpenQsoInEditor(int64_t id, const QString& callerName, EditorOpener opener) {
  switch (Prepare(id, callerName, opener)) {
    case Prepared::Ready: break;
    case Prepared::Missing:
      // A list row whose QSO was deleted meanwhile.
      platform::MsgBox(QStringLiteral("El QSO #") + QString::number(id) + QStringLiteral(" no está en la base de datos."),
                       platform::vbExclamation);
      return false;
    case Prepared::Failed: return false;
  }
  platform::SingleForm<Form5>().exec();
  return true;
}

bool OpenQsoInEditor(int64_t id, const QString& callerName) {
  return OpenQsoInEditor(id, callerName,
                         callerName == QLatin1String("Form6") ? EditorOpener::SearchList
                                                              : EditorOpener::MainList);
}

// The editor is opened in the name of Form1, so a save refreshes the main list, yet with its own
// opener value because this key has a different mode list. The lookup can raise a database error
// before any row is chosen, so it is caught here.
void EditLastQso() {
  std::optional<int64_t> id;
  try {
    id = SelectQsoForLastQsoKey(MainLink().lastStoredId(), MainLink().currentLogName());
  } catch (const store::DbError& e) {
    platform::MsgBox(e.message(), platform::vbCritical);
    return;
  }
  if (!id) {
    platform::MsgBox(QStringLiteral("No hay QSOs para Editar!"), platform::vbExclamation);
    return;
  }
  OpenQsoInEditor(*id, QStringLiteral("Form1"), EditorOpener::LastQsoKey);
}

}  // namespace dialogs
