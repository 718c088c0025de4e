#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tree/Record.h"

namespace vornal {

// Reading records from text, one `key integer` pair per line.
//
// Lines end at a line feed; a line feed at the very end of the text ends the
// last line and starts no new one. A carriage return right before the line
// feed (or at the very end of the text) belongs to the line end, so lines
// ending in CR LF read like lines ending in LF. Within a line, words are
// separated by blanks and tabs, and blanks and tabs before the first word and
// after the last are ignored. Every line must hold exactly two words:
//   - the key: the first word, taken byte for byte (any byte but a blank, a
//     tab, a line feed, a carriage return, a vertical tab or a form feed);
//   - the integer: the second word as a whole, an optional minus sign and
//     decimal digits (no plus sign, no other base), between -2147483648 and
//     2147483647.
// A line is malformed when it holds a carriage return (other than the one of
// its line end), a vertical tab or a form feed, no word (a blank line has an
// empty key and is not skipped), one word (no integer), a second word that is
// not a decimal integer or lies outside that range, or a third word. Reading
// stops at the first malformed line.

// The records of a text, or the first malformed line of it.
struct RecordList {
  std::vector<Record> records;  // in text order; empty when a line is malformed
  std::size_t errorLine = 0;    // the malformed line, counted from 1; 0 when there is none
  std::string error;            // what is wrong with that line; empty when there is none
};

// The records of `text` in the format above, or its first malformed line.
RecordList ReadRecords(std::string_view text);

}  // namespace vornal
