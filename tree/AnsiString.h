#pragma once

#include <string>

// The key text: a byte string of any length, held by value.
//
// std::string already behaves as a key text must here: equality is the same
// length and the same bytes, and its ordering compares bytes as unsigned
// values (char_traits<char>::lt), with a proper prefix sorting first. So
// upper case sorts before lower case, bytes 0x80..0xFF after all of ASCII,
// and the empty text before every other text. The empty text marks an empty
// key slot in a node.
using AnsiString = std::string;
