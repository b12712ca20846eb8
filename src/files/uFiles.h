#pragma once
// File operations: path text, copying, moving and deleting with log lines and
// Retry/Ignore questions, whole-file reads and writes, file times, folder
// listings and file-dialog filters. Nothing here knows the program's folders.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/uClock.h"
#include "platform/uPlatformFile.h"

// A path separator: "\\" or "/".
bool IsDelim(char C);
// Path with a separator at its end, unless it is empty.
std::string WithDelim(std::string Path);
// True when Path starts with Prefix, ignoring the case of ASCII letters.
bool PathStartsWith(std::string_view Prefix, std::string_view Path);
std::string ExpandEnvVars(std::string_view Text);
std::string ExactCaseName(std::string_view Name);
bool SameFileNames(std::string_view A, std::string_view B);
// Removes the last component, keeping the separator before it.
bool ParentDir(std::string& Path);
std::string NearestExistingDir(std::string_view Name);
std::string RemoveExt(std::string_view Name);
// The name part after the last separator.
std::string ExtractFileName(std::string_view Name);
// The folder part up to and including the last separator.
std::string ExtractFilePath(std::string_view Name);
// The extension with its dot, "" when there is none.
std::string ExtractFileExt(std::string_view Name);
// The first Count tokens; a token starting with a double quote runs to the
// next one (quotes dropped), any other to the next blank.
std::vector<std::string> SplitCommandLine(std::string_view Text, int Count);

bool CopyFileRetry(const std::string& Source, const std::string& Dest, bool FailIfExists);
bool RenameFileRetry(const std::string& Source, const std::string& Dest);
bool DeleteFileLogged(const std::string& Name);
bool CreateDirChecked(const std::string& Name);
// The length of the part of a path that no folder creation can make: "C:\",
// "\\server\share\", "\\?\C:\", "\\?\UNC\server\share\" or a leading separator.
size_t PathRootLength(std::string_view Name);
// The folders CreateDirAll makes, from the first below the root down to Name.
std::vector<std::string> DirsToCreate(std::string_view Name);
bool CreateDirAll(const std::string& Name);
// The size of an open file; -1 when the user stops retrying.
int64_t GetFileSizeRetry(TFileHandle Handle);
bool GetFileTimes(const std::string& Name, TFileTime& Creation, TFileTime& LastAccess, TFileTime& LastWrite);
bool GetLastWriteTime(const std::string& Name, TFileTime& Time);
TFileTime LastWriteTimeOrZero(const std::string& Name);
// File time to local date-time.
TDateTime FileTimeToDateTime(TFileTime Time);

bool ReadFileToString(const std::string& Name, std::string& Text);
bool ReadFileToWide(const std::string& Name, std::u16string& Text);
bool ReadFileToMemory(const std::string& Name, std::vector<uint8_t>& Buffer);
bool WriteMemoryToFile(const std::string& Name, const void* Buffer, size_t Size);
bool SameFileContent(const std::string& Name, std::string_view Data);
// Charset 0 ANSI, 1 UTF-8.
bool WriteStringToFile(const std::string& Name, std::string_view Text, bool Append, uint8_t Charset);

// Appends the names found in the folder Folder (a full name) to Names.
void ListFiles(std::vector<std::string>& Names, const std::string& Folder, bool Sorted, bool Recursive,
               bool WithFolders, bool WithFiles, const std::vector<std::string>& Extensions);

// Filters for open and save dialogs: "Text (*.txt;*.log)|*.txt;*.log".
std::string FileFilter(std::string_view Description, const std::vector<std::string>& Extensions);
std::string AllFilesFilter();
std::string WaveFilesFilter();
std::string MultiFileFilter(const std::vector<std::string>& Extensions, const std::vector<std::string>& Descriptions);
std::string MultiFileFilterAll(const std::vector<std::string>& Extensions,
                               const std::vector<std::string>& Descriptions);
