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
#include <string>
#include <vector>

#include "definitions/uDefinition.h"
#include "definitions/uRegRecord.h"
#include "registry/uRegScope.h"
#include "toolkit/uRegistry.h"

class TKeptRecord;
struct TRecording;
struct TRegWrite;

// What registering or unregistering one definition did.
struct TRegOutcome {
  bool Changed = false;  // a key or value was created, set or deleted
  uint32_t Error = 0;    // system error of the change the registry refused; 0: none
  // Keys unregistering left alone as they hold what the definition does not write.
  std::vector<std::string> Kept;
};

// Registers the definition in Scope. A definition rejected with a warning
// (an action name or the extension is not usable as a key name) changes
// nothing, here and in the two functions below. Outcome, when given, tells
// what the call changed and which change was refused.
void RegisterDefinition(const TDefinition& Definition, TRegScope Scope = rsAll, TRegOutcome* Outcome = nullptr);
// Unregisters the definition in Scope; Outcome as for RegisterDefinition. A
// definition without a note in the scope's record (registered before the
// program kept one, by a batch that ended early, or by another program
// writing the same names) is unregistered by deleting only the keys that
// hold exactly what registering it writes and nothing else; the keys left
// for what else they hold are named in a warning and in Outcome.
void UnregisterDefinition(const TDefinition& Definition, TRegScope Scope = rsAll, TRegOutcome* Outcome = nullptr);
// Whether the merged view holds the definition; a rejected one counts as
// registered.
bool IsDefinitionRegistered(const TDefinition& Definition);
// The scopes whose own keys hold the definition (rsfUser, rsfAll bits), the
// type named as the merged view names it.
unsigned RegisteredScopes(const TDefinition& Definition);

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

// The names the writer's keys take, for the units that read the same keys.
// The extension's own key (".txt").
std::string RegExtensionKey(const std::string& Extension);
// A name that may be one part of a key path: not empty, no backslash (names
// from the definitions file and from other programs' keys would otherwise
// reach keys outside the type).
bool IsRegKeyName(const std::string& Name);
// The extension key's default value, in the merged view unless Root names
// one scope; false when the key does not open for reading, and then Missing
// (when given) tells whether that is because there is none.
bool ReadRegTypeName(const std::string& Extension, std::string& TypeName, TRegRootKey Root = rkClassesRoot,
                     bool* Missing = nullptr);
// The lines naming keys unregistering kept (TRegOutcome::Kept); "" when none.
std::string RegKeptText(const std::vector<std::string>& Kept);

// Writes one definition into one scope's classes or removes it from them,
// and tells Outcome of every change and of the first change the registry
// refuses. The scope's registration record is kept by the caller: a batch
// keeps one for all its definitions.
class TRegWriter {
 public:
  TRegWriter(TRegScope Scope, TRegOutcome& Outcome) : FRoot(RegScopeRoot(Scope)), FOutcome(Outcome) {}
  // The definition's type step, then its actions; the first step that
  // fails ends the definition. Nothing is written when Kept's file exists
  // but cannot be read.
  void Register(TKeptRecord& Kept, const TDefinition& Definition);
  // Puts back what the definition's note in Kept says, or without a note
  // removes the keys that hold only what registering writes; nothing when
  // Kept's file exists but cannot be read.
  void Unregister(TKeptRecord& Kept, const TDefinition& Definition);
  // WriteFileType and WriteFileAction in this scope.
  bool WriteType(const std::string& Extension, const std::string& Description, const std::string& Icon,
                 TRecording* Recording, std::string* TypeWritten);
  bool WriteAction(const std::string& Extension, const std::string& Action, const std::string& Command,
                   TRecording* Recording, const std::string& TypeWritten);

 private:
  enum class TRemoval {
    Gone,     // deleted, or not there
    Kept,     // holds what Writes do not write there, or subkeys
    Refused,  // the registry refused reading or deleting it
  };
  // Notes a failed call, other than one that found no key, as refused.
  bool Refusal(const TRegistry& Registry, bool Ok);
  // Notes a change's result: a success changed the registry.
  bool Changed(const TRegistry& Registry, bool Ok);
  bool ApplyWrites(const std::vector<TRegWrite>& Writes, TRecording* Recording);
  bool RestoreValueIn(const TRegistry& Reader, TRegistry& Writer, const TRecordEntry& Entry,
                      const TRecordEntry* Written, const std::vector<TRegWrite>& Writes, bool& Done);
  void RestoreRecorded(TRegRecord& Record, TDefinitionRecord& Definition, const std::vector<TRegWrite>& Writes);
  TRemoval RemoveIfOnlyWritten(const std::string& Key, const std::vector<TRegWrite>& Writes, bool WarnSubKeys = true);
  void RemoveUnrecorded(const TDefinition& Definition, const std::string& TypeName);

  TRegRootKey FRoot;  // the scope's classes
  TRegOutcome& FOutcome;
};
