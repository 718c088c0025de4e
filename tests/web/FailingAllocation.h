#pragma once

#include <cstddef>

namespace vornal {

// A test binary's operator new that can be told to fail once: after
// FailAllocation(k), the k-th allocation from then on throws std::bad_alloc
// (k = 1 is the next one), and all others succeed as usual.
void FailAllocation(std::size_t k);
// Whether the failure asked for has happened; cancels it if not.
bool AllocationFailed();
// How many blocks operator new has handed out since the test binary started.
std::size_t AllocationsMade();

}  // namespace vornal
