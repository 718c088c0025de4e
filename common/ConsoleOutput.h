#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <streambuf>

namespace vornal {

// An output stream buffer over a file descriptor that keeps the error of the
// first write(2) that fails.
//
// Output collects in a buffer on the heap and goes out when the buffer is
// full or the stream is flushed. A write(2) that takes only part of the bytes
// is followed by another for the rest, and an interrupted one is retried; one
// that would block on a descriptor left in non-blocking mode waits for room
// with poll(2) (DescriptorWait.h).
// Once a write(2) has failed (a full disk, a pipe whose reader has gone, a
// closed descriptor), every later write and flush fails at once and the
// bytes are dropped, so the stream that uses this buffer turns bad and stays
// so.
class ConsoleOutput : public std::streambuf {
 public:
  // Writes to `fd`, which the caller keeps open.
  explicit ConsoleOutput(int fd);
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;
  // Drops what is still in the buffer: the owner flushes first and looks at
  // Error().
  ~ConsoleOutput() override = default;

  // The errno of the write(2) that failed, or 0 while every one succeeded.
  [[nodiscard]] int Error() const { return error_; }

 protected:
  // Writes the full buffer out, then takes `c` (unless it is eof).
  int_type overflow(int_type c) override;
  // Writes the buffer out; -1 when that fails or failed before.
  int sync() override;

 private:
  static constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

  // Writes the buffered bytes; false when a write(2) fails now or did before.
  bool Drain();

  int fd_;
  int error_ = 0;
  std::unique_ptr<std::array<char, kBufferSize>> buffer_;
};

}  // namespace vornal
