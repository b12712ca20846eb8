/*
 * Runs a small HTTP server inside the test process. The constructor binds and listens before it
 * starts the accepting thread, so a client can connect as soon as the object exists. Run hands
 * each connection to a thread of its own, where Answer reads the request head, records it, looks
 * up the path and plays the response. The lock guards the table and the recorded heads, shared
 * between these threads and the test; the Stop event ends the waits in Answer.
 */
#include "support/LoopbackHttpServer_win.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>  // after winsock2.h

#include <algorithm>
#include <stdexcept>

namespace {

void StartWinsock() {
  // A function's static is initialised once, even with several threads calling, so later calls
  // just reuse the result.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) throw std::runtime_error("WSAStartup failed");
}

// A socket bound to 127.0.0.1 on a port the system chooses, and that port.
SOCKET BoundSocket(uint16_t& Port) {
  StartWinsock();
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  // The port in address is still 0, which lets the system choose; getsockname then reads back
  // which one it took.
  if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("no loopback port");
  Port = ntohs(address.sin_port);
  return s;
}

const char* Reason(int Status) {
  switch (Status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
  }
}

void SendAll(SOCKET S, const std::string& Data) {
  // send may take less than it is offered, so the loop goes on from what was sent. A client that
  // has gone away ends it quietly.
  for (size_t sent = 0; sent < Data.size();) {
    int n = send(S, Data.data() + sent, static_cast<int>(std::min<size_t>(Data.size() - sent, 65536)), 0);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() : Stop(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  SOCKET s = BoundSocket(Port);
  listen(s, SOMAXCONN);
  Listener = s;
  Thread = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // The order matters: the event releases answers that are waiting, the closed listener ends the
  // accept loop, and the handle is closed after the join, when no thread can still wait on it.
  SetEvent(Stop);
  closesocket(static_cast<SOCKET>(Listener));  // accept fails, the thread ends
  Thread.join();
  CloseHandle(Stop);
}

std::string LoopbackHttpServer::Address() const { return "http://127.0.0.1:" + std::to_string(Port) + "/"; }

void LoopbackHttpServer::Serve(const std::string& Path, Response Answer) {
  std::lock_guard lock(Lock);
  Paths[Path] = std::move(Answer);
}

std::vector<std::string> LoopbackHttpServer::Requests() {
  std::lock_guard lock(Lock);
  return Heads;
}

uint16_t LoopbackHttpServer::ClosedPort() {
  uint16_t port = 0;
  // The socket is bound but never put to listening, then closed.
  closesocket(BoundSocket(port));
  return port;
}

void LoopbackHttpServer::Run() {
  std::vector<std::thread> answering;
  for (;;) {
    SOCKET connection = accept(static_cast<SOCKET>(Listener), nullptr, nullptr);
    if (connection == INVALID_SOCKET) break;
    // One thread per connection, so that a slow answer holds up no other.
    answering.emplace_back([this, connection] { Answer(connection); });
  }
  for (std::thread& t : answering) t.join();
}

void LoopbackHttpServer::Answer(uintptr_t Connection) {
  SOCKET s = static_cast<SOCKET>(Connection);
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    int n = recv(s, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<size_t>(n));
  }
  // If the blank line never came, find gives npos and min picks the size, so the whole head stays.
  head.erase(std::min(head.size(), head.find("\r\n\r\n")));
  // "GET /path HTTP/1.1"
  size_t start = head.find(' ') + 1, end = head.find(' ', start);
  // With no space in the head, npos + 1 wraps to a start of 0. For "GET /a HTTP/1.1" start is 4
  // and end is 6, giving "/a".
  std::string path = start > 0 && end != std::string::npos ? head.substr(start, end - start) : "";
  Response answer;
  {
    std::lock_guard lock(Lock);
    // Recorded before anything is sent, so a test that has its answer also finds the request. The
    // response is copied out under the lock, and a slow answer does not hold it.
    Heads.push_back(head);
    auto it = Paths.find(path);
    if (it != Paths.end()) {
      answer = it->second;
    } else {
      answer.Status = 404;
      answer.Body = "Not found: " + path;
    }
  }
  if (answer.Silent) {
    WaitForSingleObject(Stop, INFINITE);
  } else if (answer.TrickleMs > 0 || answer.EndlessChunks) {
    SendAll(s, answer.EndlessChunks ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                    : "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n");
    const DWORD every = answer.TrickleMs > 0 ? answer.TrickleMs : 10;
    // The wait both paces the bytes and notices the stop. A chunk is the size line "1" and one
    // byte of data, each with its CRLF: 6 bytes.
    while (WaitForSingleObject(Stop, every) == WAIT_TIMEOUT)
      if (send(s, answer.EndlessChunks ? "1\r\n1\r\n" : "1", answer.EndlessChunks ? 6 : 1, 0) <= 0) break;
  } else if (answer.DelayMs == 0 || WaitForSingleObject(Stop, answer.DelayMs) == WAIT_TIMEOUT) {
    // Reached at once without a delay, or after the full delay; if the stop cuts the delay short,
    // the connection closes with nothing sent.
    std::string reply = "HTTP/1.1 " + std::to_string(answer.Status) + " " + Reason(answer.Status) + "\r\n";
    if (answer.SendLength) reply += "Content-Length: " + std::to_string(answer.Body.size()) + "\r\n";
    if (!answer.Location.empty()) reply += "Location: " + answer.Location + "\r\n";
    reply += "Connection: close\r\n\r\n";
    SendAll(s, reply + answer.Body);
  }
  shutdown(s, SD_SEND);
  closesocket(s);
}
