#pragma once
// The registry file-type writer: writes a file-type definition (extension
// key, type key with description, default icon and shell actions) into the
// classes of the current user or of all users, removes it again and checks
// whether it is registered. Names are read, and the check is made, in the
// merged view of HKEY_CLASSES_ROOT. A change the registry refuses stops the
// definition; a batch (TRegBatch) then says once how many were not written.
//
// With a record folder set, registering first notes in the registration
// record what each write replaces, and unregistering puts that back and
// deletes only the keys the program created (docs/registry.md).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "definitions/uDefinition.h"
#include "definitions/uRegRecord.h"

class TFile;
class TRegistry;
struct TRecording;

// Where registering writes and unregistering removes: the current user's
// classes (HKEY_CURRENT_USER\Software\Classes, no administrator rights
// needed) or all users' (HKEY_LOCAL_MACHINE\Software\Classes).
enum TRegScope { rsUser, rsAll };
// Bits of RegisteredScopes.
enum : unsigned { rsfUser = 1u << rsUser, rsfAll = 1u << rsAll };

// The folder of the registration record (the user data folder); "" keeps no
// record, and unregistering then removes the keys as written.
void SetRegRecordFolder(const std::string& Folder);
// The scope's record in that folder ("Typekeeper.undo" for all users,
// "Typekeeper.user.undo" for the current user); "" without a folder.
std::string RegRecordFileName(TRegScope Scope = rsAll);

// What registering or unregistering one definition did.
struct TRegOutcome {
  bool Changed = false;  // a key or value was created, set or deleted
  uint32_t Error = 0;    // system error of the change the registry refused; 0: none
  // Keys unregistering left alone as they hold what the definition does not write.
  std::vector<std::string> Kept;
};

// What a batch (TRegBatch) does with its definitions.
enum class TRegJob { Register, Unregister };

// Registers the definition in Scope. A definition rejected with a warning
// (counts of actions and commands differ, or the extension is not usable)
// changes nothing, here and in the two functions below. Outcome, when given,
// tells what the call changed and which change was refused.
void RegisterDefinition(const std::string& Extension, const std::string& Description, const std::string& Icon,
                        const std::vector<std::string>& Actions, const std::vector<std::string>& Commands,
                        TRegScope Scope = rsAll, TRegOutcome* Outcome = nullptr);
// Unregisters the definition in Scope; Outcome as for RegisterDefinition. A
// definition without a note in the scope's record (registered before the
// program kept one, by a batch that ended early, or by another program
// writing the same names) is unregistered by deleting only the keys that
// hold exactly what registering it writes and nothing else; the keys left
// for what else they hold are named in a warning and in Outcome.
void UnregisterDefinition(const std::string& Extension, const std::string& Description, const std::string& Icon,
                          const std::vector<std::string>& Actions, const std::vector<std::string>& Commands,
                          TRegScope Scope = rsAll, TRegOutcome* Outcome = nullptr);
// Whether the merged view holds the definition; a rejected one counts as
// registered.
bool IsDefinitionRegistered(const std::string& Extension, const std::string& Description, const std::string& Icon,
                            const std::vector<std::string>& Actions, const std::vector<std::string>& Commands);
// The scopes whose own keys hold the definition (rsfUser, rsfAll bits), the
// type named as the merged view names it.
unsigned RegisteredScopes(const std::string& Extension, const std::vector<std::string>& Actions,
                          const std::vector<std::string>& Commands);

// Extension key (only if the scope's own names no type yet; the merged view's
// type name is reused), description, default icon and
// the shell key, in Scope. With a Recording, what the writes replace is noted
// first; false, with nothing written, when the record could not be saved, and
// false when the registry refused a write. TypeWritten gets the type whose
// shell key the call wrote, when the merged view is known to name it now.
bool WriteFileType(const std::string& Extension, const std::string& Description, const std::string& Icon,
                   TRegScope Scope = rsAll, TRecording* Recording = nullptr, std::string* TypeWritten = nullptr);
// The action's verb key and its command; nothing unless the type exists.
// Scope and Recording as for WriteFileType; the type WriteFileType has just
// written (TypeWritten) is taken without reading the extension key again.
bool WriteFileAction(const std::string& Extension, const std::string& Action, const std::string& Command,
                     TRegScope Scope = rsAll, TRecording* Recording = nullptr, const std::string& TypeWritten = {});
bool IsFileTypeRegistered(const std::string& Extension);
// The action's command key holds Command.
bool IsFileActionRegistered(const std::string& Extension, const std::string& Action, const std::string& Command);

// Whether Value holds an environment-variable reference ("%SystemRoot%": a
// letter, then letters, digits or underscores, at least two in all, between
// percent signs; not "%1", "%L" or "%*"). Such an icon or command is written
// as REG_EXPAND_SZ, which the shell expands.
bool HasEnvironmentReference(const std::string& Value);

// A scope's registration record read once for a batch: registering adds
// each step's notes to the end of the file (kept open) before the step
// writes, and what unregistering takes out is saved once at the end (a record
// saved late only names keys that are gone, which unregistering again passes
// over).
class TKeptRecord {
 public:
  explicit TKeptRecord(TRegScope Scope);
  ~TKeptRecord();
  // The file; "" when no record is kept.
  const std::string& FileName() const { return FFileName; }
  // Reads the file the first time. False when it exists but cannot be read
  // (the file functions have said why): nothing may be changed then, as that
  // would lose what the record holds. Lines left out of a damaged file are
  // named in a warning.
  bool Load();
  // Adds Definition's entries from From on, and the Written values, to the
  // file, where Parse joins them to its earlier ones. False when that failed
  // (the file functions have said why).
  bool Append(const TDefinitionRecord& Definition, size_t From, const std::vector<TRecordEntry>& Written);
  // Unregistering took something out of Record.
  void Touch() { FUnsaved = true; }
  // Ends appending, and writes Record when unregistering changed it.
  void Save();

  TRegRecord Record;

 private:
  std::string FFileName;
  static constexpr size_t LinesNamed = 10;  // of a damaged file
  std::unique_ptr<TFile> FAppending;
  enum { rlNotRead, rlRead, rlUnreadable } FLoad = rlNotRead;
  bool FUnsaved = false;
};

// Registers or unregisters many definitions in one scope: afterwards one
// message says how many the registry refused and why, and one notification
// tells the shell that associations changed, when anything did.
class TRegBatch {
 public:
  TRegBatch(TRegJob Job, TRegScope Scope) : FJob(Job), FScope(Scope), FRecord(Scope) {}
  void Run(const std::string& Extension, const std::string& Description, const std::string& Icon,
           const std::vector<std::string>& Actions, const std::vector<std::string>& Commands);
  // A definition the batch does not touch, for Reason; the message names it
  // by its line in the definitions file and its extension.
  void Refuse(int Line, const std::string& Extension, const std::string& Reason);
  // Names a definition the batch will run, so that BackUp saves its keys.
  void Plan(const std::string& Extension, const std::vector<std::string>& Actions);
  // Saves the planned keys as the newest backup before the first Run. False
  // when it could not be saved (the file functions have said why): the batch
  // must not run then, as it could not be undone.
  bool BackUp();
  // The message and the notification; once. A backup of a batch that
  // changed nothing is dropped, so that undo takes the last real change.
  void Finish();
  int Refused() const { return FRefused; }
  bool Changed() const { return FChanged; }

 private:
  TRegJob FJob;
  TRegScope FScope;
  int FDone = 0;
  int FRefused = 0;
  uint32_t FError = 0;  // the first refusal's
  bool FChanged = false;
  bool FFinished = false;
  static constexpr int RowsNamed = 10;  // a longer list would not fit the message window
  int FRowsRefused = 0;
  std::string FRefusedRows;        // the named ones, a line each
  std::vector<std::string> FKept;  // TRegOutcome::Kept of every definition
  TKeptRecord FRecord;
  std::vector<std::string> FKeys;           // planned, relative to the scope's classes
  std::unordered_set<std::string> FKeySet;  // FKeys lower-cased
  std::string FBackup;                      // the backup's file name; "" when none was saved
};

// The keys (relative to the scope's classes) registering or unregistering
// (Job) the definition may create, change or delete: the keys the scope's
// registration record notes for it, and, unless it is recorded and being
// unregistered, the extension key and every type key it may name.
std::vector<std::string> RegTouchedKeys(TRegJob Job, TRegScope Scope, const std::string& Extension,
                                        const std::vector<std::string>& Actions, const TRegRecord& Record);

// The type Explorer opens files of the extension with: the user's own choice
// (HKEY_CURRENT_USER\...\Explorer\FileExts\.ext\UserChoice, value ProgId),
// which no program may change, or else the type the merged view names.
struct TOpeningType {
  std::string Name;
  bool UserChoice = false;  // Name is the user's choice
  bool Overrides = false;   // the choice names another type than the merged view
  std::string TypeName;     // the merged view's type
};
TOpeningType OpeningType(const std::string& Extension);

// Tells the shell that associations changed (SHChangeNotify, or the test's
// function set by SetShellNotify).
void NotifyAssociationsChanged();

// Tells the shell that associations changed; tests count the calls. An empty
// function restores SHChangeNotify.
void SetShellNotify(std::function<void()> Notify);

// Whether the program runs with administrator rights (its token is elevated).
bool RunsElevated();
// Tests answer RunsElevated; an empty function asks the token again.
void SetElevationQuery(std::function<bool()> Query);

// A folder of the shell ("Start Menu", "Common Desktop" …) with a trailing
// backslash; the common one when Common is true. "" when unknown.
std::string GetShellFolder(const std::string& Name, bool Common);
