/*
 * Turns failures into one line on an error stream and an exit code. The reports for errno values
 * and for exceptions all end in ReportFailure, which fixes the form of the line.
 */
#include "common/FailureReport.h"

#include <exception>
#include <new>
#include <ostream>
#include <system_error>

namespace vornal {

void ReportFailure(std::ostream& err, std::string_view program, std::string_view what,
                   std::string_view reason) {
  err << program << ": " << what << ": " << reason << '\n';
}

void ReportSystemError(std::ostream& err, std::string_view program, std::string_view what,
                       int error) {
  ReportFailure(err, program, what, std::generic_category().message(error));
}

ExitCode ReportStreamError(std::ostream& err, std::string_view program, std::string_view what,
                           int error, ExitCode code) {
  // Without an error the caller's code passes through, so calls can be chained: a kFailedRun from
  // one stream survives a clean second stream.
  if (error == 0) {
    return code;
  }
  ReportSystemError(err, program, what, error);
  return ExitCode::kFailedRun;
}

ExitCode ReportCurrentException(std::ostream& err, std::string_view program) noexcept {
  try {
    // Rethrows the exception being handled to learn its type, so a handler must be active.
    // bad_alloc derives from std::exception and has to be caught first.
    throw;
  } catch (const std::bad_alloc& e) {
    ReportFailure(err, program, "out of memory", e.what());
  } catch (const std::exception& e) {
    ReportFailure(err, program, "stopped", e.what());
  } catch (...) {
    ReportFailure(err, program, "stopped", "an unknown exception");
  }
  return ExitCode::kFailedRun;
}

}  // namespace vornal
