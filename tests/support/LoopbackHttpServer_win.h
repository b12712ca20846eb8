#pragma once
// A small HTTP server on 127.0.0.1 for tests that fetch over the network:
// it listens on a free port of its own from construction to destruction and
// answers each request on a thread from the table of paths the test serves.
// Any other path gets 404.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class LoopbackHttpServer {
 public:
  struct Response {
    int Status = 200;
    std::string Body;
    std::string Location;    // sent when not empty (redirections)
    bool SendLength = true;  // false: the body ends when the connection closes
    unsigned DelayMs = 0;    // before the answer
    // Servers that hold a client without end (until the server goes): one
    // that accepts and never answers, one that sends its head and then a
    // byte of the body every TrickleMs, one whose chunked body never ends.
    bool Silent = false;
    unsigned TrickleMs = 0;
    bool EndlessChunks = false;

    static Response Ok(std::string Body, bool SendLength = true, unsigned DelayMs = 0) {
      Response r;
      r.Body = std::move(Body);
      r.SendLength = SendLength;
      r.DelayMs = DelayMs;
      return r;
    }
    static Response Silence() {
      Response r;
      r.Silent = true;
      return r;
    }
    static Response Trickle(unsigned EveryMs) {
      Response r;
      r.TrickleMs = EveryMs;
      return r;
    }
    static Response EndlessChunked() {
      Response r;
      r.EndlessChunks = true;
      return r;
    }
    static Response Redirect(int Status, std::string Location) {
      Response r;
      r.Status = Status;
      r.Location = std::move(Location);
      return r;
    }
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // "http://127.0.0.1:<port>/"
  std::string Address() const;
  // Path starts with "/".
  void Serve(const std::string& Path, Response Answer);
  // The head (request line and header lines) of every request so far.
  std::vector<std::string> Requests();

  // A loopback port nobody listens on: connections are refused.
  static uint16_t ClosedPort();

 private:
  void Run();
  void Answer(uintptr_t Connection);

  uintptr_t Listener;
  uint16_t Port = 0;
  void* Stop;  // event: the destructor cuts delays short
  std::mutex Lock;
  std::map<std::string, Response> Paths;
  std::vector<std::string> Heads;
  std::thread Thread;
};
