/*
 * Works out the scope afresh at each call from the stored word and the program's rights, so a
 * stored "All" takes effect again once the program runs elevated.
 */
#include "app/uRegisterScope.h"

#include "config/uDIniFile.h"
#include "diag/uLogger.h"
#include "registry/uElevation.h"

namespace {

// Told once per run: the stored choice needs rights the program lacks.
bool AllUsersRefusedLogged = false;

}  // namespace

TRegScope RegisterScope() {
  const bool elevated = RunsElevated();
  const std::string stored = MainIni ? MainIni->ReadString("Options", "RegisterScope", "") : std::string();
  if (stored == "User") return rsUser;
  // Anything but the two exact words, a missing key or "all" included, counts as no choice.
  if (stored != "All") return elevated ? rsAll : rsUser;
  if (elevated) return rsAll;
  if (!AllUsersRefusedLogged) {
    AllUsersRefusedLogged = true;
    MainLogAdd("Registering for the current user: registering for all users needs administrator rights.",
               mlInformation);
  }
  return rsUser;
}

void SetRegisterScope(TRegScope Scope) {
  if (MainIni) MainIni->WriteString("Options", "RegisterScope", Scope == rsAll ? "All" : "User");
}
