#include "web/Utf8.h"

#include <cstddef>
#include <cstdint>

namespace vornal {

namespace {

// The number of bytes of the character that starts with `lead`, or 0 when
// no character starts with it.
std::size_t LengthOf(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The code point of the `length` bytes at the start of `bytes`, the first a
// lead byte of that length; -1 when a following byte is not a continuation.
int32_t CodePoint(std::string_view bytes, std::size_t length) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  int32_t point = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return -1;
    point = (point << 6) | (next & 0x3F);
  }
  return point;
}

// The least code point that needs `length` bytes.
int32_t Shortest(std::size_t length) {
  switch (length) {
    case 2:
      return 0x80;
    case 3:
      return 0x800;
    case 4:
      return 0x10000;
    default:
      return 0;
  }
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = LengthOf(static_cast<unsigned char>(bytes[0]));
    if (length == 0 || length > bytes.size()) return false;
    const int32_t point = CodePoint(bytes, length);
    if (point < Shortest(length) || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      return false;
    }
    bytes.remove_prefix(length);
  }
  return true;
}

}  // namespace vornal
