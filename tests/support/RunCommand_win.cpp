/*
 * Starts a child process with its output and error on one pipe and its input on NUL, collects what
 * it writes, then takes its exit code. The pipe is drained before the wait: a child blocked on a
 * full pipe would never end. When the pipe or the process cannot be created, the result comes back
 * with Started false.
 */
#include "support/RunCommand.h"

#include <windows.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace {

struct HandleCloser {
  void operator()(HANDLE h) const {
    // CreateFile reports failure as INVALID_HANDLE_VALUE, which unique_ptr takes for a real
    // pointer, so both values are checked.
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
using THandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

}  // namespace

TCommandResult RunCommand(const std::string& CommandLine) {
  TCommandResult result;
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return result;
  THandle reader(readEnd), writer(writeEnd);
  // The child should inherit the write end only.
  SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);
  THandle input(CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                            nullptr));

  STARTUPINFOA si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = input.get();
  si.hStdOutput = writer.get();
  si.hStdError = writer.get();
  PROCESS_INFORMATION pi{};
  std::vector<char> line(CommandLine.begin(), CommandLine.end());
  line.push_back('\0');
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
    return result;
  THandle process(pi.hProcess), thread(pi.hThread);
  // Our copy of the write end must go, or the pipe never reports its end.
  writer.reset();
  result.Started = true;

  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(reader.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) result.Output.append(buffer, read);
  WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  result.ExitCode = code;
  return result;
}
