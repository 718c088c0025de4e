#pragma once

#include <iosfwd>
#include <string>

// Reads the next word from `in`: skips the six ASCII whitespace bytes (blank,
// tab, line feed, vertical tab, form feed, carriage return), then takes every
// byte up to the next whitespace byte or the end of input. `key` receives the
// word's bytes before its first NUL byte (the whole word when it has none);
// the rest of the word is consumed but not stored. Returns false, with `key`
// empty, when input ends or fails before a word begins. Reaching the end of
// input sets eofbit on `in`, so the next call returns false without reading.
bool ReadWord(std::istream& in, std::string& key);
