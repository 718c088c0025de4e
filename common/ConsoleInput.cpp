/*
 * Hands out characters from a heap buffer and, once they are used up, flushes the output stream
 * and refills the buffer from the descriptor. An errno left in error_ makes later refills give eof
 * without another read(2).
 */
#include "common/ConsoleInput.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

#include "common/DescriptorWait.h"

namespace vornal {

ConsoleInput::ConsoleInput(int fd, std::ostream& flushBeforeRead)
    : fd_(fd),
      flushBeforeRead_(&flushBeforeRead),
      buffer_(std::make_unique<std::array<char, kBufferSize>>()) {}

ConsoleInput::int_type ConsoleInput::underflow() {
  if (gptr() < egptr()) {
    return traits_type::to_int_type(*gptr());
  }
  if (error_ != 0 || !flushBeforeRead_->flush()) {
    return traits_type::eof();
  }
  const ssize_t count = Read();
  if (count <= 0) {
    return traits_type::eof();
  }
  // The get area ends after the bytes just read, so a short read exposes no stale ones.
  setg(buffer_->data(), buffer_->data(), buffer_->data() + count);
  return traits_type::to_int_type(*gptr());
}

ssize_t ConsoleInput::Read() {
  for (;;) {
    const ssize_t count = ::read(fd_, buffer_->data(), buffer_->size());
    if (count >= 0) return count;
    const int error = errno;
    if (error == EINTR) continue;
    // A successful wait sets error_ to 0, and the loop reads again.
    error_ = WouldBlock(error) ? WaitForDescriptor(fd_, POLLIN) : error;
    if (error_ != 0) return -1;
  }
}

}  // namespace vornal
