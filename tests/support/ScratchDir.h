#pragma once
// A fresh folder under the system's temporary folder, removed with everything
// in it when the fixture goes out of scope.
#include <string>
#include <string_view>

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // The folder, ending with the platform's path separator.
  const std::string& Path() const { return Dir; }
  // Full name of a file in the folder.
  std::string File(std::string_view Name) const { return Dir + std::string(Name); }
  // Writes Bytes to a file in the folder and returns its full name.
  std::string Write(std::string_view Name, std::string_view Bytes) const;
  // The whole content of a file ("" when missing).
  static std::string Read(const std::string& FileName);

 private:
  std::string Dir;
};
