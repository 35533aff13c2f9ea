#pragma once
// "Probar" of the settings dialog: sends the LdA login and shows the service's answer as it is.
namespace dialogs {
class Form2;
}

namespace online {

void TestLdaAccount(dialogs::Form2& form);
// Drops a test under way (between tests).
void ResetAccountTest();

}  // namespace online
