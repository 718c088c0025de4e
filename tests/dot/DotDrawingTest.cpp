#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "dot/DotDrawing.h"
#include "dot/DotWriter.h"
#include "tests/support/QuietTree.h"
#include "tests/support/ReadFile.h"

namespace vornal {

namespace {

// What one run printed and returned.
struct Outcome {
  ExitCode code = ExitCode::kFailedRun;
  std::string out;
  std::string err;
};

// RunDotDrawing on `input`, in this process.
Outcome RunInProcess(const std::string& input) {
  std::ostringstream out;
  std::ostringstream err;
  const ExitCode code = RunDotDrawing(input, out, err);
  return {code, out.str(), err.str()};
}

TEST(DotDrawing, EmptyInputDrawsTheSampleTree) {
  const Outcome run = RunInProcess("");
  EXPECT_EQ(run.code, ExitCode::kSuccess);
  EXPECT_EQ(run.out, ReadFile(VORNAL_DOT_GOLDEN));
  EXPECT_EQ(run.err, "");
}

TEST(DotDrawing, DrawsTheRecordsInInputOrderWithoutTheLevelTexts) {
  // Seven ascending keys grow the root twice.
  const Outcome run = RunInProcess("A 1\nB 2\nC 3\nD 4\nE 5\nF 6\nG 7\n");
  QuietTree quiet;
  for (int32_t i = 0; i < 7; ++i) {
    quiet.tree.Insert(AnsiString(std::string(1, static_cast<char>('A' + i))), i + 1);
  }
  ASSERT_NE(quiet.levelText.str(), "");
  std::ostringstream expected;
  WriteDot(quiet.tree, expected);
  EXPECT_EQ(run.code, ExitCode::kSuccess);
  EXPECT_EQ(run.out, expected.str());
  EXPECT_EQ(run.err, "");
}

// 2,000 records of keys in no order, from a linear congruential sequence.
std::string ScatteredRecords() {
  std::string input;
  std::uint64_t x = 12345;
  for (int i = 0; i < 2000; ++i) {
    x = (x * 1103515245 + 12345) % (std::uint64_t{1} << 31);
    input += "r" + std::to_string(x) + " " + std::to_string(i) + "\n";
  }
  return input;
}

TEST(DotDrawing, WarnsOfABigTreeByWhatItSeesAndDrawsItAllTheSame) {
  // Descending keys: each second one adds a level, and the nodes grow with
  // the square of the keys.
  std::string descending;
  for (int i = 200; i > 0; --i) descending += "k" + std::to_string(1000 + i) + " 1\n";
  const struct {
    std::string input;
    std::string drawn;  // a cell of the drawing
    std::string warning;
  } cases[] = {
      // The tree passes 3000 nodes with line 110 (3025 nodes); the count
      // after line 113 is the first to see it, long before the 200th line.
      {descending, "{k1001|1}",
       "vornal-dot: warning: the tree has passed 3000 nodes by line 113, and Graphviz may take "
       "minutes to draw it (a tall tree, 56 levels for 113 records: descending or repeated keys "
       "add a level every second record)\n"},
      // Keys in no order make a large tree that is not tall: the warning
      // blames no order of keys.
      {ScatteredRecords(), "|1999}",
       "vornal-dot: warning: the tree has passed 3000 nodes by line 1168, and Graphviz may take "
       "minutes to draw it (a large tree, 1168 records in 19 levels)\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = RunInProcess(c.input);
    EXPECT_EQ(run.code, ExitCode::kSuccess);
    EXPECT_NE(run.out.find(c.drawn), std::string::npos) << c.drawn;
    EXPECT_EQ(run.out.substr(run.out.size() - 2), "}\n");
    EXPECT_EQ(run.err, c.warning);
  }
  // A small tree draws without a word.
  EXPECT_EQ(RunInProcess("A 1\nB 2\nC 3\n").err, "");
}

struct MalformedCase {
  std::string input;
  std::string message;
};

TEST(DotDrawing, MalformedLineGivesOneMessageAndNoDrawing) {
  const MalformedCase cases[] = {
      {"A 1\nB 2\nC\n", "vornal-dot: line 3: no integer after the key\n"},
      {"A 1\n\n", "vornal-dot: line 2: empty key: the line holds no record\n"},
      {"A 1\nB 2\nC 3\nD 4\nE 5\nF 6\nG 7\nH 4294967296\n",
       "vornal-dot: line 8: the integer lies outside the 32-bit range -2147483648..2147483647\n"},
  };
  for (const MalformedCase& c : cases) {
    const Outcome run = RunInProcess(c.input);
    EXPECT_EQ(run.code, ExitCode::kBadInput) << c.input;
    EXPECT_EQ(run.out, "") << c.input;
    EXPECT_EQ(run.err, c.message);
  }
}

}  // namespace

}  // namespace vornal
