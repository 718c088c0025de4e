#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ostream>
#include <string>

#include "common/ConsoleOutput.h"
#include "tests/support/ReadFile.h"

namespace vornal {

namespace {

TEST(ConsoleOutput, WritesEveryByteAcrossManyBufferFills) {
  std::string bytes;
  for (int i = 0; i < 300'000; ++i) {
    bytes.push_back(static_cast<char>(i * 7 % 256));
  }
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    ConsoleOutput output(::fileno(file));
    std::ostream out(&output);
    // Single bytes and blocks of several sizes, some larger than the buffer.
    std::size_t at = 0;
    for (std::size_t size = 1; at < bytes.size(); size = size * 3 + 1) {
      const std::size_t count = std::min(size, bytes.size() - at);
      if (count == 1) {
        out.put(bytes[at]);
      } else {
        out.write(bytes.data() + at, static_cast<std::streamsize>(count));
      }
      at += count;
    }
    EXPECT_TRUE(out.flush());
    EXPECT_EQ(output.Error(), 0);
  }
  ASSERT_EQ(::lseek(::fileno(file), 0, SEEK_SET), 0);
  std::string written(bytes.size() + 1, '\0');
  EXPECT_EQ(::read(::fileno(file), written.data(), written.size()),
            static_cast<ssize_t>(bytes.size()));
  written.resize(bytes.size());
  std::fclose(file);
  EXPECT_EQ(written, bytes);
}

struct FailingTarget {
  const char* name;
  int error;
};

// A descriptor that cannot take output, failing with `error`; closes what it
// opened when it ends.
class DeadOutput {
 public:
  explicit DeadOutput(int error) {
    if (error == ENOSPC) {
      fd_ = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
      return;
    }
    EXPECT_EQ(::pipe(ends_.data()), 0);
    if (error == EBADF) {
      fd_ = ends_[0];  // the reading end of a pipe cannot be written
    } else {
      ::close(ends_[0]);  // a pipe whose reader has gone
      ends_[0] = -1;
      fd_ = ends_[1];
    }
  }
  DeadOutput(const DeadOutput&) = delete;
  DeadOutput& operator=(const DeadOutput&) = delete;
  ~DeadOutput() {
    for (const int fd : {ends_[0], ends_[1]}) {
      if (fd >= 0) ::close(fd);
    }
    if (ends_[0] != fd_ && ends_[1] != fd_ && fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int Fd() const { return fd_; }

 private:
  std::array<int, 2> ends_{-1, -1};
  int fd_ = -1;
};

TEST(ConsoleOutput, KeepsTheErrorOfTheFirstFailedWriteAndFailsFromThenOn) {
  // A write to a pipe without reader must fail with EPIPE, not end the test.
  ::signal(SIGPIPE, SIG_IGN);
  for (const FailingTarget target :
       {FailingTarget{"/dev/full", ENOSPC}, FailingTarget{"reading end of a pipe", EBADF},
        FailingTarget{"pipe without reader", EPIPE}}) {
    SCOPED_TRACE(target.name);
    const DeadOutput dead(target.error);
    ASSERT_GE(dead.Fd(), 0);
    ConsoleOutput output(dead.Fd());
    std::ostream out(&output);
    out << "IBM";
    EXPECT_TRUE(out.good()) << "nothing is written before the buffer is flushed";
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(output.Error(), target.error);
    out.clear();
    out << std::string(100'000, 'x');  // more than the buffer holds
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(output.Error(), target.error);
  }
}

}  // namespace

}  // namespace vornal
