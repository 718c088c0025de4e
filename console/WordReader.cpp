#include "console/WordReader.h"

#include <istream>
#include <streambuf>

namespace vornal {

namespace {

using Traits = std::streambuf::traits_type;

// Whitespace is these six bytes only, whatever the locale: every other byte,
// NUL and 0x80..0xFF included, belongs to a word.
bool IsWhitespace(Traits::int_type c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
      return true;
    default:
      return false;
  }
}

bool IsEnd(Traits::int_type c) { return Traits::eq_int_type(c, Traits::eof()); }

// The first byte after the whitespace at the read position, or eof.
Traits::int_type SkipWhitespace(std::streambuf& buf) {
  Traits::int_type c = buf.sgetc();
  while (!IsEnd(c) && IsWhitespace(c)) {
    c = buf.snextc();
  }
  return c;
}

}  // namespace

bool ReadWord(std::istream& in, std::string& key, std::size_t keep) {
  key.clear();
  std::streambuf* buf = in.rdbuf();
  if (!in.good() || buf == nullptr) {
    return false;
  }
  Traits::int_type c = SkipWhitespace(*buf);
  if (IsEnd(c)) {
    in.setstate(std::ios::eofbit);
    return false;
  }
  // A NUL or the `keep`-th byte ends the key; the word goes on to the next whitespace.
  bool keyEnded = keep == 0;
  for (; !IsEnd(c) && !IsWhitespace(c); c = buf->snextc()) {
    const char byte = Traits::to_char_type(c);
    keyEnded = keyEnded || byte == '\0';
    if (!keyEnded) {
      key.push_back(byte);
      keyEnded = key.size() == keep;
    }
  }
  if (IsEnd(c)) {
    in.setstate(std::ios::eofbit);
  }
  return true;
}

}  // namespace vornal
