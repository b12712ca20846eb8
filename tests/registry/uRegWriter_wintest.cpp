// The file-type writer against the real registry of the test's Wine prefix.
// Every test works on extension and type names of its own and removes them.
#include "registry/uRegWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "definitions/uRegRecord.h"
#include "diag/uMsg.h"
#include "files/uFile.h"
#include "files/uFiles.h"
#include "registry/uRegBatch.h"
#include "registry/uShellNotify.h"
#include "support/RunCommand.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"
#include "toolkit/uRegistry.h"

// After the program's headers: its colour functions share names with macros of windows.h.
#include <windows.h>

#include <sddl.h>  // after windows.h

namespace {

// Reads go straight to Win32, independent of the code under test.
bool KeyExists(const std::string& Key) {
  HKEY key;
  // Any failure to open counts as absent, so a key that exists but refuses KEY_READ also gives
  // false. A test that locks a key has to leave it readable for this helper and Dump to see it.
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, Key.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Creates the key with its missing parents, then writes one string value; an empty Name means the
// key's default value. With Name and Value both empty only the key is made, and its default value
// stays unset, which is how the tests build an extension key without a type name. A failed
// assertion here leaves only this helper, not the calling test.
void SetString(const std::string& Key, const std::string& Name, const std::string& Value, DWORD Type = REG_SZ) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, Key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // An empty Value under a non-empty Name is still written, as an empty string. The size passed on
  // counts the terminating null, as the registry expects for string types.
  if (!Value.empty() || !Name.empty())
    RegSetValueExA(key, Name.c_str(), 0, Type, reinterpret_cast<const BYTE*>(Value.c_str()),
                   static_cast<DWORD>(Value.size() + 1));
  RegCloseKey(key);
}

std::string TypeName(DWORD Type) {
  switch (Type) {
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
  }
  // Types outside the four named ones come out by number, so a value of type 7 reads "type 7" and
  // still compares in a dump.
  return "type " + std::to_string(Type);
}

// Appends the key's own path first, then a line for each value it enumerates, then calls itself
// for the subkeys. The path line is what makes an empty key visible: it yields one line, while a
// missing key yields none.
void DumpKey(HKEY Key, const std::string& Path, std::vector<std::string>& Lines) {
  Lines.push_back(Path);
  char name[16384];
  BYTE data[4096];
  for (DWORD i = 0;; ++i) {
    // Both sizes go in as capacity and come back as the length used, so they are set afresh for
    // each value. Otherwise a short name would shrink the buffer offered to the next one.
    DWORD nameSize = sizeof(name), dataSize = sizeof(data), type = 0;
    if (RegEnumValueA(Key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
    // The default value has an empty name, which is shown as "@". An unset default value is not
    // enumerated at all, so a dump tells "no default value" from "empty default value".
    std::string line = Path + " : " + (nameSize ? std::string(name, nameSize) : "@") + " = " + TypeName(type);
    // Strings are cut at the first null, or at the data's end if they were stored without one,
    // since the registry doesn't guarantee a terminator. Other types are written out as bytes.
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      line +=
          " \"" + std::string(reinterpret_cast<char*>(data), strnlen(reinterpret_cast<char*>(data), dataSize)) + "\"";
    } else {
      for (DWORD b = 0; b < dataSize; ++b) {
        // Room for a blank, two digits and the terminator: the byte 1 becomes " 01". Bytes are
        // unsigned, so two digits are enough.
        char hex[4];
        std::snprintf(hex, sizeof(hex), " %02x", data[b]);
        line += hex;
      }
    }
    Lines.push_back(line);
  }
  for (DWORD i = 0;; ++i) {
    DWORD nameSize = sizeof(name);
    if (RegEnumKeyExA(Key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub;
    std::string subName(name, nameSize);
    // A subkey that can't be opened for reading is passed over with everything below it and leaves
    // no line in the dump.
    if (RegOpenKeyExA(Key, subName.c_str(), 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    DumpKey(sub, Path + "\\" + subName, Lines);
    RegCloseKey(sub);
  }
}

// Sets a key's access list, in the system's text form: "D:P(A;;KR;;;WD)"
// lets everybody read the key and nobody write it.
void SetKeyAccess(const std::string& Key, const char* Sddl) {
  // The conversion allocates the descriptor, and LocalFree at the end has to release it. The
  // caller passes the complete access list, because setting it replaces the key's old one.
  PSECURITY_DESCRIPTOR sd = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(Sddl, SDDL_REVISION_1, &sd, nullptr));
  HKEY key;
  // Asks for WRITE_DAC alone, because a key that was just made read-only would refuse a wider
  // request. Windows grants the owner this right whatever the list says, so the same helper can
  // open the key up again. A key that can't be opened is left alone without failing the test.
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, Key.c_str(), 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
    EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  LocalFree(sd);
}

// Every key, value, value type and datum below Key, one sorted line each:
//   "Key", "Key : @ = REG_SZ \"text\"", "Key : EditFlags = REG_BINARY 01 00 00 00".
std::vector<std::string> Dump(const std::string& Key) {
  // A missing key gives an empty list and an existing empty key gives one line, so comparing two
  // dumps also compares whether the key is there.
  std::vector<std::string> lines;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, Key.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return lines;
  DumpKey(key, Key, lines);
  RegCloseKey(key);
  // Enumeration order is not part of what the tests check. Sorting also puts a key's value lines
  // before its subkeys, since the blank after the path sorts before a backslash; a key with one
  // value and no subkeys therefore has that value as its last line.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Lets a test list the expected lines in reading order. The comparison is by character code, so
// "shell\Edit" comes before "shell\open" here just as it does in Dump.
std::vector<std::string> Sorted(std::vector<std::string> Lines) {
  std::sort(Lines.begin(), Lines.end());
  return Lines;
}

// A string value another program (or the test) put into a key.
struct TForeignValue {
  std::string Key, Name, Value;
};

// Keys under HKEY_CLASSES_ROOT that a test owns: removed before (left over
// from a broken run) and after it.
class TScratchKeys {
 public:
  // Braced lists of names come here. Construction already deletes, so keys must be declared before
  // the test writes anything and only after any check that the names are free to use.
  TScratchKeys(std::initializer_list<std::string> Keys) : Keys(Keys) { Remove(); }
  // Takes a list that is only known at run time, such as the Keys of a table row; it has to be
  // called with parentheses.
  explicit TScratchKeys(std::vector<std::string> Keys) : Keys(std::move(Keys)) { Remove(); }
  // Runs also when a failed ASSERT leaves the test early. Locals are destroyed in reverse order,
  // so whatever is declared after the keys object is undone before the keys are deleted.
  ~TScratchKeys() { Remove(); }

 private:
  // From both scopes: the merged view deletes only the one it sees first.
  void Remove() const {
    for (const std::string& k : Keys)
      for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        const std::string key = "Software\\Classes\\" + k;
        // Takes everything below the key. The call after it removes the key itself should it still
        // stand; when the key is already gone it merely fails, and neither result is looked at.
        RegDeleteTreeA(root, key.c_str());
        RegDeleteKeyA(root, key.c_str());
      }
  }
  std::vector<std::string> Keys;
};

// One-parameter form for the table of calls further down, which holds functions taking just a
// definition. RegisterDefinition itself also accepts a scope and an outcome, so its name can't be
// entered there directly.
void Register(const TDefinition& T) { RegisterDefinition(T); }

void Unregister(const TDefinition& T) { UnregisterDefinition(T); }

bool IsRegistered(const TDefinition& T) { return IsDefinitionRegistered(T); }

// Pins the complete layout for a new extension: the extension key names a type made of the
// extension plus "file", and the type holds description, icon and one verb key per action. Verb
// names are the action names without blanks, so "Open with editor" becomes Openwitheditor.
// Comparing whole dumps also catches keys or values written in excess.
TEST(RegisterFileType, WritesTheWholeLayoutOfANewExtensionAndRemovesItAgain) {
  TScratchKeys keys{".tkrlayout", "tkrlayoutfile"};
  ScriptedPresenter messages;
  // clang-format off
  const TDefinition t{"tkrlayout", "Typekeeper layout test", "C:\\Tools\\tkr.exe,1",
                      {{"Open with editor", "\"C:\\Tools\\tkr.exe\" \"%1\""},
                       {"print", "notepad.exe /p \"%1\""}}};
  // clang-format on

  EXPECT_FALSE(IsRegistered(t));
  Register(t);

  EXPECT_EQ(Dump(".tkrlayout"), Sorted({".tkrlayout", ".tkrlayout : @ = REG_SZ \"tkrlayoutfile\""}));
  // A verb with blanks keeps the action name as its menu text; one without gets no default value.
  // clang-format off
  EXPECT_EQ(Dump("tkrlayoutfile"),
            Sorted({"tkrlayoutfile",
                    "tkrlayoutfile : @ = REG_SZ \"Typekeeper layout test\"",
                    "tkrlayoutfile\\DefaultIcon",
                    "tkrlayoutfile\\DefaultIcon : @ = REG_SZ \"C:\\Tools\\tkr.exe,1\"",
                    "tkrlayoutfile\\shell",
                    "tkrlayoutfile\\shell\\Openwitheditor",
                    "tkrlayoutfile\\shell\\Openwitheditor : @ = REG_SZ \"Open with editor\"",
                    "tkrlayoutfile\\shell\\Openwitheditor\\command",
                    "tkrlayoutfile\\shell\\Openwitheditor\\command : @ = REG_SZ \"\"C:\\Tools\\tkr.exe\" \"%1\"\"",
                    "tkrlayoutfile\\shell\\print",
                    "tkrlayoutfile\\shell\\print\\command",
                    "tkrlayoutfile\\shell\\print\\command : @ = REG_SZ \"notepad.exe /p \"%1\"\""}));
  // clang-format on
  EXPECT_TRUE(IsRegistered(t));

  // Nothing else uses the type, so removing its actions takes the icon, the type and the extension
  // key too.
  Unregister(t);
  EXPECT_FALSE(KeyExists(".tkrlayout"));
  EXPECT_FALSE(KeyExists("tkrlayoutfile"));
  EXPECT_FALSE(IsRegistered(t));
  // Neither registering nor unregistering may have told the user anything on this plain path.
  EXPECT_TRUE(messages.Shown.empty());
}

TEST(RegisterFileType, FolderActionGoesUnderTheShellsOwnTypeWithEditFlags) {
  // This must come before the scratch keys, whose constructor deletes these names at once. If the
  // prefix already has them they are not the test's to delete, so the test is skipped.
  if (KeyExists(".Folder") || KeyExists("Folderfile")) GTEST_SKIP() << ".Folder or Folderfile belongs to this prefix";
  ASSERT_TRUE(KeyExists("Folder"));
  // Only the action's own key below Folder is listed. Listing "Folder" or "Folder\shell" would
  // delete the shell's own entries from the prefix.
  TScratchKeys keys{"Folder\\shell\\TkrFolderAction", ".Folder", "Folderfile"};
  ScriptedPresenter messages;
  const TDefinition t{"Folder", "Typekeeper folder test", "", {{"Tkr Folder Action", "tkr.exe \"%1\""}}};

  EXPECT_FALSE(IsRegistered(t));
  Register(t);

  // clang-format off
  EXPECT_EQ(Dump("Folder\\shell\\TkrFolderAction"),
            Sorted({"Folder\\shell\\TkrFolderAction",
                    "Folder\\shell\\TkrFolderAction : @ = REG_SZ \"Tkr Folder Action\"",
                    "Folder\\shell\\TkrFolderAction : EditFlags = REG_BINARY 01 00 00 00",
                    "Folder\\shell\\TkrFolderAction\\command",
                    "Folder\\shell\\TkrFolderAction\\command : @ = REG_SZ \"tkr.exe \"%1\"\""}));
  // clang-format on
  // The type steps treat the word like any extension.
  EXPECT_EQ(Dump(".Folder"), Sorted({".Folder", ".Folder : @ = REG_SZ \"Folderfile\""}));
  // The shell key is there but empty, which shows that the action went to Folder and not also to
  // Folderfile.
  EXPECT_EQ(Dump("Folderfile"),
            Sorted({"Folderfile", "Folderfile : @ = REG_SZ \"Typekeeper folder test\"", "Folderfile\\shell"}));
  EXPECT_TRUE(IsRegistered(t));

  Unregister(t);
  EXPECT_FALSE(KeyExists("Folder\\shell\\TkrFolderAction"));
  EXPECT_FALSE(KeyExists(".Folder"));
  EXPECT_FALSE(KeyExists("Folderfile"));
  // Removing the last action normally takes the type along; the shell's own Folder type has to
  // survive it.
  EXPECT_TRUE(KeyExists("Folder"));
  EXPECT_TRUE(messages.Shown.empty());
}

// When the extension key already names a type, the writer works inside that type instead of making
// one of its own. Description and icon are replaced, the new verb is added and the existing verb
// stays.
TEST(RegisterFileType, ReusesTheTypeAnExtensionAlreadyNames) {
  TScratchKeys keys{".tkrreuse", "TkrReuseType", "tkrreusefile"};
  SetString(".tkrreuse", "", "TkrReuseType");
  SetString("TkrReuseType", "", "Old description");
  SetString("TkrReuseType\\DefaultIcon", "", "old.ico");
  SetString("TkrReuseType\\shell\\open\\command", "", "old.exe \"%1\"");
  ScriptedPresenter messages;
  const TDefinition t{"tkrreuse", "New description", "new.ico", {{"edit", "new.exe \"%1\""}}};

  // The extension and its type exist already, yet the definition's own action is missing, and that
  // decides the answer.
  EXPECT_FALSE(IsRegistered(t));
  Register(t);

  EXPECT_EQ(Dump(".tkrreuse"), Sorted({".tkrreuse", ".tkrreuse : @ = REG_SZ \"TkrReuseType\""}));
  EXPECT_EQ(Dump("TkrReuseType"),
            Sorted({"TkrReuseType", "TkrReuseType : @ = REG_SZ \"New description\"", "TkrReuseType\\DefaultIcon",
                    "TkrReuseType\\DefaultIcon : @ = REG_SZ \"new.ico\"", "TkrReuseType\\shell",
                    "TkrReuseType\\shell\\edit", "TkrReuseType\\shell\\edit\\command",
                    "TkrReuseType\\shell\\edit\\command : @ = REG_SZ \"new.exe \"%1\"\"", "TkrReuseType\\shell\\open",
                    "TkrReuseType\\shell\\open\\command",
                    "TkrReuseType\\shell\\open\\command : @ = REG_SZ \"old.exe \"%1\"\""}));
  // The name the writer would have chosen itself, "tkrreuse" plus "file", must not turn up beside
  // the reused type.
  EXPECT_FALSE(KeyExists("tkrreusefile"));
  EXPECT_TRUE(IsRegistered(t));

  // The other program's action keeps its type and extension.
  Unregister(t);
  EXPECT_FALSE(KeyExists("TkrReuseType\\shell\\edit"));
  EXPECT_TRUE(KeyExists("TkrReuseType\\shell\\open\\command"));
  EXPECT_TRUE(KeyExists(".tkrreuse"));
  EXPECT_TRUE(messages.Shown.empty());
}

TEST(RegisterFileType, AnExtensionKeyWithoutTypeNameGetsTheProgramsOwn) {
  TScratchKeys keys{".tkrnoname", "tkrnonamefile"};
  // Both strings are empty, so this makes the bare key and sets no default value. The writer then
  // has to fill in the name as if the extension were new.
  SetString(".tkrnoname", "", "");
  const TDefinition t{"tkrnoname", "No name yet", "", {{"open", "x.exe"}}};

  EXPECT_FALSE(IsRegistered(t));
  Register(t);
  EXPECT_EQ(Dump(".tkrnoname"), Sorted({".tkrnoname", ".tkrnoname : @ = REG_SZ \"tkrnonamefile\""}));
  EXPECT_TRUE(KeyExists("tkrnonamefile\\shell\\open\\command"));
  EXPECT_TRUE(IsRegistered(t));
}

TEST(RegisterFileType, UnregisteringKeepsTheTypeWhileAnotherActionRemains) {
  TScratchKeys keys{".tkrshared", "tkrsharedfile"};
  ScriptedPresenter messages;
  // Two lines of the definitions file with the same extension, without icons.
  const TDefinition open{"tkrshared", "Shared", "", {{"open", "a.exe"}}};
  // The action name has a blank, so its verb key is Editit. The two definitions differ only in
  // their action and share the type and the extension key.
  const TDefinition edit{"tkrshared", "Shared", "", {{"Edit it", "b.exe"}}};
  Register(open);
  Register(edit);
  // An empty icon writes no DefaultIcon key, not one with an empty value.
  EXPECT_FALSE(KeyExists("tkrsharedfile\\DefaultIcon"));

  Unregister(open);
  EXPECT_FALSE(KeyExists("tkrsharedfile\\shell\\open"));
  EXPECT_TRUE(KeyExists("tkrsharedfile\\shell\\Editit\\command"));
  // The type still exists and holds the other verb, so the answer for each definition has to come
  // from its own action.
  EXPECT_FALSE(IsRegistered(open));
  EXPECT_TRUE(IsRegistered(edit));

  // The last action takes the type, registered without icon, and the extension with it.
  Unregister(edit);
  EXPECT_FALSE(KeyExists("tkrsharedfile"));
  EXPECT_FALSE(KeyExists(".tkrshared"));
  EXPECT_TRUE(messages.Shown.empty());
}

// With no verb to look for, the existence of the type alone decides. The shell key is created even
// though nothing goes into it, and unregistering has to clear it away with the type.
TEST(RegisterFileType, ADefinitionWithoutActionsIsRegisteredOnceItsTypeExists) {
  TScratchKeys keys{".tkrnoact", "tkrnoactfile"};
  const TDefinition t{"tkrnoact", "No actions", "", {}};

  EXPECT_FALSE(IsRegistered(t));
  Register(t);
  EXPECT_EQ(Dump("tkrnoactfile"),
            Sorted({"tkrnoactfile", "tkrnoactfile : @ = REG_SZ \"No actions\"", "tkrnoactfile\\shell"}));
  EXPECT_TRUE(IsRegistered(t));
  Unregister(t);
  EXPECT_FALSE(KeyExists("tkrnoactfile"));
  EXPECT_FALSE(KeyExists(".tkrnoact"));
}

TEST(RegisterFileType, ATypeKeyWithForeignSubkeysIsKeptAndNamedInAWarning) {
  TScratchKeys keys{".tkrforeign", "tkrforeignfile"};
  const TDefinition t{"tkrforeign", "Foreign", "f.ico", {{"open", "f.exe"}}};
  Register(t);
  // Creates ShellEx on the way to its subkey; neither holds a value. This stands for a shell
  // extension that another program hung into the type after registering.
  SetString("tkrforeignfile\\ShellEx\\PropertySheetHandlers", "", "");
  ScriptedPresenter messages;

  Unregister(t);

  // The verb, the shell key and the icon are gone. The type key stays for its foreign subkeys and
  // keeps its description, and the extension key stays because the type it names is still there.
  EXPECT_EQ(Dump("tkrforeignfile"),
            Sorted({"tkrforeignfile", "tkrforeignfile : @ = REG_SZ \"Foreign\"", "tkrforeignfile\\ShellEx",
                    "tkrforeignfile\\ShellEx\\PropertySheetHandlers"}));
  EXPECT_TRUE(KeyExists(".tkrforeign"));
  ASSERT_EQ(messages.ShownRecords.size(), 1u);
  EXPECT_EQ(messages.ShownRecords[0].Level, mlWarning);
  // Text is the message with its placeholder, while Shown holds it filled in: %1 became the quoted
  // key path with a leading backslash.
  EXPECT_EQ(messages.ShownRecords[0].Text, "Can not delete key %1 with subkeys.");
  EXPECT_EQ(messages.Shown[0], "Can not delete key '\\tkrforeignfile' with subkeys.");
}

// Without a note in the record the program cannot tell its own keys from
// another program's of the same names: only keys holding exactly what the
// definition writes go, everything else stays and is named.
TEST(RegisterFileType, UnregisteringWithoutANoteDeletesOnlyKeysHoldingExactlyTheDefinitionsWrites) {
  struct Case {
    const char* Name;
    std::vector<TForeignValue> Registry;  // before unregistering
    std::vector<std::string> Left;        // keys left afterwards
    std::vector<std::string> Named;       // in the warning
  };
  const TDefinition t{"tkrnonote", "Ours", "ours.ico", {{"open", "ours.exe \"%1\""}, {"Edit", "edit.exe"}}};
  // The values registering would write for t, put there by hand so that the program has no note of
  // them. The shell and verb keys come into being as parents of the command keys.
  const std::vector<TForeignValue> ours{{".tkrnonote", "", "tkrnonotefile"},
                                        {"tkrnonotefile", "", "Ours"},
                                        {"tkrnonotefile\\DefaultIcon", "", "ours.ico"},
                                        {"tkrnonotefile\\shell\\open\\command", "", "ours.exe \"%1\""},
                                        {"tkrnonotefile\\shell\\Edit\\command", "", "edit.exe"}};
  // Copies the list above and appends to it, so each row that uses it differs from a clean
  // registration by exactly the values given.
  auto with = [&](std::vector<TForeignValue> More) {
    std::vector<TForeignValue> values = ours;
    values.insert(values.end(), More.begin(), More.end());
    return values;
  };
  // Removal works from the inside out and a kept key holds its parents. The extra value in Edit
  // lets Edit\command and the open verb go but keeps Edit, and with an action left the icon stays
  // too. The extra value in the type lets everything below it go. Only the keys that stopped the
  // removal are named, not the parents kept because of them.
  const Case cases[] = {
      {"what registering writes, and nothing else", ours, {}, {}},
      {"another program's type with the same verbs",
       {{".tkrnonote", "", "tkrnonotefile"},
        {"tkrnonotefile", "", "Theirs"},
        {"tkrnonotefile\\DefaultIcon", "", "theirs.ico"},
        {"tkrnonotefile\\shell\\open\\command", "", "theirs.exe \"%1\""},
        {"tkrnonotefile\\shell\\Edit\\command", "", "theirs.exe /edit"}},
       {".tkrnonote", "tkrnonotefile", "tkrnonotefile\\DefaultIcon", "tkrnonotefile\\shell",
        "tkrnonotefile\\shell\\open", "tkrnonotefile\\shell\\open\\command", "tkrnonotefile\\shell\\Edit",
        "tkrnonotefile\\shell\\Edit\\command"},
       {"tkrnonotefile\\shell\\open\\command", "tkrnonotefile\\shell\\Edit\\command"}},
      {"a value more in a verb",
       with({{"tkrnonotefile\\shell\\Edit", "MUIVerb", "Edit"}}),
       {".tkrnonote", "tkrnonotefile", "tkrnonotefile\\DefaultIcon", "tkrnonotefile\\shell",
        "tkrnonotefile\\shell\\Edit"},
       {"tkrnonotefile\\shell\\Edit"}},
      {"a value more in the type",
       with({{"tkrnonotefile", "FriendlyTypeName", "Theirs"}}),
       {".tkrnonote", "tkrnonotefile"},
       {"tkrnonotefile"}},
  };
  // Each place is checked in both directions: those in Left must exist, the others must be gone.
  const std::vector<std::string> places{".tkrnonote",
                                        "tkrnonotefile",
                                        "tkrnonotefile\\DefaultIcon",
                                        "tkrnonotefile\\shell",
                                        "tkrnonotefile\\shell\\open",
                                        "tkrnonotefile\\shell\\open\\command",
                                        "tkrnonotefile\\shell\\Edit",
                                        "tkrnonotefile\\shell\\Edit\\command"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Built anew for each row, so a row never starts with keys the previous one left behind.
    TScratchKeys keys{".tkrnonote", "tkrnonotefile"};
    for (const TForeignValue& v : c.Registry) SetString(v.Key, v.Name, v.Value);
    ScriptedPresenter messages;
    TRegOutcome outcome;

    UnregisterDefinition(t, rsAll, &outcome);

    for (const std::string& key : places)
      EXPECT_EQ(KeyExists(key), std::find(c.Left.begin(), c.Left.end(), key) != c.Left.end()) << key;
    // A key is deleted whole or not changed at all.
    for (const TForeignValue& v : c.Registry) {
      // Deleted keys have nothing to compare. For those still there, the value must read as it was
      // written, which would show a key emptied but not removed.
      if (!KeyExists(v.Key)) continue;
      const std::vector<std::string> now = Dump(v.Key);
      // Rebuilds the line in Dump's format: for the extra verb value it is the path, " : MUIVerb =
      // REG_SZ " and "Edit" in quotes. SetString uses REG_SZ when no type is given, so the type
      // can be fixed here.
      const std::string line = v.Key + " : " + (v.Name.empty() ? "@" : v.Name) + " = REG_SZ \"" + v.Value + "\"";
      EXPECT_NE(std::find(now.begin(), now.end(), line), now.end()) << line;
    }
    EXPECT_EQ(outcome.Kept, c.Named);
    // Several kept keys share one warning: the row with two foreign commands still shows a single
    // message that names both.
    ASSERT_EQ(messages.Shown.size(), c.Named.empty() ? 0u : 1u);
    for (const std::string& key : c.Named) EXPECT_NE(messages.Shown[0].find(key), std::string::npos) << key;
  }
}

TEST(RegisterFileType, AKeyThatMayNotBeWrittenStopsTheDefinitionAndTheBatchSaysSoOnce) {
  TScratchKeys keys{".tkrlocked", "tkrlockedfile"};
  // The key exists without a type name, so registering has to write into it, and this is the write
  // that gets refused.
  SetString(".tkrlocked", "", "");
  SetKeyAccess(".tkrlocked", "D:P(A;;KR;;;WD)");
  // Declared after the scratch keys and therefore destroyed before them: the key is writable again
  // by the time they delete it, also when an assertion ends the test early.
  struct Unlock {
    ~Unlock() { SetKeyAccess(".tkrlocked", "D:P(A;;KA;;;WD)"); }
  } unlock;
  ScriptedPresenter messages;
  const TDefinition t{"tkrlocked", "Locked", "", {{"open", "x.exe"}}};

  TRegOutcome outcome;
  RegisterDefinition(t, rsAll, &outcome);
  // The caller learns the Win32 error itself, and Changed stays false because the very first write
  // failed. The dump below shows the key still without a default value.
  EXPECT_EQ(outcome.Error, static_cast<uint32_t>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(outcome.Changed);
  EXPECT_EQ(Dump(".tkrlocked"), std::vector<std::string>{".tkrlocked"});
  EXPECT_FALSE(KeyExists("tkrlockedfile"));  // nothing after the refused write
  EXPECT_FALSE(IsRegistered(t));
  EXPECT_TRUE(messages.Shown.empty());  // a single definition tells its caller only

  // The same definition run twice counts as two, hence "2 of 2". The batch holds the failures back
  // until Finish and reports them in one message.
  TRegBatch batch(TRegJob::Register, rsAll);
  batch.Run(t);
  batch.Run(t);
  batch.Finish();
  ASSERT_EQ(messages.Shown.size(), 1u);
  EXPECT_EQ(messages.ShownRecords[0].Level, mlWarning);
  EXPECT_EQ(messages.Shown[0],
            "Definitions not written: 2 of 2.\nRegistering for all users needs administrator rights.");
}

TEST(RegisterFileType, RejectedDefinitionsWarnCountAsRegisteredAndTouchNothing) {
  TScratchKeys keys{".tkrbad", "tkrbadfile"};
  struct Case {
    TDefinition Type;
    const char* Warning;
  };
  const Case cases[] = {
      {{"", "Empty", "", {{"open", "x.exe"}}}, "Illegal file extension."},
      // Names become parts of key paths: a backslash would reach other keys.
      {{"tkrbad\\shell", "", "", {{"open", "x.exe"}}}, "Illegal file extension."},
      {{"tkrbad", "", "", {{"open\\command", "x.exe"}}}, "Illegal filetype parameters."},
  };
  // Each entry point has to reject bad names by itself, since a caller may use any of them first.
  // The check answers true for a rejected definition, besides giving the same warning as the other
  // two.
  const std::pair<const char*, std::function<void(const TDefinition&)>> calls[] = {
      {"register", Register},
      {"unregister", Unregister},
      {"check", [](const TDefinition& T) { EXPECT_TRUE(IsRegistered(T)); }},
  };
  for (const Case& c : cases) {
    for (const auto& [name, call] : calls) {
      SCOPED_TRACE("extension '" + c.Type.Extension + "', " + name);
      // A new presenter for each call, so that exactly one message per call can be required.
      ScriptedPresenter messages;
      call(c.Type);
      ASSERT_EQ(messages.ShownRecords.size(), 1u);
      EXPECT_EQ(messages.ShownRecords[0].Level, mlWarning);
      EXPECT_EQ(messages.Shown[0], c.Warning);
      EXPECT_FALSE(KeyExists(".tkrbad"));
      EXPECT_FALSE(KeyExists("tkrbadfile"));
    }
  }
}

TEST(RegisterFileType, NamesFromOtherKeysOrOfBlanksReachNoOtherKey) {
  // Lists the places a wrong write would reach as well, such as the verb directly under
  // HKEY_CLASSES_ROOT\shell, so that a failing run leaves nothing behind.
  TScratchKeys keys{".tkrescape", "tkrtarget", ".tkrblank", "tkrblankfile", ".tkrnotype", "shell\\tkrnotypeverb"};
  ScriptedPresenter messages;
  // Another program's extension key naming a path instead of a type.
  SetString(".tkrescape", "", "tkrtarget\\inner");
  SetString("tkrtarget\\inner", "", "");
  const TDefinition escape{"tkrescape", "Desc", "i.ico", {{"open", "x.exe"}}};
  Register(escape);
  // The default value holds a backslash and would lead into a subkey of another type. The
  // definition is dropped without a write there, and unregistering leaves the extension key as it
  // was.
  EXPECT_EQ(Dump("tkrtarget"), Sorted({"tkrtarget", "tkrtarget\\inner"}));
  EXPECT_FALSE(IsRegistered(escape));
  Unregister(escape);
  EXPECT_EQ(Dump(".tkrescape"), Sorted({".tkrescape", ".tkrescape : @ = REG_SZ \"tkrtarget\\inner\""}));

  // An action name of blanks only has no verb: its command would land in the shell key.
  const TDefinition blank{"tkrblank", "", "", {{"   ", "x.exe"}}};
  Register(blank);
  // The type and its shell key are written as usual, only the action is left out. The empty
  // description shows as well: the type has no default value line.
  EXPECT_EQ(Dump("tkrblankfile"), Sorted({"tkrblankfile", "tkrblankfile\\shell"}));

  // An extension key without type name holds no actions: they would land in HKEY_CLASSES_ROOT\shell.
  SetString(".tkrnotype", "", "");
  // With an empty type name the path would begin at "\shell", outside any file type. The function
  // therefore has to stop by itself, also when it is called directly and not through a definition.
  WriteFileAction("tkrnotype", "tkrnotypeverb", "x.exe");
  EXPECT_FALSE(KeyExists("shell\\tkrnotypeverb"));
  EXPECT_FALSE(IsFileActionRegistered("tkrnotype", "tkrnotypeverb", "x.exe"));
  EXPECT_TRUE(messages.Shown.empty());
}

TEST(RegisterFileType, ShellFolderTypesAreTheTwoExactWords) {
  // Registry key names ignore case but this test does not: "folder" and "DIRECTORY" are ordinary
  // extensions to the writer.
  const std::pair<const char*, bool> cases[] = {{"Folder", true},     {"Directory", true}, {"folder", false},
                                                {"DIRECTORY", false}, {"Folders", false},  {"", false}};
  for (const auto& [extension, expected] : cases) EXPECT_EQ(IsShellFolderType(extension), expected) << extension;
}

TEST(RegisterFileType, TheSystemsOwnToolsSeeTheSameTypeAndCommand) {
  TScratchKeys keys{".tkrtools", "tkrtoolsfile"};
  // Quotes and blanks in the path show whether the command survives unchanged all the way to the
  // system's tools.
  const std::string command = "\"C:\\Program Files\\Tkr Tools\\tkr.exe\" \"%1\"";
  Register({"tkrtools", "Tools test", "", {{"open", command}}});

  // assoc and ftype are built into the command interpreter and have no program file, so they need
  // cmd.exe /c. The reg.exe queries below use /ve to ask for the default value.
  const TCommandResult assoc = RunCommand("cmd.exe /c assoc .tkrtools");
  ASSERT_TRUE(assoc.Started);
  EXPECT_NE(assoc.Output.find(".tkrtools=tkrtoolsfile"), std::string::npos) << assoc.Output;
  const TCommandResult ftype = RunCommand("cmd.exe /c ftype tkrtoolsfile");
  EXPECT_NE(ftype.Output.find("tkrtoolsfile=" + command), std::string::npos) << ftype.Output;

  const TCommandResult type = RunCommand("reg.exe query HKCR\\.tkrtools /ve");
  EXPECT_EQ(type.ExitCode, 0u) << type.Output;
  EXPECT_NE(type.Output.find("REG_SZ"), std::string::npos) << type.Output;
  EXPECT_NE(type.Output.find("tkrtoolsfile"), std::string::npos) << type.Output;
  const TCommandResult open = RunCommand("reg.exe query HKCR\\tkrtoolsfile\\shell\\open\\command /ve");
  EXPECT_EQ(open.ExitCode, 0u) << open.Output;
  EXPECT_NE(open.Output.find(command), std::string::npos) << open.Output;
}

// The writer keeping its registration record in a folder of the test's own.
class RegRecord : public ::testing::Test {
 protected:
  // The folder setting lives outside the fixture and would carry over into the next test. TearDown
  // takes it back while Folder still exists, as members are destroyed only after it.
  void SetUp() override { SetRegRecordFolder(Folder.Path()); }
  void TearDown() override { SetRegRecordFolder(""); }
  ScratchDir Folder;
};

// What other programs wrote before: key, value name, type, text.
struct TForeign {
  std::string Key, Name;
  DWORD Type;
  std::string Value;
};

// Unregistering with a record has to restore, not just delete. Each row sets up foreign values,
// dumps the keys, registers, unregisters and requires the same dumps again, so texts, value types
// and missing keys all have to come back.
TEST_F(RegRecord, UnregisteringLeavesTheRegistryAsItWasBefore) {
  struct Case {
    const char* Name;
    std::vector<std::string> Keys;
    std::vector<TForeign> Before;
    std::vector<TDefinition> Types;
    bool RegisteredWithoutRecord = false;
  };
  // The rows stress the record in different ways. The action "Open" meets a key "open", which the
  // registry treats as the same; the icon has to return as REG_EXPAND_SZ; and the other type's
  // description contains a tab, a line break and a non-ASCII character, which a record of
  // tab-separated lines can only hold if it encodes them.
  const Case cases[] = {
      {"another program's command of the same action",
       {".tkrcmd", "tkrcmdfile"},
       {{".tkrcmd", "", REG_SZ, "tkrcmdfile"},
        {"tkrcmdfile\\shell\\open\\command", "", REG_SZ, "\"C:\\windows\\system32\\notepad.exe\" \"%1\""}},
       {{"tkrcmd", "Command test", "shell32.dll,70", {{"Open", "notepad.exe \"%1\""}}}}},
      {"another program's icon, of its own value type",
       {".tkricon", "tkriconfile"},
       {{".tkricon", "", REG_SZ, "tkriconfile"},
        {"tkriconfile", "", REG_SZ, "Icon test type"},
        {"tkriconfile\\DefaultIcon", "", REG_EXPAND_SZ, "%SystemRoot%\\system32\\imageres.dll,-102"}},
       {{"tkricon", "New description", "new.ico", {{"open", "new.exe"}}}}},
      {"an extension key naming another type",
       {".tkrext", "TkrOtherType", "tkrextfile"},
       {{".tkrext", "", REG_SZ, "TkrOtherType"},
        {"TkrOtherType", "", REG_SZ, "Other\ttype \xE9\r\nsecond line"},
        {"TkrOtherType\\shell\\edit\\command", "", REG_SZ, "other.exe \"%1\""}},
       {{"tkrext", "Ext test", "e.ico", {{"Open with Tkr", "tkr.exe \"%1\""}}}}},
      {"an extension key without type name",
       {".tkrbare", "tkrbarefile"},
       {{".tkrbare", "Content Type", REG_SZ, "text/x-tkr"}},
       {{"tkrbare", "Bare", "b.ico", {{"open", "b.exe"}}}}},
      {"nothing: every key is the program's",
       {".tkrnew", "tkrnewfile"},
       {},
       {{"tkrnew", "New", "n.ico", {{"Open with editor", "n.exe \"%1\""}, {"print", "n.exe /p \"%1\""}}}}},
      {"two definitions of one type",
       {".tkrpair", "tkrpairfile"},
       {},
       {{"tkrpair", "Pair", "p.ico", {{"open", "p.exe"}}}, {"tkrpair", "Pair", "p.ico", {{"Edit it", "q.exe"}}}}},
      {"a definition registered before the record was kept",
       {".tkrold", "tkroldfile"},
       {},
       {{"tkrold", "Old", "o.ico", {{"open", "o.exe"}}}},
       true},
  };
  for (const Case& c : cases) {
    // The second round finds the program's own values in place. If it noted those as the earlier
    // state, unregistering would put them back instead of the other program's.
    for (int rounds : {1, 2}) {
      SCOPED_TRACE(std::string(c.Name) + ", registered " + std::to_string(rounds) + " time(s)");
      TScratchKeys keys(c.Keys);
      for (const TForeign& f : c.Before) SetString(f.Key, f.Name, f.Value, f.Type);
      std::vector<std::vector<std::string>> before;
      // A key that doesn't exist yet contributes an empty list, so afterwards it has to be absent
      // again and not merely empty.
      for (const std::string& k : c.Keys) before.push_back(Dump(k));
      ScriptedPresenter messages;

      // Registers without notes, as in a registry filled earlier. The folder is set again before
      // unregistering, which then finds no entry for the definition and has to recognise its keys
      // by their content.
      if (c.RegisteredWithoutRecord) SetRegRecordFolder("");
      for (int r = 0; r < rounds; ++r)
        for (const TDefinition& t : c.Types) Register(t);
      SetRegRecordFolder(Folder.Path());
      for (const TDefinition& t : c.Types) EXPECT_TRUE(IsRegistered(t)) << t.Actions[0].Name;

      for (const TDefinition& t : c.Types) Unregister(t);
      for (size_t i = 0; i < c.Keys.size(); ++i) EXPECT_EQ(Dump(c.Keys[i]), before[i]);
      // What was put back is another program's: the grid counts it as not registered.
      for (const TDefinition& t : c.Types) EXPECT_FALSE(IsRegistered(t)) << t.Actions[0].Name;
      // The notes are used up together with the registration. Since the rows share one folder, an
      // entry left over here would also reach the next row.
      TRegRecord record;
      ASSERT_TRUE(record.Load(RegRecordFileName()));
      EXPECT_TRUE(record.Definitions().empty());
      EXPECT_TRUE(messages.Shown.empty());
    }
  }
}

// Registering adds its notes to the end of the record file; a definition
// registered again with more to write gets a second section there.
TEST_F(RegRecord, NotesOfALaterRegisteringJoinTheDefinitionsEarlierOnes) {
  TScratchKeys keys{".tkrlate", "tkrlatefile"};
  TDefinition t;
  t.Extension = "tkrlate";
  t.Description = "Late";
  t.Actions = {{"open", "l.exe"}};
  Register(t);
  // Only the second registering has an icon to write, so the note for DefaultIcon can come only
  // from the later section.
  t.Icon = "l.ico";
  Register(t);

  TRegRecord record;
  ASSERT_TRUE(record.Load(RegRecordFileName()));
  // Two sections in the file, one definition after loading: reading the record joins sections of
  // the same extension and actions.
  ASSERT_EQ(record.Definitions().size(), 1u);
  TRecordEntry icon;
  icon.Key = "tkrlatefile\\DefaultIcon";
  EXPECT_NE(record.Definitions()[0].Find(icon), nullptr);

  Unregister(t);
  EXPECT_FALSE(KeyExists("tkrlatefile"));
  EXPECT_FALSE(KeyExists(".tkrlate"));
  // Load replaces what the object held before, so the record used above can be read again.
  ASSERT_TRUE(record.Load(RegRecordFileName()));
  EXPECT_TRUE(record.Definitions().empty());
}

// Two lines of one new extension: the second finds the extension key the
// first wrote and notes nothing of it; it keeps the key while registered,
// in either order of unregistering.
TEST_F(RegRecord, TheExtensionKeyStaysWhileAnotherDefinitionOfTheExtensionIsRegistered) {
  const TDefinition open{"tkrpair", "Pair", "", {{"open", "a.exe"}}};
  const TDefinition edit{"tkrpair", "Pair", "", {{"Edit", "b.exe"}}};
  for (const bool openFirst : {true, false}) {
    SCOPED_TRACE(openFirst ? "the first registered goes first" : "the second registered goes first");
    TScratchKeys keys{".tkrpair", "tkrpairfile"};
    // Each order starts without a record. On the first pass there may be no file to delete, so the
    // result is not checked.
    DeleteFileA(RegRecordFileName().c_str());
    Register(open);
    Register(edit);

    // The type and the extension key are needed by the definition that remains, whichever of the
    // two wrote them. The extension key must keep its type name too, not just exist.
    Unregister(openFirst ? open : edit);
    EXPECT_EQ(Dump(".tkrpair"), Sorted({".tkrpair", ".tkrpair : @ = REG_SZ \"tkrpairfile\""}));
    EXPECT_TRUE(IsRegistered(openFirst ? edit : open));

    Unregister(openFirst ? edit : open);
    EXPECT_FALSE(KeyExists(".tkrpair"));
    EXPECT_FALSE(KeyExists("tkrpairfile"));
  }
}

// A folder where the record belongs is no missing record: nothing is changed
// either way, and the user is told.
TEST_F(RegRecord, AFolderInPlaceOfTheRecordChangesNothing) {
  TScratchKeys keys{".tkrfold", "tkrfoldfile"};
  const TDefinition t{"tkrfold", "Fold", "", {{"open", "f.exe"}}};
  Register(t);
  const std::vector<std::string> registered = Dump("tkrfoldfile");
  // Swaps the record file for a folder of the same name. Both steps are asserted, because a record
  // that can still be read would let the unregistering below succeed.
  ASSERT_TRUE(DeleteFileA(RegRecordFileName().c_str()));
  ASSERT_TRUE(CreateDirectoryA(RegRecordFileName().c_str(), nullptr));
  ScriptedPresenter messages;

  Unregister(t);
  EXPECT_EQ(Dump("tkrfoldfile"), registered);
  TScratchKeys other{".tkrfold2", "tkrfold2file"};
  // A new definition is refused as well: without a readable record there would be no note of what
  // to restore. The two messages counted below are one for the unregistering and one for this
  // call.
  Register({"tkrfold2", "Fold 2", "", {{"open", "f.exe"}}});
  EXPECT_FALSE(KeyExists(".tkrfold2"));
  ASSERT_EQ(messages.ShownRecords.size(), 2u);
  EXPECT_EQ(messages.ShownRecords[0].Text,
            "The registration record %1 cannot be read: a folder of that name stands in its place.");
  RemoveDirectoryA(RegRecordFileName().c_str());
}

TEST_F(RegRecord, RemovalStopsAtAKeyWithForeignSubkeysAndAnotherAttemptFinishesIt) {
  TScratchKeys keys{".tkrstop", "tkrstopfile"};
  const TDefinition t{"tkrstop", "Stop", "s.ico", {{"open", "s.exe"}}};
  Register(t);
  // A foreign subkey beside the definition's command. The command can go, but its parent verb
  // can't, and so the shell, type and extension keys have to stay as well.
  SetString("tkrstopfile\\shell\\open\\ddeexec", "", "foreign");
  ScriptedPresenter messages;

  Unregister(t);
  ASSERT_EQ(messages.Shown.size(), 1u);
  EXPECT_EQ(messages.Shown[0], "Can not delete key '\\tkrstopfile\\shell\\open' with subkeys.");
  EXPECT_EQ(Dump("tkrstopfile\\shell\\open"), Sorted({"tkrstopfile\\shell\\open", "tkrstopfile\\shell\\open\\ddeexec",
                                                      "tkrstopfile\\shell\\open\\ddeexec : @ = REG_SZ \"foreign\""}));
  EXPECT_TRUE(KeyExists(".tkrstop"));

  // The keys above stay in the record until they can go.
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "tkrstopfile\\shell\\open\\ddeexec");
  // The command went in the first attempt, so this one has to cope with a place already cleared
  // and carry on with the keys above it. The message count staying at 1 shows that it ran without
  // a warning.
  Unregister(t);
  EXPECT_FALSE(KeyExists("tkrstopfile"));
  EXPECT_FALSE(KeyExists(".tkrstop"));
  EXPECT_EQ(messages.Shown.size(), 1u);
}

// Without rights nothing is put back, and the notes stay: a later attempt
// with rights gives back the other program's command, not a registry
// without it.
TEST_F(RegRecord, ARefusedUnregisteringKeepsItsNotesForTheNextAttempt) {
  TScratchKeys keys{".tkrdeny", "tkrdenyfile"};
  SetString(".tkrdeny", "", "tkrdenyfile");
  SetString("tkrdenyfile\\shell\\open\\command", "", "notepad.exe \"%1\"");
  const std::vector<std::string> before = Dump("tkrdenyfile");
  const TDefinition t{"tkrdeny", "Deny", "", {{"open", "ours.exe \"%1\""}}};
  Register(t);
  const std::vector<std::string> registered = Dump("tkrdenyfile");
  ScriptedPresenter messages;

  // Makes the registry layer report "access denied" whatever key it is asked for. The helpers of
  // this test call Win32 directly and are not affected.
  SetRegistryFault([](TRegRootKey, const std::string&) { return uint32_t(ERROR_ACCESS_DENIED); });
  TRegBatch batch(TRegJob::Unregister, rsAll);
  batch.Run(t);
  batch.Finish();
  // An empty function takes the fault out again, which has to happen before the second attempt
  // further down.
  SetRegistryFault({});
  ASSERT_EQ(messages.Shown.size(), 1u);
  EXPECT_EQ(messages.Shown[0],
            "Definitions not removed: 1 of 1.\nUnregistering for all users needs administrator rights.");
  EXPECT_EQ(Dump("tkrdenyfile"), registered);
  TRegRecord record;
  ASSERT_TRUE(record.Load(RegRecordFileName()));
  // The notes are looked up by extension and action names. Had the refused run dropped them, the
  // next one could only delete the command and not bring back notepad.exe.
  EXPECT_NE(record.Find(t.Extension, t.ActionNames()), nullptr);

  Unregister(t);
  EXPECT_EQ(Dump("tkrdenyfile"), before);
}

// Unregistering changes a place only while it holds what the definition
// writes there: a value changed since, and places a record claims that
// the program never wrote, stay as they are.
TEST_F(RegRecord, UnregisteringChangesOnlyWhatStillHoldsWhatTheProgramWrote) {
  struct Case {
    const char* Name;
    std::vector<TForeign> Before;         // another program's, before registering
    bool Registered;                      // by the program; else the record below claims them
    std::vector<TForeign> Later;          // another program's, after registering
    std::vector<TForeign> After;          // what unregistering leaves, besides Later
    const char* EditedCommand = nullptr;  // the definition's command when it is unregistered
  };
  const TDefinition t{"tkrheld", "Held", "h.ico", {{"open", "ours.exe \"%1\""}}};
  // A record written by hand: one entry per line, fields parted by tabs, and each backslash of a
  // path doubled in the file, hence four in the source. The empty last field of the new-value
  // lines is the name of the default value.
  const char* claims =
      "definition\ttkrheld\topen\n"
      "created-key\ttkrheldfile\n"
      "created-key\ttkrheldfile\\\\shell\n"
      "created-key\ttkrheldfile\\\\shell\\\\open\n"
      "created-key\ttkrheldfile\\\\shell\\\\open\\\\command\n"
      "new-value\ttkrheldfile\\\\shell\\\\open\\\\command\t\n"
      "new-value\ttkrheldfile\t\n"
      "new-value\t.tkrheld\t\n";
  // The first three rows must leave the foreign values alone. The last one goes the other way: the
  // command in the registry no longer matches the edited definition but does match the record, so
  // it is taken out and first.exe returns.
  const Case cases[] = {
      {"a command another program wrote since",
       {},
       true,
       {{"tkrheldfile\\shell\\open\\command", "", REG_SZ, "later.exe"}},
       {}},
      {"an icon another program wrote since, over another program's",
       {{".tkrheld", "", REG_SZ, "tkrheldfile"}, {"tkrheldfile\\DefaultIcon", "", REG_SZ, "first.ico"}},
       true,
       {{"tkrheldfile\\DefaultIcon", "", REG_SZ, "later.ico"}},
       {}},
      {"a record claiming another program's keys",
       {{".tkrheld", "", REG_SZ, "tkrheldfile"},
        {"tkrheldfile", "", REG_SZ, "Other"},
        {"tkrheldfile\\shell\\open\\command", "", REG_SZ, "other.exe"}},
       false,
       {},
       {}},
      // What the program wrote is in the record: an edited definition still takes its own out.
      {"the definition's command edited since registering",
       {{".tkrheld", "", REG_SZ, "tkrheldfile"}, {"tkrheldfile\\shell\\open\\command", "", REG_SZ, "first.exe"}},
       true,
       {},
       {{"tkrheldfile\\shell\\open\\command", "", REG_SZ, "first.exe"}},
       "edited.exe \"%1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratchKeys keys{".tkrheld", "tkrheldfile"};
    DeleteFileA(RegRecordFileName().c_str());
    for (const TForeign& f : c.Before) SetString(f.Key, f.Name, f.Value, f.Type);
    if (c.Registered)
      Register(t);
    else
      ASSERT_TRUE(WriteStringToFile(RegRecordFileName(), claims, false, fcAnsi));
    for (const TForeign& f : c.Later) SetString(f.Key, f.Name, f.Value, f.Type);
    const std::vector<std::string> foreign = [&] {
      std::vector<std::string> lines;
      // Takes the value line: the keys in Later have one default value and no subkeys, so it sorts
      // last in their dump.
      for (const TForeign& f : c.Later) lines.push_back(Dump(f.Key).back());
      return lines;
    }();
    const std::vector<std::string> claimed = Dump("tkrheldfile");
    ScriptedPresenter messages;

    TDefinition unregistered = t;
    // The registry still holds the command from registering; only the definition handed to
    // Unregister is changed.
    if (c.EditedCommand) unregistered.Actions[0].Command = c.EditedCommand;
    Unregister(unregistered);
    if (!c.Registered) {
      // The claimed values differ from what the definition writes, so neither they nor the keys
      // around them may go, although the record calls them created by the program.
      EXPECT_EQ(Dump("tkrheldfile"), claimed);
    }
    for (const TForeign& f : c.After) {
      const std::vector<std::string> now = Dump(f.Key);
      const std::string line = f.Key + " : @ = REG_SZ \"" + f.Value + "\"";
      EXPECT_NE(std::find(now.begin(), now.end(), line), now.end()) << line;
    }
    EXPECT_TRUE(KeyExists(".tkrheld"));
    for (size_t i = 0; i < c.Later.size(); ++i) {
      const std::vector<std::string> now = Dump(c.Later[i].Key);
      EXPECT_NE(std::find(now.begin(), now.end(), foreign[i]), now.end()) << foreign[i];
    }
    // Places that changed since are left alone silently; no warning is due for them.
    EXPECT_TRUE(messages.Shown.empty());
  }
}

// A record cut off or edited: what cannot be read back byte for byte is
// left out, and the lines are named when a batch reads the record.
TEST_F(RegRecord, LinesOfADamagedRecordAreLeftOutAndNamed) {
  // Lines 4 - 9 cannot be read back byte for byte or are of an unknown kind;
  // lines 10 - 15 name places registering the definition never writes; the
  // last line has no line end.
  const std::string text = ScratchDir::Read(std::string(TK_TEST_DATA_DIR) + "/damaged-record.undo");
  // Another program's empty key, which such a note claims, stays.
  TScratchKeys other{"tkrcutfile"};
  // An empty key is the hard case, as it has no value whose content could show that it belongs to
  // someone else.
  SetString("tkrcutfile\\shell\\print", "", "");
  ASSERT_TRUE(WriteStringToFile(RegRecordFileName(), text, false, fcAnsi));
  ScriptedPresenter messages;
  Unregister({"tkrcut", "", "", {{"open", "x.exe"}}});
  ASSERT_EQ(messages.ShownRecords.size(), 1u);
  EXPECT_EQ(messages.ShownRecords[0].Text, "The registration record %1 is damaged. Lines left out: %2");
  EXPECT_EQ(messages.ShownRecords[0].Args,
            (std::vector<std::string>{RegRecordFileName(), "4, 5, 6, 7, 8, 9, 10, 11, 12, 13, ..."}));
  EXPECT_TRUE(KeyExists("tkrcutfile\\shell\\print"));

  // Registering adds its notes on a line of their own, not onto the cut
  // one, which stays left out.
  ASSERT_TRUE(WriteStringToFile(RegRecordFileName(), text, false, fcAnsi));
  TScratchKeys keys{".tkrafter", "tkrafterfile"};
  Register({"tkrafter", "After", "", {{"open", "a.exe"}}});
  TRegRecord record;
  ASSERT_TRUE(record.Load(RegRecordFileName()));
  EXPECT_EQ(record.LeftOutLines(), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  // Finding the new section with entries in it shows that it began on a line of its own. Joined to
  // the unfinished line, its heading would have been lost.
  const TDefinitionRecord* after = record.Find("tkrafter", {"open"});
  ASSERT_NE(after, nullptr);
  EXPECT_FALSE(after->Entries.empty());
}

}  // namespace

namespace {

// One scope's classes key, read straight from Win32.
bool ScopeKeyExists(HKEY Root, const std::string& Key) {
  // Looks into one scope's Software\Classes, which the merged HKEY_CLASSES_ROOT can't tell apart
  // from the other scope's.
  HKEY key;
  if (RegOpenKeyExA(Root, ("Software\\Classes\\" + Key).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Whether HKEY_CLASSES_ROOT shows a key that only the user's classes hold, as Windows does.
bool SystemMergesUserClasses() {
  // Writes a probe key for the user only and looks for it through HKEY_CLASSES_ROOT. The probe is
  // deleted before returning; if it can't be created, the answer is false.
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Classes\\.tkrmergeprobe", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  const bool merged = KeyExists(".tkrmergeprobe");
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Classes\\.tkrmergeprobe");
  return merged;
}

DWORD ValueType(const std::string& Key) {
  DWORD type = REG_NONE;
  // RRF_NOEXPAND matters here: without it the call expands a REG_EXPAND_SZ and reports REG_SZ.
  // Only the type is asked for, so no buffer is passed, and a missing key or value leaves
  // REG_NONE.
  RegGetValueA(HKEY_CLASSES_ROOT, Key.c_str(), nullptr, RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, nullptr);
  return type;
}

// Counts the shell notifications for the test's lifetime.
struct TShellNotifications {
  // The callback holds a pointer to this object, so the destructor has to take it out before Count
  // goes away.
  TShellNotifications() {
    SetShellNotify([this] { ++Count; });
  }
  ~TShellNotifications() { SetShellNotify({}); }
  int Count = 0;
};

}  // namespace

TEST(RegisterFileType, EachScopeWritesOnlyItsOwnClassesAndTheMergedViewSeesIt) {
  struct Case {
    TRegScope Scope;
    HKEY Own, Other;
  };
  for (const Case& c :
       {Case{rsUser, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}, Case{rsAll, HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}}) {
    SCOPED_TRACE(c.Scope == rsUser ? "user" : "all users");
    TScratchKeys keys{".tkrscope", "tkrscopefile"};
    const TDefinition t{"tkrscope", "Scope test", "tkr.exe,0", {{"open", "tkr.exe \"%1\""}}};
    RegisterDefinition(t, c.Scope);

    for (const char* key : {".tkrscope", "tkrscopefile\\DefaultIcon", "tkrscopefile\\shell\\open\\command"}) {
      EXPECT_TRUE(ScopeKeyExists(c.Own, key)) << key;
      EXPECT_FALSE(ScopeKeyExists(c.Other, key)) << key;
    }
    // The system's own merged view; Wine 8 leaves the user's classes out of it.
    const TCommandResult type = RunCommand("reg.exe query HKCR\\.tkrscope /ve");
    // The user's classes are expected in the system's view only where the probe shows that they
    // are merged at all. Elsewhere a note is printed and the remaining checks still run.
    if (c.Scope == rsAll || SystemMergesUserClasses())
      EXPECT_NE(type.Output.find("tkrscopefile"), std::string::npos) << type.Output;
    else
      std::printf("note: this system's HKEY_CLASSES_ROOT shows no per-user classes\n");
    // Has to hold for the user scope too on a system that doesn't merge, so the program's own
    // check can't rely on HKEY_CLASSES_ROOT alone.
    EXPECT_TRUE(IsRegistered(t));
    EXPECT_EQ(RegisteredScopes(t), c.Scope == rsUser ? rsfUser : rsfAll);

    UnregisterDefinition(t, c.Scope);
    EXPECT_FALSE(ScopeKeyExists(c.Own, ".tkrscope"));
    EXPECT_FALSE(ScopeKeyExists(c.Own, "tkrscopefile"));
    EXPECT_FALSE(IsRegistered(t));
  }
}

TEST(RegisterFileType, ADefinitionInBothScopesStaysRegisteredWhenOneIsUnregistered) {
  TScratchKeys keys{".tkrboth", "tkrbothfile"};
  const TDefinition t{"tkrboth", "Both scopes", "", {{"open", "tkr.exe \"%1\""}}};
  auto run = [&](TRegJob Mode, TRegScope Scope) {
    if (Mode == TRegJob::Register)
      RegisterDefinition(t, Scope);
    else
      UnregisterDefinition(t, Scope);
  };
  run(TRegJob::Register, rsAll);
  run(TRegJob::Register, rsUser);
  // The scopes are flags that combine: both bits are set now, and each unregistering below clears
  // just its own.
  EXPECT_EQ(RegisteredScopes(t), rsfUser | rsfAll);

  run(TRegJob::Unregister, rsUser);
  EXPECT_TRUE(IsRegistered(t));
  EXPECT_EQ(RegisteredScopes(t), rsfAll);
  EXPECT_FALSE(ScopeKeyExists(HKEY_CURRENT_USER, "tkrbothfile"));
  EXPECT_TRUE(ScopeKeyExists(HKEY_LOCAL_MACHINE, "tkrbothfile\\shell\\open\\command"));

  // The same check the other way round: the user's registration is restored and the machine's
  // removed, so neither scope depends on the other.
  run(TRegJob::Register, rsUser);
  run(TRegJob::Unregister, rsAll);
  EXPECT_TRUE(IsRegistered(t));
  EXPECT_EQ(RegisteredScopes(t), rsfUser);
  EXPECT_FALSE(ScopeKeyExists(HKEY_LOCAL_MACHINE, ".tkrboth"));
}

TEST(RegisterFileType, IconsAndCommandsWithAnEnvironmentVariableAreExpandable) {
  TScratchKeys keys{".tkrexpand", "tkrexpandfile"};
  ScriptedPresenter messages;
  // The icon and the first command contain a variable and need REG_EXPAND_SZ to be resolved when
  // read. The print command has only shell placeholders such as %1, %L and %*, which must stay as
  // they are in a REG_SZ.
  const TDefinition t{"tkrexpand",
                      "Expand test",
                      "%SystemRoot%\\system32\\shell32.dll,70",
                      {{"open", "\"%ProgramFiles%\\tkr.exe\" \"%1\""}, {"print", "tkr.exe /p \"%1\" \"%2\" %L %*"}}};
  Register(t);
  EXPECT_EQ(TypeName(ValueType("tkrexpandfile\\DefaultIcon")), "REG_EXPAND_SZ");
  EXPECT_EQ(TypeName(ValueType("tkrexpandfile\\shell\\open\\command")), "REG_EXPAND_SZ");
  EXPECT_EQ(TypeName(ValueType("tkrexpandfile\\shell\\print\\command")), "REG_SZ");
  EXPECT_EQ(TypeName(ValueType("tkrexpandfile")), "REG_SZ");
  EXPECT_TRUE(IsRegistered(t));
  Unregister(t);
  EXPECT_FALSE(KeyExists("tkrexpandfile"));
  EXPECT_FALSE(KeyExists(".tkrexpand"));
  EXPECT_TRUE(messages.Shown.empty());
}

TEST(HasEnvironmentReference, NeedsANameOfTwoOrMoreStartingWithALetter) {
  // A name is what stands between two percent signs. In "%L %*" that is "L" and a blank, in "100%
  // sure, 50%" it starts with a blank, and in "%1" followed by "%2" it starts with a digit, so
  // none of them counts. Digits, underscores and parentheses are accepted after the first letter,
  // as in ProgramFiles(x86).
  const std::pair<const char*, bool> cases[] = {
      {"%SystemRoot%\\system32\\shell32.dll,70", true},
      {"x %ProgramFiles(x86)% %A_1%", true},
      {"%AB%", true},
      {"notepad.exe \"%1\"", false},
      {"\"%1\" \"%2\"", false},
      {"x.exe %L %*", false},
      {"%A%", false},
      {"%1A%", false},
      {"100% sure, 50%", false},
      {"%_X%", false},
      {"%%", false},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(HasEnvironmentReference(value), expected) << value;
}

TEST(RegBatch, TellsTheShellOnceAfterABatchThatChangedSomethingAndNeverOtherwise) {
  TScratchKeys keys{".tkrnote0", "tkrnote0file", ".tkrnote1", "tkrnote1file"};
  ScriptedPresenter messages;
  TShellNotifications notified;
  // Runs both definitions as one batch and returns whether anything changed. Two definitions are
  // needed to tell one notification per batch from one per definition.
  auto batch = [](TRegJob Mode, TRegScope Scope) {
    TRegBatch b(Mode, Scope);
    for (const char* ext : {"tkrnote0", "tkrnote1"}) b.Run({ext, "Note", "", {{"open", "x.exe"}}});
    b.Finish();
    b.Finish();  // once only
    return b.Changed();
  };
  struct Step {
    TRegJob Mode;
    TRegScope Scope;
    // A running total, so a step that repeats the number before it is one that must not notify.
    int Notified;  // in all, after the step
  };
  const Step steps[] = {
      {TRegJob::Unregister, rsUser, 0},  // nothing there
      {TRegJob::Register, rsUser, 1},   {TRegJob::Register, rsAll, 2},
      {TRegJob::Unregister, rsAll, 3},  {TRegJob::Unregister, rsAll, 3},  // gone already
      {TRegJob::Unregister, rsUser, 4},
  };
  // Removed as written, and put back from the registration record.
  for (bool recorded : {false, true}) {
    // Each pass has a record folder of its own. The setting is cleared at the end of the pass,
    // before this object goes out of scope.
    ScratchDir folder;
    SetRegRecordFolder(recorded ? folder.Path() : "");
    notified.Count = 0;
    for (const Step& s : steps) {
      batch(s.Mode, s.Scope);
      EXPECT_EQ(notified.Count, s.Notified)
          << "mode " << static_cast<int>(s.Mode) << ", scope " << s.Scope << ", record " << recorded;
    }
    SetRegRecordFolder("");
  }
  // A batch whose every write is refused changed nothing.
  SetRegistryFault([](TRegRootKey, const std::string&) { return uint32_t(ERROR_ACCESS_DENIED); });
  EXPECT_FALSE(batch(TRegJob::Register, rsAll));
  SetRegistryFault({});
  // Still the total of the second pass's last step: the refused batch added nothing. The single
  // message counted next is that batch's report, as the steps before it ran silently.
  EXPECT_EQ(notified.Count, 4);
  ASSERT_EQ(messages.Shown.size(), 1u);
  EXPECT_FALSE(KeyExists(".tkrnote0"));
}

// Registering for the current user over a type the machine's extension key
// names writes that name into the user's own extension key: unregistering
// takes it out again, leaving the machine's keys as they were.
TEST_F(RegRecord, ATypeNamedByTheOtherScopeIsTakenOutOfTheUsersKeysAgain) {
  TScratchKeys keys{".tkrmix", "TkrMixType"};
  // The user has no such key yet, so a write through HKEY_CLASSES_ROOT lands in the machine's
  // classes. This sets up the machine's side of the test.
  SetString(".tkrmix", "", "TkrMixType");
  SetString("TkrMixType", "", "Machine's");
  const std::vector<std::string> machine = Dump("TkrMixType");
  const TDefinition t{"tkrmix", "Mixed", "m.ico", {{"Open it", "m.exe \"%1\""}}};
  RegisterDefinition(t, rsUser);
  // Fatal on purpose: without these keys in the user's classes, the checks for their absence below
  // would pass without proving anything.
  ASSERT_TRUE(ScopeKeyExists(HKEY_CURRENT_USER, ".tkrmix"));
  ASSERT_TRUE(ScopeKeyExists(HKEY_CURRENT_USER, "TkrMixType\\shell\\Openit\\command"));
  ScriptedPresenter messages;

  UnregisterDefinition(t, rsUser);
  EXPECT_FALSE(ScopeKeyExists(HKEY_CURRENT_USER, ".tkrmix"));
  EXPECT_FALSE(ScopeKeyExists(HKEY_CURRENT_USER, "TkrMixType"));
  EXPECT_TRUE(ScopeKeyExists(HKEY_LOCAL_MACHINE, ".tkrmix"));
  // Read through the merged view, so where user classes are merged in, a leftover of the user's
  // would show up here as well as a change to the machine's type.
  EXPECT_EQ(Dump("TkrMixType"), machine);
  EXPECT_TRUE(messages.Shown.empty());
}
