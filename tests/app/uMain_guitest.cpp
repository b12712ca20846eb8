// Typekeeper.exe as a user starts it: a fresh user profile, the main window,
// a second start while it runs, and the end on a close request.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "support/ProgramRun_win.h"
#include "support/ScratchDir.h"

namespace {

std::string Exe() { return DistDir() + "Typekeeper.exe"; }

// The text of the message window with that caption ("Warning", "Error"),
// answered with OK; "" when none came.
std::string AnswerMessage(TProgramRun& Run, const std::string& Caption) {
  HWND message = Run.WaitForWindow(Caption);
  if (!message) return {};
  std::string text = MessageWindowText(message);
  EXPECT_TRUE(PressMessageButton(message, "OK")) << text;
  for (int wait = 0; wait < 100 && IsWindow(message); ++wait) Sleep(50);
  return text;
}

// The user data folder of a profile that has run the program before, with
// its configuration and definitions files.
std::string UserDataWith(std::map<std::string, std::string>& Profile, const std::string& Ini,
                         const std::string& Definitions) {
  std::string userData = UserDataOf(Profile);
  std::filesystem::create_directories(userData);
  std::ofstream(userData + "Typekeeper.ini", std::ios::binary) << Ini;
  std::ofstream(userData + "Typekeeper.csv", std::ios::binary) << Definitions;
  return userData;
}

std::string RandomBytes(size_t Count) {
  std::mt19937 random(7);
  std::string bytes(Count, '\0');
  for (char& b : bytes) b = static_cast<char>(random());
  return bytes;
}

// Showing the main window opens the file-extension window modally
// ("Typekeeper <registered> / <count>"); closing it shows the main window
// "Typekeeper".
HWND PassTheFileTypesWindow(TProgramRun& Run) {
  HWND types = Run.WaitForWindowStartingWith("Typekeeper ");
  EXPECT_NE(types, nullptr);
  if (types) PostMessageA(types, WM_CLOSE, 0, 0);
  return Run.WaitForWindow("Typekeeper");
}

TEST(Typekeeper, FirstRunShowsTheMainWindowAndEndsWithCodeZeroOnClose) {
  ScratchDir dir;
  auto profile = NewUserProfileIn(dir.Path());
  TProgramRun run;
  ASSERT_TRUE(run.Start(Exe(), "", profile));
  // A new user's start asks for the global options first.
  ASSERT_TRUE(PassNewUserStart(run));
  HWND main = PassTheFileTypesWindow(run);
  ASSERT_NE(main, nullptr);
  EXPECT_NE(GetMenu(main), nullptr);
  // Single border, only the system menu among the caption buttons.
  LONG style = GetWindowLongA(main, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));

  // The user's first run created the data folder and copied the sample definitions.
  std::string userData = UserDataOf(profile);
  EXPECT_TRUE(std::filesystem::exists(userData + "Typekeeper.csv"));
  EXPECT_EQ(std::filesystem::file_size(userData + "Typekeeper.csv"),
            std::filesystem::file_size(DistDir() + "Sample\\Typekeeper.csv"));

  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.WaitForExit(), 0);
}

// One program file is one instance however its path is spelt on the command
// line: by bare name or with ".\" from its folder, or in full in any case.
TEST(Typekeeper, SecondInstanceEndsWithCodeOneAndTheFirstKeepsRunning) {
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  const std::string folder = std::filesystem::absolute(DistDir()).string();
  const std::string full = folder + "Typekeeper.exe";
  std::string lower = full;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  TProgramRun first;
  ASSERT_TRUE(first.Start(Exe(), "", profile, "Typekeeper", folder));
  HWND main = PassTheFileTypesWindow(first);
  ASSERT_NE(main, nullptr);

  const struct {
    std::string Typed, Folder;
  } seconds[] = {{".\\Typekeeper.exe", folder}, {"\"" + full + "\"", dir.Path()}, {lower, dir.Path()}};
  for (const auto& s : seconds) {
    TProgramRun second;
    ASSERT_TRUE(second.Start(Exe(), "", profile, s.Typed, s.Folder)) << s.Typed;
    EXPECT_EQ(second.WaitForExit(), 1) << s.Typed;
  }
  EXPECT_TRUE(first.Running());
  EXPECT_TRUE(IsWindow(main));

  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.WaitForExit(), 0);
}

// Parameters work on the command line and when a second start hands them
// over: the first run logs at the level it was given, and "-Exit" from a
// second start ends it.
TEST(Typekeeper, ParametersOfTheFirstAndASecondStart) {
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  TProgramRun first;
  ASSERT_TRUE(first.Start(Exe(), "-Log=Debug", profile));
  ASSERT_NE(PassTheFileTypesWindow(first), nullptr);

  TProgramRun second;
  ASSERT_TRUE(second.Start(Exe(), "/exit", profile));
  EXPECT_EQ(second.WaitForExit(), 1);
  EXPECT_EQ(first.WaitForExit(), 0);

  std::ifstream file(UserDataOf(profile) + "Log\\Typekeeper.log", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("Command line of another instance: "), std::string::npos) << log;
  EXPECT_NE(log.find("/exit"), std::string::npos) << log;
}

// Two starts at the same moment: one hands over and ends, the other runs.
TEST(Typekeeper, TwoStartsAtOnceLeaveOneInstance) {
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  TProgramRun runs[2];
  for (TProgramRun& run : runs) ASSERT_TRUE(run.Start(Exe(), "", profile));
  for (int i = 0; i < 200 && runs[0].Running() && runs[1].Running(); ++i) Sleep(100);
  TProgramRun& ended = runs[0].Running() ? runs[1] : runs[0];
  TProgramRun& running = runs[0].Running() ? runs[0] : runs[1];
  EXPECT_EQ(ended.WaitForExit(1000), 1);
  ASSERT_TRUE(running.Running());

  HWND main = PassTheFileTypesWindow(running);
  ASSERT_NE(main, nullptr);
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(running.WaitForExit(), 0);
}

// A configuration the program cannot read makes the run count as a first
// one: the user's definitions stay as they are and no copy is asked about.
TEST(Typekeeper, AnUnreadableConfigurationKeepsTheUsersDefinitionsWithoutAQuestion) {
  const std::string own = "tkmine,Mine,,Open,notepad.exe\r\n";
  for (const std::string& ini : {RandomBytes(4096), std::string("[Statistics]\r\nRunCo")}) {
    ScratchDir dir;
    auto profile = UserProfileIn(dir.Path());
    std::string userData = UserDataWith(profile, ini, own);
    TProgramRun run;
    ASSERT_TRUE(run.Start(Exe(), "", profile));
    EXPECT_NE(run.WaitForWindow("Typekeeper 0 / 1"), nullptr);
    // No question about the copy, and no update check (the build has no
    // address to check) said anything.
    EXPECT_EQ(run.WaitForWindow("Warning", 0), nullptr);
    EXPECT_EQ(run.WaitForWindow("Confirmation", 0), nullptr);
    HWND main = PassTheFileTypesWindow(run);
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(), 0);
    EXPECT_EQ(ScratchDir::Read(userData + "Typekeeper.csv"), own);
  }
}

// Folders are made before the message window and the log exist; what goes
// wrong then is shown and logged once they do.
TEST(Typekeeper, StartUpErrorsAreShownAndLogged) {
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  // The temporary folder lies below a file: the program's own one cannot be made.
  std::string blocker = dir.Write("blocker", "");
  profile["TEMP"] = profile["TMP"] = blocker + "\\Temp";
  TProgramRun run;
  ASSERT_TRUE(run.Start(Exe(), "", profile));
  std::string text = AnswerMessage(run, "Error");
  EXPECT_NE(text.find(blocker + "\\Temp\\_Typekeeper\\"), std::string::npos) << text;
  HWND main = PassTheFileTypesWindow(run);
  ASSERT_NE(main, nullptr);
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.WaitForExit(), 0);
  std::string log = ScratchDir::Read(UserDataOf(profile) + "Log\\Typekeeper.log");
  EXPECT_NE(log.find("\tE\tError Code 3 - "), std::string::npos) << log;
  EXPECT_NE(log.find("_Typekeeper"), std::string::npos) << log;
}

// A binary definitions file: one message for the whole file, then the
// windows work and close as usual.
TEST(Typekeeper, DefinitionsThatAreNoTextGiveOneMessage) {
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  std::string userData =
      UserDataWith(profile, std::string(QuietSettings) + "[Statistics]\r\nRunCount=3\r\n", RandomBytes(20000));
  TProgramRun run;
  ASSERT_TRUE(run.Start(Exe(), "", profile));
  std::string text = AnswerMessage(run, "Warning");
  EXPECT_EQ(text.rfind("Lines left out of '" + userData + "Typekeeper.csv':\nLine ", 0), 0u) << text;
  HWND main = PassTheFileTypesWindow(run);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(run.WaitForWindow("Warning", 1000), nullptr);
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.WaitForExit(), 0);
}

}  // namespace
