#pragma once

#include <cstddef>

namespace vornal {

// The longest key the explorer stores, in bytes (1 MiB): the module refuses
// an insertion of a longer one, and an import of records with one.
inline constexpr std::size_t kMostKeyBytes = std::size_t{1} << 20;

}  // namespace vornal
