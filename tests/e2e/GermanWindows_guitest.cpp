// A user switches Typekeeper to German from the Options menu and starts it
// again: Global Options, Sounds and About then show no English text the
// German file translates, and no caption is cut (each control is as wide as
// its text in its own font, measured here from outside).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/uDWinControl.h"
#include "support/DesktopInput_win.h"
#include "support/ProgramRun_win.h"
#include "support/ScratchDir.h"

namespace {

std::string Upper(std::string Text) {
  for (char& c : Text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return Text;
}

std::string WithoutAccelerators(const std::string& Text) {
  std::string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '&' && i + 1 < Text.size()) ++i;
    out += Text[i];
  }
  return out;
}

std::vector<std::string> CsvCells(const std::string& Line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (size_t i = 0; i < Line.size(); ++i) {
    const char c = Line[i];
    if (c == '"' && quoted && i + 1 < Line.size() && Line[i + 1] == '"')
      cells.back() += '"', ++i;
    else if (c == '"')
      quoted = !quoted;
    else if (c == ',' && !quoted)
      cells.emplace_back();
    else if (c != '\r')
      cells.back() += c;
  }
  return cells;
}

// The English texts (upper case) that the German file gives another text.
std::set<std::string> TranslatedEnglish() {
  std::ifstream file(DistDir() + "Languages\\German.csv", std::ios::binary);
  std::set<std::string> english;
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> cells = CsvCells(line);
    if (cells.size() >= 2 && Upper(WithoutAccelerators(cells[1])) != Upper(cells[0])) english.insert(Upper(cells[0]));
  }
  return english;
}

// Each visible button, check box and label of Window: English left, or a
// text wider than the control.
std::vector<std::string> Problems(HWND Window, const std::set<std::string>& English) {
  std::vector<std::string> problems;
  if (English.count(Upper(CaptionOf(Window)))) problems.push_back("English caption: " + CaptionOf(Window));
  struct Walk {
    const std::set<std::string>* English;
    std::vector<std::string>* Problems;
  } walk{&English, &problems};
  EnumChildWindows(
      Window,
      [](HWND Child, LPARAM Data) CALLBACK -> BOOL {
        auto& w = *reinterpret_cast<Walk*>(Data);
        char cls[64] = {};
        GetClassNameA(Child, cls, sizeof cls);
        const bool button = lstrcmpiA(cls, "Button") == 0, label = lstrcmpiA(cls, "Static") == 0;
        const std::string text = WithoutAccelerators(CaptionOf(Child));
        // Signs such as "..." and "<<" are no words to translate or to cut.
        const bool words =
            std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
        if (!IsWindowVisible(Child) || !(button || label) || !words) return TRUE;
        if (w.English->count(Upper(text))) w.Problems->push_back("English: " + text);
        const LONG type = GetWindowLongA(Child, GWL_STYLE) & BS_TYPEMASK;
        const bool box = button && (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX);
        // A push button keeps its frame free; a check box its box.
        const int margin = box ? GetSystemMetrics(SM_CXMENUCHECK) + 2 : button ? 4 : 0;
        // A font handle is the program's own and cannot be read from here;
        // the program gives these controls the message font, made here alike.
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, MessageFont());
        SIZE extent{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        RECT r;
        GetClientRect(Child, &r);
        if (extent.cx + margin > r.right)
          w.Problems->push_back("cut: \"" + text + "\" needs " + std::to_string(extent.cx + margin) + " of " +
                                std::to_string(r.right));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  return problems;
}

// Opens a window from the main window's menu by access keys.
HWND OpenByKeys(TProgramRun& Run, HWND Main, unsigned short Menu, unsigned short Item, const std::string& Caption) {
  SetForegroundWindow(Main);
  WaitFor([&] { return GetForegroundWindow() == Main; }, 5000);
  PressChord({VK_MENU, Menu});
  Sleep(300);
  PressKeys({Item});
  return Run.WaitForWindow(Caption, 5000);
}

TEST(EndToEnd, InGermanTheCommonWindowsShowNoEnglishAndNoCutCaption) {
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  {
    TProgramRun run;
    ASSERT_TRUE(run.Start(DistDir() + "Typekeeper.exe", "", profile));
    HWND main = run.MainWindowBehindTypes();
    ASSERT_NE(main, nullptr);
    // Options > Language > German.
    PressChord({VK_MENU, 'O'});
    Sleep(300);
    PressKeys({'A', 'G'});
    Sleep(300);
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(run.WaitForExit(), 0);
  }
  const std::string ini = ScratchDir::Read(UserDataOf(profile) + "Typekeeper.ini");
  ASSERT_NE(ini.find("Language=German"), std::string::npos) << ini;

  const std::set<std::string> english = TranslatedEnglish();
  TProgramRun run;
  ASSERT_TRUE(run.Start(DistDir() + "Typekeeper.exe", "", profile));
  HWND main = run.MainWindowBehindTypes();
  ASSERT_NE(main, nullptr);

  struct Case {
    unsigned short Menu, Item;
    const char* Caption;
    const char* Screenshot;
  };
  for (const Case& c : {Case{'O', 'G', "Globale Optionen", "german-global-options.png"},
                        Case{'O', 'K', "Kl\xE4nge", "german-sounds.png"}, Case{'H', 'I', "Info", "german-about.png"}}) {
    SCOPED_TRACE(c.Caption);
    HWND window = OpenByKeys(run, main, c.Menu, c.Item, c.Caption);
    ASSERT_NE(window, nullptr);
    Sleep(500);
    SaveScreenshot(c.Screenshot);
    for (const std::string& problem : Problems(window, english)) ADD_FAILURE() << problem;
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); }, 5000));
  }
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.WaitForExit(), 0);
}

}  // namespace
