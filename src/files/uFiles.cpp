/*
 * Handles paths as plain text and carries out file operations that tell the user when the system
 * refuses. Failures take one of two routes: RetriedWith repeats the call while the user agrees,
 * and Reported shows the error once; both end in a plain true or false. Whole-file reads share
 * ReadWhole, while the writers open a TFile themselves and pass a failed write on to Close as a
 * discard. Folder creation builds on PathRootLength and DirsToCreate, and listings on the
 * recursive ListFolder. No state is kept between calls.
 */
#include "files/uFiles.h"

#include <algorithm>
#include <functional>

#include "diag/uLogger.h"
#include "diag/uMsg.h"
#include "files/uFile.h"
#include "files/uProjectInfo.h"
#include "platform/uCodePage.h"
#include "platform/uEnvironment.h"
#include "platform/uSysError.h"
#include "text/uCharset.h"
#include "text/uStrings.h"

bool IsDelim(char C) { return C == '\\' || C == '/'; }

std::string WithDelim(std::string Path) {
  if (!Path.empty() && !IsDelim(Path.back())) Path += PathDelim;
  return Path;
}

namespace {

size_t LastDelim(std::string_view Name) { return Name.find_last_of("\\/"); }

// True without an error; otherwise the file error is shown once.
bool Reported(const std::string& Name, uint32_t Error) {
  if (Error) IOError(Name, Error);
  return !Error;
}

// Repeats a failing call for as long as the user answers the question with Retry.
template <class TCall>
bool RetriedWith(TCall Call, const std::function<std::string(uint32_t)>& Question) {
  for (;;) {
    // Zero means success. The question is built only after a failure, so that its text can name
    // the error.
    uint32_t error = Call();
    if (!error) return true;
    if (!ErrorRetry(Question(error))) return false;
  }
}

}  // namespace

// Compares characters, not path components: "C:\Data" is also a prefix of "C:\Database". End
// Prefix with a separator to test for a folder.
bool PathStartsWith(std::string_view Prefix, std::string_view Path) {
  return Prefix.size() <= Path.size() && SameTextAscii(Prefix, Path.substr(0, Prefix.size()));
}

// A reference whose variable has no value stays in the text as it is. With A unset and B=x,
// "%A%B%" becomes "%Ax", because the second "%" is tried again as an opening one.
std::string ExpandEnvVars(std::string_view Text) {
  std::string s(Text);
  size_t from = 0;
  for (;;) {
    size_t open = s.find('%', from);
    if (open == std::string::npos) break;
    size_t close = s.find('%', open + 1);
    if (close == std::string::npos) break;
    std::string value = GetEnvVar(s.substr(open + 1, close - open - 1));
    if (value.empty()) {
      // The closing "%" may open the next reference.
      from = close;
      continue;
    }
    s.replace(open, close - open + 1, value);
    // Continues after the inserted value, so a "%" inside a value is not expanded again and the
    // loop must end.
    from = open + value.size();
  }
  return s;
}

// Rebuilds the path from its last component backwards, taking each name from FindFileName, until
// only the part before the first separator is left, which is upper-cased: "c:\" gives "C:\". A
// path that does not exist, starts with a backslash or is shorter than two characters comes back
// unchanged.
std::string ExactCaseName(std::string_view Name) {
  std::string path(Name);
  if (path.size() < 2 || path[0] == '\\' || !PathExists(path)) return path;
  std::string tail;
  if (IsDelim(path.back())) {
    // The closing separator is set aside, since otherwise the first lookup would be for an empty
    // last component.
    tail = path.back();
    path.pop_back();
  }
  std::string out;
  for (size_t delim; (delim = LastDelim(path)) != std::string::npos; path.resize(delim)) {
    std::string found;
    if (!FindFileName(path, found)) found.clear();
    out = path[delim] + found + out;
  }
  return UpperCaseText(path) + out + tail;
}

// Names that do not exist are compared as spelled, so for them a difference in case counts as a
// different file.
bool SameFileNames(std::string_view A, std::string_view B) { return ExactCaseName(A) == ExactCaseName(B); }

// "C:\Data\Logs\" becomes "C:\Data\", then "C:\", and then the result is false with Path
// unchanged. The size check also keeps the unsigned index from wrapping below zero.
bool ParentDir(std::string& Path) {
  if (Path.size() < 4) return false;
  // The last separator before the final character, at position 3 or later.
  for (size_t i = Path.size() - 2; i >= 2; --i) {
    if (IsDelim(Path[i])) {
      Path.resize(i + 1);
      return true;
    }
  }
  return false;
}

// When no parent exists either, the result is the shortest path ParentDir could reach, which may
// itself be missing, such as the root of an absent drive. Callers can't take its existence for
// granted.
std::string NearestExistingDir(std::string_view Name) {
  std::string dir = ExactCaseName(Name);
  while (!DirExists(dir) && ParentDir(dir)) {
  }
  return dir;
}

std::string ExtractFileName(std::string_view Name) {
  // The colon counts as a separator, so "C:a.txt" gives "a.txt".
  size_t delim = Name.find_last_of("\\/:");
  return std::string(delim == std::string_view::npos ? Name : Name.substr(delim + 1));
}

std::string ExtractFilePath(std::string_view Name) {
  size_t delim = Name.find_last_of("\\/:");
  return std::string(delim == std::string_view::npos ? std::string_view() : Name.substr(0, delim + 1));
}

// Separators are searched along with the dot, so a dot in a folder name is not mistaken for an
// extension: "C:\v1.2\readme" gives "". A name such as ".cfg" is all extension.
std::string ExtractFileExt(std::string_view Name) {
  size_t dot = Name.find_last_of(".\\/:");
  return dot != std::string_view::npos && Name[dot] == '.' ? std::string(Name.substr(dot)) : std::string();
}

std::string RemoveExt(std::string_view Name) {
  return std::string(Name.substr(0, Name.size() - ExtractFileExt(Name).size()));
}

// The text "C:\My App\x.exe" -a b, quoted as shown, with Count 2 gives C:\My App\x.exe and -a. An
// empty pair of quotes yields an empty token, and a quote inside an unquoted token is an ordinary
// character.
std::vector<std::string> SplitCommandLine(std::string_view Text, int Count) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (static_cast<int>(tokens.size()) < Count) {
    while (i < Text.size() && Text[i] == ' ') ++i;
    if (i >= Text.size()) break;
    size_t end;
    if (Text[i] == '"') {
      end = Text.find('"', i + 1);
      // An unclosed quote runs to the end of the text. The position may then pass the end by one,
      // which the check at the top of the loop catches.
      if (end == std::string_view::npos) end = Text.size();
      tokens.emplace_back(Text.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      end = Text.find(' ', i);
      if (end == std::string_view::npos) end = Text.size();
      tokens.emplace_back(Text.substr(i, end - i));
      i = end;
    }
  }
  return tokens;
}

bool CopyFileRetry(const std::string& Source, const std::string& Dest, bool FailIfExists) {
  MainLogAdd("Copy file " + QuoteText(Source) + " to " + QuoteText(Dest), mlDebug);
  if (PathExists(Dest)) FileSetArchiveOnly(Dest);
  return RetriedWith(
      [&] { return FileCopy(Source, Dest, FailIfExists); },
      [&](uint32_t Error) { return ErrorCodeToStr(Error) + "\nDuring copying file \n" + Source + "\nto\n" + Dest; });
}

bool RenameFileRetry(const std::string& Source, const std::string& Dest) {
  if (PathExists(Dest)) FileSetArchiveOnly(Dest);
  return RetriedWith([&] { return FileMove(Source, Dest, true); },
                     [&](uint32_t Error) { return ErrorCodeToStr(Error) + "\n" + Source + "\n" + Dest; });
}

// Tried once, without a Retry question; a failure is shown and returned as false.
bool DeleteFileLogged(const std::string& Name) {
  MainLogAdd("Delete file " + QuoteText(Name), mlDebug);
  FileSetArchiveOnly(Name);
  return Reported(Name, FileDelete(Name));
}

// Makes one level only, so the parent must exist. A folder already there counts as success, which
// lets CreateDirAll walk over the existing part of a path.
bool CreateDirChecked(const std::string& Name) {
  if (Name.empty()) return false;
  if (DirExists(Name)) return true;
  return Reported(Name, DirCreate(Name));
}

// "C:\Data" gives 3, "C:Data" 2, "\Data" 1 and a relative name 0. For "\\server\share\dir" the two
// nested steps pass the separators at index 8 and 14, giving 15.
size_t PathRootLength(std::string_view Name) {
  // Past the next separator at or after From (the end when there is none).
  auto pastDelim = [&](size_t From) {
    size_t at = From < Name.size() ? Name.find_first_of("\\/", From) : std::string_view::npos;
    return at == std::string_view::npos ? Name.size() : at + 1;
  };
  // Past "C:" or "C:\" at From; From itself when no drive stands there.
  auto pastDrive = [&](size_t From) {
    if (Name.size() < From + 2 || Name[From + 1] != ':') return From;
    return Name.size() > From + 2 && IsDelim(Name[From + 2]) ? From + 3 : From + 2;
  };
  bool twoDelims = Name.size() >= 2 && IsDelim(Name[0]) && IsDelim(Name[1]);
  if (!twoDelims) return !Name.empty() && IsDelim(Name[0]) ? 1 : pastDrive(0);
  // "\\?\" and "\\.\" start a device path: a drive or "UNC\server\share\" follows.
  if (Name.size() >= 4 && (Name[2] == '?' || Name[2] == '.') && IsDelim(Name[3])) {
    bool unc = Name.size() >= 8 && SameTextAscii(Name.substr(4, 3), "unc") && IsDelim(Name[7]);
    return unc ? pastDelim(pastDelim(8)) : pastDrive(4);
  }
  // "\\server\share\": neither part is a folder that can be created.
  return pastDelim(pastDelim(2));
}

// "C:\a\b" gives "C:\a\" and "C:\a\b". Parents come before children, as creation needs.
std::vector<std::string> DirsToCreate(std::string_view Name) {
  std::vector<std::string> dirs;
  if (Name.empty()) return dirs;
  for (size_t i = PathRootLength(Name); i < Name.size(); ++i)
    if (IsDelim(Name[i])) dirs.emplace_back(Name.substr(0, i + 1));
  // Name is added unless the loop already did so because it ends in a separator. A bare root such
  // as "C:\" is also returned, as the only entry.
  if (dirs.empty() || dirs.back().size() != Name.size()) dirs.emplace_back(Name);
  return dirs;
}

// Stops at the first folder that can't be made; those made before it stay.
bool CreateDirAll(const std::string& Name) {
  if (Name.empty()) return false;
  for (const std::string& dir : DirsToCreate(Name))
    if (!CreateDirChecked(dir)) return false;
  return true;
}

int64_t GetFileSizeRetry(TFileHandle Handle) {
  int64_t size = 0;
  return RetriedWith([&] { return FileGetSize(Handle, size); }, ErrorCodeToStr) ? size : -1;
}

bool GetFileTimes(const std::string& Name, TFileTime& Creation, TFileTime& LastAccess, TFileTime& LastWrite) {
  // Cleared first, so that a caller who ignores a false result reads zeros and not leftover
  // values.
  Creation = LastAccess = LastWrite = 0;
  TFileTimes times;
  if (!Reported(Name, PathGetTimes(Name, times))) return false;
  Creation = times.Creation;
  LastAccess = times.LastAccess;
  LastWrite = times.LastWrite;
  return true;
}

bool GetLastWriteTime(const std::string& Name, TFileTime& Time) {
  TFileTime creation, access;
  return GetFileTimes(Name, creation, access, Time);
}

// A failure is still shown to the user by GetFileTimes; the zero only tells the caller.
TFileTime LastWriteTimeOrZero(const std::string& Name) {
  TFileTime time = 0;
  return GetLastWriteTime(Name, time) ? time : 0;
}

TDateTime FileTimeToDateTime(TFileTime Time) { return EncodeDateTime(FileTimeToLocal(Time)); }

namespace {

// The bytes after the byte-order mark, and the file's charset.
bool ReadWhole(const std::string& Name, std::string& Bytes, TFileCharset& Charset, uint32_t Flags) {
  Bytes.clear();
  TFile file;
  if (!file.Open(Name, fmReadOnly, Flags)) return false;
  Bytes.resize(static_cast<size_t>(file.FileSize()));
  bool ok = file.ReadBlock(Bytes.data(), file.FileSize());
  // Must come before Close: taking the charset may make TFile read through the file to decide
  // between ANSI and UTF-8.
  Charset = file.Charset;
  file.Close();
  return ok;
}

}  // namespace

bool ReadFileToString(const std::string& Name, std::string& Text) {
  TFileCharset charset = fcAnsi;
  if (!ReadWhole(Name, Text, charset, SequentialScan)) return false;
  if (charset != fcAnsi) Text = FileBytesToText(Text, charset);
  return true;
}

bool ReadFileToWide(const std::string& Name, std::u16string& Text) {
  std::string bytes;
  TFileCharset charset = fcAnsi;
  // Text stays empty on failure, because the bytes are read into a separate string first.
  Text.clear();
  if (!ReadWhole(Name, bytes, charset, SequentialScan)) return false;
  Text = FileTextToWide(bytes, charset);
  return true;
}

bool ReadFileToMemory(const std::string& Name, std::vector<uint8_t>& Buffer) {
  std::string bytes;
  TFileCharset charset = fcAnsi;
  // A picture or sound that happens to start like a byte-order mark keeps it.
  bool ok = ReadWhole(Name, bytes, charset, SequentialScan | NoByteOrderMark);
  Buffer.assign(bytes.begin(), bytes.end());
  return ok;
}

bool WriteMemoryToFile(const std::string& Name, const void* Buffer, size_t Size) {
  TFile file;
  // ANSI has no byte-order mark, so nothing is put before the bytes. It must be set before Open.
  file.Charset = fcAnsi;
  if (!file.Open(Name, fmRewrite, SequentialScan)) return false;
  bool ok = file.WriteBytes(Buffer, static_cast<int64_t>(Size));
  // Close stands first so that it runs after a failed write too; it is then told to discard the
  // result.
  return file.Close(true, !ok) && ok;
}

// Sizes are compared first, then blocks of 128 KiB, so a large file is never held whole in memory.
// 300000 bytes take blocks of 131072, 131072 and 37856, and the first difference ends the loop. A
// missing file is just different, without an error message.
bool SameFileContent(const std::string& Name, std::string_view Data) {
  if (!FileExists(Name)) return false;
  TFile file;
  if (!file.Open(Name, fmReadOnly, SequentialScan)) return false;
  bool same = file.FileSize() == static_cast<int64_t>(Data.size());
  std::string block;
  for (size_t at = 0; same && at < Data.size(); at += static_cast<size_t>(FileBufferSize)) {
    size_t n = std::min(Data.size() - at, static_cast<size_t>(FileBufferSize));
    block.resize(n);
    same = file.ReadBlock(block.data(), static_cast<int64_t>(n)) && Data.substr(at, n) == block;
  }
  file.Close();
  return same;
}

bool WriteStringToFile(const std::string& Name, std::string_view Text, bool Append, uint8_t Charset) {
  std::string bytes;
  if (Charset == fcAnsi)
    bytes = Text;
  else if (Charset == fcUtf8)
    bytes = TextToUtf8(Text);
  else
    Warning("Unsupported charset.");
  // A file that already matches is not opened for writing, so its modified time stays.
  if (!Append && SameFileContent(Name, bytes)) return true;
  TFile file;
  file.Charset = Charset;
  if (!file.Open(Name, Append ? fmAppend : fmRewrite, SequentialScan)) return false;
  bool ok = file.WriteRaw(bytes);
  return file.Close(true, !ok) && ok;
}

namespace {

// Extensions are listed without their dot, and an empty list accepts every name.
bool ExtensionListed(const std::string& Name, const std::vector<std::string>& Extensions) {
  if (Extensions.empty()) return true;
  const std::string ext = ExtractFileExt(Name);
  for (const auto& e : Extensions)
    if (SameTextAscii(ext, "." + e)) return true;
  return false;
}

// Folder is the path being read, while Prefix is the part below the starting folder that goes into
// the results, as in "Sub\a.txt". Only the starting folder is sorted; deeper ones keep the order
// DirList gave.
void ListFolder(std::vector<std::string>& Names, const std::string& Folder, const std::string& Prefix, bool Sorted,
                bool Recursive, bool WithFolders, bool WithFiles, const std::vector<std::string>& Extensions) {
  std::vector<TDirEntry> entries;
  uint32_t error = DirList(Folder, entries);
  // After an error, the entries already delivered are still listed.
  if (error && error != ErrorNoMoreFiles) IOError(Folder, error);
  if (Sorted)
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TDirEntry& A, const TDirEntry& B) { return CompareNames(A.Name, B.Name) < 0; });
  for (const auto& e : entries) {
    // Skipping a hidden folder leaves out everything below it as well.
    if (e.Hidden) continue;
    if (e.IsDir) {
      if (WithFolders) Names.push_back(Prefix + e.Name + PathDelim);
      if (Recursive)
        ListFolder(Names, Folder + e.Name + PathDelim, Prefix + e.Name + PathDelim, false, true, WithFolders, WithFiles,
                   Extensions);
    } else if (WithFiles && ExtensionListed(e.Name, Extensions)) {
      Names.push_back(Prefix + e.Name);
    }
  }
}

}  // namespace

void ListFiles(std::vector<std::string>& Names, const std::string& Folder, bool Sorted, bool Recursive,
               bool WithFolders, bool WithFiles, const std::vector<std::string>& Extensions) {
  // Names may already hold entries, so the log line counts the difference; with WithFolders this
  // includes folders.
  size_t before = Names.size();
  ListFolder(Names, WithDelim(Folder), "", Sorted, Recursive, WithFolders, WithFiles, Extensions);
  if (LogLevelEnabled(mlDebug))
    MainLogAdd(std::to_string(Names.size() - before) + " files found in folder " + Folder + ".", mlDebug);
}

std::string FileFilter(std::string_view Description, const std::vector<std::string>& Extensions) {
  std::string list;
  for (const auto& e : Extensions) {
    if (!list.empty()) list += ';';
    // An entry with a dot is taken as a finished pattern: "log" becomes "*.log", while "read.me"
    // stays. "*" therefore becomes "*.*".
    list += e.find('.') != std::string::npos ? e : "*." + e;
  }
  return std::string(Description) + " (" + list + ")|" + list;
}

std::string AllFilesFilter() { return FileFilter("All Files", {"*"}); }

std::string WaveFilesFilter() { return FileFilter("Sound Wave", {"wav"}); }

// {"bmp", "png"} starts with "Any (bmp, png)|*.bmp;*.png|", followed by one filter for each
// extension. Extensions must come without a dot, and a missing description is left empty. The
// closing "|" lets MultiFileFilterAll append another filter directly.
std::string MultiFileFilter(const std::vector<std::string>& Extensions, const std::vector<std::string>& Descriptions) {
  std::string filter;
  if (Extensions.size() >= 2) {
    std::string shown, patterns;
    for (const auto& e : Extensions) {
      shown += (shown.empty() ? "" : ", ") + e;
      patterns += (patterns.empty() ? "*." : ";*.") + e;
    }
    filter = "Any (" + shown + ")|" + patterns + "|";
  }
  for (size_t i = 0; i < Extensions.size(); ++i) {
    std::string description = i < Descriptions.size() ? Descriptions[i] : std::string();
    filter += description + " (*." + Extensions[i] + ")|*." + Extensions[i] + "|";
  }
  return filter;
}

std::string MultiFileFilterAll(const std::vector<std::string>& Extensions,
                               const std::vector<std::string>& Descriptions) {
  return MultiFileFilter(Extensions, Descriptions) + AllFilesFilter();
}
