#pragma once

// Key sequences for tests of the tree and of its drawing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tree/Tree.h"

namespace vornal {

// Inserts `keys` into `tree` in order, each with its position as the integer.
inline void InsertKeys(Tree& tree, const std::vector<std::string>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    tree.Insert(AnsiString(keys[i]), static_cast<int32_t>(i));
  }
}

// The key "k" followed by `n` in three digits, so that keys sort like their numbers.
inline std::string NumberedKey(uint32_t n) {
  const std::string digits = std::to_string(n);
  return "k" + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

// `count` numbered keys, ascending or descending.
inline std::vector<std::string> SortedKeys(uint32_t count, bool ascending) {
  std::vector<std::string> keys;
  for (uint32_t i = 0; i < count; ++i) {
    keys.push_back(NumberedKey(ascending ? i : count - 1 - i));
  }
  return keys;
}

// `count` keys drawn from `distinct` numbered keys by a fixed pseudo-random
// sequence, so that most keys are inserted more than once.
inline std::vector<std::string> MixedKeys(uint32_t count, uint32_t distinct) {
  std::vector<std::string> keys;
  uint32_t state = 12345;
  for (uint32_t i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    keys.push_back(NumberedKey((state >> 16) % distinct));
  }
  return keys;
}

// Keys made of the bytes that DOT and record labels treat specially.
inline std::vector<std::string> HostileKeys() {
  return {"a|b",         "{x}",   "<y>",       "\"q\"",
          "back\\slash", "\\x41", "two words", std::string("\x01\x7f\0z", 4),
          "\xff\xc3\xa9"};
}

}  // namespace vornal
