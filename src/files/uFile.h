#pragma once
// The buffered file through which every file is read and written: four open
// modes, safe writes through a temporary file, byte-order marks, a 128 KiB
// window for lines and small writes, ANSI <-> UTF-8 conversion, and a
// Retry/Ignore question for every failed system call.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uPlatformFile.h"

enum TFileMode { fmReadOnly, fmRewrite, fmAppend, fmReadAndWrite };
constexpr int FileModeCount = fmReadAndWrite + 1;
// "Read Only", "Rewrite", "Append", "Read And Write".
const std::string& FileModeName(TFileMode Mode);

// Charset codes; each has a byte-order mark (ByteOrderMark).
using TFileCharset = uint8_t;
constexpr TFileCharset fcAnsi = 0;
constexpr TFileCharset fcUtf8 = 1;
constexpr TFileCharset fcUtf16BE = 2;
constexpr TFileCharset fcUtf16LE = 3;
constexpr TFileCharset fcUtf32BE = 4;
constexpr TFileCharset fcUtf32LE = 5;
constexpr int FileCharsetCount = 16;
// The mark of a charset code ("" for ANSI and unknown codes).
std::string_view ByteOrderMark(TFileCharset Charset);

// Codes whose text can be read: ANSI, UTF-8 and UTF-16 in both byte orders.
bool ReadableCharset(TFileCharset Charset);
// The bytes of a file in such a charset as the program's text, or as
// UTF-16; bytes of any other charset are taken as ANSI.
std::string FileBytesToText(std::string_view Bytes, TFileCharset Charset);
std::u16string FileTextToWide(std::string_view Bytes, TFileCharset Charset);

// The open flag every caller passes.
constexpr uint32_t SequentialScan = FileFlagSequentialScan;
// Open flag: neither detect nor write a byte-order mark.
constexpr uint32_t NoByteOrderMark = 0x00000008;

constexpr int64_t FileBufferSize = 0x20000;

// Program-wide counters of successful ReadBlock / WriteBlock calls.
extern std::atomic<uint32_t> ReadCount;
extern std::atomic<int64_t> ReadBytes;
extern std::atomic<uint32_t> WriteCount;
extern std::atomic<int64_t> WriteBytes;

class TFile;

// The charset of a file (TFile::Charset). An unmarked file whose default is
// ANSI may be UTF-8, which takes reading it through to tell; that is put off
// until the charset is asked for, or until a line read holds a byte outside
// ASCII (ASCII lines read alike in both), so that reading a file of ASCII
// lines takes one pass.
class TFileCharsetField {
 public:
  TFileCharsetField(TFile& Owner, TFileCharset Value) : FOwner(Owner), FValue(Value) {}
  TFileCharsetField(const TFileCharsetField&) = delete;
  // Decides a charset that is put off.
  operator TFileCharset() const;
  TFileCharsetField& operator=(TFileCharset Value) {
    FValue = Value;
    FPending = false;
    return *this;
  }
  TFileCharsetField& operator=(const TFileCharsetField& Other) { return *this = static_cast<TFileCharset>(Other); }

 private:
  friend class TFile;
  TFile& FOwner;
  TFileCharset FValue;
  bool FPending = false;  // FValue is ANSI unless the whole file is well-formed UTF-8
};

class TFile {
 public:
  TFile();
  ~TFile();
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  bool Opened() const { return Handle != InvalidFileHandle; }
  bool Open(const std::string& FileName, TFileMode Mode, uint32_t Flags = SequentialScan);
  bool Close(bool SetModifiedTime = true, bool Discard = false);

  // Unbuffered transfer of Count bytes at FilePos.
  bool ReadBlock(void* Destination, int64_t Count);
  bool WriteBlock(const void* Source, int64_t Count);

  // One line through the window, ended by LF, without CR; false only when
  // the file is at its end at the call.
  bool ReadRawLine(std::string& Line);
  // ReadRawLine, then converted from the file charset to ANSI.
  bool ReadLine(std::string& Line);

  // Buffered writes through the window.
  bool WriteBytes(const void* Source, int64_t Count);
  bool WriteRaw(std::string_view Text);
  // The ANSI text converted to the file charset.
  bool WriteText(std::string_view Text);

  bool Seek(int64_t Position);
  bool SeekBegin() { return Seek(0); }
  bool SeekEnd() { return Seek(FFileSize); }
  bool Truncate();
  bool FlushToDisk();
  bool Eof() const { return FFilePos >= FFileSize; }

  int64_t FileSize() const { return FFileSize; }
  int64_t FilePos() const { return FFilePos; }
  int64_t HeaderSize() const { return FHeaderSize; }
  TFileMode Mode() const { return FMode; }
  // The name passed to Open, and the file actually open (the temporary
  // file of a safe write, or the target's full path).
  const std::string& FileName() const { return FFileName; }
  const std::string& OpenedName() const { return FOpenedName; }

  // Set by reading from the byte-order mark; a caller may set it before Open.
  TFileCharsetField Charset{*this, fcUtf8};
  // Write through a temporary file that replaces the target at Close.
  bool SafeWrite = true;
  // The charset assumed for a file without byte-order mark; with ANSI, a
  // file of well-formed UTF-8 with some bytes not ASCII is read as UTF-8.
  TFileCharset DefaultCharset = fcAnsi;

 private:
  template <class TCall>
  bool Retried(TCall Call);
  bool Transfer(void* Buffer, int64_t Count, bool Write);
  void DetectByteOrderMark();
  bool UnmarkedUtf8();
  friend class TFileCharsetField;
  // Settles a charset put off at Open; the position stays.
  void DecideCharset();
  bool WriteMark();
  bool FillWindow();
  bool FlushWindow();
  void ResetWindow();
  bool CommitSafeWrite();
  // Deletes the temporary file of a safe write that must not replace the
  // target, says why through the message functions, and returns false.
  bool AbandonSafeWrite(std::string_view Reason);

  TFileHandle Handle = InvalidFileHandle;
  std::string FFileName;
  std::string TargetName;  // full path of FFileName
  std::string FOpenedName;
  TFileMode FMode = fmReadOnly;
  int64_t BufferStart = INT64_MAX;
  int64_t BufferEnd = 0;
  int64_t ValidEnd = -1;  // last position holding loaded or written bytes
  bool Dirty = false;
  // A write, flush or truncation failed since Open: the content is incomplete.
  bool WriteFailed = false;
  std::vector<uint8_t> Buffer;
  int64_t FHeaderSize = 0;
  int64_t FFilePos = 0;
  int64_t FFileSize = 0;
  int64_t OSPos = 0;           // logical position of the system's file pointer
  bool CharsetWarned = false;  // an unreadable charset has been reported
};
