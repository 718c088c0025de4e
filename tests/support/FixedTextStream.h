#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string_view>

// An output stream into a fixed array, for a text written while allocations
// are made to fail: writing never allocates. What does not fit is dropped,
// and the stream turns bad.
namespace vornal {

class FixedTextStream : public std::ostream {
 public:
  FixedTextStream() : std::ostream(nullptr) { rdbuf(&buffer_); }
  FixedTextStream(const FixedTextStream&) = delete;
  FixedTextStream& operator=(const FixedTextStream&) = delete;

  // Everything written so far.
  [[nodiscard]] std::string_view Text() const { return buffer_.Text(); }

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer() { setp(bytes_.data(), bytes_.data() + bytes_.size()); }
    [[nodiscard]] std::string_view Text() const {
      return {pbase(), static_cast<std::size_t>(pptr() - pbase())};
    }

   private:
    std::array<char, std::size_t{64} * 1024> bytes_{};
  };

  Buffer buffer_;
};

}  // namespace vornal
