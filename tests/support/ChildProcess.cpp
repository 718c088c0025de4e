#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <thread>

// POSIX asks the program to declare environ itself; glibc may declare it too.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace vornal {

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

void MakeNonBlocking(int fd) {
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

int ExitCodeOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The two ends of one standard stream: the program's descriptor (-1 for a
// closed stream) and the test's end of a pipe (-1 when there is none).
struct StreamEnds {
  int child = -1;
  int test = -1;
  bool made = false;  // false when the stream could not be set up
};

StreamEnds MakeStream(const StreamSetup& setup, bool input) {
  StreamEnds ends;
  std::array<int, 2> pipe{-1, -1};
  switch (setup.kind) {
    case StreamSetup::Kind::kPipe:
    case StreamSetup::Kind::kNonBlockingPipe:
      if (!MakePipe(pipe)) return ends;
      ends.child = input ? pipe[0] : pipe[1];
      ends.test = input ? pipe[1] : pipe[0];
      if (setup.kind == StreamSetup::Kind::kNonBlockingPipe) MakeNonBlocking(ends.child);
      break;
    case StreamSetup::Kind::kClosed:
      break;
    case StreamSetup::Kind::kFile:
      ends.child = ::open(setup.path.c_str(), (input ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
      if (ends.child < 0) return ends;
      break;
    case StreamSetup::Kind::kPipeWithoutReader:
      if (input || !MakePipe(pipe)) return ends;
      ::close(pipe[0]);
      ends.child = pipe[1];
      break;
  }
  ends.made = true;
  return ends;
}

// Lowers the soft limit `resource` to `bytes` in the process that calls it.
void Limit(int resource, const std::optional<rlim_t>& bytes) {
  rlimit limit{};
  if (!bytes || ::getrlimit(resource, &limit) != 0) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? *bytes : std::min(*bytes, limit.rlim_max);
  if (::setrlimit(resource, &limit) != 0) ::_exit(127);
}

// Makes `fd` the descriptor `target` of the calling process, or closes
// `target` when `fd` is -1.
void Place(int fd, int target) {
  if (fd < 0) {
    ::close(target);
  } else if (::dup2(fd, target) < 0) {
    ::_exit(127);
  }
}

// In the forked child: sets the limits, the signal and the streams, then
// becomes the program. Only async-signal-safe calls are made here.
[[noreturn]] void BecomeProgram(const char* path, char* const* argv, const ChildOptions& options,
                                const std::array<StreamEnds, 3>& streams) {
  Limit(RLIMIT_AS, options.addressSpaceBytes);
  Limit(RLIMIT_STACK, options.stackBytes);
  ::signal(SIGPIPE, options.ignoreSigpipe ? SIG_IGN : SIG_DFL);
  for (int target = 0; target < 3; ++target) {
    Place(streams[target].child, target);
  }
  ::execve(path, argv, ::environ);
  ::_exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& path, const ChildOptions& options) {
  // A program that ends before it has read all its input must not end the
  // test with SIGPIPE; the write then fails with EPIPE instead.
  ::signal(SIGPIPE, SIG_IGN);
  started_ = Start(path, options);
}

bool ChildProcess::Start(const std::string& path, const ChildOptions& options) {
  std::array<StreamEnds, 3> streams{MakeStream(options.in, true), MakeStream(options.out, false),
                                    MakeStream(StreamSetup{}, false)};
  std::vector<std::string> args{path};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const bool made = streams[0].made && streams[1].made && streams[2].made;
  if (made) {
    pid_ = ::fork();
    if (pid_ == 0) BecomeProgram(path.c_str(), argv.data(), options, streams);
  }
  for (StreamEnds& ends : streams) CloseFd(ends.child);
  inFd_ = streams[0].test;
  outFd_ = streams[1].test;
  errFd_ = streams[2].test;
  for (const int fd : {inFd_, outFd_, errFd_}) MakeNonBlocking(fd);
  if (!made || pid_ < 0) {
    pid_ = -1;
    return false;
  }
  return true;
}

ChildProcess::~ChildProcess() {
  CloseFd(inFd_);
  CloseFd(outFd_);
  CloseFd(errFd_);
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void ChildProcess::Send(std::string_view bytes) { pending_.append(bytes); }

void ChildProcess::SendGenerated(Generator generator) { generator_ = std::move(generator); }

void ChildProcess::CloseInput() { closeInput_ = true; }

void ChildProcess::WritePending() {
  if (pendingAt_ == pending_.size()) {
    pending_.clear();
    pendingAt_ = 0;
    if (generator_ == nullptr) return;
    const std::string_view piece = generator_();
    if (piece.empty()) {
      generator_ = nullptr;
      return;
    }
    pending_.assign(piece);
  }
  const ssize_t count = ::write(inFd_, pending_.data() + pendingAt_, pending_.size() - pendingAt_);
  if (count > 0) {
    pendingAt_ += static_cast<std::size_t>(count);
  } else if (count < 0 && errno != EAGAIN && errno != EINTR) {
    // The program closed its input: the rest cannot be delivered.
    pending_.clear();
    pendingAt_ = 0;
    generator_ = nullptr;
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
    if (inFd_ >= 0 && !InputPending() && closeInput_) {
      CloseFd(inFd_);
    }
    std::array<pollfd, 3> fds{{{inFd_, POLLOUT, 0}, {outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}}};
    if (!InputPending()) {
      fds[0].fd = -1;  // poll ignores negative descriptors
    }
    const int timeout = MillisecondsUntil(deadline);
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
  const Clock::time_point deadline = Clock::now() + limit;
  PumpUntil([this] { return OutputsClosed(); }, limit);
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

RunResult RunProgram(const std::string& path, std::string_view input, ChildProcess::Duration limit,
                     const ChildOptions& options) {
  ChildProcess program(path, options);
  program.Send(input);
  program.CloseInput();
  RunResult result;
  result.exitCode = program.Finish(limit);
  result.out = program.Out();
  result.err = program.Err();
  return result;
}

}  // namespace vornal
