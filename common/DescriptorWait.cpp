/*
 * Tells a descriptor that is merely not ready from a failed one, and blocks without a timeout
 * until it is.
 */
#include "common/DescriptorWait.h"

#include <poll.h>

#include <cerrno>

namespace vornal {

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

int WaitForDescriptor(int fd, short events) {
  pollfd descriptor{fd, events, 0};
  while (::poll(&descriptor, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace vornal
