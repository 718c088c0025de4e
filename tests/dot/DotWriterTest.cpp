/*
 * Draws trees built in memory through WriteDot into a string and compares the whole text, so a
 * change of a single space or line in the format fails here. The sample tree is held against the
 * golden file, the smaller trees against text spelled out in the test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "console/SampleRecords.h"
#include "dot/DotWriter.h"
#include "tests/support/QuietTree.h"
#include "tests/support/ReadFile.h"

namespace vornal {

namespace {

// The DOT text of `tree`.
std::string DotOf(const Tree& tree) {
  std::ostringstream out;
  WriteDot(tree, out);
  return out.str();
}

TEST(DotWriter, SampleTreeMatchesTheGoldenFile) {
  QuietTree quiet;
  SeedSampleRecords(quiet.tree, quiet.levelText);
  EXPECT_EQ(DotOf(quiet.tree), ReadFile(VORNAL_DOT_GOLDEN));
}

TEST(DotWriter, EmptyTreeIsAGraphWithoutNodes) {
  QuietTree quiet;
  EXPECT_EQ(DotOf(quiet.tree),
            "digraph vornal {\n  graph [ordering=out];\n  node [shape=record];\n}\n");
}

// B goes in first but A is drawn first, and both share node n0, which is root and leaf at once.
TEST(DotWriter, RootLeafIsOneNodeOnTheLeafRank) {
  QuietTree quiet;
  quiet.tree.Insert(AnsiString("B"), INT32_MIN);
  quiet.tree.Insert(AnsiString("A|<x>"), 7);
  EXPECT_EQ(DotOf(quiet.tree),
            "digraph vornal {\n"
            "  graph [ordering=out];\n"
            "  node [shape=record];\n"
            "  n0 [label=\"{A\\|\\<x\\>|7}|{B|-2147483648}\"];\n"
            "  { rank=same; n0; }\n"
            "}\n");
}

}  // namespace

}  // namespace vornal
