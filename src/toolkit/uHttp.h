#pragma once
// HTTP GET over the system's internet client (WinINet). Failures of the
// request are raised as EHttpError, as from any HTTP client.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <stop_token>
#include <string>

class EHttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The body is longer than the caller takes.
class EHttpTooLarge : public EHttpError {
 public:
  using EHttpError::EHttpError;
};
// The caller asked the request to stop (THttpGet::Stop).
class EHttpCancelled : public EHttpError {
 public:
  using EHttpError::EHttpError;
};

struct THttpGet {
  std::string UserAgent;
  // Bodies longer than this are not read further (EHttpTooLarge).
  uint64_t MaxSize = std::numeric_limits<uint64_t>::max();
  // Asked before each redirection is followed, with the full target
  // address; false refuses it (EHttpError). None follows every one.
  std::function<bool(const std::string& Address)> MayFollow;
  // The whole request, redirections and body included, ends by then
  // (EHttpError "The operation timed out"): a server that answers nothing,
  // or a byte now and then, cannot hold it longer. None: each connection and
  // each receive are still bounded on their own.
  std::chrono::steady_clock::time_point Deadline = std::chrono::steady_clock::time_point::max();
  // A stop asked for ends the request at once (EHttpCancelled), also one
  // waiting for the server.
  std::stop_token Stop;
};

// Fetches Address, following up to 10 redirections, and hands the body of
// the final answer (status 200) to Sink piece by piece. Sink may throw to
// stop. Any other status, a connection failure, a refused redirection, a
// body beyond MaxSize, the deadline or a stop raise EHttpError.
void HttpGet(const std::string& Address, const THttpGet& Options,
             const std::function<void(const char* Data, size_t Size)>& Sink);
