#pragma once

#include <algorithm>
#include <cstddef>

namespace vornal {

// Makes room in `list` (a std::vector) for `more` items beyond its size. It
// grows by a quarter, where a vector would double: a tall tree keeps tens of
// megabytes of frames and views, and doubling would leave up to half of that
// unused. Nothing changes when the room cannot be had (std::bad_alloc).
template <typename List>
void RoomByAQuarter(List& list, std::size_t more) {
  constexpr std::size_t kLeast = 256;
  const std::size_t needed = list.size() + more;
  if (needed > list.capacity()) {
    list.reserve(std::max({needed, list.capacity() + list.capacity() / 4, kLeast}));
  }
}

}  // namespace vornal
