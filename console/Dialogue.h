#pragma once

#include <iosfwd>

namespace vornal {

// The whole console dialogue: writes the welcome text to `out`, seeds an index
// with the sample records (its texts go to `out` as well), then answers every
// word read from `in` with the integer stored under it (0 when there is none),
// each after a prompt, until the word "quit", the end or failure of `in`, or
// a failed write to `out`; then writes the farewell text and the integers of
// eight sample keys and flushes `out`. Nothing is
// read from `in` after "quit" or after `out` has failed. Of a word longer
// than every sample key and "quit", which matches none of them, only the
// first bytes are kept: memory does not grow with the length of a word.
void RunDialogue(std::istream& in, std::ostream& out);

}  // namespace vornal
