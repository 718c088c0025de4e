#pragma once

#include <ostream>
#include <sstream>
#include <string>

// Collects everything written to an output stream while it lives, in place
// of the stream's own destination, and gives the stream back its buffer when
// it ends.
class StreamCapture {
 public:
  // Starts collecting what is written to `stream`, which must outlive this.
  explicit StreamCapture(std::ostream& stream) : stream_(stream), saved_(stream.rdbuf(&text_)) {}
  StreamCapture(const StreamCapture&) = delete;
  StreamCapture& operator=(const StreamCapture&) = delete;
  // Puts the stream's own buffer back.
  ~StreamCapture() { stream_.rdbuf(saved_); }

  // Everything written to the stream so far.
  [[nodiscard]] std::string Text() const { return text_.str(); }

 private:
  std::ostream& stream_;
  std::stringbuf text_;
  std::streambuf* saved_;
};
