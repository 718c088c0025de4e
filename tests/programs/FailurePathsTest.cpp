// What both programs do when the world around their input fails: a dead or
// closed output, an unreadable or closed input, a huge word or key, a small
// stack or address space, a non-blocking input or output that is not ready.
// Each case runs the built program through the child-process driver with a
// time limit, so a hang fails the case.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/GeneratedInput.h"
#include "tests/support/Transcript.h"

namespace vornal {

namespace {

using std::chrono::milliseconds;

const std::string kVornal = VORNAL_BINARY;
const std::string kVornalDot = VORNAL_DOT_PROGRAM;

constexpr milliseconds kLimit{20'000};
constexpr rlim_t kMiB = rlim_t{1} << 20;

// How the expected text must stand in the program's standard output.
enum class Match { kWhole, kPrefix, kContains };

// A pause of kPause in which the test neither sends nor reads, so that a
// non-blocking input finds its pipe empty, or a non-blocking output fills
// its pipe.
enum class Pause {
  kNone,
  kBeforeSending,  // right after the start
  kBeforeDraining  // once the input is delivered and the first output has come
};
constexpr milliseconds kPause{500};

struct FailureCase {
  const char* name;
  const std::string* program;
  ChildOptions options;
  std::string input;                                   // sent whole, then the input is closed
  std::function<ChildProcess::Generator()> generated;  // or sent piece by piece
  Match match;
  std::string out;
  std::string err;  // the whole of standard error
  int exitCode;
  bool needsAddressSpaceLimit = false;  // skipped in sanitizer builds
  Pause pause = Pause::kNone;
};

// Names a case by its name alone in test output, not by its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

ChildOptions WithOutput(StreamSetup out, bool ignoreSigpipe = false) {
  ChildOptions options;
  options.out = std::move(out);
  options.ignoreSigpipe = ignoreSigpipe;
  return options;
}

ChildOptions WithInput(StreamSetup in) {
  ChildOptions options;
  options.in = std::move(in);
  return options;
}

ChildOptions WithLimits(std::optional<rlim_t> addressSpace, std::optional<rlim_t> stack,
                        StreamSetup out = {}) {
  ChildOptions options;
  options.addressSpaceBytes = addressSpace;
  options.stackBytes = stack;
  options.out = std::move(out);
  return options;
}

ChildOptions NonBlockingInput() { return WithInput(StreamSetup::NonBlockingPipe()); }

ChildOptions NonBlockingOutput() { return WithOutput(StreamSetup::NonBlockingPipe()); }

// Words enough for an output several times the size of a pipe's buffer.
constexpr int kManyWords = 5000;

// kManyWords times the word IBM, one per line.
std::string ManyWords() {
  std::string words;
  for (int i = 0; i < kManyWords; ++i) words += "IBM\n";
  return words;
}

std::string CannotWrite(const std::string& program, const std::string& reason) {
  return program + ": cannot write to standard output: " + reason + "\n";
}

std::string CannotRead(const std::string& program, const std::string& reason) {
  return program + ": cannot read standard input: " + reason + "\n";
}

// Keys in descending order: each second one adds a level, and n of them
// make (n / 2)^2 nodes. Sanitizer builds, many times slower, get fewer, which
// are still far too many levels for a walk with a call per level there.
#ifdef VORNAL_SANITIZED
constexpr int kDescendingKeys = 500;
#else
constexpr int kDescendingKeys = 1000;
#endif

std::string DescendingRecords() {
  std::string records;
  for (int i = kDescendingKeys; i > 0; --i) records += "k" + std::to_string(10'000 + i) + " 1\n";
  return records;
}

// The tree of the descending records passes 3000 nodes with line 110, and
// the count after line 113 sees it.
std::string BigTreeWarning() {
  return "vornal-dot: warning: the tree has passed 3000 nodes by line 113, and Graphviz may take "
         "minutes to draw it (a tall tree, 56 levels for 113 records: descending or repeated "
         "keys add a level every second record)\n";
}

const std::vector<FailureCase>& Cases() {
  const std::string noSpace = "No space left on device";
  const std::string badFd = "Bad file descriptor";
  const std::string brokenPipe = "Broken pipe";
  const std::string isDirectory = "Is a directory";
  const std::string session = "IBM\nquit\n";
  static const std::vector<FailureCase> cases{
      // vornal
      {"OutputToDevFull",
       &kVornal,
       WithOutput(StreamSetup::File("/dev/full")),
       session,
       {},
       Match::kWhole,
       "",
       CannotWrite("vornal", noSpace),
       1},
      {"OutputClosed",
       &kVornal,
       WithOutput(StreamSetup::Closed()),
       session,
       {},
       Match::kWhole,
       "",
       CannotWrite("vornal", badFd),
       1},
      {"OutputPipeWithoutReaderSigpipeIgnored",
       &kVornal,
       WithOutput(StreamSetup::PipeWithoutReader(), true),
       session,
       {},
       Match::kWhole,
       "",
       CannotWrite("vornal", brokenPipe),
       1},
      {"OutputPipeWithoutReaderSigpipeEndsIt",
       &kVornal,
       WithOutput(StreamSetup::PipeWithoutReader()),
       session,
       {},
       Match::kWhole,
       "",
       "",
       128 + 13},
      {"EndlessInputIntoDeadOutputEnds", &kVornal, WithOutput(StreamSetup::File("/dev/full")), "",
       [] { return Endless("IBM\n"); }, Match::kWhole, "", CannotWrite("vornal", noSpace), 1},
      {"InputADirectory",
       &kVornal,
       WithInput(StreamSetup::File("/")),
       "",
       {},
       Match::kWhole,
       transcript::Session({}),
       CannotRead("vornal", isDirectory),
       1},
      {"InputClosed",
       &kVornal,
       WithInput(StreamSetup::Closed()),
       "",
       {},
       Match::kWhole,
       transcript::Session({}),
       CannotRead("vornal", badFd),
       1},
      {"WordOfOneGibibyteIn100MegabytesOfAddressSpace", &kVornal, WithLimits(100 * kMiB, {}), "",
       [] { return RepeatedByte('x', std::uint64_t{1} << 30, "\nIBM\nquit\n"); }, Match::kWhole,
       transcript::Session({"0", "1911"}), "", 0, true},
      {"StackOf64KiB",
       &kVornal,
       WithLimits({}, 64 * 1024),
       session,
       {},
       Match::kWhole,
       transcript::Session({"1911"}),
       "",
       0},
      {"NonBlockingInputGetsItsWordsLater",
       &kVornal,
       NonBlockingInput(),
       session,
       {},
       Match::kWhole,
       transcript::Session({"1911"}),
       "",
       0,
       false,
       Pause::kBeforeSending},
      {"NonBlockingOutputDrainedLate",
       &kVornal,
       NonBlockingOutput(),
       ManyWords(),
       {},
       Match::kWhole,
       transcript::Session(std::vector<std::string>(kManyWords, "1911")),
       "",
       0,
       false,
       Pause::kBeforeDraining},
      // vornal-dot
      {"DotOutputToDevFull",
       &kVornalDot,
       WithOutput(StreamSetup::File("/dev/full")),
       "A 1\n",
       {},
       Match::kWhole,
       "",
       CannotWrite("vornal-dot", noSpace),
       1},
      {"DotOutputClosed",
       &kVornalDot,
       WithOutput(StreamSetup::Closed()),
       "A 1\n",
       {},
       Match::kWhole,
       "",
       CannotWrite("vornal-dot", badFd),
       1},
      {"DotOutputPipeWithoutReaderSigpipeIgnored",
       &kVornalDot,
       WithOutput(StreamSetup::PipeWithoutReader(), true),
       "A 1\n",
       {},
       Match::kWhole,
       "",
       CannotWrite("vornal-dot", brokenPipe),
       1},
      {"DotInputADirectory",
       &kVornalDot,
       WithInput(StreamSetup::File("/")),
       "",
       {},
       Match::kWhole,
       "",
       CannotRead("vornal-dot", isDirectory),
       1},
      {"DotInputClosed",
       &kVornalDot,
       WithInput(StreamSetup::Closed()),
       "",
       {},
       Match::kWhole,
       "",
       CannotRead("vornal-dot", badFd),
       1},
      {"DotKeyOfOneMebibyteIsShortened",
       &kVornalDot,
       {},
       std::string(1 << 20, 'k') + " 7\n",
       {},
       Match::kContains,
       "[label=\"{" + std::string(64, 'k') + "\\\\...(1048576\\ bytes)|7}\"]",
       "",
       0},
      {"DotAmpersandIsDrawnAsItself",
       &kVornalDot,
       {},
       "&amp; 1\n& 2\n",
       {},
       Match::kContains,
       "[label=\"{&amp;|2}|{&amp;amp;|1}\"]",
       "",
       0},
      {"DotDescendingKeysIn64KiBOfStack",
       &kVornalDot,
       WithLimits({}, 64 * 1024, StreamSetup::File("/dev/null")),
       DescendingRecords(),
       {},
       Match::kWhole,
       "",
       BigTreeWarning(),
       0},
      {"DotNonBlockingInputGetsItsRecordsLater",
       &kVornalDot,
       NonBlockingInput(),
       "A 1\n",
       {},
       Match::kContains,
       "[label=\"{A|1}\"]",
       "",
       0,
       false,
       Pause::kBeforeSending},
      {"DotOutOfMemory", &kVornalDot, WithLimits(100 * kMiB, {}), "",
       [] { return RepeatedByte('k', std::uint64_t{300} << 20, " 1\n"); }, Match::kWhole, "",
       "vornal-dot: out of memory: std::bad_alloc\n", 1, true},
  };
  return cases;
}

class FailurePath : public testing::TestWithParam<FailureCase> {};

TEST_P(FailurePath, EndsWithItsMessageAndExitCode) {
  const FailureCase& c = GetParam();
#ifdef VORNAL_SANITIZED
  if (c.needsAddressSpaceLimit) {
    GTEST_SKIP() << "sanitizer builds reserve more address space than the limit";
  }
#endif
  ChildProcess program(*c.program, c.options);
  ASSERT_TRUE(program.Started());
  if (c.pause == Pause::kBeforeSending) std::this_thread::sleep_for(kPause);
  program.Send(c.input);
  if (c.generated) program.SendGenerated(c.generated());
  program.CloseInput();
  if (c.pause == Pause::kBeforeDraining) {
    program.PumpUntil([&program] { return !program.Out().empty(); }, kLimit);
    std::this_thread::sleep_for(kPause);
  }
  const std::optional<int> exitCode = program.Finish(kLimit);
  ASSERT_TRUE(exitCode.has_value()) << "did not end within the time limit";
  EXPECT_EQ(*exitCode, c.exitCode);
  EXPECT_EQ(program.Err(), c.err);
  switch (c.match) {
    case Match::kWhole:
      EXPECT_EQ(program.Out(), c.out);
      break;
    case Match::kPrefix:
      EXPECT_EQ(program.Out().substr(0, c.out.size()), c.out);
      break;
    case Match::kContains:
      EXPECT_NE(program.Out().find(c.out), std::string::npos) << program.Out().substr(0, 2000);
      break;
  }
}

// A case that this build skips says so in its name, which the test command
// prints, as it does not print the reason.
std::string CaseName(const testing::TestParamInfo<FailureCase>& info) {
  std::string name = info.param.name;
#ifdef VORNAL_SANITIZED
  if (info.param.needsAddressSpaceLimit) name += "_SkippedUnderSanitizers";
#endif
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, FailurePath, testing::ValuesIn(Cases()), CaseName);

}  // namespace

}  // namespace vornal
