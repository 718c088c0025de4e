#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console/SampleRecords.h"
#include "dot/DotWriter.h"
#include "tests/support/HandBuiltTree.h"
#include "tests/support/QuietTree.h"
#include "tests/support/ReadFile.h"
#include "tests/support/TestKeys.h"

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

// The DOT text in parts, written as the walk goes, joins into what WriteDot
// writes from the walk's whole list, for trees tall and wide, with repeated
// and hostile keys, and hand-built ones with a child two selected slots
// share and a selected null child; each part but the last holds at least
// the bytes asked for and ends with a whole statement, and the text once
// whole stays so.
TEST(DotParts, JoinIntoWhatWriteDotWritesFromTheWholeWalk) {
  struct Case {
    std::string name;
    std::function<void(QuietTree&)> build;
  };
  const std::vector<Case> cases = {
      {"empty", [](QuietTree&) {}},
      {"the samples", [](QuietTree& q) { SeedSampleRecords(q.tree, q.levelText); }},
      {"300 descending keys, 150 levels",
       [](QuietTree& q) { InsertKeys(q.tree, SortedKeys(300, false)); }},
      {"one key 200 times", [](QuietTree& q) { InsertKeys(q.tree, MixedKeys(200, 1)); }},
      {"2,000 keys, 40 distinct", [](QuietTree& q) { InsertKeys(q.tree, MixedKeys(2000, 40)); }},
      {"ascending keys", [](QuietTree& q) { InsertKeys(q.tree, SortedKeys(500, true)); }},
      {"hostile keys", [](QuietTree& q) { InsertKeys(q.tree, HostileKeys()); }},
  };
  const std::vector<std::size_t> sizes = {0, 1, 100, 4096, 1 << 16, SIZE_MAX};
  const auto check = [&sizes](const Tree& tree, const std::string& name) {
    const std::string whole = DotOf(tree);
    for (const std::size_t bytes : sizes) {
      DotParts parts(tree);
      std::string joined;
      for (std::string part = parts.Next(bytes); !part.empty(); part = parts.Next(bytes)) {
        EXPECT_EQ(part.back(), '\n') << name << ", " << bytes << " bytes: a statement cut";
        if (!parts.Whole()) {
          EXPECT_GE(part.size(), bytes) << name << ", " << bytes << " bytes";
        }
        joined += part;
      }
      EXPECT_EQ(joined, whole) << name << ", parts of " << bytes << " bytes";
      EXPECT_TRUE(parts.Whole()) << name;
      EXPECT_EQ(parts.Next(bytes), "") << name << ": once whole, no more text";
    }
  };
  for (const Case& c : cases) {
    QuietTree quiet;
    c.build(quiet);
    check(quiet.tree, c.name);
  }
  HandBuiltTree shared("B", "D");
  shared.root.SetPtr(2, shared.leaves.data());
  check(shared.tree, "a child shared by two selected slots");
  HandBuiltTree nullChild("B", "D");
  nullChild.root.SetPtr(1, nullptr);
  check(nullChild.tree, "a selected null child");
}

}  // namespace

}  // namespace vornal
