/*
 * Carries out file, folder and path operations with POSIX calls. Operations that can fail mostly
 * return 0 or an error in Windows numbering, which LastError derives from errno. An open file is a
 * descriptor kept in a TFileHandle and cast back to int for each call. FileRead and FileWrite loop
 * over partial transfers, and FileCopy is built on both. Times cross the interface as 100 ns ticks
 * since 1601.
 */
#include "platform/uPlatformFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/posix/uErrno_posix.h"

namespace {

TFileTime ToFileTime(const timespec& T) {
  // Seconds from 1601-01-01 to 1970-01-01.
  constexpr int64_t EpochDelta = 11644473600LL;
  // Second 0 of 1970 becomes 116444736000000000 ticks.
  return static_cast<TFileTime>((static_cast<int64_t>(T.tv_sec) + EpochDelta) * 10000000LL + T.tv_nsec / 100);
}

// Must run before any other call that may change errno.
uint32_t LastError() { return ErrnoToSystemError(errno); }

// Set by tests only (SetFileWriteError).
std::atomic<uint32_t> WriteError{0};

}  // namespace

// The share mode and the fifth argument have no effect here. Handle stays InvalidFileHandle on
// every failure.
uint32_t FileOpen(const std::string& Name, TFileAccess Access, TFileShare, bool CreateNew, uint32_t,
                  TFileHandle& Handle) {
  Handle = InvalidFileHandle;
  int flags = O_CLOEXEC;
  switch (Access) {
    case TFileAccess::Read: flags |= O_RDONLY; break;
    case TFileAccess::Write: flags |= O_WRONLY; break;
    case TFileAccess::ReadWrite: flags |= O_RDWR; break;
  }
  // O_EXCL makes an existing name fail with EEXIST, reported as 80. Without CreateNew a missing
  // file is an error, not created.
  if (CreateNew) flags |= O_CREAT | O_EXCL;
  int fd = ::open(Name.c_str(), flags, 0666);
  if (fd < 0) return LastError();
  struct stat st {};
  // open accepts a folder for reading, so the type must be checked on the descriptor.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return 5;  // a folder is not a file, as on Windows
  }
  Handle = fd;
  return 0;
}

uint32_t FileClose(TFileHandle Handle) { return ::close(static_cast<int>(Handle)) == 0 ? 0 : LastError(); }

// Reads until Count bytes have arrived or the file ends. A result of 0 with Done below Count
// therefore means end of file; after an error Done still tells how much was read.
uint32_t FileRead(TFileHandle Handle, void* Buffer, size_t Count, size_t& Done) {
  Done = 0;
  auto* p = static_cast<char*>(Buffer);
  while (Done < Count) {
    ssize_t n = ::read(static_cast<int>(Handle), p + Done, Count - Done);
    if (n < 0) {
      // A signal came before any byte was moved, so the same request is repeated.
      if (errno == EINTR) continue;
      return LastError();
    }
    if (n == 0) break;
    Done += static_cast<size_t>(n);
  }
  return 0;
}

uint32_t FileWrite(TFileHandle Handle, const void* Buffer, size_t Count, size_t& Done) {
  Done = 0;
  // A forced error stops the call before any byte is written, FileCopy's writes included, until
  // SetFileWriteError(0).
  if (WriteError) return WriteError;
  auto* p = static_cast<const char*>(Buffer);
  while (Done < Count) {
    ssize_t n = ::write(static_cast<int>(Handle), p + Done, Count - Done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    // write may take only part: if 4096 of 10000 bytes were accepted, the next pass sends the
    // other 5904.
    Done += static_cast<size_t>(n);
  }
  return 0;
}

void SetFileWriteError(uint32_t Error) { WriteError = Error; }

uint32_t FileSeek(TFileHandle Handle, int64_t Offset) {
  return ::lseek(static_cast<int>(Handle), static_cast<off_t>(Offset), SEEK_SET) < 0 ? LastError() : 0;
}

uint32_t FileGetSize(TFileHandle Handle, int64_t& Size) {
  struct stat st {};
  if (::fstat(static_cast<int>(Handle), &st) != 0) return LastError();
  Size = st.st_size;
  return 0;
}

uint32_t FileSetEnd(TFileHandle Handle) {
  // The current position becomes the end, so callers seek first. The file may shrink or grow, and
  // the position stays where it is.
  off_t pos = ::lseek(static_cast<int>(Handle), 0, SEEK_CUR);
  if (pos < 0 || ::ftruncate(static_cast<int>(Handle), pos) != 0) return LastError();
  return 0;
}

uint32_t FileSync(TFileHandle Handle) { return ::fsync(static_cast<int>(Handle)) == 0 ? 0 : LastError(); }

uint32_t FileTouch(TFileHandle Handle) {
  // The first element is the access time, left alone; the second is the last-write time, set to
  // now.
  const timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
  return ::futimens(static_cast<int>(Handle), times) == 0 ? 0 : LastError();
}

uint32_t PathGetTimes(const std::string& Name, TFileTimes& Times) {
  struct stat st {};
  if (::stat(Name.c_str(), &st) != 0) return LastError();
  // This stat structure has no creation time; the status-change time takes its place, and a chmod
  // moves it too.
  Times.Creation = ToFileTime(st.st_ctim);
  Times.LastAccess = ToFileTime(st.st_atim);
  Times.LastWrite = ToFileTime(st.st_mtim);
  return 0;
}

TFileTime SystemTimeNow() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return ToFileTime(t);
}

bool PathExists(const std::string& Name) {
  struct stat st {};
  // stat follows symbolic links, so a link whose target is gone counts as missing.
  return !Name.empty() && ::stat(Name.c_str(), &st) == 0;
}

bool FileExists(const std::string& Name) {
  struct stat st {};
  return !Name.empty() && ::stat(Name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirExists(const std::string& Name) {
  struct stat st {};
  return !Name.empty() && ::stat(Name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileReadOnly(const std::string& Name) {
  struct stat st {};
  // Only the owner's write bit counts, whoever runs the program. FileSetArchiveOnly sets this same
  // bit.
  return !Name.empty() && ::stat(Name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR);
}

std::string FullPathName(const std::string& Name) {
  if (Name.empty()) return Name;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(Name, ec);
  if (ec) return Name;
  // Resolves "." and ".." by text alone, without asking the disk: "../c" in /a/b becomes /a/c.
  std::string full = p.lexically_normal().string();
  // lexically_normal keeps a trailing separator as an empty last element
  return full;
}

std::string CurrentFolder() {
  std::error_code ec;
  // With ec given, a failure yields an empty path instead of an exception.
  std::string dir = std::filesystem::current_path(ec).string();
  return dir;
}

uint32_t FileCopy(const std::string& Source, const std::string& Dest, bool FailIfExists) {
  int in = ::open(Source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return LastError();
  struct stat st {};
  ::fstat(in, &st);
  int out = ::open(Dest.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (FailIfExists ? O_EXCL : O_TRUNC), 0666);
  if (out < 0) {
    // Saved first, because close may overwrite errno.
    uint32_t e = LastError();
    ::close(in);
    return e;
  }
  char buffer[65536];
  uint32_t error = 0;
  for (;;) {
    size_t got = 0, put = 0;
    error = FileRead(in, buffer, sizeof buffer, got);
    if (error || got == 0) break;
    error = FileWrite(out, buffer, got, put);
    if (error) break;
  }
  // A copy keeps the source's last-write time.
  const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  // Set after the last write, which would move the time again. A failure here does not fail the
  // copy.
  if (!error) ::futimens(out, times);
  ::close(in);
  // close can still report a failed write; an earlier error takes precedence.
  if (::close(out) != 0 && !error) error = LastError();
  return error;
}

uint32_t FileMove(const std::string& Source, const std::string& Dest, bool Replace) {
  // rename replaces an existing file without asking, so the target is checked beforehand.
  if (!Replace && PathExists(Dest)) return 183;  // already exists
  return ::rename(Source.c_str(), Dest.c_str()) == 0 ? 0 : LastError();
}

uint32_t FileDelete(const std::string& Name) {
  if (DirExists(Name)) return 5;
  return ::unlink(Name.c_str()) == 0 ? 0 : LastError();
}

uint32_t FileSetArchiveOnly(const std::string& Name) {
  struct stat st {};
  if (::stat(Name.c_str(), &st) != 0) return LastError();
  // An already writable file needs no chmod, which could fail for a user who is not the owner.
  if (st.st_mode & S_IWUSR) return 0;
  return ::chmod(Name.c_str(), st.st_mode | S_IWUSR) == 0 ? 0 : LastError();
}

uint32_t DirCreate(const std::string& Name) { return ::mkdir(Name.c_str(), 0777) == 0 ? 0 : LastError(); }

uint32_t DirList(const std::string& Folder, std::vector<TDirEntry>& Entries) {
  DIR* dir = ::opendir(Folder.c_str());
  if (!dir) return LastError();
  std::string base = Folder;
  // Entry names are relative to Folder, so the folder test below needs the joined path.
  if (!base.empty() && base.back() != '/') base += '/';
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    TDirEntry entry;
    entry.Name = name;
    entry.IsDir = DirExists(base + name);
    // Entries are appended, in readdir's order, to whatever the caller's list already holds.
    Entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  return 0;
}

bool FindFileName(const std::string& Path, std::string& Name) {
  if (!PathExists(Path)) return false;
  // Trailing separators are dropped first, so "/tmp/x/" gives "x"; the root "/" gives an empty
  // name.
  std::string p = Path;
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  size_t slash = p.find_last_of("/\\");
  Name = slash == std::string::npos ? p : p.substr(slash + 1);
  return true;
}

TDateTimeParts FileTimeToLocal(TFileTime Time) {
  constexpr int64_t EpochDelta = 11644473600LL;
  int64_t ticks = static_cast<int64_t>(Time);
  // The reverse of ToFileTime, dropping the part below a second.
  time_t seconds = static_cast<time_t>(ticks / 10000000 - EpochDelta);
  tm local{};
  localtime_r(&seconds, &local);
  TDateTimeParts parts;
  parts.Year = local.tm_year + 1900;
  parts.Month = local.tm_mon + 1;
  parts.Day = local.tm_mday;
  parts.Hour = local.tm_hour;
  parts.Minute = local.tm_min;
  parts.Second = std::min(local.tm_sec, 59);
  // The rest of the second in ticks, 10000 to a millisecond: 1234567 gives 123.
  parts.Millisecond = static_cast<int>(ticks % 10000000 / 10000);
  return parts;
}

int CompareNames(const std::string& A, const std::string& B) { return std::strcoll(A.c_str(), B.c_str()); }
