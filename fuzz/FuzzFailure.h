#pragma once

#include <cstdio>
#include <string_view>

namespace vornal {

// Ends a fuzz run on a failed check: writes `what` and a line break to the
// process's standard error through C stdio (which a captured std::cerr does
// not reach), then traps, so that libFuzzer reports a crash and keeps the
// input. A trap, unlike assert, survives NDEBUG.
[[noreturn]] inline void FuzzFailure(std::string_view what) {
  std::fwrite(what.data(), 1, what.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  __builtin_trap();
}

}  // namespace vornal
