#pragma once

#include <iosfwd>
#include <span>

#include "common/ExitCode.h"

namespace vornal {

// The vornal program on its arguments and file descriptors: without
// arguments it runs the dialogue with words read from `inFd` and every text
// written to `outFd`, and tells how it went. `--help` writes the usage text to
// `outFd` and `--version` the version, returning kSuccess without reading;
// any other argument writes a line naming it and the usage text to `err` and
// returns kBadInput (common/ProgramArguments.h).
//
// An ordinary run writes nothing to `err` and returns kSuccess. A failed read
// ends the dialogue as the end of input does, so the farewell and the report
// are still written, then "vornal: cannot read standard input: <reason>" goes
// to `err`. The first failed write stops the dialogue (nothing more is read)
// and "vornal: cannot write to standard output: <reason>" goes to `err`.
// Running out of memory gives "vornal: out of memory: <reason>". Each of these
// returns kFailedRun, and no exception leaves the function. While it runs,
// `err` is tied to the output, so that a message on `err` comes after
// everything written before it.
ExitCode RunConsoleProgram(std::span<const char* const> args, int inFd, int outFd,
                           std::ostream& err) noexcept;

}  // namespace vornal
