// The command line of both programs: --help and --version answer on
// standard output without reading the input, any other argument gives a line
// naming it and the usage on standard error. Runs the built programs.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace vornal {

namespace {

constexpr std::chrono::milliseconds kLimit{30'000};

struct Program {
  const char* testName;
  const char* name;
  const char* path;
  std::string input;     // what the program would work on, were it to read it
  std::string workText;  // a text that its work writes, and the answers must not
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

RunResult RunWith(const Program& program, std::vector<std::string> args) {
  ChildOptions options;
  options.args = std::move(args);
  return RunProgram(program.path, program.input, kLimit, options);
}

class Arguments : public testing::TestWithParam<Program> {};

TEST_P(Arguments, HelpGoesToStandardOutputWithoutReadingInput) {
  const Program& program = GetParam();
  const RunResult help = RunWith(program, {"--help"});
  EXPECT_EQ(help.exitCode, std::optional<int>(0));
  const std::string usageLine = std::string("Usage: ") + program.name + " [--help | --version]\n";
  EXPECT_EQ(help.out.rfind(usageLine, 0), 0u) << help.out;
  for (const char* part : {"standard input", "Exit codes:\n  0 ", "\n  1 ", "\n  2 ", "Example:"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(help.out.find(program.workText), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");
}

TEST_P(Arguments, VersionGoesToStandardOutputWithoutReadingInput) {
  const Program& program = GetParam();
  const RunResult version = RunWith(program, {"--version"});
  EXPECT_EQ(version.exitCode, std::optional<int>(0));
  EXPECT_EQ(version.out, std::string(program.name) + " " VORNAL_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

TEST_P(Arguments, AnyOtherArgumentGivesTheUsageOnStandardErrorAndCode2) {
  const Program& program = GetParam();
  const RunResult help = RunWith(program, {"--help"});
  struct Bad {
    std::vector<std::string> args;
    std::string named;  // the argument that the message names
  };
  const std::vector<Bad> bad{{{"-x"}, "-x"},
                             {{"-h"}, "-h"},
                             {{"records.txt"}, "records.txt"},
                             {{"--help", "--version"}, "--version"},
                             {{"--version", "-x"}, "-x"},
                             {{""}, ""}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.args.size() == 1 ? b.args[0] : b.args[0] + " " + b.args[1]);
    const RunResult run = RunWith(program, b.args);
    EXPECT_EQ(run.exitCode, std::optional<int>(2));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              std::string(program.name) + ": unknown argument: " + b.named + "\n" + help.out);
  }
}

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, Arguments,
    testing::Values(Program{"Vornal", "vornal", VORNAL_BINARY, "IBM\nquit\n", "Welcome"},
                    Program{"VornalDot", "vornal-dot", VORNAL_DOT_PROGRAM, "A 1\n", "digraph"}),
    [](const testing::TestParamInfo<Program>& info) { return std::string(info.param.testName); });

}  // namespace

}  // namespace vornal
