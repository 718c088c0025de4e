/*
 * Formats error messages as single lines on the given stream; the errno variant looks up the
 * system's text and delegates to the plain one.
 */
#include "console/FailureReport.h"

#include <ostream>
#include <system_error>

void ReportFailure(std::ostream& err, std::string_view program, std::string_view what,
                   std::string_view reason) {
  err << program << ": " << what << ": " << reason << '\n';
}

void ReportSystemError(std::ostream& err, std::string_view program, std::string_view what,
                       int error) {
  ReportFailure(err, program, what, std::generic_category().message(error));
}
