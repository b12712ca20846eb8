// Which command lines make a scripted run: decided before anything shows.
#include <gtest/gtest.h>

#include "app/uScript.h"

TEST(Scripting, ScriptedRunIsRecognisedFromTheRawCommandLine) {
  const struct {
    const char* Line;
    bool Scripted;
  } cases[] = {
      {"Typekeeper.exe -Register", true},
      {"Typekeeper.exe /unregister=txt;.CSV -Scope=All", true},
      {"\"C:\\My Tools\\Typekeeper.exe\" -Log=Debug -STATUS=txt", true},
      {"Typekeeper.exe \"-Status=a b\"", true},
      {"Typekeeper.exe", false},
      {"Typekeeper.exe -Scope=User", false},
      {"Typekeeper.exe -Registered -Statuses", false},
      {"Typekeeper.exe Register Status.csv", false},
      {"C:\\-Status\\Typekeeper.exe -Minimized", false},
      // A quote left open runs to the end of the line, as the run's parse reads it.
      {"Typekeeper.exe -Register=a\"b", true},
      {"Typekeeper.exe -Register=\"x y", true},
      {"Typekeeper.exe -Scope=User -Status\"", true},
      {"Typekeeper.exe -Register= -Scope=User", true},
      {"Typekeeper.exe -Unregister=;;;", true},
      {"Typekeeper.exe -Scope=\"User -Register", false},
      {"Typekeeper.exe -Log=\"a -Status\"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsScriptedRun(c.Line), c.Scripted) << c.Line;
}
