#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <streambuf>

namespace vornal {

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
// The input ends at the end of input, at a failing read(2), whose errno is
// kept, and when the output stream has failed: a program whose output is dead
// reads no more. An interrupted read(2) is retried, and one that would block
// on a descriptor left in non-blocking mode waits for input with poll(2)
// (DescriptorWait.h). The buffer lives on the heap, so the object is small
// enough for any stack.
class ConsoleInput : public std::streambuf {
 public:
  // Reads from `fd`, which the caller keeps open, and flushes `flushBeforeRead`
  // before each read(2); that stream must outlive this buffer.
  ConsoleInput(int fd, std::ostream& flushBeforeRead);

  // The errno of the read(2) that failed, or 0 while none has.
  [[nodiscard]] int Error() const { return error_; }

 protected:
  // Refills the buffer with one read(2); eof at end of input, on an error or
  // when the output stream is bad after the flush.
  int_type underflow() override;

 private:
  static constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

  // One read(2) into the buffer, made again when interrupted or when it
  // would block; the byte count, 0 at end of input, or -1 with error_ set.
  ssize_t Read();

  int fd_;
  int error_ = 0;
  std::ostream* flushBeforeRead_;
  std::unique_ptr<std::array<char, kBufferSize>> buffer_;
};

}  // namespace vornal
