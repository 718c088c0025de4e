#pragma once

#include <algorithm>
#include <cstddef>

namespace vornal {

// The one rule by which the module's lists grow.
//
// Makes room in `list` (a std::vector) for `more` items beyond its size. It
// grows by a quarter, where a vector would double: a tall tree keeps tens of
// megabytes of frames and views, and doubling would leave up to half of that
// unused. A list grows to `least` items at first: a list kept per step, of a
// few items, asks for few. Nothing changes when the room cannot be had
// (std::bad_alloc).
inline constexpr std::size_t kLeastRoom = 256;

template <typename List>
void RoomByAQuarter(List& list, std::size_t more, std::size_t least = kLeastRoom) {
  const std::size_t needed = list.size() + more;
  if (needed > list.capacity()) {
    list.reserve(std::max({needed, list.capacity() + list.capacity() / 4, least}));
  }
}

}  // namespace vornal
