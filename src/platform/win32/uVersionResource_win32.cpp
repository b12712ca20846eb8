#include "platform/uVersionResource.h"

#include <windows.h>

#include <cstring>

std::vector<uint8_t> ReadVersionResource(const std::string& FileName) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(FileName.c_str(), &handle);
  if (size == 0) return {};
  std::vector<uint8_t> block(size, 0);
  if (!GetFileVersionInfoA(FileName.c_str(), 0, size, block.data())) return {};
  return block;
}

std::optional<std::string> VersionString(const std::vector<uint8_t>& Block, const std::string& SubBlock) {
  if (Block.empty()) return std::nullopt;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(Block.data(), SubBlock.c_str(), &value, &length) || !value) return std::nullopt;
  // Length counts characters including the terminating zero; the text ends at the first zero anyway.
  return std::string(static_cast<const char*>(value));
}

std::optional<std::array<uint8_t, 4>> VersionTranslation(const std::vector<uint8_t>& Block) {
  if (Block.empty()) return std::nullopt;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(Block.data(), "\\VarFileInfo\\Translation", &value, &length) || !value || length != 4)
    return std::nullopt;
  std::array<uint8_t, 4> entry{};
  std::memcpy(entry.data(), value, 4);
  return entry;
}
