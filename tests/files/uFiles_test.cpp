/*
 * Covers the helpers around files: path and command line texts, dialog filters, whole-file reading
 * and writing, and operations on files and folders. The text helpers are checked with tables and
 * touch no disk, so Windows paths can be tested on other systems too. The rest works in a
 * ScratchDir, with a ScriptedPresenter where a failure leads to a message. Several tests build on
 * their own earlier steps, such as a file copied, then moved, then deleted, so the order inside
 * them matters.
 */
#include "files/uFiles.h"

#include <gtest/gtest.h>

#include "platform/uEnvironment.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"

namespace {

using Strings = std::vector<std::string>;

// The platform's delimiter as a string, for joining names in the folder tests.
const std::string D(1, PathDelim);

TEST(Paths, ExpandEnvVars) {
  SetEnvVar("TK_FILES_VAR", "value");
  struct Case {
    const char* text;
    const char* expanded;
  };
  // A reference to a variable that isn't set stays in the text with its percent signs, and the
  // search goes on behind it: in a%TK_FILES_UNSET%b%TK_FILES_VAR% only the second name is
  // replaced.
  const Case cases[] = {
      {"100% %TK_FILES_VAR%", "100% value"},  // a stray percent sign does not hide the reference
      {"%TK_FILES_VAR%%TK_FILES_VAR%", "valuevalue"},
      {"a%TK_FILES_UNSET%b%TK_FILES_VAR%", "a%TK_FILES_UNSET%bvalue"},
      {"%TK_FILES_VAR", "%TK_FILES_VAR"},
      {"%%", "%%"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandEnvVars(c.text), c.expanded) << c.text;
  // Empties the variable again, since the environment is shared by the whole test process.
  SetEnvVar("TK_FILES_VAR", "");
}

TEST(Paths, ParentDir) {
  struct Case {
    const char* path;
    bool result;
    const char* parent;
  };
  const Case cases[] = {
      {"C:\\a\\b\\", true, "C:\\a\\"}, {"C:\\a\\b", true, "C:\\a\\"}, {"C:\\a", true, "C:\\"},
      {"C:\\", false, "C:\\"},         {"C:\\a\\", true, "C:\\"},     {"abcd", false, "abcd"},
      {"", false, ""},                 {"/a/b", true, "/a/"},
  };
  for (const auto& c : cases) {
    // ParentDir changes its argument in place, so it gets a copy and the table keeps the original
    // for the message.
    std::string path = c.path;
    EXPECT_EQ(ParentDir(path), c.result) << c.path;
    EXPECT_EQ(path, c.parent) << c.path;
  }
}

TEST(Paths, FoldersToCreateStartBelowTheDriveOrTheShare) {
  struct Case {
    const char* path;
    Strings dirs;
  };
  const Case cases[] = {
      {R"(C:\a\b\)", {R"(C:\a\)", R"(C:\a\b\)"}},
      {R"(C:\a\b)", {R"(C:\a\)", R"(C:\a\b)"}},
      {R"(C:\)", {R"(C:\)"}},
      {R"(\\server\share\a\b\)", {R"(\\server\share\a\)", R"(\\server\share\a\b\)"}},
      {R"(\\server\share\)", {R"(\\server\share\)"}},
      {"//server/share/a", {"//server/share/a"}},
      {R"(\\?\C:\a\b)", {R"(\\?\C:\a\)", R"(\\?\C:\a\b)"}},
      {R"(\\?\UNC\server\share\a\)", {R"(\\?\UNC\server\share\a\)"}},
      {R"(\a\b)", {R"(\a\)", R"(\a\b)"}},
      {"/tmp/a/", {"/tmp/", "/tmp/a/"}},
      {R"(rel\a)", {R"(rel\)", R"(rel\a)"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(DirsToCreate(c.path), c.dirs) << c.path;
}

TEST(Paths, NamePartsAndCommandLines) {
  // Only a dot in the last part starts an extension; the one in the folder a.b must not cut the
  // path short.
  EXPECT_EQ(RemoveExt("C:\\a.b\\file.txt"), "C:\\a.b\\file");
  EXPECT_EQ(RemoveExt("C:\\a.b\\file"), "C:\\a.b\\file");
  EXPECT_EQ(ExtractFileExt("x.tar.gz"), ".gz");
  EXPECT_EQ(ExtractFileName("C:\\dir\\x.txt"), "x.txt");
  EXPECT_EQ(ExtractFilePath("C:\\dir\\x.txt"), "C:\\dir\\");

  EXPECT_EQ(SplitCommandLine("\"C:\\Program Files\\T.exe\" -Log Debug", 3),
            (Strings{"C:\\Program Files\\T.exe", "-Log", "Debug"}));
  // The number is an upper limit: five parts are allowed, two are found, and the list isn't
  // padded. Runs of blanks count as one gap.
  EXPECT_EQ(SplitCommandLine("  T.exe   a  ", 5), (Strings{"T.exe", "a"}));
  EXPECT_EQ(SplitCommandLine("\"unclosed name", 1), Strings{"unclosed name"});
  EXPECT_TRUE(SplitCommandLine("", 1).empty());
}

TEST(Filters, DialogFilterTexts) {
  EXPECT_EQ(FileFilter("Text", {"txt", "log"}), "Text (*.txt;*.log)|*.txt;*.log");
  // An entry with a dot in it is taken as a complete file name, while txt above becomes *.txt.
  EXPECT_EQ(FileFilter("Named", {"a.b"}), "Named (a.b)|a.b");
  EXPECT_EQ(AllFilesFilter(), "All Files (*.*)|*.*");
  EXPECT_EQ(WaveFilesFilter(), "Sound Wave (*.wav)|*.wav");
  // The text ends with a bar so that another filter can follow directly, as the All Files entry
  // does below. The combined "Any" entry appears for two extensions but not for one.
  EXPECT_EQ(MultiFileFilter({"csv"}, {"Definitions"}), "Definitions (*.csv)|*.csv|");
  EXPECT_EQ(MultiFileFilter({"png", "ico"}, {"Picture", "Icon"}),
            "Any (png, ico)|*.png;*.ico|Picture (*.png)|*.png|Icon (*.ico)|*.ico|");
  EXPECT_EQ(MultiFileFilterAll({"wav"}, {"Sound"}), "Sound (*.wav)|*.wav|All Files (*.*)|*.*");
}

TEST(WholeFiles, StringsRoundTripAndUnchangedContentIsNotRewritten) {
  ScratchDir dir;
  std::string name = dir.File("t.txt");
  ASSERT_TRUE(WriteStringToFile(name, "caf\xE9\r\n", false, 1));
  EXPECT_EQ(ScratchDir::Read(name), "\xEF\xBB\xBF" "caf\xC3\xA9\r\n");
  std::string text;
  ASSERT_TRUE(ReadFileToString(name, text));
  EXPECT_EQ(text, "caf\xE9\r\n");
  std::u16string wide;
  ASSERT_TRUE(ReadFileToWide(name, wide));
  EXPECT_EQ(wide, u"caf\u00E9\r\n");
  // The comparison skips the file's mark but converts nothing, so the expected text is given in
  // UTF-8 and not in ANSI.
  EXPECT_TRUE(SameFileContent(name, "caf\xC3\xA9\r\n"));

  // Appending adds neither a second mark nor a line break.
  ASSERT_TRUE(WriteStringToFile(name, "more", true, 1));
  EXPECT_EQ(ScratchDir::Read(name), "\xEF\xBB\xBF" "caf\xC3\xA9\r\nmore");

  std::string ansi = dir.File("a.txt");
  ASSERT_TRUE(WriteStringToFile(ansi, "caf\xE9", false, 0));
  EXPECT_EQ(ScratchDir::Read(ansi), "caf\xE9");
  ASSERT_TRUE(ReadFileToWide(ansi, wide));
  EXPECT_EQ(wide, u"caf\u00E9");

  EXPECT_TRUE(SameFileContent(dir.Write("empty", ""), ""));
  EXPECT_FALSE(SameFileContent(dir.File("missing"), ""));
  std::string big(300000, 'q');
  dir.Write("big", big);
  EXPECT_TRUE(SameFileContent(dir.File("big"), big));
  // Changes a byte far into the file, which a comparison of the sizes or of the beginning would
  // miss.
  big[250000] = 'r';
  EXPECT_FALSE(SameFileContent(dir.File("big"), big));

  // Starts with the bytes of a UTF-8 mark to show that the memory functions treat them as data:
  // six bytes go out and the same six come back.
  const uint8_t bytes[] = {0xEF, 0xBB, 0xBF, 0, 1, 2};
  ASSERT_TRUE(WriteMemoryToFile(dir.File("m.bin"), bytes, sizeof bytes));
  std::vector<uint8_t> memory;
  ASSERT_TRUE(ReadFileToMemory(dir.File("m.bin"), memory));
  EXPECT_EQ(memory, std::vector<uint8_t>(bytes, bytes + sizeof bytes));

  ScriptedPresenter presenter;
  EXPECT_FALSE(ReadFileToString(dir.File("missing"), text));
  // The string still held the text read earlier, so a failed read has to clear it.
  EXPECT_TRUE(text.empty());
}

TEST(FileOperations, CopyAskedAboutUntilIgnored) {
  ScratchDir dir;
  // The copy is tried, asked about, tried again and then given up, which makes two messages.
  ScriptedPresenter presenter({ScriptedPresenter::Press("&Retry"), ScriptedPresenter::Press("&Ignore")});
  std::string source = dir.File("missing.txt"), dest = dir.File("copy.txt");
  EXPECT_FALSE(CopyFileRetry(source, dest, false));
  ASSERT_EQ(presenter.Shown.size(), 2u);
  EXPECT_EQ(presenter.Shown[0], ErrorCodeToStr(2) + "\nDuring copying file \n" + source + "\nto\n" + dest);
  EXPECT_EQ(presenter.ShownRecords[0].Buttons, (Strings{"&Retry", "&Ignore"}));

  dir.Write("missing.txt", "now here");
  EXPECT_TRUE(CopyFileRetry(source, dest, false));
  EXPECT_EQ(ScratchDir::Read(dest), "now here");
  EXPECT_TRUE(RenameFileRetry(dest, dir.File("moved.txt")));
  EXPECT_FALSE(PathExists(dest));
  EXPECT_TRUE(DeleteFileLogged(dir.File("moved.txt")));
  // The file is already gone, so the second deletion returns false and leaves a message with code
  // 2.
  EXPECT_FALSE(DeleteFileLogged(dir.File("moved.txt")));
  EXPECT_EQ(presenter.Shown.back(), ErrorCodeToStr(2) + "\n'" + dir.File("moved.txt") + "'");
}

TEST(FileOperations, CreateFoldersAndFileTimes) {
  ScratchDir dir;
  ScriptedPresenter presenter;
  std::string deep = dir.File("a" + D + "b" + D + "c" + D);
  // Creates a single level only, and the folders above c don't exist yet. CreateDirAll then
  // creates the three in turn.
  EXPECT_FALSE(CreateDirChecked(deep));
  EXPECT_EQ(presenter.Shown.size(), 1u);
  EXPECT_TRUE(CreateDirAll(deep));
  EXPECT_TRUE(DirExists(deep));
  EXPECT_FALSE(CreateDirAll(""));

  TFileTime written = 0;
  EXPECT_TRUE(GetLastWriteTime(deep, written));  // folders have times too
  EXPECT_GT(written, 0u);
  // Zero stands for "no time", so a missing file needs no separate error result.
  EXPECT_EQ(LastWriteTimeOrZero(dir.File("none")), 0u);
  TDateTime local = FileTimeToDateTime(written);
  // TDateTime counts in days, so the folder's time has to lie within one day of now.
  EXPECT_LT(std::abs(local - Now()), 1.0);
}

TEST(FileOperations, ListFiles) {
  ScratchDir dir;
  dir.Write("b.CSV", "");
  dir.Write("a.csv", "");
  dir.Write("c.txt", "");
  CreateDirAll(dir.File("sub" + D));
  dir.Write("sub" + D + "d.csv", "");

  // The entry already there must survive, because ListFiles adds to the list and doesn't clear it.
  Strings names{"kept"};
  ListFiles(names, dir.Path(), true, false, false, true, {"csv"});
  // The extension matches whatever its case, and a.csv comes first although b.CSV was created
  // before it.
  EXPECT_EQ(names, (Strings{"kept", "a.csv", "b.CSV"}));

  names.clear();
  ListFiles(names, dir.Path(), true, true, true, true, {});
  // An empty extension list lets all files through. A folder carries a closing delimiter and
  // stands before its own content, whose names include the folder.
  EXPECT_EQ(names, (Strings{"a.csv", "b.CSV", "c.txt", "sub" + D, "sub" + D + "d.csv"}));
}

}  // namespace
