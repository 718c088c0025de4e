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

// Each call runs the program once with the whole of its standard input as one string; without
// `args` it gets no extra arguments.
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

// The records arrive in descending key order, yet the label must hold A before B, so the drawing
// follows the keys and not the input lines. The piece looked for leaves C out and so does not fix
// where C lands.
TEST(DotExecutable, RecordsAreDrawnAndTheLevelTextsStayOut) {
  const RunResult run = RunBuiltDot("C 3\nB 2\nA 1\n");
  EXPECT_EQ(run.exitCode, std::optional<int>(0));
  // rfind from position 0 can match only at the very start, so nothing may precede the header.
  EXPECT_EQ(run.out.rfind("digraph vornal {\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("{A|1}|{B|2}"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Level"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
}

// Four good lines precede the bad one, so the empty output shows that no part of a drawing is
// written before the error.
TEST(DotExecutable, MalformedLineExitsWithCode2AndEmptyOutput) {
  const RunResult run = RunBuiltDot("A 1\nB 2\nC 3\nD 4\nE x\n");
  EXPECT_EQ(run.exitCode, std::optional<int>(2));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "vornal-dot: line 5: the integer is not a decimal number\n");
}

}  // namespace

}  // namespace vornal
