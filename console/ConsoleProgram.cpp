#include "console/ConsoleProgram.h"

#include <istream>
#include <ostream>

#include "common/ConsoleInput.h"
#include "common/ConsoleOutput.h"
#include "common/FailureReport.h"
#include "console/Dialogue.h"

namespace vornal {

namespace {

constexpr std::string_view kProgram = "vornal";

// Ties `err` to `out` while it lives, and puts the former tie back.
class TieGuard {
 public:
  TieGuard(std::ostream& err, std::ostream& out) : err_(err), former_(err.tie(&out)) {}
  TieGuard(const TieGuard&) = delete;
  TieGuard& operator=(const TieGuard&) = delete;
  ~TieGuard() { err_.tie(former_); }

 private:
  std::ostream& err_;
  std::ostream* former_;
};

// Runs the dialogue and returns the exit code for how its streams fared.
ExitCode RunOnDescriptors(int inFd, int outFd, std::ostream& err) {
  ConsoleOutput output(outFd);
  std::ostream out(&output);
  const TieGuard tie(err, out);
  ConsoleInput input(inFd, out);
  std::istream in(&input);
  RunDialogue(in, out);
  out.flush();
  ExitCode code = ExitCode::kSuccess;
  if (input.Error() != 0) {
    ReportSystemError(err, kProgram, "cannot read standard input", input.Error());
    code = ExitCode::kFailedRun;
  }
  if (output.Error() != 0) {
    ReportSystemError(err, kProgram, "cannot write to standard output", output.Error());
    code = ExitCode::kFailedRun;
  }
  return code;
}

}  // namespace

ExitCode RunConsoleProgram(int inFd, int outFd, std::ostream& err) noexcept {
  try {
    return RunOnDescriptors(inFd, outFd, err);
  } catch (...) {
    return ReportCurrentException(err, kProgram);
  }
}

}  // namespace vornal
