#include "online/links.h"

#include "dialogs/form2.h"
#include "dialogs/qso_editor.h"
#include "online/account_test.h"
#include "online/form33.h"
#include "online/lda_check_run.h"
#include "online/lookups.h"
#include "online/search_upload.h"
#include "online/service_urls.h"
#include "platform/form_registry.h"

namespace online {

void WireOnlineLinks() {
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
