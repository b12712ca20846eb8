/*
 * Checks how a CSV file of file type definitions is read into the global DefinitionList, and what
 * the user is told about lines that cannot be used. Each test writes or names a file, calls
 * LoadDefinitionList and inspects the list, which it empties at the end because the tests share
 * it. The first test goes on to register a definition and reads the result back from the registry.
 * The others cover encodings and malformed lines, the sample file, and the search for programs and
 * icons.
 */
#include "app/uDefinitionList.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "files/uCSVFile.h"
#include "files/uWatch.h"
#include "platform/uEnvironment.h"
#include "registry/uRegWriter.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"
#include "toolkit/uRegistry.h"

namespace {

// The default value of a key under HKEY_CLASSES_ROOT as the registry holds it.
std::wstring ClassesValue(const wchar_t* Key) {
  wchar_t data[512] = {};
  DWORD size = sizeof data;
  // The size is in bytes, as the call expects. A failed read gives "?", so a missing key cannot
  // pass for an empty value.
  if (RegGetValueW(HKEY_CLASSES_ROOT, Key, nullptr, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) return L"?";
  return data;
}

// Text as a UTF-16 file with its byte-order mark: U+00E9 becomes 00 E9 in big-endian order and E9
// 00 in little-endian order.
std::string Utf16(bool BigEndian, const std::u16string& Text) {
  std::string bytes = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : Text) {
    char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
    bytes += BigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

TEST(LoadDefinitionList, Utf8WithoutMarkReachesTheRegistryUnchanged) {
  ScratchDir dir;
  // As today's editors save it: UTF-8 without a byte-order mark.
  std::string name = dir.Write("defs.csv",
                               "tkutf8,K\xC3\xA4se f\xC3\xBCr 5 \xE2\x82\xAC,,Open,"
                               "\"notepad.exe \"\"C:\\M\xC3\xBCll\\%1\"\"\"\r\n");
  LoadDefinitionList(name);
  ASSERT_EQ(DefinitionList.size(), 1u);
  const TCheckedDefinition& t = DefinitionList[0];
  RegisterDefinition(t);
  // Read as wide text, so the comparison does not depend on the code page: the bytes E2 82 AC in
  // the file must arrive as the one character U+20AC.
  EXPECT_EQ(ClassesValue(L"tkutf8file"), L"K\u00E4se f\u00FCr 5 \u20AC");
  EXPECT_EQ(ClassesValue(L"tkutf8file\\shell\\Open\\command"), L"notepad.exe \"C:\\M\u00FCll\\%1\"");
  // Must come before the clear, since t refers to an element of the list.
  UnregisterDefinition(t);
  DefinitionList.clear();
}

// Each reading shows at most one message, and the activation that message
// causes does not read the unchanged file again.
TEST(LoadDefinitionList, AFileThatCannotBeReadGivesOneMessage) {
  const std::u16string text = u"txt,Caf\u00E9,,Open,notepad.exe\r\nini,Settings,,Open,notepad.exe\r\n";
  std::string binary;
  // The length 7 is given because the text holds a zero byte, at which a plain literal would end;
  // the UTF-32 case below passes 12 for the same reason.
  for (int i = 0; i < 20; ++i) binary += std::string("\x01\x00junk,", 7) + std::to_string(i) + "\n";
  struct Case {
    const char* what;
    std::string bytes;
    size_t definitions;
    std::string message;  // the start of the one message; "" for none
  };
  // In the malformed case only the txt line is kept; the other three are reported under their line
  // numbers, counted from 1.
  const Case cases[] = {
      {"UTF-16 LE", Utf16(false, text), 2, ""},
      {"UTF-16 BE", Utf16(true, text), 2, ""},
      {"UTF-32 BE", std::string("\x00\x00\xFE\xFF\x00\x00\x00t\x00\x00\x00\n", 12), 0, "Unsupported charset in file '"},
      {"binary", binary, 0, "Lines left out of '%':\nLine 1: control characters\nLine 2: control characters\n"},
      {"malformed", "txt,Text\n,No extension\nb\\d,Ext\nzip,Zip,,Open\\With,x\n", 1,
       "Lines left out of '%':\nLine 2: no extension\nLine 3: backslash in the extension\n"
       "Line 4: backslash in the action name"},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    std::string name = dir.Write("defs.csv", c.bytes);
    // Pressing OK runs CheckWatchedFiles while the message is still being handled, as an
    // activation would. Were the file read again, a second message would show up in
    // presenter.Shown.
    ScriptedPresenter presenter({{"OK", 0, [] { CheckWatchedFiles(); }}});
    WatchFile(name, LoadDefinitionList);
    LoadDefinitionList(name);
    CheckWatchedFiles();
    EXPECT_EQ(DefinitionList.size(), c.definitions) << c.what;
    if (DefinitionList.size() == 2) {
      // The list holds the accented letter as the single byte E9, whichever byte order the file
      // had.
      EXPECT_EQ(DefinitionList[0].Description, "Caf\xE9") << c.what;
    }
    ASSERT_EQ(presenter.Shown.size(), c.message.empty() ? 0u : 1u) << c.what;
    std::string expected = c.message;
    // The % stands for the file name, which is known only at run time. Only the start of the
    // message is compared, so the binary case need not list all its lines.
    if (size_t at = expected.find('%'); at != std::string::npos) expected.replace(at, 1, name);
    if (!c.message.empty()) {
      EXPECT_EQ(presenter.Shown[0].rfind(expected, 0), 0u) << presenter.Shown[0];
    }
    // The next pass writes the same file name, so the watch must end first.
    UnwatchFile(name);
  }
  // Left from the last case, the malformed file, whose first line was good.
  EXPECT_EQ(DefinitionList[0].Extension, "txt");
  DefinitionList.clear();
}

TEST(LoadDefinitionList, TheShippedSampleReadsCompletely) {
  LoadDefinitionList(std::string(TK_DIST_DIR) + "/Sample/Typekeeper.csv");
  ASSERT_GE(DefinitionList.size(), 12u);
  // Each flag is set once some row has the feature: the Folder type, a blank in an action name, a
  // comma in the icon. The sample must show all three.
  bool folder = false, blanks = false, comma = false;
  for (const TCheckedDefinition& t : DefinitionList) {
    EXPECT_FALSE(t.Extension.empty());
    // The quotes around %1 keep a path with blanks together as one argument.
    EXPECT_NE(t.Actions[0].Command.find("\"%1\""), std::string::npos) << t.Extension;
    folder |= t.Extension == "Folder";
    blanks |= t.Actions[0].Name.find(' ') != std::string::npos;
    comma |= t.Icon.find(',') != std::string::npos;
    // Its programs and icon files are found (Wine has no Paint).
    if (!t.Actions[0].Command.starts_with("mspaint.exe")) {
      EXPECT_EQ(DefinitionReasons(t.Problems), "") << t.Extension;
    }
  }
  EXPECT_TRUE(folder && blanks && comma);
  DefinitionList.clear();
}

// Programs as the shell finds them: along the search path, by an absolute
// name after expanding variables, or by a registered path of the user.
TEST(LoadDefinitionList, ProgramsAreFoundAsTheShellFindsThemAndEachRowKeepsItsProblems) {
  const std::string appPath = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\tkapp.exe";
  // The third row says just tkapp, so it can be found only through this key, which names
  // tkapp.exe.
  TRegistry(raReadWrite, rkCurrentUser).CreateKey(appPath);
  ScratchDir dir;
  std::string name =
      dir.Write("defs.csv",
                "tkp0,,shell32.dll,Open,\"notepad \"\"%1\"\"\"\n"
                "tkp1,,%SystemRoot%\\notepad.exe,Open,\"%SystemRoot%\\system32\\notepad.exe \"\"%1\"\"\"\n"
                "tkp2,,,Open,\"tkapp \"\"%1\"\"\"\n"
                "tkp3,,%SystemRoot%\\tk-gone.dll,Open,\"%TK_NO_SUCH_VARIABLE%\\x.exe \"\"%1\"\"\"\n");
  LoadDefinitionList(name);
  // Removed before the first ASSERT, which could leave the test early and the key behind. The
  // problems were stored while loading, so the checks below still hold.
  TRegistry(raReadWrite, rkCurrentUser).DeleteKey(appPath);
  ASSERT_EQ(DefinitionList.size(), 4u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(DefinitionReasons(DefinitionList[i].Problems), "") << DefinitionList[i].Extension;
  // Both problems of the row are listed, the icon first. The known variable appears expanded,
  // while the unknown one stays as it was typed.
  EXPECT_EQ(DefinitionReasons(DefinitionList[3].Problems),
            "The icon file '" + GetEnvVar("SystemRoot") +
                "\\tk-gone.dll' does not exist.\n"
                "The program '%TK_NO_SUCH_VARIABLE%\\x.exe' does not exist.");
  EXPECT_EQ(DefinitionList[3].Line, 4);
  DefinitionList.clear();
}

}  // namespace
