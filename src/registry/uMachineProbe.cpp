#include "registry/uMachineProbe.h"

#include <windows.h>

#include <memory>
#include <string_view>
#include <unordered_map>

#include "platform/uPlatformFile.h"
#include "platform/win32/uWideText_win32.h"
#include "toolkit/uRegistry.h"

namespace {

// A program the shell finds by its registered path ("App Paths") although
// it is not on the search path.
bool HasAppPath(const std::string& Name) {
  if (Name.find_first_of("\\/:") != std::string::npos) return false;
  const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + Name;
  const std::string exe = Name.find('.') == std::string::npos ? key + ".exe" : key;
  return TRegistry(raRead, rkCurrentUser).KeyExists(exe) || TRegistry(raRead, rkLocalMachine).KeyExists(exe);
}

}  // namespace

TDefinitionProbe MachineProbe() {
  TDefinitionProbe probe;
  probe.Expand = [](const std::string& Text) {
    const std::wstring text = Wide(Text);
    DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    // Asked again when a variable grew meanwhile.
    for (std::wstring out; size != 0;) {
      out.assign(size, L'\0');
      const DWORD got = ExpandEnvironmentStringsW(text.c_str(), out.data(), size);
      if (got != 0 && got <= size) return Narrow(std::wstring_view(out.data(), got - 1));
      size = got;
    }
    return Text;
  };
  auto found = std::make_shared<std::unordered_map<std::string, bool>>();
  probe.FileFound = [found](const std::string& Name) {
    if (const auto known = found->find(Name); known != found->end()) return known->second;
    const bool absolute =
        (Name.size() > 2 && Name[1] == ':' && (Name[2] == '\\' || Name[2] == '/')) || Name.rfind("\\\\", 0) == 0;
    // Only whether it is found counts: a longer path still answers nonzero.
    wchar_t path[MAX_PATH];
    const bool exists =
        absolute ? FileExists(Name)
                 : SearchPathW(nullptr, Wide(Name).c_str(), L".exe", MAX_PATH, path, nullptr) != 0 || HasAppPath(Name);
    found->emplace(Name, exists);
    return exists;
  };
  return probe;
}
