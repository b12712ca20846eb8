/*
 * Turns version texts into four comparable numbers and decides which web addresses the update
 * check may use. Parsing keeps what it could read and reports trouble through a flag, so comparing
 * never fails on a bad text. The address tests work on the text alone: they cut out host and port
 * and accept https, or plain http to this computer, and the redirection test builds on the same
 * rule.
 */
#include "config/uProjectVersion.h"

#include <array>
#include <limits>

#include "config/uDIniFile.h"
#include "parser/uDParser.h"
#include "parser/uParserMsg.h"
#include "text/uStrings.h"

std::string UpdateAddress;

TProjectVersion ParseVersion(std::string_view Text, bool* Readable) {
  TProjectVersion version;
  bool readable = true;
  if (Text != "N/A") {
    const std::array<int32_t*, 4> numbers = {&version.Major, &version.Minor, &version.Release, &version.Build};
    // Positions for ReadToChar count from 1, hence the test against Text.size() with ">".
    size_t pos = 1;
    for (size_t i = 0; i < numbers.size(); ++i) {
      // Numbers left out at the end are 0; the first one is not left out.
      if (i > 0 && pos > Text.size()) break;
      const std::string piece = ReadToChar(Text, pos, i + 1 < numbers.size() ? '.' : '+');
      if (TrimBlanks(piece).empty()) {  // the evaluator would take it as 0
        readable = false;
        break;
      }
      try {
        *numbers[i] = EvalInteger(piece, false, 0, 0, std::numeric_limits<int32_t>::max());
      } catch (const EConvertError&) {
        readable = false;
        break;
      }
    }
  }
  if (Readable) *Readable = readable;
  return version;
}

int CompareVersions(std::string_view WebText, std::string_view CurrentText) {
  const TProjectVersion web = ParseVersion(WebText), current = ParseVersion(CurrentText);
  // Numbers are compared from Major down, so "2.10" is newer than "2.9". An unreadable web text
  // counts with the numbers read before the fault, or as 0.0.0.0.
  return current < web ? 1 : current > web ? -1 : 0;
}

void RWUpdateOptions(TDIniFile* Ini, bool Save) {
  if (Ini && !Save) UpdateAddress = Ini->ReadString("Options", "UpdateAddress", "");
}

std::string UpdateBaseAddress(std::string_view Override, std::string_view Web) {
  std::string address(Override.empty() ? Web : Override);
  if (!Override.empty() && !address.ends_with('/')) address += '/';
  return address;
}

namespace {

// The host and port of an address of that scheme; "" for another scheme.
std::string_view AuthorityAfter(std::string_view Scheme, std::string_view Address) {
  if (Address.size() < Scheme.size() || !SameTextAscii(Address.substr(0, Scheme.size()), Scheme)) return {};
  std::string_view rest = Address.substr(Scheme.size());
  return rest.substr(0, rest.find_first_of("/?#"));
}

bool IsHttps(std::string_view Address) { return !AuthorityAfter("https://", Address).empty(); }

}  // namespace

bool UpdateAddressAllowed(std::string_view Address) {
  if (IsHttps(Address)) return true;
  std::string_view authority = AuthorityAfter("http://", Address);
  // A user name ("localhost@host") would hide the real host.
  if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
  // "[::1]:80" gives 5, just after the bracket. A missing "]" makes npos + 1 wrap to 0. Without a
  // port the colon search gives npos, and the host is the whole authority.
  size_t hostEnd = authority.starts_with('[') ? authority.find(']') + 1 : authority.find(':');
  if (hostEnd == 0) return false;  // "[" without "]"
  std::string_view host = authority.substr(0, hostEnd);
  std::string_view port = hostEnd < authority.size() ? authority.substr(hostEnd) : std::string_view();
  if (!port.empty() && (port[0] != ':' || port.find_first_not_of("0123456789", 1) != std::string_view::npos))
    return false;
  // The whole host is compared, so "localhost.example" does not pass as "localhost".
  return host == "127.0.0.1" || SameTextAscii(host, "localhost") || host == "[::1]";
}

bool UpdateRedirectionAllowed(std::string_view From, std::string_view To) {
  return UpdateAddressAllowed(To) && (IsHttps(To) || !IsHttps(From));
}
