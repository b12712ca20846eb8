/*
 * Checks that ReadFileTypes turns a definitions file into entries of the global FileTypes list,
 * with FileTypeCount matching, and that ClearFileTypes empties both. One test reads rows written
 * to a temporary folder, the other the sample file. Both clear the list at their end, because it
 * outlives a test.
 */
#include "app/uTypekeeper.h"

#include <gtest/gtest.h>

#include <fstream>

#include "files/uCSVFile.h"
#include "support/TempDir.h"

namespace {

TEST(ReadFileTypes, OneDefinitionPerRowWithOneAction) {
  TempDir dir;
  // A doubled quote inside a quoted cell stands for one, so the command ends in "%1" with its
  // quotes. The semicolon splits cells as the comma does, and the sixth cell adds no second
  // command.
  std::string name = dir.Write("defs.csv",
                               "# comment\n"
                               "txt,Text Document,\"shell32.dll,70\",Open,\"notepad.exe \"\"%1\"\"\"\n"
                               "\n"
                               "ini;Settings\n"
                               "txt,Again,i,Edit,e,extra\n"
                               "# trailing comment\n\n");
  ReadFileTypes(name);
  ASSERT_EQ(FileTypeCount, 3);
  EXPECT_EQ(FileTypes[0].Extension, "txt");
  EXPECT_EQ(FileTypes[0].Icon, "shell32.dll,70");
  EXPECT_EQ(FileTypes[0].Actions, std::vector<std::string>{"Open"});
  EXPECT_EQ(FileTypes[0].Commands, std::vector<std::string>{"notepad.exe \"%1\""});
  EXPECT_FALSE(FileTypes[0].Registered);
  // Fewer cells give empty fields; a duplicate extension is a definition of its own.
  EXPECT_EQ(FileTypes[1].Description, "Settings");
  EXPECT_EQ(FileTypes[1].Actions, std::vector<std::string>{""});
  EXPECT_EQ(FileTypes[2].Description, "Again");
  EXPECT_EQ(FileTypes[2].Commands, std::vector<std::string>{"e"});
  ClearFileTypes();
  EXPECT_EQ(FileTypeCount, 0);
  EXPECT_TRUE(FileTypes.empty());
}

TEST(ReadFileTypes, TheShippedSampleReadsCompletely) {
  ReadFileTypes(std::string(TK_DIST_DIR) + "/Sample/Typekeeper.csv");
  ASSERT_GE(FileTypeCount, 12);
  bool folder = false, blanks = false, comma = false;
  // The flags gather over the whole list, so different rows may supply the folder, the blank and
  // the comma.
  for (const TFileType& t : FileTypes) {
    EXPECT_FALSE(t.Extension.empty());
    EXPECT_NE(t.Commands[0].find("\"%1\""), std::string::npos) << t.Extension;
    folder |= t.Extension == "Folder";
    blanks |= t.Actions[0].find(' ') != std::string::npos;
    comma |= t.Icon.find(',') != std::string::npos;
  }
  EXPECT_TRUE(folder && blanks && comma);
  ClearFileTypes();
}

}  // namespace
