#include "app/uAPI.h"

#include <windows.h>

#include <shellapi.h>  // after windows.h

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"
#include "support/TestApplication_win.h"
#include "toolkit/uApplication.h"

namespace {

TEST(ShellOpen, ShellCodesBecomeSystemErrorCodes) {
  const std::pair<intptr_t, unsigned long> cases[] = {
      {SE_ERR_FNF, ERROR_FILE_NOT_FOUND},        {SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
      {SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},    {SE_ERR_ASSOCINCOMPLETE, ERROR_NO_ASSOCIATION},
      {SE_ERR_DDEBUSY, ERROR_DDE_FAIL},          {SE_ERR_SHARE, ERROR_SHARING_VIOLATION},
      {SE_ERR_DLLNOTFOUND, ERROR_DLL_NOT_FOUND}, {0, ERROR_OUTOFMEMORY},
  };
  for (auto [result, code] : cases) EXPECT_EQ(ShellResultToErrorCode(result), code) << result;
}

TEST(ShellOpen, ADocumentWithoutProgramIsAskedAboutAndRetryCallsTheShellAgain) {
  TestApplication();
  ScratchDir dir;
  std::string file = dir.Write("notes.tknoassoc", "text");
  ScriptedPresenter presenter({ScriptedPresenter::Press("&Retry"), ScriptedPresenter::Press("&Ignore")});
  ShellOpen(file);
  ASSERT_TRUE(PumpUntil([&] { return presenter.Shown.size() >= 2; })) << presenter.Shown.size();
  for (const std::string& text : presenter.Shown) {
    EXPECT_NE(text.find("Error Code 1155 - "), std::string::npos) << text;
    EXPECT_NE(text.find(file), std::string::npos) << text;
  }
  // Ignore ends the worker: no third question comes.
  PumpUntil([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_EQ(presenter.Shown.size(), 2u);
}

TEST(ShellEdit, ArgumentsAreQuotedAsOneArgumentEach) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\Users\\me\\Typekeeper.csv", "\"C:\\Users\\me\\Typekeeper.csv\""},
      {"C:\\My Data\\a b.log", "\"C:\\My Data\\a b.log\""},
      {"C:\\folder\\", "\"C:\\folder\\\\\""},  // a final backslash does not escape the quote
      {"say \"hi\"", "\"say \\\"hi\\\"\""},    // quotes escaped
      {"a\\\"b", "\"a\\\\\\\"b\""},            // backslashes before a quote doubled
      {"", "\"\""},
  };
  for (const auto& [argument, quoted] : cases) {
    EXPECT_EQ(QuoteArgument(argument), quoted) << argument;
    // The system splits it back into the one argument.
    int count = 0;
    const std::wstring line = L"x.exe " + std::wstring(quoted.begin(), quoted.end());
    LPWSTR* args = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_EQ(count, 2) << quoted;
    EXPECT_EQ(std::wstring(args[1]), std::wstring(argument.begin(), argument.end())) << quoted;
    LocalFree(args);
  }
  char system[MAX_PATH];
  const std::string folder(system, GetSystemDirectoryA(system, MAX_PATH));
  EXPECT_EQ(TextEditorCommandLine("C:\\My Data\\a.log"), "\"" + folder + "\\notepad.exe\" \"C:\\My Data\\a.log\"");
}

// The visible top-level window whose caption holds Text, or null.
HWND WindowCaptioned(const std::string& Text) {
  struct Search {
    const std::string& Text;
    HWND Found = nullptr;
  } search{Text};
  EnumWindows(
      [](HWND Window, LPARAM Param) CALLBACK -> BOOL {
        auto& s = *reinterpret_cast<Search*>(Param);
        char caption[512] = {};
        GetWindowTextA(Window, caption, sizeof caption);
        if (IsWindowVisible(Window) && std::string(caption).find(s.Text) != std::string::npos) s.Found = Window;
        return s.Found == nullptr;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// A text file of a type without a program (a log, the definitions on a
// fresh system) opens in the system's text editor, named whole though its
// folder and name have blanks; no error question comes.
TEST(ShellEdit, AFileTypeWithoutProgramOpensInTheTextEditor) {
  TestApplication();
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path() + "My Notes");
  const std::string file = dir.Write("My Notes\\edit me.tknoassoc", "text");
  ScriptedPresenter presenter;
  ShellEdit(file);
  HWND editor = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (editor = WindowCaptioned("edit me.tknoassoc")) != nullptr; }))
      << ::testing::PrintToString(presenter.Shown);
  char className[64] = {};
  GetClassNameA(editor, className, sizeof className);
  EXPECT_STREQ(className, "Notepad");
  EXPECT_EQ(presenter.Shown, std::vector<std::string>{});
  PostMessageA(editor, WM_CLOSE, 0, 0);
  PumpUntil([&] { return !IsWindow(editor); });
}

// The program at its end: an application object whose window is already
// gone. It stays allocated, as a worker may still look at it.
TApplication* EndedApplication() {
  static TApplication* ended = [] {
    TApplication* live = Application;
    auto* app = new TApplication();
    app->Initialize();
    DestroyWindow(app->Handle());
    Application = live;
    return app;
  }();
  return ended;
}

// Application stands for the given one while the object lives.
class ApplicationAs {
 public:
  explicit ApplicationAs(TApplication* App) : Live(Application) { Application = App; }
  ~ApplicationAs() { Application = Live; }
  ApplicationAs(const ApplicationAs&) = delete;
  ApplicationAs& operator=(const ApplicationAs&) = delete;

 private:
  TApplication* Live;
};

// A worker still opening a document when the program ends: nobody can answer
// a question then, so none is asked (least of all from the worker itself),
// and a document that opened is not opened again.
TEST(ShellOpen, WhenTheProgramIsEndingADocumentOpensOnceAndNothingIsAsked) {
  TestApplication();
  ScratchDir dir;
  // Opening a ".tkopenonce" document adds a line to the document's ".opened" file.
  RegSetValueA(HKEY_CLASSES_ROOT, ".tkopenonce", REG_SZ, "tkopenonce.file", 0);
  const char* command = "cmd.exe /c echo opened>>\"%1.opened\"";
  RegSetValueA(HKEY_CLASSES_ROOT, "tkopenonce.file\\shell\\open\\command", REG_SZ, command, 0);
  const struct {
    const char* Name;
    const char* Document;
    bool WindowGone;  // else there is no application at all
  } cases[] = {
      {"opens, window gone", "a.tkopenonce", true},
      {"no program, window gone", "b.tknoassoc", true},
      {"no program, no application", "c.tknoassoc", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    LogCapture log(mlError);
    ScriptedPresenter presenter;
    std::string file = dir.Write(c.Document, "text");
    const bool opens = std::string(c.Document).ends_with(".tkopenonce");
    {
      // The main thread handles no message meanwhile, as at the program's end.
      ApplicationAs ending(c.WindowGone ? EndedApplication() : nullptr);
      const DWORD start = GetTickCount();
      ShellOpen(file);
      for (int i = 0; opens && i < 400 && ScratchDir::Read(file + ".opened").empty(); ++i) Sleep(50);
      // Time for the worker to open it again, were it to: twice what the
      // first opening took.
      Sleep(std::max<DWORD>(2 * (GetTickCount() - start), 1000));
    }
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(presenter.Shown, std::vector<std::string>{});
    if (opens)
      EXPECT_EQ(ScratchDir::Read(file + ".opened"), "opened\r\n");
    else
      EXPECT_NE(log.Text().find("Error Code 1155 - "), std::string::npos) << log.Text();
  }
  RegDeleteTreeA(HKEY_CLASSES_ROOT, "tkopenonce.file");
  RegDeleteTreeA(HKEY_CLASSES_ROOT, ".tkopenonce");
}

}  // namespace
