#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace vornal {

// Reads the next word from `in`: skips the six ASCII whitespace bytes (blank,
// tab, line feed, vertical tab, form feed, carriage return), then takes every
// byte up to the next whitespace byte or the end of input. `key` receives the
// word's bytes before its first NUL byte (the whole word when it has none),
// but at most `keep` of them; the rest of the word is consumed but not
// stored, so a word of any length takes no more memory than `keep` bytes.
// Returns false, with `key`
// empty, when input ends or fails before a word begins. Reaching the end of
// input sets eofbit on `in`, so the next call returns false without reading.
bool ReadWord(std::istream& in, std::string& key, std::size_t keep);

}  // namespace vornal
