/*
 * Builds generators that hand out views of one shared buffer, so the length of the input does not
 * add to the memory used. An empty view ends the input.
 */
#include "tests/support/GeneratedInput.h"

#include <algorithm>
#include <memory>

namespace vornal {

namespace {

constexpr std::size_t kPieceBytes = std::size_t{64} * 1024;

}  // namespace

ChildProcess::Generator RepeatedByte(char byte, std::uint64_t count, std::string tail) {
  auto piece = std::make_shared<const std::string>(kPieceBytes, byte);
  auto last = std::make_shared<const std::string>(std::move(tail));
  // Copies of the lambda share the bytes, but each counts its own left and tailSent.
  return [piece, last, left = count, tailSent = false]() mutable -> std::string_view {
    if (left > 0) {
      // A count of 100000 gives pieces of 65536 and 34464 bytes.
      const std::size_t size = std::min<std::uint64_t>(left, piece->size());
      left -= size;
      return std::string_view(*piece).substr(0, size);
    }
    if (tailSent) return {};
    tailSent = true;
    return *last;
  };
}

ChildProcess::Generator Endless(const std::string& pattern) {
  // Holds whole repeats, so the pattern continues unbroken from piece to piece.
  std::string piece;
  while (!pattern.empty() && piece.size() < kPieceBytes) piece += pattern;
  auto shared = std::make_shared<const std::string>(std::move(piece));
  return [shared]() -> std::string_view { return *shared; };
}

}  // namespace vornal
