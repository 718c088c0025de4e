#include "common/ConsoleInput.h"

#include <unistd.h>

#include <cerrno>
#include <ostream>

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
  ssize_t count = 0;
  do {
    count = ::read(fd_, buffer_->data(), buffer_->size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    error_ = errno;
  }
  if (count <= 0) {
    return traits_type::eof();
  }
  setg(buffer_->data(), buffer_->data(), buffer_->data() + count);
  return traits_type::to_int_type(*gptr());
}

}  // namespace vornal
