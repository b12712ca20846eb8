#pragma once
// Backups of the registry keys a batch touches, and undoing the last batch.
// A backup is a .reg file in the Backups folder of the user data folder, in
// the form "reg import" reads (UTF-16LE with a byte-order mark): every key
// the batch touches is deleted and written again with its subkeys and
// values, so that importing it puts back exactly what was there; a key that
// did not exist is only deleted. The scope's registration record rides along
// in comment lines. The program reads the file itself to undo.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "registry/uRegScope.h"
#include "toolkit/uRegistry.h"

// One value line; Data as the registry object reads it (strings in the ANSI
// code page with their terminator).
struct TRegFileValue {
  std::string Name;      // "" for the default value
  bool Deleted = false;  // "name"=-
  uint32_t Type = 0;
  std::vector<uint8_t> Data;
  bool operator==(const TRegFileValue&) const = default;
};

// "[-Path]" when Deleted (the key and all below it go), otherwise "[Path]"
// and its values. Path starts with the root's full name.
struct TRegFileKey {
  std::string Path;
  bool Deleted = false;
  std::vector<TRegFileValue> Values;
  bool operator==(const TRegFileKey&) const = default;
};

class TRegFile {
 public:
  std::vector<TRegFileKey> Keys;
  // Comment lines after the header, without the leading ';'.
  std::vector<std::string> Notes;
  // The same keys as the batch left them, in comment lines (";after ...")
  // at the end, which importing passes over: undo changes only what still
  // holds what the batch wrote. Empty in a backup of an older version.
  std::vector<TRegFileKey> After;

  // The text in the ANSI code page; the file holds it as UTF-16LE.
  std::string Text() const;
  // False when the editor's header line is missing.
  bool Parse(std::string_view Text);
  // Reads a file with or without byte-order mark (the file functions say
  // why when it cannot be read); false also for a file without the header.
  bool Load(const std::string& FileName);
  bool Save(const std::string& FileName) const;

  // Adds Key (under Root, named RootName in the file) with everything below
  // it, preceded by its deletion; a key that does not exist is only deleted.
  // A key that exists but may not be read is left out, and nothing above it
  // is deleted, so that importing never loses what could not be saved.
  void AddKeyTree(TRegRootKey Root, const std::string& Key);
  // Carries the keys out in order. Only keys under the classes of the current
  // user or of all users are taken. False when the registry refused a change
  // (Error tells the first) or a key was elsewhere.
  bool Apply(uint32_t& Error) const;
  // Undoes what the batch changed from Keys (before) to After: a value that
  // still holds what the batch left is put back as it was before; one changed
  // since stays and is named in Kept ("key\name"); a key the batch created
  // is deleted when it holds nothing else. Keys whose content was not read
  // completely are left alone. Errors as for Apply.
  bool Undo(uint32_t& Error, std::vector<std::string>& Kept) const;
};

// The full registry name of a key under Root as .reg files write it
// ("HKEY_CURRENT_USER\Software\Classes\.txt").
std::string RegFilePath(TRegRootKey Root, const std::string& Key);

// Whether the backup named A (a file name, with or without its folder) was
// saved before B: names of older versions in local time before those in UTC,
// each by time, and other .reg files in the folder before both. Listing and
// pruning go by this order.
bool RegBackupBefore(std::string_view A, std::string_view B);
// The backups, oldest first (full names): the files named as the program
// names them; other .reg files in the folder are the user's and stay.
std::vector<std::string> RegBackupFiles();
// How many backups are kept.
constexpr size_t RegBackupsKept = 20;

// Saves the keys (relative to the scope's classes) and the scope's record as
// the newest backup; FileName gets its name. True without saving anything
// when there is no backup folder. False when it could not be written.
bool SaveRegBackup(TRegScope Scope, const std::vector<std::string>& Keys, std::string& FileName);
// Adds to the backup FileName the keys as the batch left them (TRegFile::After);
// false when the file could not be written (the file functions have said why).
bool SaveRegBackupResult(const std::string& FileName, TRegScope Scope, const std::vector<std::string>& Keys);
// Deletes the oldest backups beyond RegBackupsKept.
void PruneRegBackups();

// Puts the registry (and the registration record) back as the newest backup
// holds it; that backup is used up. Says so and returns false when there is
// none, when it cannot be read, or when the registry refused a change (the
// backup is then kept for another attempt). One shell notification follows
// a change.
bool UndoLastChange();
