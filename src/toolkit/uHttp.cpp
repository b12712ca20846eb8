#include "toolkit/uHttp.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "diag/uMsg.h"
#include "platform/win32/uWideText_win32.h"
#include "text/uStrings.h"

namespace {

// The session and its current request. A stop closes both from the thread
// that asks for it, which ends a call waiting for the server; each handle is
// closed once, under the lock.
class THandles {
 public:
  ~THandles() { Close(); }
  void Close() {
    std::lock_guard lock(FLock);
    CloseRequestLocked();
    if (FSession) InternetCloseHandle(FSession);
    FSession = nullptr;
  }
  void Stop() {
    std::lock_guard lock(FLock);
    FStopped = true;
    CloseRequestLocked();
    if (FSession) InternetCloseHandle(FSession);
    FSession = nullptr;
  }
  // False when a stop came first (the handle is closed then).
  bool SetSession(HINTERNET Session) { return Keep(FSession, Session); }
  bool SetRequest(HINTERNET Request) {
    CloseRequest();
    return Keep(FRequest, Request);
  }
  void CloseRequest() {
    std::lock_guard lock(FLock);
    CloseRequestLocked();
  }
  HINTERNET Session() {
    std::lock_guard lock(FLock);
    return FSession;
  }
  HINTERNET Request() {
    std::lock_guard lock(FLock);
    return FRequest;
  }

 private:
  bool Keep(HINTERNET& Slot, HINTERNET Handle) {
    std::lock_guard lock(FLock);
    if (FStopped) {
      if (Handle) InternetCloseHandle(Handle);
      return false;
    }
    Slot = Handle;
    return true;
  }
  void CloseRequestLocked() {
    if (FRequest) InternetCloseHandle(FRequest);
    FRequest = nullptr;
  }
  std::mutex FLock;
  HINTERNET FSession = nullptr;
  HINTERNET FRequest = nullptr;
  bool FStopped = false;
};

constexpr int MaxRedirections = 10;
// Long enough for a slow line, short enough that a silent check at start-up
// does not keep the program from starting for minutes.
constexpr DWORD ConnectTimeOut = 15000;
constexpr DWORD ReceiveTimeOut = 30000;

[[noreturn]] void Fail(DWORD Code) {
  // WinINet keeps the texts of its own codes.
  wchar_t text[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
                                GetModuleHandleW(L"wininet.dll"), Code, 0, text, std::size(text), nullptr);
  if (length == 0) throw EHttpError(ErrorCodeToStr(Code));
  throw EHttpError("Error Code " + std::to_string(Code) + " - " + TrimBlanks(Narrow(std::wstring_view(text, length))));
}

std::string QueryText(HINTERNET Request, DWORD Info) {
  // Sizes in bytes here, not characters.
  std::vector<wchar_t> text(256);
  for (;;) {
    DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (HttpQueryInfoW(Request, Info, text.data(), &size, nullptr))
      return Narrow(std::wstring_view(text.data(), size / sizeof(wchar_t)));
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= text.size() * sizeof(wchar_t)) return {};
    text.resize(size / sizeof(wchar_t) + 1);
  }
}

DWORD QueryStatus(HINTERNET Request) {
  DWORD status = 0, size = sizeof status;
  if (!HttpQueryInfoW(Request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
    Fail(GetLastError());
  return status;
}

bool IsRedirection(DWORD Status) {
  return Status == 301 || Status == 302 || Status == 303 || Status == 307 || Status == 308;
}

// Location may be relative to the address that answered with it.
std::string RedirectionTarget(const std::string& Base, const std::string& Location) {
  const std::wstring base = Wide(Base), location = Wide(Location);
  std::vector<wchar_t> target(base.size() + location.size() + 256);
  DWORD size = static_cast<DWORD>(target.size());
  if (!InternetCombineUrlW(base.c_str(), location.c_str(), target.data(), &size, ICU_NO_ENCODE)) Fail(GetLastError());
  return Narrow(std::wstring_view(target.data(), size));
}

void SetTimeOut(HINTERNET Handle, DWORD Option, DWORD Milliseconds) {
  InternetSetOptionW(Handle, Option, &Milliseconds, sizeof Milliseconds);
}

// The time-outs of the next call: each its own, but none beyond the
// deadline of the whole request.
class TClock {
 public:
  TClock(const THttpGet& Options) : FOptions(Options) {}
  void Check() const {
    if (FOptions.Stop.stop_requested()) throw EHttpCancelled("Cancelled");
    if (std::chrono::steady_clock::now() >= FOptions.Deadline) Fail(ERROR_INTERNET_TIMEOUT);
  }
  // A failed call: the stop or the deadline when they ended it.
  [[noreturn]] void Failed(DWORD Code) const {
    Check();
    Fail(Code);
  }
  DWORD Bound(DWORD Milliseconds) const {
    if (FOptions.Deadline == std::chrono::steady_clock::time_point::max()) return Milliseconds;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(FOptions.Deadline - std::chrono::steady_clock::now());
    return static_cast<DWORD>(std::clamp<long long>(left.count() + 1, 1, Milliseconds));
  }
  void BoundSession(HINTERNET Session) const {
    SetTimeOut(Session, INTERNET_OPTION_CONNECT_TIMEOUT, Bound(ConnectTimeOut));
    SetTimeOut(Session, INTERNET_OPTION_SEND_TIMEOUT, Bound(ReceiveTimeOut));
    SetTimeOut(Session, INTERNET_OPTION_RECEIVE_TIMEOUT, Bound(ReceiveTimeOut));
  }

 private:
  const THttpGet& FOptions;
};

// The request itself, on the calling thread; each call is bounded by the
// time-outs and the deadline, where the system honours them.
void Fetch(const std::string& Address, const THttpGet& Options, THandles& handles,
           const std::function<void(const char* Data, size_t Size)>& Sink) {
  const TClock clock(Options);
  clock.Check();
  HINTERNET session = InternetOpenW(Wide(Options.UserAgent).c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!session) Fail(GetLastError());
  if (!handles.SetSession(session)) clock.Check();

  // Redirections are followed here, not by WinINet, so that each target is
  // checked before it is asked.
  constexpr DWORD flags = INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                          INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI;
  std::string address = Address;
  for (int redirections = 0;; ++redirections) {
    clock.BoundSession(session);
    HINTERNET opened = InternetOpenUrlW(session, Wide(address).c_str(), nullptr, 0, flags, 0);
    if (!opened) clock.Failed(GetLastError());
    if (!handles.SetRequest(opened)) clock.Check();
    HINTERNET request = opened;
    const DWORD status = QueryStatus(request);
    if (IsRedirection(status)) {
      if (redirections == MaxRedirections) throw EHttpError("Too many redirections");
      std::string target = RedirectionTarget(address, QueryText(request, HTTP_QUERY_LOCATION));
      if (Options.MayFollow && !Options.MayFollow(target)) throw EHttpError("Redirection to " + target + " refused");
      address = std::move(target);
      continue;
    }
    if (status != HTTP_STATUS_OK)
      throw EHttpError(std::to_string(status) + " " + TrimBlanks(QueryText(request, HTTP_QUERY_STATUS_TEXT)));

    // A declared length beyond the limit is not read at all.
    const std::string length = QueryText(request, HTTP_QUERY_CONTENT_LENGTH);
    uint64_t declared = 0;
    if (std::from_chars(length.data(), length.data() + length.size(), declared).ec == std::errc() &&
        declared > Options.MaxSize)
      throw EHttpTooLarge(length + " bytes");
    char buffer[16384];
    uint64_t total = 0;
    for (;;) {
      clock.Check();
      SetTimeOut(request, INTERNET_OPTION_RECEIVE_TIMEOUT, clock.Bound(ReceiveTimeOut));
      DWORD read = 0;
      if (!InternetReadFile(request, buffer, sizeof buffer, &read)) clock.Failed(GetLastError());
      if (read == 0) return;
      total += read;
      if (total > Options.MaxSize) throw EHttpTooLarge("more than " + std::to_string(Options.MaxSize) + " bytes");
      Sink(buffer, read);
    }
  }
}

}  // namespace

void HttpGet(const std::string& Address, const THttpGet& Options,
             const std::function<void(const char* Data, size_t Size)>& Sink) {
  if (!Options.Stop.stop_possible() && Options.Deadline == std::chrono::steady_clock::time_point::max()) {
    THandles handles;
    Fetch(Address, Options, handles, Sink);
    return;
  }
  // A server can hold a call longer than any time-out the system keeps (or
  // than a stop may wait), so the request runs on a thread of its own and
  // this one waits for it, the deadline and the stop. A request given up
  // goes on alone until its calls end, and no longer touches the caller's
  // Sink and MayFollow: each is called under the lock only while the caller
  // still waits.
  struct TShared {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Finished = false;
    bool Abandoned = false;
    std::exception_ptr Error;
    THandles Handles;
    THttpGet Options;
    const std::function<bool(const std::string&)>* MayFollow = nullptr;
    const std::function<void(const char*, size_t)>* Sink = nullptr;
  };
  auto shared = std::make_shared<TShared>();
  shared->Options = {Options.UserAgent, Options.MaxSize, nullptr, Options.Deadline, {}};
  shared->MayFollow = Options.MayFollow ? &Options.MayFollow : nullptr;
  shared->Sink = &Sink;
  if (shared->MayFollow)
    shared->Options.MayFollow = [raw = shared.get()](const std::string& To) {
      std::lock_guard lock(raw->Lock);
      if (raw->Abandoned) throw EHttpCancelled("Cancelled");
      return (*raw->MayFollow)(To);
    };
  std::thread([shared, Address] {
    try {
      Fetch(Address, shared->Options, shared->Handles, [raw = shared.get()](const char* Data, size_t Size) {
        std::lock_guard lock(raw->Lock);
        if (raw->Abandoned) throw EHttpCancelled("Cancelled");
        (*raw->Sink)(Data, Size);
      });
    } catch (...) {
      std::lock_guard lock(shared->Lock);
      shared->Error = std::current_exception();
    }
    std::lock_guard lock(shared->Lock);
    shared->Finished = true;
    shared->Changed.notify_all();
  }).detach();

  std::unique_lock lock(shared->Lock);
  while (!shared->Finished && !Options.Stop.stop_requested() && std::chrono::steady_clock::now() < Options.Deadline)
    shared->Changed.wait_for(lock, std::chrono::milliseconds(50));
  if (shared->Finished) {
    if (shared->Error) std::rethrow_exception(shared->Error);
    return;
  }
  shared->Abandoned = true;
  lock.unlock();
  shared->Handles.Stop();  // ends its waiting call where the system allows
  if (Options.Stop.stop_requested()) throw EHttpCancelled("Cancelled");
  Fail(ERROR_INTERNET_TIMEOUT);
}
