#include "web/Budget.h"

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <iterator>

#include "tree/Node.h"
#include "tree/ShownBytes.h"
#include "web/JsonString.h"

namespace vornal {

namespace {

Budget& InForce() {
  static Budget budget = kBudget;
  return budget;
}

// How `figure` held against `most`: over when `would` passes it.
OverBudget Against(std::string_view figure, std::uint64_t would, std::uint64_t most) {
  return would > most ? OverBudget{figure, would, most} : OverBudget{};
}

// The first of `checks` that does not fit, or a fit.
OverBudget FirstOver(std::initializer_list<OverBudget> checks) {
  for (const OverBudget& check : checks) {
    if (!check.Fits()) {
      return check;
    }
  }
  return {};
}

// The separator that splitting the full `node` around `key` sends up: the
// larger key that the node keeps (Tree::SplitNode).
const AnsiString& SeparatorOfSplit(const Node& node, const AnsiString& key) {
  if (node.GetValueRef(1) < key) {
    return node.GetValueRef(1);
  }
  return key <= node.GetValueRef(0) ? node.GetValueRef(0) : key;
}

std::size_t SharedBytes(std::string_view a, std::string_view b) {
  const auto [ends, unused] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return static_cast<std::size_t>(ends - a.begin());
}

}  // namespace

const Budget& CurrentBudget() { return InForce(); }

void SetBudget(const Budget& budget) { InForce() = budget; }

std::string OverBudget::Reason() const {
  const std::string amount = (ahead ? "about " : "") + std::to_string(would);
  const auto past = [this](std::string_view can) {
    return ", more than the " + std::to_string(most) + " that the page can " + std::string(can);
  };
  if (what == "nodes") {
    return "the next record would make the tree " + amount + " nodes" + past("hold");
  }
  if (what == "stepFrames") {
    return "the next record's step would have " + amount + " sub-steps" + past("show");
  }
  if (what == "stateBytes") {
    return "the tree's state would take " + amount + " bytes" + past("read");
  }
  if (what == "keyBytes") {
    return "the records' keys would take " + amount + " bytes" + past("hold");
  }
  return "the build would take " + amount + " units of work" + past("do in a minute");
}

StepCost CostOfInsertion(const Tree& tree, const AnsiString& key) {
  if (tree.Root == nullptr) {
    return {1, 1};  // a root leaf, with the first record in it
  }
  StepCost cost;
  AnsiString separator = key;
  // Each level that splits sends its separator up to the node of the next
  // height on the separator's path, found by a descent from Root; the nodes
  // at that height and above are as they were, so the walk reads the tree
  // as the insertion will find it.
  for (int32_t depth = 0;; ++depth) {
    const Node* node = tree.FindNode(depth, separator);
    if (node == nullptr) {
      if (depth == 0) {
        return {};  // a tree that breaks its properties; the insertion does nothing
      }
      cost.nodes += 1;   // a new root
      cost.frames += 2;  // its growth and the placement into it
      return cost;
    }
    // The descent's steps and the node it reached.
    cost.frames += static_cast<std::size_t>(tree.Levels - depth) + 1;
    cost.frames += 1;  // the placement, or the split with its placement
    if (node->FreeSlots != 0) {
      return cost;
    }
    cost.nodes += 1;
    separator = SeparatorOfSplit(*node, separator);
  }
}

std::size_t NodeStateBytes(const AnsiString& key) {
  return kNodeStateBytes + 2 * JsonStringSize(ShowKey(key));
}

OverBudget CheckInsertion(const Tree& tree, const Held& held, const AnsiString& key,
                          const Budget& budget) {
  const std::size_t keyBytes = held.keyBytes + key.size();
  // The most an insertion makes is a node per level, the leaf's included,
  // and a new root; its sub-steps, a descent from Root per level.
  const auto levels = static_cast<std::size_t>(tree.Levels);
  const std::size_t mostNodes = levels + 2;
  const std::size_t mostFrames = (levels + 2) * (levels + 3) / 2 + 2;
  const std::size_t nodeBytes = NodeStateBytes(key);
  if (held.nodes + mostNodes <= budget.nodes && mostFrames <= budget.stepFrames &&
      held.stateBytes + mostNodes * nodeBytes <= budget.stateBytes && keyBytes <= budget.keyBytes) {
    return {};
  }
  const StepCost cost = CostOfInsertion(tree, key);
  return FirstOver({
      Against("nodes", held.nodes + cost.nodes, budget.nodes),
      Against("stepFrames", cost.frames, budget.stepFrames),
      Against("stateBytes", held.stateBytes + cost.nodes * nodeBytes, budget.stateBytes),
      Against("keyBytes", keyBytes, budget.keyBytes),
  });
}

BuildPlan::BuildPlan(const Held& held, int32_t levels, const Budget& budget)
    : budget_(budget),
      nodes_(held.nodes),
      stateBytes_(held.stateBytes),
      keyBytes_(held.keyBytes),
      levels_(levels < 0 ? 0 : static_cast<std::size_t>(levels)) {}

BuildPlan::Placing BuildPlan::PlacingOf(const AnsiString& key) const {
  Placing placing;
  const auto above = runs_.lower_bound(key);
  if (above != runs_.end()) {
    placing.run = above->second + 1;
    placing.shared = SharedBytes(key, above->first);
  }
  if (above != runs_.begin()) {
    placing.shared = std::max(placing.shared, SharedBytes(key, std::prev(above)->first));
  }
  return placing;
}

void BuildPlan::Seed(const AnsiString& key) {
  if (key.empty()) {
    return;
  }
  runs_.insert_or_assign(key, PlacingOf(key).run);
  ++records_;
}

OverBudget BuildPlan::Add(const AnsiString& key) {
  if (key.empty()) {
    return {};  // stores nothing
  }
  const Placing placing = PlacingOf(key);
  const std::size_t made = std::max<std::size_t>(1, placing.run / 2);
  // Keys that make no long run make a tree of about twice the binary
  // logarithm of their count.
  const auto low = static_cast<std::size_t>(2 * std::bit_width(records_ + 1));
  const std::size_t levels = std::max({levels_, placing.run / 2, low});
  // The step's descents: one from Root per level it splits, and one more.
  const std::size_t frames = (made + 1) * (levels + 2) - made * (made + 1) / 2;
  const std::uint64_t work =
      work_ + static_cast<std::uint64_t>(frames) * (1 + placing.shared / kBytesPerVisit);
  const std::size_t stateBytes = stateBytes_ + made * NodeStateBytes(key);
  OverBudget over = FirstOver({
      Against("nodes", nodes_ + made, budget_.nodes),
      Against("stepFrames", frames, budget_.stepFrames),
      Against("stateBytes", stateBytes, budget_.stateBytes),
      Against("keyBytes", keyBytes_ + key.size(), budget_.keyBytes),
      Against("buildWork", work, budget_.buildWork),
  });
  if (!over.Fits()) {
    over.ahead = true;
    return over;
  }
  runs_.insert_or_assign(key, placing.run);
  nodes_ += made;
  stateBytes_ = stateBytes;
  keyBytes_ += key.size();
  levels_ = levels;
  work_ = work;
  ++records_;
  return {};
}

}  // namespace vornal
