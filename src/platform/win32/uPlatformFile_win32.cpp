/*
 * Carries out the portable file calls with the wide Win32 API, widening names on the way in and
 * narrowing those that come back. Failures are reported as the thread's last error. A handle from
 * FileOpen serves the read, write, seek and size calls, which share its one file position, until
 * FileClose; the other calls that take a path leave no handle open. The forced write error is the
 * only state kept here.
 */
#include "platform/uPlatformFile.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "platform/win32/uWideText_win32.h"

namespace {

// TFileHandle holds the bits of the HANDLE itself, so InvalidFileHandle (-1) is the same value as
// INVALID_HANDLE_VALUE.
HANDLE H(TFileHandle Handle) { return reinterpret_cast<HANDLE>(Handle); }

// The high half is widened before the shift, as a 32-bit value cannot be shifted by 32. High 1 and
// low 5 give 4294967301.
TFileTime ToFileTime(const FILETIME& T) { return (static_cast<TFileTime>(T.dwHighDateTime) << 32) | T.dwLowDateTime; }

// The system call is made as the argument, so its error is read right after it, before the
// temporary names are freed and another call can replace it.
uint32_t Result(BOOL Ok) { return Ok ? 0 : GetLastError(); }

DWORD Attributes(const std::string& Name) {
  // An empty name counts as missing without asking the system.
  return Name.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(Wide(Name).c_str());
}

// Set by tests only (SetFileWriteError).
std::atomic<uint32_t> WriteError{0};

}  // namespace

uint32_t FileOpen(const std::string& Name, TFileAccess Access, TFileShare Share, bool CreateNew, uint32_t Flags,
                  TFileHandle& Handle) {
  DWORD access = Access == TFileAccess::Read    ? GENERIC_READ
                 : Access == TFileAccess::Write ? GENERIC_WRITE
                                                : GENERIC_READ | GENERIC_WRITE;
  // Sharing for deletion is not granted in either mode, so others cannot delete or rename the file
  // while it is open.
  DWORD share = Share == TFileShare::ReadWrite ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
  // CREATE_NEW fails when the file exists and OPEN_EXISTING when it does not, so opening never
  // empties a file. Flags are passed on unchanged, so they must be Win32 values.
  HANDLE h =
      CreateFileW(Wide(Name).c_str(), access, share, nullptr, CreateNew ? CREATE_NEW : OPEN_EXISTING, Flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    Handle = InvalidFileHandle;
    return GetLastError();
  }
  Handle = reinterpret_cast<TFileHandle>(h);
  return 0;
}

uint32_t FileClose(TFileHandle Handle) { return Result(CloseHandle(H(Handle))); }

uint32_t FileRead(TFileHandle Handle, void* Buffer, size_t Count, size_t& Done) {
  Done = 0;
  auto* p = static_cast<char*>(Buffer);
  while (Done < Count) {
    // ReadFile takes a 32-bit count, so large requests go in pieces of at most 1 GiB: 0x60000000
    // bytes are read as 0x40000000 and then 0x20000000.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(Count - Done, 0x40000000));
    DWORD got = 0;
    if (!ReadFile(H(Handle), p + Done, chunk, &got, nullptr)) return GetLastError();
    Done += got;
    // A short read is the end of the data and still counts as success; callers have to compare
    // Done with Count. After an error Done keeps what earlier pieces delivered.
    if (got < chunk) break;
  }
  return 0;
}

uint32_t FileWrite(TFileHandle Handle, const void* Buffer, size_t Count, size_t& Done) {
  Done = 0;
  // Tested after Done is cleared, so a forced failure also reports that nothing was written.
  if (WriteError) return WriteError;
  auto* p = static_cast<const char*>(Buffer);
  while (Done < Count) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(Count - Done, 0x40000000));
    DWORD put = 0;
    if (!WriteFile(H(Handle), p + Done, chunk, &put, nullptr)) return GetLastError();
    Done += put;
    // A short write ends the loop with code 0, so here too Done tells whether everything was
    // written.
    if (put < chunk) break;
  }
  return 0;
}

void SetFileWriteError(uint32_t Error) { WriteError = Error; }

uint32_t FileSeek(TFileHandle Handle, int64_t Offset) {
  LARGE_INTEGER to;
  to.QuadPart = Offset;
  // The offset may lie beyond the end, which does not lengthen the file until something is written
  // or FileSetEnd is called; a negative one is an error.
  return Result(SetFilePointerEx(H(Handle), to, nullptr, FILE_BEGIN));
}

uint32_t FileGetSize(TFileHandle Handle, int64_t& Size) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(H(Handle), &size)) return GetLastError();
  Size = size.QuadPart;
  return 0;
}

// Cuts or extends the file at its current position, so FileSeek to the wanted size comes first.
uint32_t FileSetEnd(TFileHandle Handle) { return Result(SetEndOfFile(H(Handle))); }

uint32_t FileSync(TFileHandle Handle) { return Result(FlushFileBuffers(H(Handle))); }

// The handle needs both read and write access, since the times are read and then set. Creation and
// access times go back as they were read.
uint32_t FileTouch(TFileHandle Handle) {
  FILETIME creation, access, write;
  if (!GetFileTime(H(Handle), &creation, &access, &write)) return GetLastError();
  GetSystemTimeAsFileTime(&write);
  return Result(SetFileTime(H(Handle), &creation, &access, &write));
}

uint32_t PathGetTimes(const std::string& Name, TFileTimes& Times) {
  // Backup semantics let the same call read the times of a folder.
  HANDLE h = CreateFileW(Wide(Name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  FILETIME c, a, w;
  // The error is saved before CloseHandle can overwrite it. Times is changed only on success, and
  // a failed close is reported only if reading the times succeeded.
  uint32_t error = Result(GetFileTime(h, &c, &a, &w));
  if (!error) {
    Times.Creation = ToFileTime(c);
    Times.LastAccess = ToFileTime(a);
    Times.LastWrite = ToFileTime(w);
  }
  uint32_t closed = Result(CloseHandle(h));
  return error ? error : closed;
}

TFileTime SystemTimeNow() {
  FILETIME t;
  GetSystemTimeAsFileTime(&t);
  return ToFileTime(t);
}

bool PathExists(const std::string& Name) { return Attributes(Name) != INVALID_FILE_ATTRIBUTES; }

bool FileExists(const std::string& Name) {
  DWORD a = Attributes(Name);
  // INVALID_FILE_ATTRIBUTES has all bits set, so it must be ruled out before a bit is tested;
  // otherwise a missing name would pass as a folder, and as read-only in the checks below.
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirExists(const std::string& Name) {
  DWORD a = Attributes(Name);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileReadOnly(const std::string& Name) {
  DWORD a = Attributes(Name);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_READONLY);
}

std::string FullPathName(const std::string& Name) {
  if (Name.empty()) return Name;
  const std::wstring name = Wide(Name);
  std::wstring buffer;
  DWORD n = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  // When the buffer is too small the result counts the NUL, otherwise it does not; a fitting
  // result is therefore below the buffer size and ends the loop. The name need not exist.
  while (n > buffer.size()) {
    buffer.assign(n, L'\0');
    n = GetFullPathNameW(name.c_str(), n, buffer.data(), nullptr);
  }
  if (n == 0) return Name;
  buffer.resize(n);
  return Narrow(buffer);
}

std::string CurrentFolder() {
  // Asked for its size, the call counts the NUL; else it does not.
  std::wstring buffer;
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  while (n > buffer.size()) {
    buffer.assign(n, L'\0');
    n = GetCurrentDirectoryW(n, buffer.data());
  }
  buffer.resize(n);
  // "C:\" becomes "C:", while "C:\Data" stays as it is; a lone backslash is kept by the length
  // test.
  std::string dir = Narrow(buffer);
  // The root of a drive comes with its backslash.
  if (dir.size() > 1 && dir.back() == '\\') dir.pop_back();
  return dir;
}

uint32_t FileCopy(const std::string& Source, const std::string& Dest, bool FailIfExists) {
  return Result(CopyFileW(Wide(Source).c_str(), Wide(Dest).c_str(), FailIfExists));
}

uint32_t FileMove(const std::string& Source, const std::string& Dest, bool Replace) {
  // Copying is not allowed as a substitute, so moving a file to another volume fails.
  return Result(MoveFileExW(Wide(Source).c_str(), Wide(Dest).c_str(), Replace ? MOVEFILE_REPLACE_EXISTING : 0));
}

uint32_t FileDelete(const std::string& Name) { return Result(DeleteFileW(Wide(Name).c_str())); }

uint32_t FileSetArchiveOnly(const std::string& Name) {
  // The new attributes replace the whole set, which is what removes read-only, hidden and system.
  return Result(SetFileAttributesW(Wide(Name).c_str(), FILE_ATTRIBUTE_ARCHIVE));
}

uint32_t DirCreate(const std::string& Name) { return Result(CreateDirectoryW(Wide(Name).c_str(), nullptr)); }

uint32_t DirList(const std::string& Folder, std::vector<TDirEntry>& Entries) {
  std::string pattern = Folder;
  // "C:\Data" becomes "C:\Data\*.*". An empty folder name gets no separator and so lists the
  // current folder, not the root.
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
  pattern += "*.*";
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(Wide(pattern).c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    return e == ERROR_NO_MORE_FILES ? 0 : e;
  }
  uint32_t error = 0;
  do {
    std::string name = Narrow(data.cFileName);
    // In a do loop, continue goes to the condition, so the search still moves on to the next
    // entry.
    if (name == "." || name == "..") continue;
    TDirEntry entry;
    entry.Name = name;
    entry.IsDir = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.Hidden = (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
    Entries.push_back(std::move(entry));
  } while (FindNextFileW(h, &data));
  // Read before FindClose can change it. Running out of entries is the normal end and becomes 0;
  // with another error, Entries keeps what was found so far.
  error = GetLastError();
  FindClose(h);
  return error == ERROR_NO_MORE_FILES ? 0 : error;
}

// The search supplies the name as stored, so "readme.TXT" can come back as "ReadMe.txt". Wildcards
// in Path would give the first match.
bool FindFileName(const std::string& Path, std::string& Name) {
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(Wide(Path).c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return false;
  Name = Narrow(data.cFileName);
  FindClose(h);
  return true;
}

TDateTimeParts FileTimeToLocal(TFileTime Time) {
  FILETIME utc, local;
  utc.dwLowDateTime = static_cast<DWORD>(Time);
  utc.dwHighDateTime = static_cast<DWORD>(Time >> 32);
  SYSTEMTIME st{};
  TDateTimeParts parts;
  // The first conversion fills local for the second, so their order matters. If either fails, the
  // default parts are returned.
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return parts;
  parts.Year = st.wYear;
  parts.Month = st.wMonth;
  parts.Day = st.wDay;
  parts.Hour = st.wHour;
  parts.Minute = st.wMinute;
  parts.Second = st.wSecond;
  parts.Millisecond = st.wMilliseconds;
  return parts;
}

int CompareNames(const std::string& A, const std::string& B) {
  const std::wstring a = Wide(A), b = Wide(B);
  // The system answers 1, 2 or 3 for less, equal or greater; taking away CSTR_EQUAL (2) gives -1,
  // 0 or 1.
  return CompareStringW(LOCALE_USER_DEFAULT, SORT_STRINGSORT, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size())) -
         CSTR_EQUAL;
}
