#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A program started with its three standard streams on pipes. The test sends
// bytes to its standard input and collects its standard output and standard
// error, always against a time limit, so a program that waits or hangs fails
// the test instead of hanging it. A program still running when the object
// ends is killed.
class ChildProcess {
 public:
  using Duration = std::chrono::milliseconds;

  // Starts the program at `path` with no arguments and this environment.
  explicit ChildProcess(const std::string& path);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Whether the program could be started.
  [[nodiscard]] bool Started() const { return started_; }
  // Queues `bytes` for the program's standard input; PumpUntil delivers them.
  void Send(std::string_view bytes);
  // Closes the program's standard input once the queued bytes are delivered.
  void CloseInput();
  // Delivers queued input and collects output until `done()` holds, the
  // program's output streams are both closed, or `limit` has passed; returns
  // `done()`.
  bool PumpUntil(const std::function<bool()>& done, Duration limit);
  // Pumps until the program closes its output streams, then waits for it to
  // end; its exit code (128 + the signal number when a signal ended it), or
  // nullopt when it did not end within `limit`, in which case it is killed.
  std::optional<int> Finish(Duration limit);

  // Everything the program has written to standard output so far.
  [[nodiscard]] const std::string& Out() const { return out_; }
  // Everything the program has written to standard error so far.
  [[nodiscard]] const std::string& Err() const { return err_; }

 private:
  // Writes what the pipe takes of the queued input; drops it if the program
  // has closed its input.
  void WritePending();
  // Appends what `fd` has ready to `into`; closes `fd` at its end.
  void Collect(int& fd, std::string& into);
  // Whether the program has closed both its standard output and standard error.
  [[nodiscard]] bool OutputsClosed() const { return outFd_ < 0 && errFd_ < 0; }

  bool started_ = false;
  pid_t pid_ = -1;  // -1 once the program has been waited for
  int inFd_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  std::string pending_;
  bool closeInput_ = false;
  std::string out_;
  std::string err_;
};

// What one run of a program wrote and how it ended.
struct RunResult {
  std::string out;
  std::string err;
  std::optional<int> exitCode;  // nullopt: it did not end within the limit
};

// Runs the program at `path` with `input` as its whole standard input.
RunResult RunProgram(const std::string& path, std::string_view input, ChildProcess::Duration limit);
