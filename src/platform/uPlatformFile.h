#pragma once
// File handles and the file system. Every call returns a system error code
// (Windows numbering on every platform, 0 = success), so callers can put the
// code in front of the user and retry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/uClock.h"

// The separator the platform composes paths with; parsing accepts "\" and "/".
#ifdef _WIN32
constexpr char PathDelim = '\\';
#else
constexpr char PathDelim = '/';
#endif

using TFileHandle = intptr_t;
constexpr TFileHandle InvalidFileHandle = -1;

// 100-nanosecond intervals since 1601-01-01 UTC.
using TFileTime = uint64_t;

// Error codes the core names.
constexpr uint32_t ErrorFileNotFound = 2;
constexpr uint32_t ErrorPathNotFound = 3;
constexpr uint32_t ErrorNoMoreFiles = 18;

enum class TFileAccess { Read, Write, ReadWrite };
// Who else may open the file meanwhile (no effect where the system has no share modes).
enum class TFileShare { ReadWrite, Read };

// Open flags with a meaning in the core.
constexpr uint32_t FileFlagOverlapped = 0x40000000;
constexpr uint32_t FileFlagNoBuffering = 0x20000000;
constexpr uint32_t FileFlagSequentialScan = 0x08000000;
constexpr uint32_t FileAttributeNormal = 0x80;

uint32_t FileOpen(const std::string& Name, TFileAccess Access, TFileShare Share, bool CreateNew,
                  uint32_t Flags, TFileHandle& Handle);
uint32_t FileClose(TFileHandle Handle);
uint32_t FileRead(TFileHandle Handle, void* Buffer, size_t Count, size_t& Done);
uint32_t FileWrite(TFileHandle Handle, const void* Buffer, size_t Count, size_t& Done);
// For tests that need a full disk: every FileWrite fails with Error and
// writes nothing, until it is set back to 0.
void SetFileWriteError(uint32_t Error);
// Moves to an offset from the file's start.
uint32_t FileSeek(TFileHandle Handle, int64_t Offset);
uint32_t FileGetSize(TFileHandle Handle, int64_t& Size);
// Ends the file at the current position.
uint32_t FileSetEnd(TFileHandle Handle);
uint32_t FileSync(TFileHandle Handle);
// Sets the last-write time to now; creation and last-access times stay.
uint32_t FileTouch(TFileHandle Handle);

struct TFileTimes {
  TFileTime Creation = 0, LastAccess = 0, LastWrite = 0;
};
// The times of a file or folder.
uint32_t PathGetTimes(const std::string& Name, TFileTimes& Times);
TFileTime SystemTimeNow();
// A file time in local time.
TDateTimeParts FileTimeToLocal(TFileTime Time);

bool PathExists(const std::string& Name);  // file or folder
bool FileExists(const std::string& Name);  // file, not folder
bool DirExists(const std::string& Name);
// An existing file marked read-only (no write permission for its owner).
bool FileReadOnly(const std::string& Name);
// The full path of a name relative to the current folder.
std::string FullPathName(const std::string& Name);
// The current folder, without a trailing separator.
std::string CurrentFolder();

uint32_t FileCopy(const std::string& Source, const std::string& Dest, bool FailIfExists);
// Renames in one step, replacing an existing Dest when Replace is set.
uint32_t FileMove(const std::string& Source, const std::string& Dest, bool Replace);
uint32_t FileDelete(const std::string& Name);
// Clears every attribute except archive (read-only, hidden, system ...).
uint32_t FileSetArchiveOnly(const std::string& Name);
// One level.
uint32_t DirCreate(const std::string& Name);

struct TDirEntry {
  std::string Name;
  bool IsDir = false;
  bool Hidden = false;  // hidden or system file
};
// The entries of a folder in file-system order, without "." and "..".
// Returns 0 when the listing ran to its end.
uint32_t DirList(const std::string& Folder, std::vector<TDirEntry>& Entries);
// The name the file system reports for the last component of Path (exact
// case); false when there is no such file or folder.
bool FindFileName(const std::string& Path, std::string& Name);
// Orders names as the user's locale sorts strings (<0, 0, >0).
int CompareNames(const std::string& A, const std::string& B);
