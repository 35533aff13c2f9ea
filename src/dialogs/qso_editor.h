#pragma once
// Opening the QSO editor (Form5) on a stored QSO, and what it calls back after a save or delete.
#include <QString>
#include <cstdint>
#include <functional>

#include "dialogs/qso_editor_rules.h"

namespace dialogs {

// The opening contract shared by the openers and the editor.
struct EditorContractState {
  QString EditCallerForm;         // "Form1" or "Form6": the window refreshed after a save or delete
  bool EditFormFilling = false;   // true while an opener fills the editor
};
EditorContractState& EditorContract();

// Opens the stored QSO `id` in the editor and shows it modal; returns when it is hidden.
// callerName is "Form1" (main window) or "Form6" (search window). With the default opener,
// "Form6" uses the search window's lists and every other caller the main list's.
// Returns false, opening nothing, when no QSO has that id or the database fails (both reported).
bool OpenQsoInEditor(int64_t id, const QString& callerName);
bool OpenQsoInEditor(int64_t id, const QString& callerName, EditorOpener opener);
// The same without showing the window (the caller shows it) and without a message for a missing
// QSO; false when there is no such QSO.
bool PrepareQsoEditor(int64_t id, const QString& callerName, EditorOpener opener);

// F5 of the main window: opens the last QSO stored in the main log, or the newest QSO of the
// log book in use when that one is elsewhere; with no QSO shows "No hay QSOs para Editar!".
void EditLastQso();

// Called after a save (and after a delete, whatever the answer) for the window named by
// EditCallerForm, with the QSO's id. By default "Form1" reloads the main log page and "Form6"
// re-reads the row in the search window's result list.
using EditorRefreshHook = std::function<void(int64_t id)>;
void SetEditorRefreshHook(const QString& callerName, EditorRefreshHook hook);
EditorRefreshHook EditorRefreshHookFor(const QString& callerName);

// The two lookup buttons of the editor hand the other station's callsign to the online services.
using EditorLookupHook = std::function<void(const QString& callsign)>;
void SetEditorLookupHooks(EditorLookupHook qrzLookup, EditorLookupHook ldaLookup);
EditorLookupHook EditorQrzLookup();
EditorLookupHook EditorLdaLookup();

// Clears the contract and the hooks (between tests).
void ResetEditorState();

}  // namespace dialogs
