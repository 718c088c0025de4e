#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "console/SampleRecords.h"
#include "tests/support/QuietTree.h"
#include "tests/support/TestKeys.h"
#include "tree/TreeObserver.h"

namespace vornal {

namespace {

// Every node of a tree, the unreachable ones included, and for the insertion
// under way the nodes its descents end at and the nodes it makes.
class NodeLedger : public TreeObserver {
 public:
  std::vector<const Node*> all;
  std::unordered_set<const Node*> reached;
  std::unordered_set<const Node*> made;
  // Makes each split also clear the parent of another leaf, a write that no
  // insertion may make (as a Tree.cpp that set the parent of the children a
  // split moves would), to show that the check sees it.
  bool scribble = false;

  void Reached(const Node& node, int32_t /*height*/, const AnsiString& /*key*/) noexcept override {
    reached.insert(&node);
  }
  void Split(const Node& node, const Node& fresh,
             const AnsiString& /*separator*/) noexcept override {
    Made(fresh);
    if (scribble) Scribble(node);
  }
  void Grew(const Node& root, int32_t /*levels*/) noexcept override { Made(root); }
  // The first root is made without a split or a growth.
  void Placed(const Node& node, int32_t /*slot*/) noexcept override {
    if (!known_.contains(&node)) Made(node);
  }

  void StartInsertion() {
    reached.clear();
    made.clear();
  }

 private:
  void Scribble(const Node& split) {
    for (const Node* other : all) {
      if (other != &split && other->IsLeaf && other->Parent != nullptr) {
        const_cast<Node*>(other)->Parent = nullptr;
        return;
      }
    }
  }
  void Made(const Node& node) {
    made.insert(&node);
    if (known_.insert(&node).second) all.push_back(&node);
  }
  std::unordered_set<const Node*> known_;
};

// The fields of a node that an insertion may write, the integers of empty
// slots aside (they mean nothing).
bool SameNode(const Node& a, const Node& b) {
  for (int32_t i = 0; i < Node::kValueSlots; ++i) {
    if (a.Value[i] != b.Value[i] || (!a.Value[i].empty() && a.Data[i] != b.Data[i])) return false;
  }
  return a.Ptr == b.Ptr && a.Parent == b.Parent && a.IsLeaf == b.IsLeaf &&
         a.FreeSlots == b.FreeSlots;
}

// Inserts `keys` one by one and, after each, checks every node that existed
// before it and that none of its descents ended at: such a node must be as
// it was. Returns the keys after whose insertion a node was written elsewhere.
// `ledger` must have watched every insertion into `tree` before.
std::vector<std::string> WritesElsewhere(Tree& tree, const std::vector<std::string>& keys,
                                         NodeLedger& ledger) {
  tree.Watch(&ledger);
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::unordered_map<const Node*, Node> before;
    for (const Node* node : ledger.all) before.emplace(node, *node);
    ledger.StartInsertion();
    tree.Insert(AnsiString(keys[i]), static_cast<int32_t>(i));
    for (const auto& [node, was] : before) {
      if (!ledger.reached.contains(node) && !SameNode(*node, was)) {
        faults.push_back(keys[i]);
        break;
      }
    }
  }
  tree.Watch(nullptr);
  return faults;
}

// Sequences that split at every height, on every side, and repeat keys so
// that nodes end up where no descent goes (those must stay untouched too).
TEST(InsertWrites, OnlyTheNodesItsDescentsEndAtAndTheNodesItMakes) {
  std::vector<std::string> samples;
  for (const Record& record : SampleRecords()) samples.emplace_back(record.key);
  const struct {
    const char* what;
    std::vector<std::string> keys;
  } cases[] = {
      {"the sample keys", samples},
      {"ascending", SortedKeys(200, true)},
      {"descending", SortedKeys(200, false)},
      {"one key repeated", std::vector<std::string>(40, "B")},
      {"few keys, mostly repeated", MixedKeys(400, 7)},
      {"mostly distinct", MixedKeys(400, 300)},
  };
  for (const auto& c : cases) {
    QuietTree quiet;
    NodeLedger ledger;
    EXPECT_EQ(WritesElsewhere(quiet.tree, c.keys, ledger), std::vector<std::string>{}) << c.what;
  }
}

// The check fails when an insertion writes into a node that none of its
// descents ended at. After A to D, E splits the leaf C D and files D into
// the root; the leaf A B is reached by neither descent.
TEST(InsertWrites, TheCheckFailsOnAWriteIntoAnUnreachedNode) {
  QuietTree quiet;
  NodeLedger ledger;
  EXPECT_EQ(WritesElsewhere(quiet.tree, {"A", "B", "C", "D"}, ledger), std::vector<std::string>{});
  ledger.scribble = true;
  EXPECT_EQ(WritesElsewhere(quiet.tree, {"E"}, ledger), std::vector<std::string>{"E"});
}

}  // namespace

}  // namespace vornal
