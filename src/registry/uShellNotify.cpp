/*
 * Routes the association notice through one replaceable function; while that is empty, the notice
 * goes straight to the shell.
 */
#include "registry/uShellNotify.h"

#include <windows.h>

#include <shlobj.h>  // after windows.h

namespace {

std::function<void()> ShellNotify;

}  // namespace

void NotifyAssociationsChanged() {
  if (ShellNotify)
    ShellNotify();
  else
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

void SetShellNotify(std::function<void()> Notify) { ShellNotify = std::move(Notify); }
