// The registry writer among another program's keys, as a model: random
// sequences of batches, undos, refused writes, damaged records and backups,
// runs killed mid-batch and two runs at once, against the real registry of
// the test's Wine prefix. The other program's types share extensions, type
// names and verb names with our definitions. After every step the classes
// must hold exactly what the other program had, plus what our registered
// definitions write; after unregistering everything, nothing of ours.
//
// CI runs fixed seeds. By hand: TK_SAFETY_SEED (the first seed),
// TK_SAFETY_RUNS (sequences, 1 by default), TK_SAFETY_STEPS (steps each) and TK_SAFETY_OPS
// (a comma list of the operations to choose from: register, unregister,
// undo, refused, unreadable-record, kill, together, claims, damage-record, delete-record,
// damage-backup); TK_SAFETY_RECORDS=1 shows the records with a failure.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "registry/uRegBackup.h"
#include "registry/uRegBatch.h"
#include "registry/uRegLock.h"
#include "registry/uShellNotify.h"
#include "support/ProgramRun_win.h"
#include "support/RegClassesTree_win.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"
#include "text/uStrings.h"
#include "toolkit/uRegistry.h"

#include <windows.h>

namespace {

// Ours: two definitions on another program's type, one on its extension
// with other commands, one on a machine's type, one on an extension key
// without type name, two sharing a new type, one without actions.
const std::vector<TDefinition> Defs = {
    {"tkfa", "Ours A", "oursa.ico", {{"open", "oursa.exe \"%1\""}, {"Print This", "oursa.exe /p \"%1\""}}},
    {"tkfa", "Ours A", "oursa.ico", {{"Edit", "oursa.exe /e \"%1\""}}},
    {"tkfb", "", "", {{"open", "oursb.exe \"%1\""}}},
    {"tkfm", "Ours M", "%SystemRoot%\\oursm.ico", {{"open", "oursm.exe \"%1\""}, {"Print This", "oursm.exe /p %1"}}},
    {"tkfc", "Ours C", "oursc.ico", {{"open", "oursc.exe \"%1\""}}},
    {"tkfn", "Ours N", "%SystemRoot%\\oursn.ico", {{"open", "oursn.exe \"%1\""}, {"Print This", "oursn.exe /p %1"}}},
    {"tkfn", "Ours N", "%SystemRoot%\\oursn.ico", {{"Edit", "oursn.exe /e \"%1\""}}},
    {"tkfp", "Ours P", "", {}},
};

// Every key either side may write below, in both scopes, removed before and
// after each sequence; types named "<extension>file" where another
// program's type should be used are here to be caught.
const std::vector<std::string> Owned = {".tkfa",    "ForeignA", ".tkfb",    "ForeignB", ".tkfc",
                                        "tkfcfile", ".tkfm",    "ForeignM", ".tkfn",    "tkfnfile",
                                        ".tkfp",    "tkfpfile", "tkfafile", "tkfbfile", "tkfmfile"};
// Watched too: the classes' own shell key, where an action without type would land.
const std::vector<std::string> Tops = [] {
  std::vector<std::string> tops = Owned;
  tops.push_back("shell");
  return tops;
}();

std::string Sz(const std::string& Text) { return Text + '\0'; }

// Another program's keys: Name null for a key without values.
struct TForeign {
  TRegScope Scope;
  std::string Key;
  const char* Name;
  DWORD Type;
  std::string Data;
};

const std::vector<TForeign> Foreign = {
    {rsUser, ".tkfa", "", REG_SZ, Sz("ForeignA")},
    {rsUser, ".tkfa", "Content Type", REG_SZ, Sz("text/x-tkfa")},
    {rsUser, ".tkfa\\OpenWithProgids", "ForeignA", REG_NONE, ""},
    {rsUser, "ForeignA", "", REG_SZ, Sz("Foreign A document")},
    {rsUser, "ForeignA", "FriendlyTypeName", REG_EXPAND_SZ, Sz("@%SystemRoot%\\foreign.dll,-1")},
    {rsUser, "ForeignA", "EditFlags", REG_DWORD, std::string("\x00\x00\x01\x00", 4)},
    {rsUser, "ForeignA", "Blob", REG_BINARY, std::string("\x00\xff\x10", 3)},
    {rsUser, "ForeignA", "Lines", REG_SZ, Sz("first\r\nsecond")},
    {rsUser, "ForeignA", "List", REG_MULTI_SZ, std::string("one\0two\0\0", 9)},
    {rsUser, "ForeignA\\DefaultIcon", "", REG_EXPAND_SZ, Sz("%SystemRoot%\\foreign.dll,-3")},
    {rsUser, "ForeignA\\ShellNew", nullptr, 0, ""},
    {rsUser, "ForeignA\\shell", "", REG_SZ, Sz("open")},
    {rsUser, "ForeignA\\shell\\open", "", REG_SZ, Sz("&Open with Foreign")},
    {rsUser, "ForeignA\\shell\\open\\command", "", REG_SZ, Sz("foreign.exe \"%1\"")},
    {rsUser, "ForeignA\\shell\\open\\ddeexec", "", REG_SZ, Sz("[open(\"%1\")]")},
    {rsUser, "ForeignA\\shell\\Edit\\command", "", REG_SZ, Sz("foreign.exe /edit \"%1\"")},
    {rsUser, "ForeignA\\shell\\Edit\\command", "DelegateExecute", REG_SZ, Sz("{00000000-0000-0000-0000-0000000000fa}")},
    {rsUser, ".tkfb", "", REG_SZ, Sz("ForeignB")},
    {rsUser, "ForeignB", "", REG_SZ, Sz("Foreign B")},
    {rsUser, "ForeignB", "AlwaysShowExt", REG_SZ, Sz("")},
    {rsUser, "ForeignB\\shell\\open\\command", "", REG_SZ, Sz("foreignb.exe \"%1\"")},
    {rsAll, ".tkfa", "", REG_SZ, Sz("ForeignA")},
    {rsAll, "ForeignA\\shell\\open\\command", "", REG_SZ, Sz("machine-foreign.exe \"%1\"")},
    {rsAll, ".tkfc", "Content Type", REG_SZ, Sz("text/x-tkfc")},
    {rsAll, ".tkfc", "PerceivedType", REG_SZ, Sz("text")},
    {rsAll, ".tkfm", "", REG_SZ, Sz("ForeignM")},
    {rsAll, "ForeignM", "", REG_SZ, Sz("Foreign machine type")},
    {rsAll, "ForeignM\\DefaultIcon", "", REG_SZ, Sz("m.dll,1")},
    {rsAll, "ForeignM\\shell\\open\\command", "", REG_SZ, Sz("foreignm.exe \"%1\"")},
    {rsAll, "ForeignM\\shell\\PrintThis", "", REG_SZ, Sz("Print it")},
    {rsAll, "ForeignM\\shell\\PrintThis\\command", "", REG_SZ, Sz("foreignm.exe /p \"%1\"")},
};

HKEY ScopeRoot(TRegScope Scope) { return Scope == rsUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }
const char* ScopeName(TRegScope Scope) { return Scope == rsUser ? "current user" : "all users"; }

void WriteForeign() {
  for (const TForeign& f : Foreign) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(ScopeRoot(f.Scope), ("Software\\Classes\\" + f.Key).c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (f.Name)
      RegSetValueExA(key, f.Name, 0, f.Type, reinterpret_cast<const BYTE*>(f.Data.data()),
                     static_cast<DWORD>(f.Data.size()));
    RegCloseKey(key);
  }
}

// The default value of .Extension in Root's classes; Exists tells whether the key is there.
std::string ExtensionName(HKEY Root, const std::string& Extension, bool& Exists) {
  HKEY key;
  Exists = RegOpenKeyExA(Root, ("Software\\Classes\\." + Extension).c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
  if (!Exists) return {};
  char data[512] = {};
  DWORD size = sizeof data - 1, type = 0;
  const bool read = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) == 0;
  RegCloseKey(key);
  return read && type == REG_SZ ? std::string(data) : std::string();
}

std::string ReadBytes(const std::string& Name) { return ScratchDir::Read(Name); }

void WriteBytes(const std::string& Name, const std::string& Bytes) {
  std::ofstream out(Name, std::ios::binary | std::ios::trunc);
  out << Bytes;
}

bool FileThere(const std::string& Name) { return GetFileAttributesA(Name.c_str()) != INVALID_FILE_ATTRIBUTES; }

// What one definition writes in one scope: keys (every key on the way) and
// values, by lower-case tree path ("user:foreigna\shell") and place
// ("path|name").
struct TWrites {
  std::set<std::string> Keys;
  std::map<std::string, TTreeValue> Values;
  void Add(const TWrites& Other) {
    Keys.insert(Other.Keys.begin(), Other.Keys.end());
    for (const auto& [place, value] : Other.Values) Values[place] = value;
  }
};

std::string Place(const std::string& LowerPath, const std::string& Name) {
  return LowerPath + "|" + LowerCaseAscii(Name);
}

enum TDefState { dsOff, dsOn, dsPartial };  // partial: each place either ours or as before

struct TModelState {
  std::map<std::pair<int, TRegScope>, TDefState> States;
  std::map<std::pair<int, TRegScope>, TWrites> Writes;  // of every registering since it was last off
  // Places whose record notes were lost (a deleted or damaged record): they
  // may hold anything now, as nothing tells what was there before.
  std::set<std::string> Tainted;
  // What runs that stopped midway may have written besides: kept until the
  // definition is off again, as a later registering may write elsewhere
  // (a half-written extension key names another type).
  std::map<std::pair<int, TRegScope>, TWrites> Maybe;
};

struct TUndoEntry {
  std::string Backup;
  TModelState Before;
};

// The child runs: one batch, as the window runs it, told by TK_SAFETY_CHILD.
struct TChildJob {
  TRegJob Mode = TRegJob::Register;
  TRegScope Scope = rsUser;
  int SignalAt = 0;           // the registry change at which the event is set
  bool Hold = false;          // and the run waits there to be killed
  int PauseMs = 0;            // or pauses there, holding the lock
  std::string Event;          // the name of the event
  std::string WaitFor = "-";  // an event waited for there, before the pause
  std::string Ready = "-";    // an event set just before taking the lock
  std::string Tag;            // its result file: child-<Tag>.txt
  std::string After = "-";    // the tag of the run it must come after
  std::vector<int> Defs;

  std::string Text() const {
    std::string text = std::to_string(static_cast<int>(Mode)) + " " + std::to_string(Scope) + " " +
                       std::to_string(SignalAt) + " " + (Hold ? "1" : "0") + " " + std::to_string(PauseMs) + " " +
                       Event + " " + WaitFor + " " + Ready + " " + Tag + " " + After;
    for (int d : Defs) text += " " + std::to_string(d);
    return text;
  }
  static TChildJob Parse(const std::string& Text) {
    TChildJob job;
    std::istringstream in(Text);
    int mode = 0, scope = 0, hold = 0;
    in >> mode >> scope >> job.SignalAt >> hold >> job.PauseMs >> job.Event >> job.WaitFor >> job.Ready >> job.Tag >>
        job.After;
    job.Mode = static_cast<TRegJob>(mode);
    job.Scope = static_cast<TRegScope>(scope);
    job.Hold = hold != 0;
    for (int d; in >> d;) job.Defs.push_back(d);
    return job;
  }
};

// A batch as the callers run it, holding the lock.
bool RunLockedBatch(TRegJob Mode, TRegScope Scope, const std::vector<int>& Indexes) {
  TRegChangeLock lock(WindowLockWaitMs);
  if (!lock.Held()) return false;
  TRegBatch batch(Mode, Scope);
  for (int i : Indexes) batch.Plan(Defs[i]);
  if (!batch.BackUp()) return false;
  for (int i : Indexes) batch.Run(Defs[i]);
  batch.Finish();
  return true;
}

std::string Env(const char* Name) {
  const char* value = std::getenv(Name);
  return value ? value : "";
}

class TSafetyModel {
 public:
  TSafetyModel(uint32_t Seed, bool Hostile, std::set<std::string> Ops)
      : FSeed(Seed), FHostile(Hostile), FOps(std::move(Ops)), FRandom(Seed) {
    DeleteClassesKeys(Owned);
    WriteForeign();
    FSnapshot = ReadClassesTree(Tops);
    SetRegRecordFolder(FFolder.Path());
    SetShellNotify([] {});
  }
  ~TSafetyModel() {
    SetRegistryFault({});
    SetShellNotify({});
    SetRegRecordFolder("");
    DeleteClassesKeys(Owned);
  }

  // The steps and the final removal of everything; false, reported, at the first broken invariant.
  bool Run(int Steps) {
    FSteps = Steps;
    if (!Holds("the other program's keys written")) return false;
    for (int step = 1; step <= Steps; ++step) {
      PickOperation()();
      if (!Holds(FLog.back())) return false;
    }
    Log("unregister everything");
    for (TRegScope scope : {rsUser, rsAll}) UnregisterAll(scope);
    return Holds(FLog.back());
  }

 private:
  using TOperation = std::function<void()>;

  uint32_t FSeed;
  bool FHostile;
  std::set<std::string> FOps;
  std::mt19937 FRandom;
  ScratchDir FFolder;
  ScriptedPresenter FMessages;
  TRegTree FSnapshot;
  TModelState FState;
  std::vector<TUndoEntry> FUndos;
  std::vector<std::string> FLog;
  int FChildRuns = 0;
  int FSteps = 0;
  static constexpr int ChildRunsEach = 2;  // child processes are slow under Wine

  // ---- choices

  int Below(int N) { return static_cast<int>(FRandom() % static_cast<uint32_t>(N)); }
  bool Chance(int Percent) { return Below(100) < Percent; }
  TRegScope AnyScope() { return Chance(50) ? rsUser : rsAll; }
  std::vector<int> AnySubset() {
    std::vector<int> subset;
    for (int i = 0; i < static_cast<int>(Defs.size()); ++i)
      if (Chance(35)) subset.push_back(i);
    if (subset.empty()) subset.push_back(Below(static_cast<int>(Defs.size())));
    return subset;
  }
  static std::string Names(const std::vector<int>& Indexes) {
    std::string text = "[";
    for (int i : Indexes) text += (text.size() > 1 ? " " : "") + std::to_string(i);
    return text + "]";
  }
  void Log(const std::string& Step) { FLog.push_back(Step); }

  TOperation PickOperation() {
    struct TChoice {
      const char* Name;
      int Weight;
      bool Hostile, Child;
      TOperation Run;
    };
    const std::vector<TChoice> choices = {
        {"register", 4, false, false, [this] { Batch(TRegJob::Register, AnyScope(), AnySubset()); }},
        {"unregister", 3, false, false, [this] { Batch(TRegJob::Unregister, AnyScope(), AnySubset()); }},
        {"undo", 2, false, false, [this] { Undo("undo"); }},
        {"refused", 1, false, false, [this] { RefusedBatch(); }},
        {"unreadable-record", 1, false, false, [this] { UnreadableRecordBatch(); }},
        {"kill", 1, false, true, [this] { KillMidBatch(); }},
        {"together", 1, false, true, [this] { TwoRunsAtOnce(); }},
        {"claims", 1, true, false, [this] { ClaimForeignKeys(); }},
        {"damage-record", 1, true, false, [this] { DamageRecord(); }},
        {"delete-record", 1, true, false, [this] { DeleteRecord(); }},
        {"damage-backup", 1, true, false, [this] { DamageBackupAndUndo(); }},
    };
    std::vector<const TChoice*> open;
    int total = 0;
    for (const TChoice& c : choices) {
      if ((c.Hostile && !FHostile) || (c.Child && FChildRuns >= ChildRunsEach)) continue;
      if (!FOps.empty() && !FOps.count(c.Name)) continue;
      open.push_back(&c);
      total += c.Weight;
    }
    int pick = Below(total);
    for (const TChoice* c : open) {
      if (pick < c->Weight) return c->Run;
      pick -= c->Weight;
    }
    return [this] { Log("nothing (no operation open)"); };
  }

  // ---- the model

  // What registering the definition in Scope writes now: into the type the
  // merged view names (the user's extension key first), and the extension
  // key's name where the scope's own key names none, or names that type
  // (another definition of the extension may have written it, and it
  // stays while either is registered).
  static TWrites WritesOf(int Index, TRegScope Scope) {
    const TDefinition& d = Defs[Index];
    bool userKey = false, machineKey = false, ownKey = false;
    std::string type = ExtensionName(HKEY_CURRENT_USER, d.Extension, userKey);
    if (!userKey) type = ExtensionName(HKEY_LOCAL_MACHINE, d.Extension, machineKey);
    if (type.empty()) type = d.Extension + "file";
    const std::string own = ExtensionName(ScopeRoot(Scope), d.Extension, ownKey);
    TWrites w;
    auto key = [&](const std::string& Key) {
      for (size_t end = 0; end != std::string::npos;) {
        end = Key.find('\\', end + 1);
        w.Keys.insert(TreePath(Scope, Key.substr(0, end)));
      }
    };
    auto value = [&](const std::string& Key, const std::string& Name, const std::string& Text, DWORD Type = REG_SZ) {
      key(Key);
      const std::string data = Sz(Text);
      w.Values[Place(TreePath(Scope, Key), Name)] = {Name, Type, {data.begin(), data.end()}};
    };
    if (own.empty() || _stricmp(own.c_str(), type.c_str()) == 0) value("." + d.Extension, "", type);
    if (!d.Description.empty()) value(type, "", d.Description);
    if (!d.Icon.empty())
      value(type + "\\DefaultIcon", "", d.Icon,
            d.Icon.find("%SystemRoot%") != std::string::npos ? REG_EXPAND_SZ : REG_SZ);
    key(type + "\\shell");
    for (const TDefinitionAction& a : d.Actions) {
      std::string verb = a.Name;
      verb.erase(std::remove(verb.begin(), verb.end(), ' '), verb.end());
      const std::string verbKey = type + "\\shell\\" + verb;
      if (verb != a.Name) value(verbKey, "", a.Name);
      value(verbKey + "\\command", "", a.Command);
    }
    return w;
  }

  TDefState& StateOf(int Index, TRegScope Scope) { return FState.States[{Index, Scope}]; }

  // A registering that ran to its end (Done) or stopped somewhere.
  void Registered(int Index, TRegScope Scope, const TWrites& Writes, bool Done) {
    TDefState& state = StateOf(Index, Scope);
    TWrites& writes = FState.Writes[{Index, Scope}];
    if (state == dsPartial) FState.Maybe[{Index, Scope}].Add(std::exchange(writes, {}));
    state = Done ? dsOn : dsPartial;
    writes.Add(Writes);
  }
  void Unregistered(int Index, TRegScope Scope, bool Done) {
    TDefState& state = StateOf(Index, Scope);
    if (state == dsOff) return;  // nothing of it there: nothing may change
    if (state == dsOn && !Done) FState.Maybe[{Index, Scope}].Add(FState.Writes[{Index, Scope}]);
    state = Done ? dsOff : dsPartial;
    if (Done) {
      FState.Writes.erase({Index, Scope});
      FState.Maybe.erase({Index, Scope});
    }
  }

  // Every place of the scope's definitions that are not off: their record notes are lost.
  void TaintScope(TRegScope Scope, const std::set<int>& Indexes) {
    for (int i : Indexes) {
      if (StateOf(i, Scope) == dsOff) continue;
      for (const TWrites& w : {FState.Writes[{i, Scope}], FState.Maybe[{i, Scope}]}) {
        FState.Tainted.insert(w.Keys.begin(), w.Keys.end());
        for (const auto& [place, value] : w.Values) FState.Tainted.insert(place);
      }
    }
  }

  // A new newest backup (a batch that changed something) can be undone back to Before.
  void NoteBackup(const std::string& Backup, const TModelState& Before) {
    if (Backup.empty() || !FileThere(Backup)) return;
    if (!FUndos.empty() && FUndos.back().Backup >= Backup) return;
    FUndos.push_back({Backup, Before});
  }
  std::string NewestBackup() const {
    const std::vector<std::string> files = RegBackupFiles();
    return files.empty() ? std::string() : files.back();
  }
  void DropPrunedBackups() {
    std::erase_if(FUndos, [](const TUndoEntry& u) { return !FileThere(u.Backup); });
  }

  // ---- the invariant, in one place

  // The registry against the model: the other program's keys and values as
  // in the snapshot, except where a registered definition writes; each
  // place of a partly done definition either ours or as before; nothing else.
  std::vector<std::string> Violations() const {
    const TRegTree now = ReadClassesTree(Tops);
    std::set<std::string> mustKeys, mayKeys;
    std::map<std::string, const TTreeValue*> onValues;
    std::map<std::string, std::vector<const TTreeValue*>> partialValues;
    std::vector<std::string> problems;
    for (const auto& [def, state] : FState.States) {
      if (state == dsOff) continue;
      const auto at = FState.Writes.find(def);
      if (at == FState.Writes.end()) continue;
      for (const std::string& k : at->second.Keys) (state == dsOn ? mustKeys : mayKeys).insert(k);
      for (const auto& [place, value] : at->second.Values) {
        if (state == dsOn) {
          if (onValues.count(place) && !(*onValues[place] == value))
            problems.push_back("model: two registered definitions write different values into " + place);
          onValues[place] = &value;
        } else {
          partialValues[place].push_back(&value);
        }
      }
      if (const auto maybe = FState.Maybe.find(def); maybe != FState.Maybe.end()) {
        mayKeys.insert(maybe->second.Keys.begin(), maybe->second.Keys.end());
        for (const auto& [place, value] : maybe->second.Values) partialValues[place].push_back(&value);
      }
    }
    std::set<std::string> keys;
    for (const auto* tree : {&now, &FSnapshot})
      for (const auto& [path, key] : *tree) keys.insert(path);
    keys.insert(mustKeys.begin(), mustKeys.end());
    keys.insert(mayKeys.begin(), mayKeys.end());
    auto display = [&](const std::string& Path) {
      for (const auto* tree : {&now, &FSnapshot})
        if (const auto at = tree->find(Path); at != tree->end()) return at->second.Path;
      return Path;
    };
    for (const std::string& k : keys) {
      const bool foreign = FSnapshot.count(k) != 0, there = now.count(k) != 0;
      // A key whose notes were lost may be gone: another program's that held
      // only what a definition wrote over it, or ours that another
      // definition's lost note no longer tells is still used.
      const bool tainted = FState.Tainted.count(k) != 0;
      const bool must = (foreign || mustKeys.count(k)) && !tainted,
                 may = must || mayKeys.count(k) || tainted || foreign;
      if (there && !may) problems.push_back("key left over: " + display(k));
      if (!there && must)
        problems.push_back(
            std::string(foreign ? "another program's key gone: " : "key of a registered definition missing: ") +
            display(k));
    }
    std::set<std::string> places;
    for (const auto* tree : {&now, &FSnapshot})
      for (const auto& [path, key] : *tree)
        for (const auto& [name, value] : key.Values) places.insert(path + "|" + name);
    for (const auto& [place, value] : onValues) places.insert(place);
    for (const auto& [place, values] : partialValues) places.insert(place);
    auto valueAt = [](const TRegTree& Tree, const std::string& P) -> const TTreeValue* {
      const size_t bar = P.rfind('|');
      const auto key = Tree.find(P.substr(0, bar));
      if (key == Tree.end()) return nullptr;
      const auto value = key->second.Values.find(P.substr(bar + 1));
      return value == key->second.Values.end() ? nullptr : &value->second;
    };
    auto same = [](const TTreeValue* A, const TTreeValue* B) { return (!A && !B) || (A && B && *A == *B); };
    for (const std::string& p : places) {
      if (FState.Tainted.count(p)) continue;
      const TTreeValue* is = valueAt(now, p);
      const TTreeValue* was = valueAt(FSnapshot, p);
      const size_t bar = p.rfind('|');
      const std::string where = display(p.substr(0, bar)) + " : " + (bar + 1 == p.size() ? "@" : p.substr(bar + 1));
      if (const auto on = onValues.find(p); on != onValues.end()) {
        if (!same(is, on->second))
          problems.push_back("value of a registered definition: " + where + " is " + ValueText(is) + ", expected " +
                             ValueText(on->second));
        continue;
      }
      bool ok = same(is, was);
      if (const auto partial = partialValues.find(p); partial != partialValues.end())
        for (const TTreeValue* v : partial->second) ok |= same(is, v);
      if (!ok)
        problems.push_back(std::string(was ? "another program's value changed: " : "value left over: ") + where +
                           " is " + ValueText(is) + ", was " + ValueText(was));
    }
    return problems;
  }

  bool Holds(const std::string& Step) {
    const std::vector<std::string> problems = Violations();
    if (problems.empty()) {
      FMessages.Shown.clear();
      return true;
    }
    std::string text = "seed " + std::to_string(FSeed) + (FHostile ? " (hostile)" : "") + ", broken after: " + Step;
    text += "\nrerun: TK_SAFETY_SEED=" + std::to_string(FSeed) +
            " TK_SAFETY_RUNS=1 TK_SAFETY_STEPS=" + std::to_string(FSteps) + "\ndefinitions:";
    for (size_t i = 0; i < Defs.size(); ++i) {
      text += "\n  " + std::to_string(i) + " " + Defs[i].Extension + " {";
      for (const TDefinitionAction& a : Defs[i].Actions) text += (&a == &Defs[i].Actions[0] ? "" : ", ") + a.Name;
      text += "}";
    }
    text += "\nsteps:";
    for (size_t i = 0; i < FLog.size(); ++i) text += "\n  " + std::to_string(i + 1) + ". " + FLog[i];
    text += "\nbroken:";
    for (const std::string& p : problems) text += "\n  " + p;
    if (!FMessages.Shown.empty()) text += "\nmessages of the last step:";
    for (const std::string& m : FMessages.Shown) text += "\n  " + m;
    if (!Env("TK_SAFETY_RECORDS").empty())
      for (TRegScope scope : {rsUser, rsAll})
        text += std::string("\nrecord of the ") + ScopeName(scope) + ":\n" + ReadBytes(RegRecordFileName(scope));
    ADD_FAILURE() << text;
    return false;
  }

  // ---- the operations

  // Registers or unregisters the definitions in one batch of this process.
  void Batch(TRegJob Mode, TRegScope Scope, const std::vector<int>& Indexes, const std::string& Refused = {}) {
    const TModelState before = FState;
    std::map<int, TWrites> writes;
    for (int i : Indexes) writes[i] = WritesOf(i, Scope);
    const bool ran = RunLockedBatch(Mode, Scope, Indexes);
    Log(std::string(Mode == TRegJob::Register ? "register " : "unregister ") + Names(Indexes) + " for the " +
        ScopeName(Scope) + (Refused.empty() ? "" : " while " + Refused + " may not be written") +
        (ran ? "" : " (did not run)"));
    EXPECT_TRUE(ran) << "seed " << FSeed << ": a batch could not take the lock or save its backup";
    if (!ran) return;
    // A refusal stops the definitions whose places are at or below the locked key.
    const std::string locked = Refused.empty() ? "" : TreePath(Scope, Refused);
    auto touches = [&](int i) {
      if (locked.empty()) return false;
      std::set<std::string> keys = writes[i].Keys;
      if (const auto at = FState.Writes.find({i, Scope}); at != FState.Writes.end())
        keys.insert(at->second.Keys.begin(), at->second.Keys.end());
      return std::any_of(keys.begin(), keys.end(),
                         [&](const std::string& k) { return k == locked || k.starts_with(locked + "\\"); });
    };
    for (int i : Indexes) {
      if (Mode == TRegJob::Register)
        Registered(i, Scope, writes[i], !touches(i));
      else
        Unregistered(i, Scope, !touches(i));
    }
    NoteBackup(NewestBackup(), before);
    DropPrunedBackups();
  }

  void UnregisterAll(TRegScope Scope) {
    std::vector<int> all(Defs.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    Batch(TRegJob::Unregister, Scope, all);
  }

  // UndoLastChange as the window runs it: the newest backup's batch is taken back.
  void Undo(const std::string& What) {
    bool undone = false;
    {
      TRegChangeLock lock(WindowLockWaitMs);
      undone = lock.Held() && UndoLastChange();
    }
    Log(What + (undone ? "" : FUndos.empty() ? " (nothing to undo)" : " (not undone completely)"));
    if (FUndos.empty()) return;
    if (undone) {
      // Only the batch's scope gets its record back: notes lost in the other stay lost.
      std::set<std::string> tainted = std::move(FState.Tainted);
      FState = FUndos.back().Before;
      FState.Tainted.insert(tainted.begin(), tainted.end());
      FUndos.pop_back();
      return;
    }
    // Not undone completely: definitions the batch changed are somewhere between.
    const TModelState& before = FUndos.back().Before;
    for (auto& [def, state] : FState.States) {
      const auto was = before.States.find(def);
      const TDefState old = was == before.States.end() ? dsOff : was->second;
      if (old == state) continue;
      if (const auto w = before.Writes.find(def); w != before.Writes.end()) FState.Writes[def].Add(w->second);
      state = dsPartial;
    }
  }

  // A batch while one key (another program's or ours) may only be read.
  void RefusedBatch() {
    const TRegScope scope = AnyScope();
    const TRegJob mode = Chance(50) ? TRegJob::Register : TRegJob::Unregister;
    const std::vector<int> subset = AnySubset();
    std::vector<std::string> keys;
    const std::string prefix = TreePath(scope, "", false);
    for (const auto& [path, key] : ReadClassesTree(Tops))
      if (key.Path.starts_with(prefix) && key.Path.size() > prefix.size())
        keys.push_back(key.Path.substr(prefix.size()));
    if (keys.empty()) return Log("refused: no key to lock");
    const std::string locked = keys[static_cast<size_t>(Below(static_cast<int>(keys.size())))];
    SetClassesKeyAccess(scope, locked, "D:P(A;;KR;;;WD)");
    struct TUnlock {
      TRegScope Scope;
      std::string Key;
      ~TUnlock() { SetClassesKeyAccess(Scope, Key, "D:P(A;;KA;;;WD)"); }
    } unlock{scope, locked};
    Batch(mode, scope, subset, locked);
  }

  // A batch whose record cannot be read (a folder stands where it belongs):
  // nothing may change, as that would lose what the record holds.
  void UnreadableRecordBatch() {
    const TRegScope scope = AnyScope();
    const TRegJob mode = Chance(50) ? TRegJob::Register : TRegJob::Unregister;
    const std::vector<int> subset = AnySubset();
    const std::string name = RegRecordFileName(scope);
    const bool existed = FileThere(name);
    const std::string saved = ReadBytes(name);
    DeleteFileA(name.c_str());
    CreateDirectoryA(name.c_str(), nullptr);
    const bool ran = RunLockedBatch(mode, scope, subset);
    RemoveDirectoryA(name.c_str());
    if (existed) WriteBytes(name, saved);
    Log(std::string(mode == TRegJob::Register ? "register " : "unregister ") + Names(subset) + " for the " +
        ScopeName(scope) + " while a folder stands in place of its record" + (ran ? "" : " (did not run)"));
    DropPrunedBackups();
  }

  // The scope's record: its lines, and the definition each belongs to (-1 for none).
  struct TRecordLines {
    std::string Text;
    std::vector<size_t> Starts;  // of each line
    std::vector<int> Owner;
  };
  TRecordLines ReadRecord(TRegScope Scope) const {
    TRecordLines r;
    r.Text = ReadBytes(RegRecordFileName(Scope));
    int owner = -1;
    for (size_t pos = 0; pos < r.Text.size();) {
      const size_t end = std::min(r.Text.find('\n', pos), r.Text.size());
      const std::string line = r.Text.substr(pos, end - pos);
      if (line.starts_with("definition\t")) {
        owner = -1;
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
        for (size_t i = 0; i < Defs.size(); ++i) {
          std::vector<std::string> actions(fields.begin() + 2, fields.end());
          if (fields.size() >= 2 && SameTextAscii(fields[1], Defs[i].Extension) &&
              std::equal(actions.begin(), actions.end(), Defs[i].Actions.begin(), Defs[i].Actions.end(),
                         [](const std::string& a, const TDefinitionAction& b) { return SameTextAscii(a, b.Name); }))
            owner = static_cast<int>(i);
        }
      } else if (line.starts_with("#")) {
        r.Starts.push_back(pos);
        r.Owner.push_back(-1);
        pos = end + 1;
        continue;
      }
      r.Starts.push_back(pos);
      r.Owner.push_back(owner);
      pos = end + 1;
    }
    return r;
  }

  // The record cut off inside a line, or bytes of some lines garbled: the
  // notes of the definitions those lines belong to are lost.
  void DamageRecord() {
    const TRegScope scope = AnyScope();
    TRecordLines r = ReadRecord(scope);
    std::vector<size_t> owned;
    for (size_t i = 0; i < r.Owner.size(); ++i)
      if (r.Owner[i] >= 0) owned.push_back(i);
    if (owned.empty()) return Log(std::string("damage the record of the ") + ScopeName(scope) + ": nothing in it");
    std::set<int> lost;
    const size_t line = owned[static_cast<size_t>(Below(static_cast<int>(owned.size())))];
    const size_t start = r.Starts[line];
    const size_t end = std::min(r.Text.find('\n', start), r.Text.size());
    if (Chance(50)) {
      const size_t cut = start + 1 + static_cast<size_t>(Below(static_cast<int>(std::max<size_t>(end - start - 1, 1))));
      for (size_t i = line; i < r.Owner.size(); ++i)
        if (r.Owner[i] >= 0) lost.insert(r.Owner[i]);
      r.Text.resize(std::min(cut, r.Text.size()));
      Log(std::string("cut the record of the ") + ScopeName(scope) + " inside line " + std::to_string(line + 1));
    } else {
      const size_t at = start + static_cast<size_t>(Below(static_cast<int>(std::max<size_t>(end - start, 1))));
      r.Text[at] = '\x01';
      lost.insert(r.Owner[line]);
      Log(std::string("garble line ") + std::to_string(line + 1) + " of the record of the " + ScopeName(scope));
    }
    WriteBytes(RegRecordFileName(scope), r.Text);
    TaintScope(scope, lost);
  }

  void DeleteRecord() {
    const TRegScope scope = AnyScope();
    DeleteFileA(RegRecordFileName(scope).c_str());
    Log(std::string("delete the record of the ") + ScopeName(scope));
    std::set<int> all;
    for (size_t i = 0; i < Defs.size(); ++i) all.insert(static_cast<int>(i));
    TaintScope(scope, all);
  }

  // Lines naming another program's keys and values as the definition's own,
  // which it never writes: unregistering must leave them as they are.
  void ClaimForeignKeys() {
    const TRegScope scope = AnyScope();
    const int def = Below(static_cast<int>(Defs.size()));
    const TWrites mine = WritesOf(def, scope);
    const std::string prefix = TreePath(scope, "");
    std::vector<std::string> claims;
    for (const auto& [path, key] : FSnapshot) {
      if (!path.starts_with(prefix)) continue;
      std::string name = key.Path.substr(prefix.size());
      std::string escaped;
      for (char c : name) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
      if (!mine.Keys.count(path)) claims.push_back("created-key\t" + escaped);
      for (const auto& [lower, value] : key.Values)
        if (!mine.Values.count(Place(path, value.Name))) claims.push_back("new-value\t" + escaped + "\t" + value.Name);
    }
    if (claims.empty()) return Log("claims: nothing to claim");
    std::string lines;
    std::string claimed;
    for (int n = 1 + Below(2); n > 0; --n) {
      const std::string& c = claims[static_cast<size_t>(Below(static_cast<int>(claims.size())))];
      lines += c + "\n";
      claimed += (claimed.empty() ? "" : ", ") + c.substr(c.find('\t') + 1);
    }
    for (char& c : claimed)
      if (c == '\t') c = ' ';
    const std::string name = RegRecordFileName(scope);
    TRecordLines r = ReadRecord(scope);
    const auto at = std::find(r.Owner.begin(), r.Owner.end(), def);
    std::string header = "definition\t" + Defs[def].Extension;
    for (const TDefinitionAction& a : Defs[def].Actions) header += "\t" + a.Name;
    if (at != r.Owner.end()) {
      // Below the definition's own line, among its notes.
      const size_t line = r.Starts[static_cast<size_t>(at - r.Owner.begin())];
      const size_t insert = std::min(r.Text.find('\n', line), r.Text.size());
      if (insert == r.Text.size()) return Log("claims: the record ends in the definition's line");
      r.Text.insert(insert + 1, lines);
    } else {
      if (!r.Text.empty() && r.Text.back() != '\n') return Log("claims: the record ends in a cut line");
      r.Text += header + "\n" + lines;
    }
    WriteBytes(name, r.Text);
    Log("claim in the record of the " + std::string(ScopeName(scope)) + " for " + std::to_string(def) + ": " + claimed);
  }

  // A line added to the newest backup, then undo.
  void DamageBackupAndUndo() {
    const std::string backup = NewestBackup();
    if (backup.empty()) return Log("damage-backup: no backup");
    const std::string bytes = ReadBytes(backup);
    std::u16string wide;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      wide.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    std::string text(wide.begin(), wide.end());  // the names here are ASCII
    const size_t firstKey = text.find("\r\n[");
    if (firstKey == std::string::npos) return Log("damage-backup: no key in the backup");
    const TRegScope scope = AnyScope();
    const std::string root =
        scope == rsUser ? "HKEY_CURRENT_USER\\Software\\Classes" : "HKEY_LOCAL_MACHINE\\Software\\Classes";
    std::vector<std::string> lines = {"[-" + root + "\\\\]", "[-" + root + "]"};
    for (const char* top : {".tkfa", "ForeignA", ".tkfb", "ForeignB", ".tkfc", ".tkfm", "ForeignM"})
      if (text.find("\\Classes\\" + std::string(top) + "]") == std::string::npos)
        lines.push_back("[-" + root + "\\" + top + "]");
    const std::string line = lines[static_cast<size_t>(Below(static_cast<int>(lines.size())))];
    text.insert(firstKey, "\r\n" + line);
    std::string out = "\xFF\xFE";
    for (char c : text) {
      out += c;
      out += '\0';
    }
    WriteBytes(backup, out);
    Undo("undo after adding " + line + " to the newest backup");
  }

  // ---- runs in child processes

  struct TChild {
    TChildJob Job;
    std::unique_ptr<TProgramRun> Run;
    HANDLE Event = nullptr;
    HANDLE Process = nullptr;
    ~TChild() {
      if (Process) CloseHandle(Process);
      if (Event) CloseHandle(Event);
    }
    // Waits for the event or the end of the run; true when the event came.
    bool WaitForSignal(DWORD TimeoutMs) const {
      const HANDLE handles[] = {Event, Process};
      return WaitForMultipleObjects(2, handles, FALSE, TimeoutMs) == WAIT_OBJECT_0;
    }
    bool Ended(DWORD TimeoutMs) const { return WaitForSingleObject(Process, TimeoutMs) == WAIT_OBJECT_0; }
    void Kill() const {
      TerminateProcess(Process, 9);
      WaitForSingleObject(Process, 10000);
    }
  };

  std::unique_ptr<TChild> StartChild(TChildJob Job) {
    ++FChildRuns;
    auto child = std::make_unique<TChild>();
    Job.Event = "TkSafety-" + std::to_string(GetCurrentProcessId()) + "-" + Job.Tag;
    child->Event = CreateEventA(nullptr, TRUE, FALSE, Job.Event.c_str());
    child->Job = Job;
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    child->Run = std::make_unique<TProgramRun>();
    child->Run->CaptureOutput();  // the child's test report is not the parent's
    const bool started = child->Run->Start(exe, "--gtest_filter=RegSafetyChild.RunsTheBatchItIsGiven",
                                           {{"TK_SAFETY_CHILD", Job.Text()}, {"TK_SAFETY_FOLDER", FFolder.Path()}});
    EXPECT_TRUE(started);
    if (started) child->Process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, child->Run->ProcessId());
    return started && child->Process ? std::move(child) : nullptr;
  }

  // What the child wrote: "backup <file>", "saw <0|1>".
  std::map<std::string, std::string> ChildResult(const std::string& Tag) const {
    std::map<std::string, std::string> result;
    std::istringstream in(ReadBytes(FFolder.File("child-" + Tag + ".txt")));
    for (std::string line; std::getline(in, line);) {
      const size_t space = line.find(' ');
      if (space != std::string::npos) result[line.substr(0, space)] = line.substr(space + 1);
    }
    return result;
  }

  // A run killed after some of its registry changes: every note is in the
  // record before its write, so unregistering still puts back everything.
  void KillMidBatch() {
    TChildJob job;
    job.Mode = Chance(60) ? TRegJob::Register : TRegJob::Unregister;
    job.Scope = AnyScope();
    job.Defs = AnySubset();
    job.SignalAt = 1 + Below(15);
    job.Hold = true;
    job.Tag = "kill" + std::to_string(FLog.size());
    const TModelState before = FState;
    std::map<int, TWrites> writes;
    for (int i : job.Defs) writes[i] = WritesOf(i, job.Scope);
    const std::unique_ptr<TChild> child = StartChild(job);
    if (!child) return Log("kill: the child did not start");
    const bool paused = child->WaitForSignal(30000);
    if (paused) child->Kill();
    const bool ended = child->Ended(30000);
    if (!ended) child->Kill();
    Log(std::string("run ") + (job.Mode == TRegJob::Register ? "registering " : "unregistering ") + Names(job.Defs) +
        " for the " + ScopeName(job.Scope) + " in another process, killed at change " + std::to_string(job.SignalAt) +
        (paused ? "" : " (ended before)"));
    for (int i : job.Defs) {
      if (job.Mode == TRegJob::Register)
        Registered(i, job.Scope, writes[i], !paused);
      else
        Unregistered(i, job.Scope, !paused);
    }
    NoteBackup(ChildResult(job.Tag)["backup"], before);
    DropPrunedBackups();
  }

  // Two runs at once, one registering and one unregistering overlapping
  // definitions: the lock makes the second wait for the first to end.
  void TwoRunsAtOnce() {
    const TRegScope scope = AnyScope();
    TChildJob first, second;
    first.Mode = TRegJob::Register;
    second.Mode = TRegJob::Unregister;
    first.Scope = second.Scope = scope;
    first.Defs = AnySubset();
    second.Defs = AnySubset();
    if (std::find(second.Defs.begin(), second.Defs.end(), first.Defs[0]) == second.Defs.end())
      second.Defs.push_back(first.Defs[0]);
    std::sort(second.Defs.begin(), second.Defs.end());
    first.SignalAt = 1;
    first.PauseMs = 300;
    first.WaitFor = second.Ready =
        "TkSafetyReady-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(FLog.size());
    const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, first.WaitFor.c_str());
    first.Tag = "first" + std::to_string(FLog.size());
    second.Tag = "second" + std::to_string(FLog.size());
    second.After = first.Tag;
    Log("run registering " + Names(first.Defs) + " and unregistering " + Names(second.Defs) + " for the " +
        ScopeName(scope) + " in two processes at once");
    const TModelState beforeFirst = FState;
    std::map<int, TWrites> writes;
    for (int i : first.Defs) writes[i] = WritesOf(i, scope);
    const std::unique_ptr<TChild> a = StartChild(first);
    if (!a) {
      CloseHandle(ready);
      return;
    }
    a->WaitForSignal(30000);  // in its batch, holding the lock
    const std::unique_ptr<TChild> b = StartChild(second);
    if (!b) {
      CloseHandle(ready);
      return;
    }
    const bool ended = a->Ended(60000) && b->Ended(60000);
    CloseHandle(ready);
    EXPECT_TRUE(ended) << "seed " << FSeed << ": two runs at once did not end";
    if (!ended) {
      a->Kill();
      b->Kill();
    }
    for (const TChild* c : {a.get(), b.get()}) {
      DWORD code = 0;
      GetExitCodeProcess(c->Process, &code);
      EXPECT_EQ(code, 0u) << "seed " << FSeed << ": the run " << c->Job.Tag << " failed";
    }
    std::map<std::string, std::string> resultA = ChildResult(first.Tag), resultB = ChildResult(second.Tag);
    EXPECT_EQ(resultB["saw"], "1") << "seed " << FSeed << ", step " << FLog.size()
                                   << ": the second run changed the registry before the first had ended";
    for (int i : first.Defs) Registered(i, scope, writes[i], true);
    const TModelState beforeSecond = FState;
    for (int i : second.Defs) Unregistered(i, scope, true);
    NoteBackup(resultA["backup"], beforeFirst);
    NoteBackup(resultB["backup"], beforeSecond);
    DropPrunedBackups();
  }
};

}  // namespace

TEST(RegSafety, AnotherProgramsKeysSurviveEverySequenceAndNothingOfOursStays) {
  const std::string seedText = Env("TK_SAFETY_SEED"), runsText = Env("TK_SAFETY_RUNS"),
                    stepsText = Env("TK_SAFETY_STEPS");
  // Seeds whose sequences once found a fault; by hand, the seeds from TK_SAFETY_SEED on.
  std::vector<uint32_t> seeds = {1, 2, 25, 33, 36, 40, 121, 129, 149};
  if (!seedText.empty() || !runsText.empty()) {
    const uint32_t first = seedText.empty() ? 1 : static_cast<uint32_t>(std::stoul(seedText));
    seeds.resize(runsText.empty() ? 1 : std::stoul(runsText));
    for (size_t i = 0; i < seeds.size(); ++i) seeds[i] = first + static_cast<uint32_t>(i);
  }
  const int steps = stepsText.empty() ? 25 : std::stoi(stepsText);
  std::set<std::string> ops;
  std::istringstream opsText(Env("TK_SAFETY_OPS"));
  for (std::string op; std::getline(opsText, op, ',');)
    if (!op.empty()) ops.insert(op);
  for (const uint32_t seed : seeds) {
    // Even seeds keep every record and backup whole; odd ones damage them too.
    TSafetyModel model(seed, seed % 2 == 1, ops);
    model.Run(steps);
  }
}

// The child of the sequences above: one batch as TK_SAFETY_CHILD tells,
// holding the lock; it sets the event at the registry change asked for, then
// waits there to be killed or pauses.
TEST(RegSafetyChild, RunsTheBatchItIsGiven) {
  const std::string text = Env("TK_SAFETY_CHILD");
  if (text.empty()) GTEST_SKIP() << "runs only as a child of RegSafety";
  const TChildJob job = TChildJob::Parse(text);
  const std::string folder = Env("TK_SAFETY_FOLDER");
  SetRegRecordFolder(folder);
  ScriptedPresenter messages;
  SetShellNotify([] {});
  auto open = [](const std::string& Name) {
    return Name == "-" ? nullptr : OpenEventA(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, Name.c_str());
  };
  const HANDLE event = open(job.Event), waitFor = open(job.WaitFor), ready = open(job.Ready);
  int changes = 0;
  SetRegistryFault([&](TRegRootKey, const std::string&) -> uint32_t {
    if (++changes != job.SignalAt) return 0;
    if (event) SetEvent(event);
    if (job.Hold) Sleep(INFINITE);
    // The other run is about to wait for the lock: it must find it taken.
    if (waitFor) WaitForSingleObject(waitFor, 20000);
    Sleep(static_cast<DWORD>(job.PauseMs));
    return 0;
  });
  std::string result;
  if (ready) SetEvent(ready);
  {
    TRegChangeLock lock(ScriptLockWaitMs);
    ASSERT_TRUE(lock.Held());
    result += std::string("saw ") + (FileThere(folder + "child-" + job.After + ".done") ? "1" : "0") + "\n";
    TRegBatch batch(job.Mode, job.Scope);
    for (int i : job.Defs) batch.Plan(Defs[i]);
    const std::vector<std::string> before = RegBackupFiles();
    ASSERT_TRUE(batch.BackUp());
    const std::vector<std::string> after = RegBackupFiles();
    if (!after.empty() && (before.empty() || after.back() != before.back())) result += "backup " + after.back() + "\n";
    WriteBytes(folder + "child-" + job.Tag + ".txt", result);
    for (int i : job.Defs) batch.Run(Defs[i]);
    batch.Finish();
    WriteBytes(folder + "child-" + job.Tag + ".done", "");
  }
  SetRegistryFault({});
  SetShellNotify({});
  SetRegRecordFolder("");
  for (HANDLE h : {event, waitFor, ready})
    if (h) CloseHandle(h);
}
