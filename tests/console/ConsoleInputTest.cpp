/*
 * Checks that ConsoleInput passes on every byte of a descriptor, flushes the paired output stream
 * before it reads, and tells a failed read from a plain end of input through Error(). The tests
 * feed it from a temporary file or a pipe and count the flushes with FlushCounter.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <istream>
#include <iterator>
#include <ostream>
#include <string>

#include "common/ConsoleInput.h"
#include "console/WordReader.h"
#include "tests/support/FlushCounter.h"

namespace vornal {

namespace {

// A pipe that already holds `bytes`, its writing end closed; the reading end
// is closed when the object ends.
class FilledPipe {
 public:
  explicit FilledPipe(const std::string& bytes) {
    EXPECT_EQ(::pipe(ends_.data()), 0);
    // Nobody reads yet, so the bytes must fit in the pipe's own buffer or this write would block.
    EXPECT_EQ(::write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(ends_[1]);
  }
  FilledPipe(const FilledPipe&) = delete;
  FilledPipe& operator=(const FilledPipe&) = delete;
  ~FilledPipe() { ::close(ends_[0]); }
  [[nodiscard]] int ReadEnd() const { return ends_[0]; }

 private:
  std::array<int, 2> ends_{-1, -1};
};

TEST(ConsoleInput, DeliversEveryByteAcrossManyRefills) {
  std::string bytes;
  for (int i = 0; i < 300'000; ++i) {
    // As 7 is odd, the bytes run through all 256 values; i = 73 gives 511 % 256 = 255, which must
    // not be mistaken for eof().
    bytes.push_back(static_cast<char>(i * 7 % 256));
  }
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  // ConsoleInput reads the descriptor, not the FILE, so the bytes must leave the stdio buffer and
  // the file offset must then go back to 0.
  ASSERT_EQ(std::fflush(file), 0);
  ASSERT_EQ(::lseek(::fileno(file), 0, SEEK_SET), 0);
  FlushCounter counter;
  std::ostream out(&counter);
  ConsoleInput input(::fileno(file), out);
  const std::string read{std::istreambuf_iterator<char>(&input), std::istreambuf_iterator<char>()};
  std::fclose(file);
  EXPECT_EQ(read, bytes);
}

TEST(ConsoleInput, FlushesBeforeReadingButNotForEveryBufferedWord) {
  // The last line break matters: it ends "quit" inside the buffered bytes, so no second read is
  // needed to find the end of the word.
  const FilledPipe pipe("IBM Hulpa TBMM Avrel quit\n");
  FlushCounter counter;
  std::ostream out(&counter);
  ConsoleInput input(pipe.ReadEnd(), out);
  std::istream in(&input);
  std::string key;
  for (const char* word : {"IBM", "Hulpa", "TBMM", "Avrel", "quit"}) {
    ASSERT_TRUE(ReadWord(in, key, std::string::npos));
    EXPECT_EQ(key, word);
  }
  // All five words came with one read(2), before which the output went out.
  EXPECT_EQ(counter.flushes, 1);
}

TEST(ConsoleInput, AFailingReadEndsTheInputAndKeepsItsError) {
  std::array<int, 2> ends{-1, -1};
  ASSERT_EQ(::pipe(ends.data()), 0);
  FlushCounter counter;
  std::ostream out(&counter);
  ConsoleInput input(ends[1], out);  // reading the writing end fails with EBADF
  EXPECT_EQ(input.Error(), 0);
  EXPECT_EQ(input.sgetc(), std::streambuf::traits_type::eof());
  EXPECT_EQ(input.Error(), EBADF);
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST(ConsoleInput, TheEndOfInputIsNoError) {
  const FilledPipe pipe("IBM");
  FlushCounter counter;
  std::ostream out(&counter);
  ConsoleInput input(pipe.ReadEnd(), out);
  const std::string read{std::istreambuf_iterator<char>(&input), std::istreambuf_iterator<char>()};
  EXPECT_EQ(read, "IBM");
  EXPECT_EQ(input.Error(), 0);
}

TEST(ConsoleInput, ReadsNothingOnceTheOutputHasFailed) {
  const FilledPipe pipe("IBM quit\n");
  FlushCounter counter;
  std::ostream out(&counter);
  out.setstate(std::ios::badbit);  // as after a failed write
  ConsoleInput input(pipe.ReadEnd(), out);
  EXPECT_EQ(input.sgetc(), std::streambuf::traits_type::eof());
  EXPECT_EQ(input.Error(), 0);
  // The input is still all in the pipe.
  std::array<char, 16> left{};
  // The count is 3 + 1 + 4 + 1 = 9. Had the bytes been taken, read would return 0 rather than
  // block, as the writing end is closed.
  EXPECT_EQ(::read(pipe.ReadEnd(), left.data(), left.size()), 9);
}

}  // namespace

}  // namespace vornal
