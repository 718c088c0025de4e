/*
 * Settles the command line before the real work starts: an empty result means carry on, a value is
 * the exit code to end with.
 */
#include "console/ProgramArguments.h"

#include <ostream>

#include "console/FailureReport.h"

std::optional<int> AnswerArguments(std::span<const char* const> args, std::string_view program,
                                   std::string_view usage, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    return std::nullopt;
  }
  const std::string_view first = args[0];
  if (args.size() == 1 && first == "--help") {
    out << usage;
    return 0;
  }
  if (args.size() == 1 && first == "--version") {
    out << program << ' ' << VORNAL_VERSION << '\n';
    return 0;
  }
  // For `--help x` the second argument is the one named; it exists, since a lone `--help` has
  // returned above.
  const std::string_view bad = first == "--help" || first == "--version" ? args[1] : first;
  ReportFailure(err, program, "unknown argument", bad);
  err << usage;
  return kBadUsage;
}
