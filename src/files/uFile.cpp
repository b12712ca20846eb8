#include "files/uFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "diag/uLogger.h"
#include "diag/uMsg.h"
#include "files/uFiles.h"
#include "platform/uCodePage.h"
#include "text/uCharset.h"
#include "text/uOutputFormat.h"
#include "text/uStrings.h"

std::atomic<uint32_t> ReadCount{0};
std::atomic<int64_t> ReadBytes{0};
std::atomic<uint32_t> WriteCount{0};
std::atomic<int64_t> WriteBytes{0};

namespace {

constexpr int64_t NoWindow = INT64_MAX;

constexpr std::array<std::string_view, FileCharsetCount> Marks = {
    std::string_view(),
    std::string_view("\xEF\xBB\xBF"),
    std::string_view("\xFE\xFF"),
    std::string_view("\xFF\xFE"),
    std::string_view("\x00\x00\xFE\xFF", 4),
    std::string_view("\xFF\xFE\x00\x00", 4),
    std::string_view("+/v8"),
    std::string_view("+/v9"),
    std::string_view("+/v+"),
    std::string_view("+/v/"),
    std::string_view("\xF7\x64\x4C"),
    std::string_view("\xDD\x73\x66\x73"),
    std::string_view("\x0E\xFE\xFF"),
    std::string_view("\xFB\xEE\x28"),
    std::string_view("\xFB\xEE\x28\xFF"),
    std::string_view("\x84\x31\x95\x33"),
};

bool IsAscii(std::string_view Text) {
  // Eight bytes at a time: most lines of most files are plain ASCII.
  const char* p = Text.data();
  size_t n = Text.size();
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    if (word & 0x8080808080808080ULL) return false;
  }
  for (; n > 0; ++p, --n)
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  return true;
}

std::u16string Utf16OfBytes(std::string_view Bytes, bool BigEndian) {
  std::u16string wide(Bytes.size() / 2, u'\0');
  for (size_t i = 0; i < wide.size(); ++i) {
    const auto first = static_cast<uint8_t>(Bytes[2 * i]), second = static_cast<uint8_t>(Bytes[2 * i + 1]);
    wide[i] = static_cast<char16_t>(BigEndian ? first << 8 | second : second << 8 | first);
  }
  return wide;
}

void AppendWithoutCR(std::string& Line, const uint8_t* From, size_t Count) {
  const auto* p = reinterpret_cast<const char*>(From);
  const char* end = p + Count;
  while (p < end) {
    const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
    Line.append(p, cr ? cr : end);
    if (!cr) break;
    p = cr + 1;
  }
}

// What ScanLine found: the bytes before the first LF (all of them when there
// is none), and whether they hold a CR or a byte outside ASCII.
struct TLineScan {
  size_t Length = 0;
  bool Ended = false;  // an LF follows
  bool HasCR = false;
  bool OnlyFinalCR = false;  // the one CR is the last byte (a CR LF line end)
  bool NonAscii = false;
};

// Finds the line end and tells what the line needs, in one pass where the
// processor has SSE2: most lines of most files are ASCII with at most a CR
// before the LF.
TLineScan ScanLine(const uint8_t* Bytes, size_t Count) {
  TLineScan scan;
#if defined(__SSE2__)
  size_t i = 0;
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  __m128i crs = _mm_setzero_si128(), high = _mm_setzero_si128();  // over the blocks passed
  for (; i + 16 <= Count; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + i));
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    if (ends) {
      const int at = __builtin_ctz(ends);
      const unsigned before = (1u << at) - 1;  // the bytes of the block before the LF
      scan.Length = i + static_cast<size_t>(at);
      scan.Ended = true;
      const bool crsBefore = _mm_movemask_epi8(crs) != 0;
      const unsigned crsHere = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr))) & before;
      scan.HasCR = crsBefore || crsHere != 0;
      scan.OnlyFinalCR = !crsBefore && at > 0 && crsHere == 1u << (at - 1);
      scan.NonAscii = _mm_movemask_epi8(high) != 0 || (_mm_movemask_epi8(v) & before) != 0;
      return scan;
    }
    crs = _mm_or_si128(crs, _mm_cmpeq_epi8(v, cr));
    high = _mm_or_si128(high, v);
  }
  scan.HasCR = _mm_movemask_epi8(crs) != 0;
  scan.NonAscii = _mm_movemask_epi8(high) != 0;
  for (; i < Count && Bytes[i] != '\n'; ++i) {
    scan.HasCR |= Bytes[i] == '\r';
    scan.NonAscii |= Bytes[i] >= 0x80;
  }
  scan.Length = i;
  scan.Ended = i < Count;
#else
  const auto* end = static_cast<const uint8_t*>(std::memchr(Bytes, '\n', Count));
  scan.Length = end ? static_cast<size_t>(end - Bytes) : Count;
  scan.Ended = end != nullptr;
  scan.HasCR = std::memchr(Bytes, '\r', scan.Length) != nullptr;
  scan.NonAscii = !IsAscii(std::string_view(reinterpret_cast<const char*>(Bytes), scan.Length));
#endif
  return scan;
}

// Copies a line into place. Most lines are short, and a call of the
// runtime's memcpy per line costs more than the copy under some runtimes;
// constant sizes are copied inline.
void CopyLine(char* To, const uint8_t* From, size_t Count) {
  if (Count >= 16) {
    for (size_t i = 0; i + 16 <= Count; i += 16) std::memcpy(To + i, From + i, 16);
    std::memcpy(To + Count - 16, From + Count - 16, 16);  // the rest, overlapping
  } else if (Count >= 8) {
    std::memcpy(To, From, 8);
    std::memcpy(To + Count - 8, From + Count - 8, 8);
  } else if (Count >= 4) {
    std::memcpy(To, From, 4);
    std::memcpy(To + Count - 4, From + Count - 4, 4);
  } else {
    if (Count > 0) To[0] = static_cast<char>(From[0]);
    if (Count > 1) To[1] = static_cast<char>(From[1]);
    if (Count > 2) To[2] = static_cast<char>(From[2]);
  }
}

}  // namespace

// Repeats a failing system call for as long as the user answers Retry.
template <class TCall>
bool TFile::Retried(TCall Call) {
  for (;;) {
    uint32_t error = Call();
    if (!error) return true;
    if (!IOErrorRetry(FOpenedName, error)) return false;
  }
}

const std::string& FileModeName(TFileMode Mode) {
  static const std::vector<std::string> names = [] {
    static constexpr const char* values[] = {"fmReadOnly", "fmRewrite", "fmAppend", "fmReadAndWrite"};
    std::vector<std::string> n;
    EnumNames(std::span<const char* const>(values), n, true);
    return n;
  }();
  return names[static_cast<size_t>(Mode)];
}

std::string_view ByteOrderMark(TFileCharset Charset) { return Charset < FileCharsetCount ? Marks[Charset] : ""; }

bool ReadableCharset(TFileCharset Charset) {
  return Charset == fcAnsi || Charset == fcUtf8 || Charset == fcUtf16BE || Charset == fcUtf16LE;
}

std::string FileBytesToText(std::string_view Bytes, TFileCharset Charset) {
  switch (Charset) {
    case fcUtf8: return IsAscii(Bytes) ? std::string(Bytes) : Utf8ToText(Bytes);
    case fcUtf16BE:
    case fcUtf16LE: return WideToText(Utf16OfBytes(Bytes, Charset == fcUtf16BE));
    default: return AnsiToText(Bytes);
  }
}

std::u16string FileTextToWide(std::string_view Bytes, TFileCharset Charset) {
  switch (Charset) {
    case fcUtf8: return Utf8ToWide(Bytes);
    case fcUtf16BE:
    case fcUtf16LE: return Utf16OfBytes(Bytes, Charset == fcUtf16BE);
    default: return AnsiToWide(Bytes);
  }
}

TFile::TFile() = default;

TFile::~TFile() {
  if (Opened()) {
    Warning("Forcing close of file %1.", {FOpenedName});
    Close(true, true);
  }
}

void TFile::ResetWindow() {
  BufferStart = NoWindow;
  BufferEnd = 0;
  ValidEnd = -1;
  Dirty = false;
}

bool TFile::Open(const std::string& FileName, TFileMode Mode, uint32_t Flags) {
  if (Opened()) {
    Warning("Forcing close file %1.", {FileName});
    Close(true, false);
  }
  FFileName = FileName;
  FFilePos = 0;
  OSPos = 0;
  FMode = Mode;
  Buffer.clear();
  ResetWindow();
  FHeaderSize = 0;
  FFileSize = 0;
  CharsetWarned = false;
  WriteFailed = false;
  Charset.FPending = false;

  TargetName = FullPathName(FileName);
  bool writing = Mode == fmRewrite || Mode == fmReadAndWrite;
  if (SafeWrite && writing) {
    // The new content is written beside the target and renamed over it at
    // Close, so the target is replaced in one step or not at all.
    FOpenedName = ExtractFilePath(TargetName) + "~" + ExtractFileName(TargetName);
    if (PathExists(FOpenedName)) DeleteFileLogged(FOpenedName);
    // Without a whole copy of the target there is nothing sound to edit.
    if (Mode == fmReadAndWrite && FileExists(TargetName) && !CopyFileRetry(TargetName, FOpenedName, false)) {
      if (PathExists(FOpenedName)) DeleteFileLogged(FOpenedName);
      return false;
    }
  } else {
    FOpenedName = TargetName;
  }

  if (LogLevelEnabled(mlDebug)) MainLogAdd("Opening for " + FileModeName(Mode) + " " + FOpenedName, mlDebug);

  TFileAccess access = Mode == fmReadOnly       ? TFileAccess::Read
                       : Mode == fmReadAndWrite ? TFileAccess::ReadWrite
                                                : TFileAccess::Write;
  TFileShare share = Mode == fmReadOnly ? TFileShare::ReadWrite : TFileShare::Read;
  uint32_t osFlags = (Flags & ~FileFlagOverlapped) | FileAttributeNormal;
  bool opened = Retried([&] {
    bool createNew = !(Mode == fmReadOnly || PathExists(FOpenedName));
    return FileOpen(FOpenedName, access, share, createNew, osFlags, Handle);
  });
  if (!opened) {
    Handle = InvalidFileHandle;
    return false;
  }

  FFileSize = std::max<int64_t>(GetFileSizeRetry(Handle), 0);
  bool noMark = (Flags & NoByteOrderMark) != 0;
  switch (Mode) {
    case fmReadOnly:
    case fmReadAndWrite:
      if (!noMark && !(Flags & FileFlagNoBuffering)) DetectByteOrderMark();
      break;
    case fmRewrite:
      Seek(0);
      Truncate();
      if (!noMark) WriteMark();
      break;
    case fmAppend:
      if (FFileSize > 0)
        SeekEnd();
      else if (!noMark)
        WriteMark();
      break;
  }
  return true;
}

void TFile::DetectByteOrderMark() {
  char area[4] = {' ', ' ', ' ', ' '};
  ReadBlock(area, std::min<int64_t>(4, FFileSize));
  Charset = DefaultCharset;
  for (TFileCharset code = 1; code < FileCharsetCount; ++code) {
    std::string_view mark = Marks[code];
    if (std::string_view(area, mark.size()) == mark) {
      Charset = code;
      FHeaderSize = static_cast<int64_t>(mark.size());
      FFileSize -= FHeaderSize;
      break;
    }
  }
  if (Charset == fcAnsi && FHeaderSize == 0 && FFileSize > 0) {
    // Only reading may put it off (TFileCharsetField): writes would change what is checked.
    if (FMode == fmReadOnly)
      Charset.FPending = true;
    else if (UnmarkedUtf8())
      Charset = fcUtf8;
  }
  Seek(0);
}

TFileCharsetField::operator TFileCharset() const {
  if (FPending) FOwner.DecideCharset();
  return FValue;
}

void TFile::DecideCharset() {
  if (!Charset.FPending) return;
  Charset.FPending = false;
  const int64_t pos = FFilePos;
  if (UnmarkedUtf8()) Charset.FValue = fcUtf8;
  // The check moved the window and the position.
  ResetWindow();
  Seek(pos);
}

// Editors save UTF-8 without a mark: a file whose bytes are all well-formed
// UTF-8, some of them not ASCII, is read as such.
bool TFile::UnmarkedUtf8() {
  if (FFileSize <= 0 || !Seek(0) || !FillWindow()) return false;
  TUtf8Check check;
  check.Add(std::string_view(reinterpret_cast<const char*>(Buffer.data()), static_cast<size_t>(BufferEnd + 1)));
  std::string block;
  for (int64_t at = BufferEnd + 1; at < FFileSize && check.Possible(); at += FileBufferSize) {
    block.resize(static_cast<size_t>(std::min(FileBufferSize, FFileSize - at)));
    FFilePos = at;
    if (!ReadBlock(block.data(), static_cast<int64_t>(block.size()))) return false;
    check.Add(block);
  }
  return check.IsUtf8();
}

bool TFile::WriteMark() {
  std::string_view mark = ByteOrderMark(Charset);
  return mark.empty() || WriteBlock(mark.data(), static_cast<int64_t>(mark.size()));
}

bool TFile::Seek(int64_t Position) {
  if (!Retried([&] { return FileSeek(Handle, Position + FHeaderSize); })) return false;
  FFilePos = Position;
  OSPos = Position;
  return true;
}

bool TFile::ReadBlock(void* Destination, int64_t Count) { return Transfer(Destination, Count, false); }

bool TFile::WriteBlock(const void* Source, int64_t Count) {
  if (Transfer(const_cast<void*>(Source), Count, true)) return true;
  WriteFailed = true;
  return false;
}

bool TFile::Transfer(void* Buffer, int64_t Count, bool Write) {
  if (OSPos != FFilePos && !Seek(FFilePos)) return false;
  size_t done = 0;
  for (;;) {
    uint32_t error = Write ? FileWrite(Handle, Buffer, static_cast<size_t>(Count), done)
                           : FileRead(Handle, Buffer, static_cast<size_t>(Count), done);
    if (!error) break;
    bool retry = IOErrorRetry(FOpenedName, error);
    // Ignore leaves the position after the bytes that did move.
    if (!retry) FFilePos += static_cast<int64_t>(done);
    if (Write) FFileSize = std::max(FFileSize, FFilePos);
    Seek(FFilePos);
    if (!retry) return false;
  }
  (Write ? WriteCount : ReadCount) += 1;
  (Write ? ::WriteBytes : ReadBytes) += static_cast<int64_t>(done);
  FFilePos += static_cast<int64_t>(done);
  OSPos = FFilePos;
  if (Write) FFileSize = std::max(FFileSize, FFilePos);
  const char* verb = Write ? "Writing " : "Reading ";
  const char* direction = Write ? " to " : " from ";
  if (static_cast<int64_t>(done) == Count) {
    if (LogLevelEnabled(mlDebug)) MainLogAdd(verb + ByteSizeText(0, Count) + direction + FOpenedName, mlDebug);
    return true;
  }
  Warning(std::string(verb) + "only " + std::to_string(done) + "/" + std::to_string(Count) + direction + FOpenedName);
  return false;
}

bool TFile::FlushWindow() {
  if (!Dirty) return true;
  int64_t pos = FFilePos;
  bool ok = Seek(BufferStart);
  // Only bytes that were loaded or written go back: the window is never
  // pre-read for writing.
  int64_t last = std::min(ValidEnd, FFileSize - 1);
  if (ok && last >= BufferStart) ok = WriteBlock(Buffer.data(), last - BufferStart + 1);
  if (ok)
    Dirty = false;
  else
    WriteFailed = true;
  FFilePos = pos;
  return ok;
}

bool TFile::FillWindow() {
  if (!FlushWindow()) return false;
  if (Buffer.empty()) Buffer.resize(static_cast<size_t>(FileBufferSize));
  int64_t pos = FFilePos;
  int64_t start = (pos / FileBufferSize) * FileBufferSize;
  int64_t end = std::min(start + FileBufferSize - 1, FFileSize - 1);
  ResetWindow();
  // Transfer seeks only when the system's position is elsewhere: reading
  // on from the last window needs no call for it.
  FFilePos = start;
  bool ok = ReadBlock(Buffer.data(), end - start + 1);
  if (ok) {
    BufferStart = start;
    BufferEnd = end;
    ValidEnd = end;
  }
  FFilePos = pos;
  return ok;
}

bool TFile::ReadRawLine(std::string& Line) {
  if (Eof()) {
    Line.clear();
    return false;
  }
  const int64_t lineStart = FFilePos;
  const bool wide = Charset.FValue == fcUtf16LE || Charset.FValue == fcUtf16BE;
  const bool bigEndian = Charset.FValue == fcUtf16BE;
  // Until the first piece is taken, Line still holds the last line: resizing
  // it in place fills only what it grows by.
  bool previous = !wide;
  if (wide) Line.clear();
  while (!Eof()) {
    if (FFilePos < BufferStart || FFilePos > ValidEnd) {
      if (!FillWindow()) {
        // An unreadable file ends here, so that reading loops stop.
        FFilePos = FFileSize;
        break;
      }
    }
    const uint8_t* window = Buffer.data() + (FFilePos - BufferStart);
    size_t avail = static_cast<size_t>(std::min(ValidEnd, FFileSize - 1) - FFilePos + 1);
    if (!wide) {
      const TLineScan scan = ScanLine(window, avail);
      if (Charset.FPending && scan.NonAscii) {
        // The first byte outside ASCII: the charset is settled, and the line read again.
        FFilePos = lineStart;
        DecideCharset();
        Line.clear();
        previous = false;
        continue;
      }
      const bool noInnerCR = !scan.HasCR || scan.OnlyFinalCR;
      if (previous && scan.Ended && noInnerCR) {
        // The usual case: the whole line in the window, no CR but the last byte.
        const size_t length = scan.Length - scan.OnlyFinalCR;
        Line.resize(length);
        CopyLine(Line.data(), window, length);
        FFilePos += static_cast<int64_t>(scan.Length) + 1;
        return true;
      }
      if (previous) Line.clear();
      previous = false;
      if (noInnerCR)
        Line.append(reinterpret_cast<const char*>(window), scan.Length - scan.OnlyFinalCR);
      else
        AppendWithoutCR(Line, window, scan.Length);
      FFilePos += static_cast<int64_t>(scan.Length);
      if (scan.Ended) {
        ++FFilePos;
        break;
      }
      continue;
    }
    // UTF-16: LF and CR count only as whole code units.
    uint8_t b = window[0];
    bool even = (FFilePos & 1) == 0;
    uint8_t next = 0xFF;
    bool mayBreak = bigEndian ? b == 0 : b == 0x0A || b == 0x0D;  // first byte of LF or CR
    if (even && mayBreak && FFilePos + 1 < FFileSize) {
      if (avail > 1) {
        next = window[1];
      } else {
        ++FFilePos;
        if (FillWindow()) next = Buffer[static_cast<size_t>(FFilePos - BufferStart)];
        --FFilePos;
      }
    }
    const unsigned unit = bigEndian ? b << 8 | next : next << 8 | b;
    if (even && unit == 0x0A) {
      FFilePos += 2;
      break;
    }
    if (even && unit == 0x0D) {
      FFilePos += 2;
      continue;
    }
    Line += static_cast<char>(b);
    ++FFilePos;
  }
  return true;
}

bool TFile::ReadLine(std::string& Line) {
  bool result = ReadRawLine(Line);
  // Still put off: the line is ASCII, the same in either charset.
  if (Charset.FPending || Charset.FValue == fcAnsi) return result;
  if (ReadableCharset(Charset)) {
    Line = FileBytesToText(Line, Charset);
    return result;
  }
  Line.clear();
  // Once per opening: every line of such a file is unreadable alike.
  if (!CharsetWarned) Warning("Unsupported charset in file %1", {FFileName});
  CharsetWarned = true;
  return result;
}

bool TFile::WriteBytes(const void* Source, int64_t Count) {
  const auto* from = static_cast<const uint8_t*>(Source);
  while (Count > 0) {
    bool inWindow = FFilePos >= BufferStart && FFilePos <= std::min(BufferEnd, ValidEnd + 1);
    if (!inWindow) {
      if (!FlushWindow()) return false;
      if (Buffer.empty()) Buffer.resize(static_cast<size_t>(FileBufferSize));
      BufferStart = FFilePos;
      BufferEnd = FFilePos + FileBufferSize - 1;
      ValidEnd = FFilePos - 1;
    }
    int64_t n = std::min(Count, BufferEnd - FFilePos + 1);
    std::memcpy(Buffer.data() + (FFilePos - BufferStart), from, static_cast<size_t>(n));
    Dirty = true;
    from += n;
    Count -= n;
    FFilePos += n;
    ValidEnd = std::max(ValidEnd, FFilePos - 1);
    FFileSize = std::max(FFileSize, FFilePos);
  }
  return true;
}

bool TFile::WriteRaw(std::string_view Text) { return WriteBytes(Text.data(), static_cast<int64_t>(Text.size())); }

bool TFile::WriteText(std::string_view Text) {
  if (Text.empty()) return true;
  switch (Charset) {
    case fcAnsi: return WriteRaw(Text);
    case fcUtf8: return IsAscii(Text) ? WriteRaw(Text) : WriteRaw(TextToUtf8(Text));
    case fcUtf16LE: {
      std::u16string wide = TextToWide(Text);
      std::string bytes;
      bytes.reserve(wide.size() * 2);
      for (char16_t c : wide) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
      }
      return WriteRaw(bytes);
    }
    default: Warning("Unsupported charset in file %1", {FFileName}); return false;
  }
}

bool TFile::Truncate() {
  if (OSPos != FFilePos && !Seek(FFilePos)) return false;
  if (!Retried([&] { return FileSetEnd(Handle); })) {
    WriteFailed = true;
    return false;
  }
  FFileSize = FFilePos;
  return true;
}

bool TFile::FlushToDisk() {
  if (!FlushWindow()) return false;
  if (Retried([&] { return FileSync(Handle); })) return true;
  WriteFailed = true;
  return false;
}

bool TFile::Close(bool SetModifiedTime, bool Discard) {
  if (!Opened()) {
    Warning("Cannot again close file %1.", {FOpenedName});
    return false;
  }
  bool closed = false;
  for (;;) {
    if (LogLevelEnabled(mlDebug)) MainLogAdd("Closing " + FOpenedName, mlDebug);
    // A window that cannot be written is lost: WriteFailed tells.
    FlushWindow();
    Buffer.clear();
    Buffer.shrink_to_fit();
    ResetWindow();
    if (SetModifiedTime && FMode != fmReadOnly) FileTouch(Handle);
    uint32_t error = FileClose(Handle);
    closed = !error;
    if (closed || !IOErrorRetry(FOpenedName, error)) break;
  }
  // The handle is gone either way.
  Handle = InvalidFileHandle;
  const bool complete = closed && !WriteFailed;
  const bool safeWritten = SafeWrite && (FMode == fmRewrite || FMode == fmReadAndWrite);
  if (!safeWritten) return complete;
  // A file that was not written whole never replaces the target.
  if (!complete) return AbandonSafeWrite("%1 was not saved: writing it failed.");
  if (Discard) {
    DeleteFileLogged(FOpenedName);
    return true;
  }
  return CommitSafeWrite();
}

bool TFile::AbandonSafeWrite(std::string_view Reason) {
  if (PathExists(FOpenedName)) DeleteFileLogged(FOpenedName);
  ErrorMsg(Reason, {FFileName});
  return false;
}

bool TFile::CommitSafeWrite() {
  if (!DirExists(ExtractFilePath(TargetName))) {
    IOError(FFileName, ErrorPathNotFound);
    if (PathExists(FOpenedName)) DeleteFileLogged(FOpenedName);
    return false;
  }
  // Read-only is the owner's word that the file must not change.
  if (FileReadOnly(TargetName)) return AbandonSafeWrite("%1 is read-only: it was not replaced.");
  if (RenameFileRetry(FOpenedName, TargetName)) return true;
  DeleteFileLogged(FOpenedName);
  return false;
}
