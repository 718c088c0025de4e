#pragma once

#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

namespace vornal {

// Takes over an output stream while it lives: everything written to the
// stream goes to a buffer in place of the stream's own destination, either
// one of its own (read with Text) or one the caller gives. The stream gets
// its own buffer back when this ends.
class StreamCapture {
 public:
  // Collects what is written to `stream`, which must outlive this.
  explicit StreamCapture(std::ostream& stream) : stream_(stream), saved_(stream.rdbuf(&text_)) {}
  // Sends what is written to `stream` into `into`; both must outlive this.
  StreamCapture(std::ostream& stream, std::streambuf& into)
      : stream_(stream), saved_(stream.rdbuf(&into)) {}
  StreamCapture(const StreamCapture&) = delete;
  StreamCapture& operator=(const StreamCapture&) = delete;
  StreamCapture(StreamCapture&&) = delete;
  StreamCapture& operator=(StreamCapture&&) = delete;
  // Puts the stream's own buffer back.
  ~StreamCapture() { stream_.rdbuf(saved_); }

  // Everything collected so far; empty when the caller gave the buffer.
  [[nodiscard]] std::string Text() const { return text_.str(); }

 private:
  std::ostream& stream_;
  std::stringbuf text_;
  std::streambuf* saved_;
};

}  // namespace vornal
