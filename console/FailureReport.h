#pragma once

#include <iosfwd>
#include <string_view>

// The one line on standard error of a program that could not do its work.

// Exit code of a run whose read, write or memory failed.
inline constexpr int kFailedRun = 1;

// Exit code of a run given an argument it does not take.
inline constexpr int kBadUsage = 2;

// Writes "<program>: <what>: <reason>" and a line feed to `err`.
void ReportFailure(std::ostream& err, std::string_view program, std::string_view what,
                   std::string_view reason);

// For use in a catch (...) block: writes the one line for the exception
// being handled ("<program>: out of memory: std::bad_alloc" for a failed
// allocation) and returns kFailedRun.
int ReportCurrentException(std::ostream& err, std::string_view program) noexcept;

// Writes "<program>: <what>: " and the system's text for the errno value
// `error` (such as "No space left on device") and a line feed to `err`.
void ReportSystemError(std::ostream& err, std::string_view program, std::string_view what,
                       int error);
