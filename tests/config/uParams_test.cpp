/*
 * Registers a small parameter table, feeds whole command lines to ReadCommandLine and checks which
 * handlers ran and which messages were shown. The fixture's handlers write the value and table
 * index they got into Calls, and messages land in Presenter.Shown, so both outcomes of a token can
 * be compared. The table is shared state outside the fixture: the constructor fills it and the
 * destructor clears it.
 */
#include "config/uParams.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/ScriptedPresenter.h"

namespace {

using Strings = std::vector<std::string>;

class Params : public ::testing::Test {
 protected:
  Params() {
    for (const char* name : {"Log", "Help", "Minimized", "Exit"})
      RegisterParam(name, std::string("About ") + name, [this, name](const std::string& Value, int Index) {
        Calls.push_back(name + std::string("(") + Value + ")#" + std::to_string(Index));
      });
    // The table drops the blank in the name: the command line reaches this entry as -FailNow and
    // the help lists it as FailNow.
    RegisterParam("Fail Now", "Raises", [](const std::string&, int) { throw std::runtime_error("Handler broke."); });
  }
  // The handlers hold this, so the table must be emptied while Calls still exists; members are
  // destroyed only after this body.
  ~Params() override { ClearParams(); }

  ScriptedPresenter Presenter;
  Strings Calls;
};

TEST_F(Params, TokensReachTheFirstParameterTheyStartWith) {
  struct Case {
    const char* Line;
    Strings Calls;
    Strings Shown;
  };
  // In -LogDebug the token starts with Log and the rest, Debug, is the value; an = between them is
  // dropped. Case is ignored, so -MINIMIZEDX gives Minimized the value X. The tokens x, - and an
  // empty pair of quotes bring no message.
  const Case cases[] = {
      {"Typekeeper.exe", {}, {}},
      {"\"C:\\Program Files\\Typekeeper.exe\"", {}, {}},
      {"\"C:\\Program Files\\Typekeeper.exe\" -Minimized", {"Minimized()#2"}, {}},
      {"x.exe /minimized -MINIMIZEDX", {"Minimized()#2", "Minimized(X)#2"}, {}},
      {"x.exe -Log=Debug -LogDebug \"-Log=\"Error\"\"", {"Log(Debug)#0", "Log(Debug)#0", "Log(Error)#0"}, {}},
      {"x.exe   -Exit  ", {"Exit()#3"}, {}},
      {"x.exe readme.txt x -Help", {"Help()#1"}, {"Illegal 'readme.txt' command line parameter."}},
      {"x.exe -Nothing - \"\"", {}, {"Illegal 'Nothing' command line parameter."}},
  };
  for (const Case& c : cases) {
    Calls.clear();
    Presenter.Shown.clear();
    ReadCommandLine(c.Line);
    EXPECT_EQ(Calls, c.Calls) << c.Line;
    ASSERT_EQ(Presenter.Shown.size(), c.Shown.size()) << c.Line;
    for (size_t i = 0; i < c.Shown.size(); ++i)
      EXPECT_NE(Presenter.Shown[i].find(c.Shown[i]), std::string::npos) << c.Line << ": " << Presenter.Shown[i];
  }
}

TEST_F(Params, AHandlerThatRaisesIsLoggedAndTheLineGoesOn) {
  LogCapture Log;
  ReadCommandLine("x.exe -FailNow -Exit");
  EXPECT_EQ(Calls, (Strings{"Exit()#3"}));
  EXPECT_NE(Log.Text().find("Reading command line: x.exe -FailNow -Exit"), std::string::npos) << Log.Text();
  EXPECT_NE(Log.Text().find("Handler broke."), std::string::npos) << Log.Text();
}

TEST_F(Params, BareTokensGoToTheFileAndNumberParameters) {
  RegisterParam("--file", "A file", [this](const std::string& Value, int) { Calls.push_back("file " + Value); });
  RegisterParam("--number", "A number", [this](const std::string& Value, int) { Calls.push_back("number " + Value); });
  // Maps here to the current folder, which exists, so that token is accepted; the handler still
  // gets here and not the dot.
  SetParamFileExpander(
      [](std::string_view Name) { return std::string(Name) == "here" ? std::string(".") : std::string(Name); });
  ReadCommandLine("x.exe here 42 /42 missing.txt");
  // Reset before the checks, since a failing ASSERT leaves the test at once and would keep the
  // expander for later tests.
  SetParamFileExpander(nullptr);
  EXPECT_EQ(Calls, (Strings{"file here"}));
  ASSERT_EQ(Presenter.Shown.size(), 3u);
  EXPECT_NE(Presenter.Shown[0].find("Command line file '42' not found."), std::string::npos) << Presenter.Shown[0];
  EXPECT_NE(Presenter.Shown[1].find("Illegal '42' command line parameter."), std::string::npos) << Presenter.Shown[1];
  EXPECT_NE(Presenter.Shown[2].find("'missing.txt' not found"), std::string::npos) << Presenter.Shown[2];
}

TEST_F(Params, TheHelpListsTheTableInOrder) {
  // One tab parts the columns (the message window lines them up); for the
  // console blanks line the descriptions up after the longest name. No
  // stray text after the last line.
  EXPECT_EQ(ParametersText(), "Parameter\tDescription\n" + std::string(78, '-') +
                                  "\nLog\tAbout Log\nHelp\tAbout Help\nMinimized\tAbout Minimized\n"
                                  "Exit\tAbout Exit\nFailNow\tRaises\n");
  // Minimized and Parameter, 9 characters each, are the longest, so descriptions start after 11:
  // Log gets 8 blanks.
  EXPECT_EQ(ParametersText(true), "Parameter  Description\n" + std::string(78, '-') +
                                      "\nLog        About Log\n"
                                      "Help       About Help\n"
                                      "Minimized  About Minimized\n"
                                      "Exit       About Exit\n"
                                      "FailNow    Raises\n");
}

}  // namespace
