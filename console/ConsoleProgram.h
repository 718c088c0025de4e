#pragma once

#include <iosfwd>
#include <span>

// The vornal program on its arguments and file descriptors: without
// arguments it runs the dialogue with words read from `inFd` and every text
// written to `outFd`, and tells how it went. `--help` writes the usage text to
// `outFd` and `--version` the version, with exit code 0, and read nothing;
// any other argument writes a line naming it and the usage text to `err` and
// returns 2 (ProgramArguments.h).
//
// An ordinary run writes nothing to `err` and returns 0. A failed read ends
// the dialogue as the end of input does, so the farewell and the report are
// still written, then "vornal: cannot read standard input: <reason>" goes to
// `err`. The first failed write stops the dialogue (nothing more is read) and
// "vornal: cannot write to standard output: <reason>" goes to `err`. Running
// out of memory gives "vornal: out of memory: <reason>". Each of these returns
// 1, and no exception leaves the function. While it runs, `err` is tied to the
// output, so that a message on `err` comes after everything written before
// it.
int RunConsoleProgram(std::span<const char* const> args, int inFd, int outFd,
                      std::ostream& err) noexcept;
