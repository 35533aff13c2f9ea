#pragma once
// Connects the online services to the windows that start them (settings dialog, QSO editor).
namespace online {

void WireOnlineLinks();
// Drops every request under way and the hooks (between tests).
void ResetOnline();

}  // namespace online
