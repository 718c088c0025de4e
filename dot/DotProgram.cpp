/*
 * Runs the program in nested layers: the outermost turns exceptions into an exit code, the next
 * ties an output stream to the descriptor and checks it for write errors, the next answers option
 * arguments, and the innermost reads the input and draws. The exit code travels back out through
 * the same layers.
 */
#include "dot/DotProgram.h"

#include <unistd.h>

#include <istream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "common/ConsoleInput.h"
#include "common/ConsoleOutput.h"
#include "common/FailureReport.h"
#include "common/ProgramArguments.h"
#include "dot/DotDrawing.h"

namespace vornal {

namespace {

// The doubled backslashes print as \n, which the shell's printf then turns into line feeds.
constexpr std::string_view kUsage =
    "Usage: vornal-dot [--help | --version]\n"
    "\n"
    "Reads records from standard input, one \"key integer\" pair per line, inserts\n"
    "them in input order into an index tree and writes the tree to standard output\n"
    "as a Graphviz DOT graph. Empty input, or a terminal, draws the tree of the ten\n"
    "sample records.\n"
    "\n"
    "Exit codes:\n"
    "  0  the picture was written\n"
    "  1  standard input could not be read, standard output could not be written,\n"
    "     or memory ran out\n"
    "  2  a malformed input line (named on standard error), or a bad argument\n"
    "\n"
    "Example:\n"
    "  printf 'Avrel 1975\\nIBM 1911\\n' | vornal-dot | dot -Tsvg -o tree.svg\n";

// Reads the records, draws them and returns the exit code.
ExitCode Draw(int inFd, std::ostream& out, std::ostream& err) {
  std::string input;
  // A terminal is not read, so `input` stays empty and RunDotDrawing draws the samples instead of
  // waiting for typing.
  if (::isatty(inFd) == 0) {
    ConsoleInput reader(inFd, out);
    input.assign(std::istreambuf_iterator<char>(&reader), std::istreambuf_iterator<char>());
    // The iterators stop at a failed read just as at the end of input; without this check, the
    // part read so far would be drawn as if it were whole.
    if (reader.Error() != 0) {
      ReportSystemError(err, kDotProgramName, "cannot read standard input", reader.Error());
      return ExitCode::kFailedRun;
    }
  }
  return RunDotDrawing(input, out, err);
}

// Runs the command that `args` asks for, writing to `out`, and returns its
// exit code.
ExitCode RunArguments(std::span<const char* const> args, int inFd, std::ostream& out,
                      std::ostream& err) {
  if (const std::optional<ExitCode> answered =
          AnswerArguments(args, kDotProgramName, kUsage, out, err)) {
    return *answered;
  }
  return Draw(inFd, out, err);
}

ExitCode RunOnDescriptors(std::span<const char* const> args, int inFd, int outFd,
                          std::ostream& err) {
  ConsoleOutput output(outFd);
  std::ostream out(&output);
  const ExitCode code = RunArguments(args, inFd, out, err);
  // Pushes out what is still buffered, so that a write failing only now shows in the Error() call
  // below.
  out.flush();
  return ReportStreamError(err, kDotProgramName, "cannot write to standard output", output.Error(),
                           code);
}

}  // namespace

ExitCode RunDotProgram(std::span<const char* const> args, int inFd, int outFd,
                       std::ostream& err) noexcept {
  return RunReportingExceptions(err, kDotProgramName,
                                [&] { return RunOnDescriptors(args, inFd, outFd, err); });
}

}  // namespace vornal
