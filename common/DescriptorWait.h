#pragma once

// Waiting on a standard stream that a parent process left in non-blocking
// mode. Such a descriptor answers a read or write that cannot go on at once
// with EAGAIN instead of waiting; the stream buffers then wait with poll(2)
// and try again. They leave the descriptor's mode as it is: the parent, or a
// sibling process, shares it.

namespace vornal {

// Whether `error`, an errno, says that a non-blocking descriptor is not ready.
bool WouldBlock(int error);

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT), retrying an
// interrupted poll(2); 0, or the errno of the poll(2) that failed.
int WaitForDescriptor(int fd, short events);

}  // namespace vornal
