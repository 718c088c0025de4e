#pragma once

#include <sstream>

namespace vornal {

// An output stream buffer that keeps what is written to it and counts how
// often it is flushed.
class FlushCounter : public std::stringbuf {
 public:
  int flushes = 0;

 protected:
  // Counts the flush and keeps the text.
  int sync() override {
    ++flushes;
    return std::stringbuf::sync();
  }
};

}  // namespace vornal
