#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <iosfwd>
#include <string_view>
#include <utility>

namespace vornal {

// The key text: a byte string of any length, held by value.
//
// Copies share one immutable block on the heap, {count of holders, length,
// bytes}: copying or assigning a text changes the count and never copies
// bytes, and the last holder frees the block. The empty text holds no block,
// so it is one single value and costs nothing. Any byte may occur, NUL
// included. The tree runs on one thread, so the count is a plain integer.
//
// The key order compares bytes as unsigned values, a proper prefix sorting
// first: upper case sorts before lower case, bytes 0x80..0xFF after all of
// ASCII, and the empty text before every other text. The empty text marks an
// empty key slot in a node.
class AnsiString {
 public:
  // The empty text.
  AnsiString() noexcept = default;
  // The bytes of `text` before its first NUL; implicit, so that keys can be
  // written as literals.
  AnsiString(const char* text);  // NOLINT(google-explicit-constructor)
  // The `length` bytes at `bytes`, NULs included.
  AnsiString(const char* bytes, std::size_t length);
  // The bytes of `bytes`, NULs included.
  explicit AnsiString(std::string_view bytes);
  // Shares the bytes of `other`.
  AnsiString(const AnsiString& other) noexcept : block_(other.block_) {
    if (block_ != nullptr) ++block_->holders;
  }
  // Takes over the bytes of `other`, which becomes the empty text.
  AnsiString(AnsiString&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  // Copy and move assignment in one: this text takes the bytes of `other`.
  AnsiString& operator=(AnsiString other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  // Frees the block when this was its last holder.
  ~AnsiString() {
    if (block_ != nullptr && --block_->holders == 0) Free(block_);
  }

  // The number of bytes.
  [[nodiscard]] std::size_t size() const noexcept { return block_ == nullptr ? 0 : block_->length; }
  // The first byte; a valid pointer also for the empty text.
  [[nodiscard]] const char* data() const noexcept {
    return block_ == nullptr ? "" : reinterpret_cast<const char*>(block_) + sizeof(Block);
  }
  // Whether this is the empty text.
  [[nodiscard]] bool empty() const noexcept { return block_ == nullptr; }
  // The bytes, valid while this text holds them.
  operator std::string_view() const noexcept {  // NOLINT(google-explicit-constructor)
    return {data(), size()};
  }

  // Same length and same bytes.
  friend bool operator==(const AnsiString& a, const AnsiString& b) noexcept {
    return std::string_view(a) == std::string_view(b);
  }
  // The key order: the first differing byte as an unsigned value decides,
  // else the shorter text sorts first. Keys differ within a few bytes, so a
  // plain loop beats a call of memcmp.
  friend std::strong_ordering operator<=>(const AnsiString& a, const AnsiString& b) noexcept {
    const auto* x = reinterpret_cast<const unsigned char*>(a.data());
    const auto* y = reinterpret_cast<const unsigned char*>(b.data());
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
      if (x[i] != y[i]) return x[i] <=> y[i];
    }
    return a.size() <=> b.size();
  }

 private:
  // The header of a shared block; the bytes follow it.
  struct Block {
    std::size_t holders;
    std::size_t length;
  };

  // Releases a block that no text holds any more.
  static void Free(Block* block) noexcept;

  Block* block_ = nullptr;
};

// Writes the bytes of `text` to `out`.
std::ostream& operator<<(std::ostream& out, const AnsiString& text);

}  // namespace vornal
