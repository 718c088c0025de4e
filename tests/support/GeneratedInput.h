#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/ChildProcess.h"

namespace vornal {

// Inputs made piece by piece as a program reads them, so that a test can send
// far more bytes than it could keep.

// `count` copies of `byte`, then `tail`.
ChildProcess::Generator RepeatedByte(char byte, std::uint64_t count, std::string tail);

// `pattern` again and again, without end.
ChildProcess::Generator Endless(const std::string& pattern);

}  // namespace vornal
