// Feeds drawings to Graphviz's dot, where it is installed, and reads back
// what it made of them.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/SampleRecords.h"
#include "dot/DotWriter.h"
#include "dot/LabelEscape.h"
#include "tests/support/QuietTree.h"
#include "tests/support/ReadFile.h"
#include "tests/support/TestKeys.h"
#include "tree/ReachableNodes.h"

namespace vornal {

namespace {

// Each test gets a scratch directory, into which Render writes the drawing and from which it reads
// dot's output and error text. Without dot on PATH, SetUp skips the test before any directory is
// made.
class Graphviz : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v dot > /dev/null 2>&1") != 0) {
      GTEST_SKIP() << "Graphviz's dot is not on PATH";
    }
    // The process id keeps test processes that run at the same time out of each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("vornal-graphviz-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // TearDown runs after a skip too, and then dir_ is still empty and there is nothing to remove.
    if (!dir_.empty()) {
      std::filesystem::remove_all(dir_);
    }
  }

  // Runs `dot -T<format>` on the drawing of `tree`: expects it to succeed
  // without a word on standard error and returns what it wrote.
  std::string Render(const Tree& tree, const std::string& format) const {
    const std::filesystem::path in = dir_ / "tree.dot";
    const std::filesystem::path out = dir_ / "out";
    const std::filesystem::path err = dir_ / "err";
    {
      // The inner block closes the file before dot starts; otherwise the end of the drawing could
      // still sit in the stream's buffer and dot would read a cut-off graph.
      std::ofstream file(in, std::ios::binary);
      WriteDot(tree, file);
    }
    const std::string command = "dot -T" + format + " '" + in.string() + "' > '" + out.string() +
                                "' 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    // system returns a wait status, not an exit code, so it is first checked for a normal exit and
    // then unpacked. A failure here does not stop the test: Render still returns whatever dot
    // wrote.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    EXPECT_EQ(ReadFile(err), "") << ReadFile(in);
    return ReadFile(out);
  }

  std::filesystem::path dir_;
};

struct TreeCase {
  std::string name;
  std::vector<std::string> keys;
};

TEST_F(Graphviz, AcceptsTheDrawingsAsSvg) {
  const TreeCase cases[] = {
      {"one leaf", {"A"}},
      {"hostile bytes", HostileKeys()},
      {"mixed with repeats", MixedKeys(300, 30)},
      {"descending, tall", SortedKeys(30, false)},
  };
  {
    QuietTree samples;
    SeedSampleRecords(samples.tree, samples.levelText);
    EXPECT_NE(Render(samples.tree, "svg").find("<svg"), std::string::npos);
  }
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    QuietTree quiet;
    InsertKeys(quiet.tree, c.keys);
    EXPECT_NE(Render(quiet.tree, "svg").find("<svg"), std::string::npos);
  }
}

// `text` as it stands inside a JSON string.
std::string JsonQuoted(const std::string& text) {
  // Only quotes and backslashes are escaped, which is enough for texts of printable ASCII:
  // back\\slash, with two backslashes, becomes "back\\\\slash", with four.
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + "\"";
}

// A backslash in a key is shown doubled, while a byte that cannot be shown becomes one backslash,
// x and two hex digits. That is how the four-character key \x41 stays distinct from an escaped
// byte.
TEST_F(Graphviz, ShowsHostileKeysReadably) {
  QuietTree quiet;
  InsertKeys(quiet.tree, HostileKeys());
  const std::string json = Render(quiet.tree, "json");
  // Each key as a reader sees it in the picture.
  const std::string shown[] = {
      "a|b",
      "{x}",
      "<y>",
      "\"q\"",
      "back\\\\slash",
      "\\\\x41",
      "two words",
      "\\x01\\x7F\\x00z",
      "\\xFF\\xC3\\xA9",
  };
  // The text is searched with both its quotes, so a longer text that merely contains it does not
  // count.
  for (const std::string& text : shown) {
    EXPECT_NE(json.find("\"text\": " + JsonQuoted(text)), std::string::npos) << text;
  }
}

// If dot decoded the entities in a key, &amp; would be drawn as a bare & and look like the second
// key. The two long keys keep their first kShownKeyBytes bytes, followed by a mark and the full
// length.
TEST_F(Graphviz, DrawsEveryKeyAsItsOwnBytesAndShortensLongKeys) {
  QuietTree quiet;
  InsertKeys(quiet.tree, {"&amp;", "&", "&#x263A;", "&lt;", std::string(16'380, 'k'),
                          std::string(1 << 20, 'm')});
  const std::string json = Render(quiet.tree, "json");
  const std::string shown[] = {
      "&amp;",
      "&",
      "&#x263A;",
      "&lt;",
      std::string(kShownKeyBytes, 'k') + "\\...(16380 bytes)",
      std::string(kShownKeyBytes, 'm') + "\\...(1048576 bytes)",
  };
  for (const std::string& text : shown) {
    EXPECT_NE(json.find("\"text\": " + JsonQuoted(text)), std::string::npos) << text;
  }
}

// The leaves' centres in `plain` output, in the order of `names`.
std::vector<std::pair<double, double>> Centres(const std::string& plain,
                                               const std::vector<std::string>& names) {
  std::vector<std::pair<double, double>> centres;
  for (const std::string& name : names) {
    // The output is read again from the top for each name, so the centres follow `names` and not
    // the order in which dot lists the nodes. A name that is not found adds nothing, which leaves
    // the result shorter than `names`.
    std::istringstream lines(plain);
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string kind;
      std::string id;
      double x = 0;
      double y = 0;
      // Other kinds of line drop out here: an edge line has a node name where x is expected and
      // fails to parse, while the graph line parses but has the wrong kind.
      if (words >> kind >> id >> x >> y && kind == "node" && id == name) {
        centres.emplace_back(x, y);
      }
    }
  }
  return centres;
}

TEST_F(Graphviz, LaysTheLeavesOutOnOneRankInKeyOrder) {
  QuietTree quiet;
  InsertKeys(quiet.tree, MixedKeys(300, 60));
  std::vector<std::string> leafNames;
  const std::vector<ReachableNode> nodes = ReachableNodes(quiet.tree);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].isLeaf) {
      // A node's name in the drawing is n and its index in ReachableNodes, so this must stay in
      // step with the numbering in WriteDot. The order of leafNames is also taken as the key order
      // that the x positions are checked against.
      leafNames.push_back("n" + std::to_string(i));
    }
  }
  // With only a few leaves, the checks on neighbours below would prove little.
  ASSERT_GT(leafNames.size(), 10u);
  const auto centres = Centres(Render(quiet.tree, "plain"), leafNames);
  // A leaf missing from the output would shift the later centres against their names, so the sizes
  // must agree before the loop pairs them by index.
  ASSERT_EQ(centres.size(), leafNames.size());
  for (std::size_t i = 1; i < centres.size(); ++i) {
    EXPECT_EQ(centres[i].second, centres[0].second) << leafNames[i] << " is off the leaf rank";
    EXPECT_GT(centres[i].first, centres[i - 1].first) << leafNames[i] << " is out of key order";
  }
}

}  // namespace

}  // namespace vornal
