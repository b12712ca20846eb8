/*
 * Reads text line by line from a binary stream; a file that is not open counts as at its end.
 */
#include "io/uFile.h"

bool TFile::Open(const std::string& FileName, TFileMode Mode, uint32_t Flags) {
  if (Mode != fmReadOnly) return false;
  In.open(FileName, std::ios::binary);
  if (!In.is_open()) return false;
  char bom[3] = {};
  In.read(bom, 3);
  if (!(In.gcount() == 3 && bom[0] == '\xEF' && bom[1] == '\xBB' && bom[2] == '\xBF')) {
    // A file under three bytes leaves the stream failed, so the state is cleared before seeking.
    In.clear();
    In.seekg(0);
  }
  return true;
}

bool TFile::Close(bool, bool) {
  In.close();
  return true;
}

bool TFile::Eof() { return !In.is_open() || In.peek() == std::char_traits<char>::eof(); }

bool TFile::ReadLine(std::string& Line) {
  Line.clear();
  if (Eof()) return false;
  std::getline(In, Line);
  std::erase(Line, '\r');
  return true;
}
