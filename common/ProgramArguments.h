#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

#include "common/ExitCode.h"

namespace vornal {

// The command line that both programs accept: nothing, `--help` or
// `--version`.
//
// With no arguments this returns nothing, and the program goes on with its
// work. `--help` writes `usage` to `out` and `--version` writes
// "<program> <version>" and a line feed; both return kSuccess. Any other
// argument, or more than one, writes "<program>: unknown argument:
// <argument>" and `usage` to `err` and returns kBadInput.
std::optional<ExitCode> AnswerArguments(std::span<const char* const> args, std::string_view program,
                                        std::string_view usage, std::ostream& out,
                                        std::ostream& err);

}  // namespace vornal
