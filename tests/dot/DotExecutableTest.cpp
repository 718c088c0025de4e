// Runs the built vornal-dot program through the child-process driver.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ReadFile.h"

namespace vornal {

namespace {

const std::string kProgram = VORNAL_DOT_PROGRAM;
constexpr std::chrono::milliseconds kLimit{30'000};

RunResult RunBuiltDot(const std::string& input, std::vector<std::string> args = {}) {
  ChildOptions options;
  options.args = std::move(args);
  return RunProgram(kProgram, input, kLimit, options);
}

TEST(DotExecutable, NoInputDrawsTheSampleTree) {
  const RunResult run = RunBuiltDot("");
  EXPECT_EQ(run.exitCode, std::optional<int>(0));
  EXPECT_EQ(run.out, ReadFile(VORNAL_DOT_GOLDEN));
  EXPECT_EQ(run.err, "");
}

TEST(DotExecutable, RecordsAreDrawnAndTheLevelTextsStayOut) {
  const RunResult run = RunBuiltDot("C 3\nB 2\nA 1\n");
  EXPECT_EQ(run.exitCode, std::optional<int>(0));
  EXPECT_EQ(run.out.rfind("digraph vornal {\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("{A|1}|{B|2}"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Level"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
}

TEST(DotExecutable, MalformedLineExitsWithCode2AndEmptyOutput) {
  const RunResult run = RunBuiltDot("A 1\nB 2\nC 3\nD 4\nE x\n");
  EXPECT_EQ(run.exitCode, std::optional<int>(2));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "vornal-dot: line 5: the integer is not a decimal number\n");
}

TEST(DotExecutable, HelpAndVersionGoToStandardOutputWithoutReadingInput) {
  const RunResult help = RunBuiltDot("not a record\n", {"--help"});
  EXPECT_EQ(help.exitCode, std::optional<int>(0));
  EXPECT_EQ(help.out.rfind("Usage: vornal-dot", 0), 0u) << help.out;
  for (const char* part :
       {"standard input", "standard output", "  0 ", "  1 ", "  2 ", "dot -Tsvg"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(help.err, "");
  const RunResult version = RunBuiltDot("not a record\n", {"--version"});
  EXPECT_EQ(version.exitCode, std::optional<int>(0));
  EXPECT_EQ(version.out, "vornal-dot " VORNAL_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

TEST(DotExecutable, AnyOtherArgumentGivesTheUsageOnStandardErrorAndCode2) {
  const RunResult help = RunBuiltDot("", {"--help"});
  const std::vector<std::vector<std::string>> bad{
      {"-h"}, {"records.txt"}, {"--help", "--version"}, {""}};
  for (const std::vector<std::string>& args : bad) {
    SCOPED_TRACE(args.size() == 1 ? args[0] : args[0] + " " + args[1]);
    const RunResult run = RunBuiltDot("A 1\n", args);
    EXPECT_EQ(run.exitCode, std::optional<int>(2));
    EXPECT_EQ(run.out, "");
    const std::string named = args.size() == 1 ? args[0] : args[1];
    EXPECT_EQ(run.err, "vornal-dot: unknown argument: " + named + "\n" + help.out);
  }
}

}  // namespace

}  // namespace vornal
