// The configuration file when another program holds it locked.
#include <windows.h>

#include <gtest/gtest.h>

#include "config/uDIniFile.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"

namespace {

TEST(TDIniFileLocked, AFileThatCannotBeReadIsNotReplacedByThePartInMemory) {
  ScratchDir Dir;
  const std::string Text = "[S]\r\nK=kept\r\n[T]\r\nL=also kept\r\n";
  const std::string Name = Dir.Write("t.ini", Text);
  HANDLE Lock = CreateFileA(Name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(Lock, INVALID_HANDLE_VALUE);
  ScriptedPresenter Presenter;  // every Retry/Ignore question is answered Ignore
  {
    TDIniFile Ini(Name);
    Ini.WriteString("S", "Other", "v");
    EXPECT_FALSE(Ini.Loaded());
    EXPECT_FALSE(Ini.Save());
    EXPECT_FALSE(Ini.Saved());
    EXPECT_FALSE(Presenter.Shown.empty());
    // Destroying tries once more, and fails the same way.
  }
  CloseHandle(Lock);
  EXPECT_EQ(ScratchDir::Read(Name), Text);
}

}  // namespace
