/*
 * Builds the output and input streams over two descriptors, answers the arguments or runs the
 * dialogue, and turns the errors kept by the stream buffers into an exit code. Exceptions are
 * caught around the whole run and reported on the error stream.
 */
#include "console/ConsoleProgram.h"

#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>

#include "common/ConsoleInput.h"
#include "common/ConsoleOutput.h"
#include "common/FailureReport.h"
#include "common/ProgramArguments.h"
#include "console/Dialogue.h"

namespace vornal {

namespace {

constexpr std::string_view kProgram = "vornal";

constexpr std::string_view kUsage =
    "Usage: vornal [--help | --version]\n"
    "\n"
    "Answers each word read from standard input with the integer that the index\n"
    "holds under it (0 for none), until the word quit or the end of input. The\n"
    "index starts with ten sample records.\n"
    "\n"
    "Exit codes:\n"
    "  0  the session ended\n"
    "  1  standard input could not be read, standard output could not be written,\n"
    "     or memory ran out\n"
    "  2  a bad argument\n"
    "\n"
    "Example:\n"
    "  printf 'IBM\\nquit\\n' | vornal\n";

// Ties `err` to `out` while it lives, and puts the former tie back.
class TieGuard {
 public:
  // tie returns the former stream as it sets the new one, so the destructor can restore it.
  TieGuard(std::ostream& err, std::ostream& out) : err_(err), former_(err.tie(&out)) {}
  TieGuard(const TieGuard&) = delete;
  TieGuard& operator=(const TieGuard&) = delete;
  ~TieGuard() { err_.tie(former_); }

 private:
  std::ostream& err_;
  std::ostream* former_;
};

// Answers the arguments or runs the dialogue, and returns the exit code for
// how its streams fared.
ExitCode RunOnDescriptors(std::span<const char* const> args, int inFd, int outFd,
                          std::ostream& err) {
  ConsoleOutput output(outFd);
  std::ostream out(&output);
  // Declared after `out` and so destroyed before it, which keeps `err` from staying tied to a dead
  // stream.
  const TieGuard tie(err, out);
  ConsoleInput input(inFd, out);
  ExitCode code = ExitCode::kSuccess;
  if (const std::optional<ExitCode> answered = AnswerArguments(args, kProgram, kUsage, out, err)) {
    code = *answered;
  } else {
    std::istream in(&input);
    RunDialogue(in, out);
  }
  // Small outputs may still sit in the buffer, so output.Error() could not show a failed write
  // before this flush.
  out.flush();
  // Both streams are checked in turn, and a failure in either replaces the code: a bad argument
  // gives 2, but 1 if the output also failed. When the arguments were answered nothing was read,
  // so input.Error() is still 0.
  code = ReportStreamError(err, kProgram, "cannot read standard input", input.Error(), code);
  return ReportStreamError(err, kProgram, "cannot write to standard output", output.Error(), code);
}

}  // namespace

ExitCode RunConsoleProgram(std::span<const char* const> args, int inFd, int outFd,
                           std::ostream& err) noexcept {
  return RunReportingExceptions(err, kProgram,
                                [&] { return RunOnDescriptors(args, inFd, outFd, err); });
}

}  // namespace vornal
