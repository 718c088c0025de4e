/*
 * Collects characters in a heap buffer that overflow and sync both empty through Drain. The first
 * error stays in error_, which keeps Drain from writing again.
 */
#include "common/ConsoleOutput.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "common/DescriptorWait.h"

namespace vornal {

ConsoleOutput::ConsoleOutput(int fd)
    : fd_(fd), buffer_(std::make_unique<std::array<char, kBufferSize>>()) {
  setp(buffer_->data(), buffer_->data() + buffer_->size());
}

bool ConsoleOutput::Drain() {
  const char* next = pbase();
  while (error_ == 0 && next < pptr()) {
    const ssize_t count = ::write(fd_, next, static_cast<std::size_t>(pptr() - next));
    // Saved at once, before another call can change errno; it has a meaning only when count is
    // negative.
    const int error = errno;
    if (count > 0) {
      next += count;
    } else if (count == 0) {
      error_ = EIO;  // write(2) took nothing and gave no reason: do not spin
    } else if (WouldBlock(error)) {
      error_ = WaitForDescriptor(fd_, POLLOUT);
    } else if (error != EINTR) {
      error_ = error;
    }
  }
  // Runs after a failure too, so a dead descriptor never leaves the buffer full.
  setp(buffer_->data(), buffer_->data() + buffer_->size());
  return error_ == 0;
}

ConsoleOutput::int_type ConsoleOutput::overflow(int_type c) {
  if (!Drain()) {
    return traits_type::eof();
  }
  // With eof there is no character to store, and not_eof gives a value that does not read as
  // failure.
  if (traits_type::eq_int_type(c, traits_type::eof())) {
    return traits_type::not_eof(c);
  }
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int ConsoleOutput::sync() { return Drain() ? 0 : -1; }

}  // namespace vornal
