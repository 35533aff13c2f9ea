#pragma once
// Puts the Cabrillo and ADIF commands into the contest window's menu "Operaciones".
namespace contest_exchange {

// Sets the contest window's export and import hooks, keeping the hooks that others set.
void InstallContestWindowHooks();

}  // namespace contest_exchange
