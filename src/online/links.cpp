/*
 * Hooks the settings dialog and the QSO editor to the online calls through callbacks, and takes
 * running requests, panel links and the diagnostic sink down again in one call.
 */
#include "online/links.h"

#include "dialogs/settings_dialog.h"
#include "dialogs/qso_editor.h"
#include "online/account_test.h"
#include "online/lookup_result_window.h"
#include "online/lda_check_run.h"
#include "online/lookups.h"
#include "online/search_upload.h"
#include "online/service_urls.h"
#include "platform/form_registry.h"

namespace online {

void WireOnlineLinks() {
  // The form is fetched when the callback runs, not at wiring time.
  dialogs::Form2Callbacks().testLdaAccount = [] { TestLdaAccount(platform::SingleForm<dialogs::Form2>()); };
  dialogs::SetEditorLookupHooks([](const QString& call) { QrzLookup(call); },
                                [](const QString& call) { LdaLookup(call, true); });
}

void ResetOnline() {
  ResetSearchUpload();
  ResetLookups();
  ResetAccountTest();
  ResetLdaCheck();
  ResetServices();
  PanelCallbacks() = PanelLinks{};
  SetDiagnosticSink(nullptr);
}

}  // namespace online
