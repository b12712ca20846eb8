/*
 * Loads a file's version resource into a block of bytes and looks up strings and the translation
 * entry in it. The block is read once and passed to each lookup; an empty one, which a failed read
 * returns, makes the lookups answer nullopt.
 */
#include "platform/uVersionResource.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/win32/uWideText_win32.h"

std::vector<uint8_t> ReadVersionResource(const std::string& FileName) {
  const std::wstring name = Wide(FileName);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(name.c_str(), &handle);
  if (size == 0) return {};
  std::vector<uint8_t> block(size, 0);
  if (!GetFileVersionInfoW(name.c_str(), 0, size, block.data())) return {};
  return block;
}

std::optional<std::string> VersionString(const std::vector<uint8_t>& Block, const std::string& SubBlock) {
  if (Block.empty()) return std::nullopt;
  void* value = nullptr;
  UINT length = 0;
  // value points into Block, not to a copy, which is why it can be checked against the block's
  // bounds.
  if (!VerQueryValueW(Block.data(), Wide(SubBlock).c_str(), &value, &length) || !value) return std::nullopt;
  // The text ends at its first zero: the length some resource compilers write
  // counts bytes, not characters, so only the block's end bounds it.
  const auto* at = static_cast<const uint8_t*>(value);
  if (at < Block.data() || at >= Block.data() + Block.size()) return std::nullopt;
  const auto* text = static_cast<const wchar_t*>(value);
  // With 10 bytes left in the block, at most 5 characters are scanned.
  const size_t room = static_cast<size_t>(Block.data() + Block.size() - at) / sizeof(wchar_t);
  return Narrow(std::wstring_view(text, wcsnlen(text, room)));
}

std::optional<std::array<uint8_t, 4>> VersionTranslation(const std::vector<uint8_t>& Block) {
  if (Block.empty()) return std::nullopt;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(Block.data(), L"\\VarFileInfo\\Translation", &value, &length) || !value || length != 4)
    return std::nullopt;
  std::array<uint8_t, 4> entry{};
  std::memcpy(entry.data(), value, 4);
  return entry;
}
