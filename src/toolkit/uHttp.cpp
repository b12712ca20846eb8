#include "toolkit/uHttp.h"

#include <windows.h>
#include <wininet.h>

#include <charconv>
#include <memory>
#include <vector>

#include "diag/uMsg.h"
#include "text/uStrings.h"

namespace {

struct TInternetClose {
  void operator()(HINTERNET Handle) const { InternetCloseHandle(Handle); }
};
using TInternetHandle = std::unique_ptr<void, TInternetClose>;

constexpr int MaxRedirections = 10;
// Long enough for a slow line, short enough that a silent check at start-up
// does not keep the program from starting for minutes.
constexpr DWORD ConnectTimeOut = 15000;
constexpr DWORD ReceiveTimeOut = 30000;

[[noreturn]] void Fail(DWORD Code) {
  // WinINet keeps the texts of its own codes.
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
                                GetModuleHandleA("wininet.dll"), Code, 0, text, sizeof text, nullptr);
  if (length == 0) throw EHttpError(ErrorCodeToStr(Code));
  throw EHttpError("Error Code " + std::to_string(Code) + " - " + TrimBlanks(std::string_view(text, length)));
}

std::string QueryText(HINTERNET Request, DWORD Info) {
  std::vector<char> text(256);
  for (;;) {
    DWORD size = static_cast<DWORD>(text.size());
    if (HttpQueryInfoA(Request, Info, text.data(), &size, nullptr)) return std::string(text.data(), size);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= text.size()) return {};
    text.resize(size + 1);
  }
}

DWORD QueryStatus(HINTERNET Request) {
  DWORD status = 0, size = sizeof status;
  if (!HttpQueryInfoA(Request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
    Fail(GetLastError());
  return status;
}

bool IsRedirection(DWORD Status) {
  return Status == 301 || Status == 302 || Status == 303 || Status == 307 || Status == 308;
}

// Location may be relative to the address that answered with it.
std::string RedirectionTarget(const std::string& Base, const std::string& Location) {
  std::vector<char> target(Base.size() + Location.size() + 256);
  DWORD size = static_cast<DWORD>(target.size());
  if (!InternetCombineUrlA(Base.c_str(), Location.c_str(), target.data(), &size, ICU_NO_ENCODE))
    Fail(GetLastError());
  return std::string(target.data(), size);
}

void SetTimeOut(HINTERNET Session, DWORD Option, DWORD Milliseconds) {
  InternetSetOptionA(Session, Option, &Milliseconds, sizeof Milliseconds);
}

}  // namespace

void HttpGet(const std::string& Address, const THttpGet& Options,
             const std::function<void(const char* Data, size_t Size)>& Sink) {
  TInternetHandle session(
      InternetOpenA(Options.UserAgent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session) Fail(GetLastError());
  SetTimeOut(session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, ConnectTimeOut);
  SetTimeOut(session.get(), INTERNET_OPTION_SEND_TIMEOUT, ReceiveTimeOut);
  SetTimeOut(session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, ReceiveTimeOut);

  // Redirections are followed here, not by WinINet, so that each target is
  // checked before it is asked.
  constexpr DWORD flags = INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                          INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI;
  std::string address = Address;
  for (int redirections = 0;; ++redirections) {
    TInternetHandle request(InternetOpenUrlA(session.get(), address.c_str(), nullptr, 0, flags, 0));
    if (!request) Fail(GetLastError());
    const DWORD status = QueryStatus(request.get());
    if (IsRedirection(status)) {
      if (redirections == MaxRedirections) throw EHttpError("Too many redirections");
      std::string target = RedirectionTarget(address, QueryText(request.get(), HTTP_QUERY_LOCATION));
      if (Options.MayFollow && !Options.MayFollow(target)) throw EHttpError("Redirection to " + target + " refused");
      address = std::move(target);
      continue;
    }
    if (status != HTTP_STATUS_OK)
      throw EHttpError(std::to_string(status) + " " + TrimBlanks(QueryText(request.get(), HTTP_QUERY_STATUS_TEXT)));

    // A declared length beyond the limit is not read at all.
    const std::string length = QueryText(request.get(), HTTP_QUERY_CONTENT_LENGTH);
    uint64_t declared = 0;
    if (std::from_chars(length.data(), length.data() + length.size(), declared).ec == std::errc() &&
        declared > Options.MaxSize)
      throw EHttpTooLarge(length + " bytes");
    char buffer[16384];
    uint64_t total = 0;
    for (;;) {
      DWORD read = 0;
      if (!InternetReadFile(request.get(), buffer, sizeof buffer, &read)) Fail(GetLastError());
      if (read == 0) return;
      total += read;
      if (total > Options.MaxSize) throw EHttpTooLarge("more than " + std::to_string(Options.MaxSize) + " bytes");
      Sink(buffer, read);
    }
  }
}
