/*
 * Checks which calls a tree makes to its observer during insertions and lookups, and that being
 * watched leaves the tree's own results alone. A Recorder turns each callback into one line of
 * text, so an expected run is a plain list of strings. Each test seeds or builds a tree, calls
 * Watch with a recorder, acts on the tree and compares. In the insertion cases Watch comes after
 * the seeding, so the list holds the calls of the one insertion under test. Heights count up from
 * 0 at the leaves, so h falls by one per line of a descent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/SampleRecords.h"
#include "tests/support/QuietTree.h"
#include "tests/support/TreeDump.h"
#include "tree/TreeChecker.h"
#include "tree/TreeObserver.h"

namespace vornal {

namespace {

using Lines = std::vector<std::string>;

// A node as its keys read at the moment of the call: "(k1 k2)", "-" for an empty slot.
std::string Keys(const Node& node) {
  // An unused slot holds an empty string, which would vanish from the line. The dash keeps both
  // positions visible, as in "(Hulpa -)".
  const auto slot = [&](int32_t i) {
    return node.Value[i].empty() ? std::string("-") : std::string(node.Value[i]);
  };
  return "(" + slot(0) + " " + slot(1) + ")";
}

// Writes down every call, one line each.
class Recorder : public TreeObserver {
 public:
  Lines lines;

  // The expected child is the slot of the first separator not below the key, or the one after the
  // last separator. At (Dunmarsh Hevrik), Eve is above Dunmarsh but not above Hevrik, so it takes
  // child 1; Hevrik at (Hevrik Hulpa) equals slot 0 and takes child 0.
  void Descended(const Node& node, int32_t height, int32_t child,
                 const AnsiString& key) noexcept override {
    lines.push_back("descend " + Keys(node) + " h" + std::to_string(height) + " child " +
                    std::to_string(child) + " for " + std::string(key));
  }
  void Reached(const Node& node, int32_t height, const AnsiString& key) noexcept override {
    lines.push_back("reach " + Keys(node) + " h" + std::to_string(height) + " for " +
                    std::string(key));
  }
  void Placed(const Node& node, int32_t slot) noexcept override {
    // The key is already in the node at this call: Eve reaches (Hevrik -) and is then reported as
    // (Eve Hevrik) slot 0.
    lines.push_back("place " + Keys(node) + " slot " + std::to_string(slot));
  }
  void Split(const Node& node, const Node& fresh, const AnsiString& separator) noexcept override {
    // Both halves are already divided here, and the separator is the greatest key of the left one:
    // (Hz IBM) and (Istanbul -) give IBM. A key that lands in the new node, like Zed, gets no
    // place line of its own before the split.
    lines.push_back("split " + Keys(node) + " new " + Keys(fresh) + " separator " +
                    std::string(separator));
  }
  void Grew(const Node& root, int32_t levels) noexcept override {
    // Comes before the separator enters the new root, so the expected line shows "(- -)" and a
    // place line follows it.
    lines.push_back("grow " + Keys(root) + " levels " + std::to_string(levels));
  }
  void Searched(const Node& leaf, int32_t slot) noexcept override {
    lines.push_back("search " + Keys(leaf) + " slot " + std::to_string(slot));
  }
};

// The sample tree, as a dump:
// {Hulpa | {Hevrik Hulpa | {Dunmarsh Hevrik | [Avrel Dunmarsh] [Hevrik]} {Hulpa | [Hulpa]}}
//          {Metallica | {Istanbul Metallica | [IBM Istanbul] [Metallica]}
//                       {Microsoft | [Microsoft] [Millenium TBMM]}}}
struct InsertCase {
  const char* what;
  std::vector<const char*> before;  // inserted unwatched first
  const char* key;
  Lines calls;
};

TEST(TreeObserver, AnInsertionIntoTheSampleTreeReportsEachStepInOrder) {
  const InsertCase cases[] = {
      {"placement into a leaf with room",
       {},
       "Eve",
       {"descend (Hulpa -) h3 child 0 for Eve", "descend (Hevrik Hulpa) h2 child 0 for Eve",
        "descend (Dunmarsh Hevrik) h1 child 1 for Eve", "reach (Hevrik -) h0 for Eve",
        "place (Eve Hevrik) slot 0"}},
      {"leaf split, the separator placed one level up",
       {},
       "Zed",
       {"descend (Hulpa -) h3 child 1 for Zed", "descend (Metallica -) h2 child 1 for Zed",
        "descend (Microsoft -) h1 child 1 for Zed", "reach (Millenium TBMM) h0 for Zed",
        "split (Millenium TBMM) new (Zed -) separator TBMM",
        // The climb descends afresh from Root for the separator.
        "descend (Hulpa -) h3 child 1 for TBMM", "descend (Metallica -) h2 child 1 for TBMM",
        "reach (Microsoft -) h1 for TBMM", "place (Microsoft TBMM) slot 1"}},
      {"a split that climbs two levels",
       {},
       "Hz",
       {"descend (Hulpa -) h3 child 1 for Hz", "descend (Metallica -) h2 child 0 for Hz",
        "descend (Istanbul Metallica) h1 child 0 for Hz", "reach (IBM Istanbul) h0 for Hz",
        "place (Hz IBM) slot 0", "split (Hz IBM) new (Istanbul -) separator IBM",
        "descend (Hulpa -) h3 child 1 for IBM", "descend (Metallica -) h2 child 0 for IBM",
        "reach (Istanbul Metallica) h1 for IBM", "place (IBM Istanbul) slot 0",
        "split (IBM Istanbul) new (Metallica -) separator Istanbul",
        "descend (Hulpa -) h3 child 1 for Istanbul", "reach (Metallica -) h2 for Istanbul",
        "place (Istanbul Metallica) slot 0"}},
      {"root growth",
       {"A5"},
       "A4",
       {"descend (Hevrik Hulpa) h3 child 0 for A4",
        "descend (Dunmarsh Hevrik) h2 child 0 for A4",
        "descend (Avrel Dunmarsh) h1 child 0 for A4",
        "reach (A5 Avrel) h0 for A4",
        "place (A4 A5) slot 0",
        "split (A4 A5) new (Avrel -) separator A5",
        "descend (Hevrik Hulpa) h3 child 0 for A5",
        "descend (Dunmarsh Hevrik) h2 child 0 for A5",
        "reach (Avrel Dunmarsh) h1 for A5",
        "place (A5 Avrel) slot 0",
        "split (A5 Avrel) new (Dunmarsh -) separator Avrel",
        "descend (Hevrik Hulpa) h3 child 0 for Avrel",
        "reach (Dunmarsh Hevrik) h2 for Avrel",
        "place (Avrel Dunmarsh) slot 0",
        "split (Avrel Dunmarsh) new (Hevrik -) separator Dunmarsh",
        "reach (Hevrik Hulpa) h3 for Dunmarsh",
        "place (Dunmarsh Hevrik) slot 0",
        "split (Dunmarsh Hevrik) new (Hulpa -) separator Hevrik",
        "grow (- -) levels 4",
        "place (Hevrik -) slot 0"}},
      {"a repeated key goes in front of the older record",
       {},
       "Hevrik",
       {"descend (Hulpa -) h3 child 0 for Hevrik", "descend (Hevrik Hulpa) h2 child 0 for Hevrik",
        "descend (Dunmarsh Hevrik) h1 child 1 for Hevrik", "reach (Hevrik -) h0 for Hevrik",
        "place (Hevrik Hevrik) slot 0"}},
  };
  for (const InsertCase& c : cases) {
    QuietTree quiet;
    SeedSampleRecords(quiet.tree, quiet.levelText);
    // Root growth needs a full path. A5 splits its way up the left side and leaves the root as
    // (Hevrik Hulpa) with two keys in each node below it on that side, so A4 then splits all four
    // nodes on its path.
    for (const char* key : c.before) {
      quiet.tree.Insert(key, 1);
    }
    Recorder recorder;
    quiet.tree.Watch(&recorder);
    quiet.tree.Insert(c.key, 7);
    // Comparing whole lists also catches a call too many, one missing or two swapped.
    EXPECT_EQ(recorder.lines, c.calls) << c.what;
    EXPECT_EQ(CheckTree(quiet.tree).fault, "") << c.what;
  }
}

// A hit and a miss both walk down to a leaf and end in one search line; slot -1 marks the miss,
// for which Search answers 0. Nothing clears the recorder between the two lookups, so the list
// holds both runs.
TEST(TreeObserver, ALookupReportsItsDescentAndTheSlotThatMatchedOrNone) {
  QuietTree quiet;
  SeedSampleRecords(quiet.tree, quiet.levelText);
  Recorder recorder;
  quiet.tree.Watch(&recorder);
  EXPECT_EQ(quiet.tree.Search("IBM"), 1911);
  EXPECT_EQ(quiet.tree.Search("ibm"), 0);
  EXPECT_EQ(
      recorder.lines,
      (Lines{"descend (Hulpa -) h3 child 1 for IBM", "descend (Metallica -) h2 child 0 for IBM",
             "descend (Istanbul Metallica) h1 child 0 for IBM", "reach (IBM Istanbul) h0 for IBM",
             "search (IBM Istanbul) slot 0",
             // Lower case sorts after every upper-case key.
             "descend (Hulpa -) h3 child 1 for ibm", "descend (Metallica -) h2 child 1 for ibm",
             "descend (Microsoft -) h1 child 1 for ibm", "reach (Millenium TBMM) h0 for ibm",
             "search (Millenium TBMM) slot -1"}));
}

TEST(TreeObserver, WatchingChangesNothingTheTreeDoes) {
  QuietTree watched;
  QuietTree plain;
  Recorder recorder;
  watched.tree.Watch(&recorder);
  // Ten keys in mixed order, with "c" and "a" repeated, take both trees through splits, root
  // growth and equal keys.
  for (const char* key : {"m", "c", "x", "c", "a", "b", "q", "r", "s", "a"}) {
    watched.tree.Insert(key, 3);
    plain.tree.Insert(key, 3);
  }
  EXPECT_EQ(DumpTree(watched.tree), DumpTree(plain.tree));
  EXPECT_EQ(watched.levelText.str(), plain.levelText.str());
  // Guards the comparison above: two equal trees would prove nothing if the recorder had never
  // been called.
  EXPECT_FALSE(recorder.lines.empty());
  watched.tree.Watch(nullptr);
  const std::size_t seen = recorder.lines.size();
  watched.tree.Insert("z", 1);
  EXPECT_EQ(recorder.lines.size(), seen);
}

}  // namespace

}  // namespace vornal
