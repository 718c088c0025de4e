#pragma once

#include <iosfwd>

// The whole console dialogue: writes the welcome text to `out`, seeds an index
// with the sample records (its texts go to `out` as well), then answers every
// word read from `in` with the integer stored under it (0 when there is none),
// each after a prompt, until the word "quit" or the end or failure of `in`;
// then writes the farewell text and the integers of eight sample keys, flushes
// `out` and returns the exit code 0. Nothing is read from `in` after "quit".
int RunDialogue(std::istream& in, std::ostream& out);
