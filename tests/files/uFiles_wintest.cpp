/*
 * Checks path helpers against real folders in a scratch directory: recovering the spelling a path
 * has on disk, comparing names without regard to case, creating nested folders and finding the
 * closest folder that exists.
 */
#include <gtest/gtest.h>

#include "files/uFiles.h"
#include "support/ScratchDir.h"

namespace {

TEST(FoldersWin, ExactCaseNameAsTheFileSystemSpellsIt) {
  ScratchDir dir;
  std::string exact = ExactCaseName(dir.Path());
  CreateDirAll(dir.File("MixedCase\\"));
  dir.Write("MixedCase\\ReadMe.TXT", "");
  std::string asked = dir.Path() + "mixedcase\\readme.txt";
  // Even the first character is lowered, so the result must restore the whole path and not only
  // the two names below the scratch folder.
  asked[0] = static_cast<char>(tolower(asked[0]));
  EXPECT_EQ(ExactCaseName(asked), exact + "MixedCase\\ReadMe.TXT");
  EXPECT_TRUE(SameFileNames(asked, dir.File("MIXEDCASE\\README.txt")));
  EXPECT_EQ(ExactCaseName("no\\such\\file"), "no\\such\\file");
  EXPECT_EQ(ExactCaseName("\\x"), "\\x");
}

// A name the system does not parse further: folders below it are created,
// "\\" and "\\?\" themselves are not tried.
TEST(FoldersWin, CreateDirAllBelowADevicePath) {
  ScratchDir dir;
  std::string deep = "\\\\?\\" + dir.File("x\\y\\");
  EXPECT_TRUE(CreateDirAll(deep));
  EXPECT_TRUE(DirExists(dir.File("x\\y\\")));
}

TEST(FoldersWin, NearestExistingDir) {
  ScratchDir dir;
  std::string exact = ExactCaseName(dir.Path());
  EXPECT_EQ(NearestExistingDir(dir.File("gone\\deeper\\x.txt")), exact);
}

}  // namespace
