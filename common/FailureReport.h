#pragma once

#include <iosfwd>
#include <string_view>

#include "common/ExitCode.h"

namespace vornal {

// The one line on standard error of a program that could not do its work, or
// that warns of something it did all the same.

// Writes "<program>: <what>: <reason>" and a line feed to `err`.
void ReportFailure(std::ostream& err, std::string_view program, std::string_view what,
                   std::string_view reason);

// For use in a catch (...) block: writes the one line for the exception
// being handled ("<program>: out of memory: std::bad_alloc" for a failed
// allocation) and returns ExitCode::kFailedRun.
ExitCode ReportCurrentException(std::ostream& err, std::string_view program) noexcept;

// Writes "<program>: <what>: " and the system's text for the errno value
// `error` (such as "No space left on device") and a line feed to `err`.
void ReportSystemError(std::ostream& err, std::string_view program, std::string_view what,
                       int error);

// `code` while the errno value `error` of a stream is 0; otherwise reports it
// as ReportSystemError does and gives ExitCode::kFailedRun.
ExitCode ReportStreamError(std::ostream& err, std::string_view program, std::string_view what,
                           int error, ExitCode code);

// The exit code of `run()`; an exception that leaves it is reported as
// ReportCurrentException does, so that none leaves a program's main.
template <typename Run>
ExitCode RunReportingExceptions(std::ostream& err, std::string_view program, Run run) noexcept {
  try {
    return run();
  } catch (...) {
    return ReportCurrentException(err, program);
  }
}

}  // namespace vornal
