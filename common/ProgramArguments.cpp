/*
 * Decides from the command line whether the program has work to do: an empty result means go on,
 * and an exit code means the arguments were answered in full.
 */
#include "common/ProgramArguments.h"

#include <ostream>

#include "common/FailureReport.h"

namespace vornal {

std::optional<ExitCode> AnswerArguments(std::span<const char* const> args, std::string_view program,
                                        std::string_view usage, std::ostream& out,
                                        std::ostream& err) {
  if (args.empty()) {
    return std::nullopt;
  }
  const std::string_view first = args[0];
  if (args.size() == 1 && first == "--help") {
    out << usage;
    return ExitCode::kSuccess;
  }
  if (args.size() == 1 && first == "--version") {
    out << program << ' ' << VORNAL_VERSION << '\n';
    return ExitCode::kSuccess;
  }
  // A known option gets here only with something after it, so args[1] exists: "--help x" names
  // "x", while "x --help" names "x" as the first argument.
  const std::string_view bad = first == "--help" || first == "--version" ? args[1] : first;
  ReportFailure(err, program, "unknown argument", bad);
  err << usage;
  return ExitCode::kBadInput;
}

}  // namespace vornal
