#pragma once
// Buffered file. This first version only reads text lines; it grows into the
// full buffered file with charsets, safe writes and Retry/Ignore.
#include <cstdint>
#include <fstream>
#include <string>

enum TFileMode { fmReadOnly, fmRewrite, fmAppend, fmReadAndWrite };

// The open flag every caller passes (FILE_FLAG_SEQUENTIAL_SCAN).
constexpr uint32_t SequentialScan = 0x08000000;

class TFile {
 public:
  bool Open(const std::string& FileName, TFileMode Mode, uint32_t Flags);
  bool Close(bool SetModifiedTime = true, bool Discard = false);
  bool Opened() const { return In.is_open(); }
  bool Eof();
  // One line without its line feed; carriage returns dropped. A UTF-8 byte-order
  // mark at the start is skipped.
  bool ReadLine(std::string& Line);

 private:
  std::ifstream In;
};
