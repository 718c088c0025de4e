#pragma once

namespace vornal {

// The exit codes of both programs, each stated once.
enum class ExitCode {
  kSuccess = 0,    // the work was done: a session, a picture, the usage or the version
  kFailedRun = 1,  // a read, a write or an allocation failed
  kBadInput = 2,   // a bad argument, or for vornal-dot a malformed input line
};

}  // namespace vornal
