#pragma once

#include <array>
#include <iosfwd>
#include <streambuf>

// An input stream buffer over a file descriptor that flushes a given output
// stream right before every read(2) it makes.
//
// Every read(2) may block (a terminal waiting for a line, an empty pipe), and
// what the program has written so far, the prompt above all, must be on the
// screen before it waits. Flushing before every read(2) is the simplest rule
// that guarantees this, and it costs no flush per word: one read(2) returns
// everything that is already waiting, up to the buffer's size, so input that
// is buffered in a pipe or a file is flushed once per chunk, not once per
// word. (Asking poll(2) first would only save a flush per chunk, for one more
// system call per chunk.)
//
// End of input and a failing read(2) both end the input; an interrupted
// read(2) is retried.
class ConsoleInput : public std::streambuf {
 public:
  // Reads from `fd`, which the caller keeps open, and flushes `flushBeforeRead`
  // before each read(2); that stream must outlive this buffer.
  ConsoleInput(int fd, std::ostream& flushBeforeRead);

 protected:
  // Refills the buffer with one read(2); eof at end of input or on an error.
  int_type underflow() override;

 private:
  static constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

  int fd_;
  std::ostream* flushBeforeRead_;
  std::array<char, kBufferSize> buffer_{};
};
