#pragma once
// Version texts as the program's web site publishes them ("2.5.0.1",
// "2.5.0.1+beta", "N/A"), and the web address the update check uses.
#include <cstdint>
#include <string>
#include <string_view>

class TDIniFile;

struct TProjectVersion {
  int32_t Major = 0;
  int32_t Minor = 0;
  int32_t Release = 0;
  int32_t Build = 0;
  auto operator<=>(const TProjectVersion&) const = default;
};

// Four whole numbers separated by dots, the last optionally followed by "+"
// and any text; each read with the evaluator ("." decimal point, ","
// grouping). A number that does not read stops there: the ones before it
// stay and the rest are 0. "N/A" is 0.0.0.0. Readable, when given, tells
// whether every number the text holds was read: false for an empty text,
// one beyond 2147483647, a negative one or any other text that is no number
// (numbers left out at the end are 0 and read).
TProjectVersion ParseVersion(std::string_view Text, bool* Readable = nullptr);
// 1 when the web version is newer than the current one, -1 when it is older,
// 0 when both are equal.
int CompareVersions(std::string_view WebText, std::string_view CurrentText);

// The address set in the configuration (section "Options", key
// "UpdateAddress") in place of the program's own web address, so that a
// company can publish versions on its own server; "" when none.
extern std::string UpdateAddress;
// Reads UpdateAddress from Ini (Save false). Writing leaves the key as the
// file has it: only an administrator sets it. Ini may be null.
void RWUpdateOptions(TDIniFile* Ini, bool Save);
// Override with a final "/" added; Web when Override is empty.
std::string UpdateBaseAddress(std::string_view Override, std::string_view Web);
// Versions come only over https://, or over http:// from this computer
// (127.0.0.1, localhost, [::1]), where tests and local mirrors serve them.
bool UpdateAddressAllowed(std::string_view Address);
// A redirection from From to To: To must be allowed, and an https:// answer
// never leads to plain http://, not even to this computer.
bool UpdateRedirectionAllowed(std::string_view From, std::string_view To);
