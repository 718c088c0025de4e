/*
 * Runs another program on three pipes and exchanges bytes with it from a single thread. Send and
 * CloseInput only record what is wanted; no byte moves until PumpUntil polls the pipes, writing
 * out pending_ and gathering out_ and err_. Finish pumps to the end of both outputs and then reaps
 * the process. A descriptor of -1 marks a closed stream, and a pid_ of -1 a process that must not
 * be waited for or killed.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <thread>
#include <vector>

// POSIX asks the program to declare environ itself; glibc may declare it too.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace {

using Clock = std::chrono::steady_clock;

void CloseFd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

// A pipe whose two ends close on exec; [0] reads, [1] writes.
bool MakePipe(std::array<int, 2>& ends) { return ::pipe2(ends.data(), O_CLOEXEC) == 0; }

void MakeNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Rounds up, so 0.4 ms left gives 1, and a result of 0 means that the deadline has truly passed.
int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

int ExitCodeOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& path) {
  // A program that ends before it has read all its input must not end the
  // test with SIGPIPE; the write then fails with EPIPE instead.
  ::signal(SIGPIPE, SIG_IGN);
  // The -1 entries let CloseFd skip the ends of pipes that were never made when a later MakePipe
  // fails.
  std::array<int, 2> in{-1, -1};
  std::array<int, 2> out{-1, -1};
  std::array<int, 2> err{-1, -1};
  if (!MakePipe(in) || !MakePipe(out) || !MakePipe(err)) {
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
      CloseFd(fd);
    }
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);  // the program gets the usual SIGPIPE back
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv{const_cast<char*>(path.c_str()), nullptr};
  started_ = posix_spawn(&pid_, path.c_str(), &actions, &attributes, argv.data(), environ) == 0;
  if (!started_) {
    pid_ = -1;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // These ends now belong to the program. If this process kept out[1] or err[1] open, read would
  // never report the end of output.
  CloseFd(in[0]);
  CloseFd(out[1]);
  CloseFd(err[1]);
  inFd_ = in[1];
  outFd_ = out[0];
  errFd_ = err[0];
  // With blocking pipes, a large write could stall here while the program stalls on its own full
  // output, and neither would move on.
  for (int fd : {inFd_, outFd_, errFd_}) {
    MakeNonBlocking(fd);
  }
}

ChildProcess::~ChildProcess() {
  CloseFd(inFd_);
  CloseFd(outFd_);
  CloseFd(errFd_);
  // Finish sets pid_ to -1 after reaping, so a number the system may have reused is not signalled.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void ChildProcess::Send(std::string_view bytes) { pending_.append(bytes); }

void ChildProcess::CloseInput() { closeInput_ = true; }

void ChildProcess::WritePending() {
  const ssize_t count = ::write(inFd_, pending_.data(), pending_.size());
  if (count > 0) {
    pending_.erase(0, static_cast<std::size_t>(count));
  } else if (count < 0 && errno != EAGAIN && errno != EINTR) {
    pending_.clear();  // the program closed its input: the rest cannot be delivered
    CloseFd(inFd_);
  }
}

void ChildProcess::Collect(int& fd, std::string& into) {
  std::array<char, std::size_t{64} * 1024> chunk{};
  const ssize_t count = ::read(fd, chunk.data(), chunk.size());
  if (count > 0) {
    into.append(chunk.data(), static_cast<std::size_t>(count));
  } else if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
    CloseFd(fd);
  }
}

bool ChildProcess::PumpUntil(const std::function<bool()>& done, Duration limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  while (!done() && !OutputsClosed()) {
    // Closing waits for pending_ to empty, so the program sees the end of its input after the last
    // queued byte.
    if (inFd_ >= 0 && pending_.empty() && closeInput_) {
      CloseFd(inFd_);
    }
    std::array<pollfd, 3> fds{{{inFd_, POLLOUT, 0}, {outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}}};
    if (pending_.empty()) {
      fds[0].fd = -1;  // poll ignores negative descriptors
    }
    const int timeout = MillisecondsUntil(deadline);
    // An interrupted poll leaves each revents at its initial 0, so the loop just goes round again
    // with the time that is left.
    if (timeout == 0 || (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)) {
      return done();
    }
    if (fds[0].revents != 0) {
      WritePending();
    }
    if (fds[1].revents != 0) {
      Collect(outFd_, out_);
    }
    if (fds[2].revents != 0) {
      Collect(errFd_, err_);
    }
  }
  return done();
}

std::optional<int> ChildProcess::Finish(Duration limit) {
  if (pid_ <= 0) {
    return std::nullopt;
  }
  // Taken before pumping, so that both phases share one limit instead of each getting its own.
  const Clock::time_point deadline = Clock::now() + limit;
  PumpUntil([this] { return OutputsClosed(); }, limit);
  // Closed outputs do not prove that the program has ended, so waitpid is asked without blocking
  // until the deadline.
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
      pid_ = -1;
      return ExitCodeOf(status);
    }
    if (ended < 0 && errno != EINTR) {
      pid_ = -1;
      return std::nullopt;
    }
    if (Clock::now() >= deadline) {
      return std::nullopt;  // the destructor kills it
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

RunResult RunProgram(const std::string& path, std::string_view input,
                     ChildProcess::Duration limit) {
  ChildProcess program(path);
  program.Send(input);
  program.CloseInput();
  RunResult result;
  // Finish does the pumping, so it must come before the outputs are copied. A program that did not
  // start gives empty texts and no exit code.
  result.exitCode = program.Finish(limit);
  result.out = program.Out();
  result.err = program.Err();
  return result;
}
