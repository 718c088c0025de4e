#pragma once

#include <iosfwd>
#include <span>

#include "common/ExitCode.h"

namespace vornal {

// The vornal-dot program on its arguments and file descriptors.
//
// Without arguments it reads all of `inFd` (nothing when it is a terminal),
// draws the tree as DotDrawing.h describes and writes the picture to `outFd`.
// `--help` writes the usage text to `outFd`, `--version` the version; any
// other argument, or more than one, writes a line naming it and the usage
// text to `err`. Returns kSuccess for a picture, the usage or the version
// written; kFailedRun when the input cannot be read ("vornal-dot: cannot read
// standard input: <reason>", nothing written to `outFd`), the output cannot
// be written ("vornal-dot: cannot write to standard output: <reason>") or
// memory runs out ("vornal-dot: out of memory: <reason>"); kBadInput for a
// malformed input line or a bad argument. No exception leaves the function.
ExitCode RunDotProgram(std::span<const char* const> args, int inFd, int outFd,
                       std::ostream& err) noexcept;

}  // namespace vornal
