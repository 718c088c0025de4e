/*
 * Walks a tree down from Root, either to report the first broken property with a count of leaf
 * records or to write the reachable part as text. Both walks hand each child the key range its
 * slot receives and skip slots whose range is empty. CheckTree runs one Checker, which stops
 * descending after its first fault; DumpTree uses the same range functions but checks nothing.
 */
#include "tests/tree/TreeChecker.h"

#include <sstream>
#include <vector>

namespace {

// A key range (lo, hi]; a null bound is open.
struct Range {
  // Both bounds point at keys inside the nodes above, so the tree must not change while a range is
  // in use.
  const AnsiString* lo = nullptr;
  const AnsiString* hi = nullptr;
};

bool IsEmpty(const Range& r) { return r.lo != nullptr && r.hi != nullptr && !(*r.lo < *r.hi); }

const AnsiString* Max(const AnsiString* a, const AnsiString* b) {
  if (a == nullptr) return b;
  if (b == nullptr) return a;
  return *a < *b ? b : a;
}

const AnsiString* Min(const AnsiString* a, const AnsiString* b) {
  if (a == nullptr) return b;
  if (b == nullptr) return a;
  return *b < *a ? b : a;
}

// Looks at slot 0 first, so a node with only Value[1] set counts as having no keys.
int32_t KeyCount(const Node& node) {
  return node.Value[0].empty() ? 0 : (node.Value[1].empty() ? 1 : 2);
}

// The range of child `n` of `node`, which itself receives `range`.
Range ChildRange(const Node& node, int32_t n, const Range& range) {
  const int32_t last = KeyCount(node);
  // For keys B and D and a received range (B, C], child 0 gets (B, B] and child 2 gets (D, C],
  // both empty; only child 1, with (B, C], stays reachable.
  return Range{n == 0 ? range.lo : Max(range.lo, &node.Value[n - 1]),
               n == last ? range.hi : Min(range.hi, &node.Value[n])};
}

// The child slots of `node` that a descent within `range` can reach.
std::vector<int32_t> ReachableChildren(const Node& node, const Range& range) {
  std::vector<int32_t> children;
  for (int32_t n = 0; n <= KeyCount(node); ++n) {
    if (!IsEmpty(ChildRange(node, n, range))) children.push_back(n);
  }
  return children;
}

class Checker {
 public:
  explicit Checker(const Tree& tree) : tree_(tree) {}

  TreeCheck Run() {
    if (tree_.Levels < 0) return Fail("Levels is negative");
    if (tree_.Root == nullptr) {
      if (tree_.Levels != 0) Fail("an empty tree has Levels above 0");
    } else {
      Visit(*tree_.Root, 0, Range{});
    }
    return result_;
  }

 private:
  TreeCheck& Fail(const std::string& what) {
    // Later faults are dropped, so the one met first on the walk is reported.
    if (result_.fault.empty()) result_.fault = what;
    return result_;
  }

  void Visit(const Node& node, int32_t depth, const Range& range) {
    if (!result_.fault.empty()) return;
    const std::string at = " (depth " + std::to_string(depth) + ")";
    // This also bounds the recursion: an unflagged node at depth Levels fails here, so no visit
    // goes deeper.
    if (node.IsLeaf != (depth == tree_.Levels)) return void(Fail("IsLeaf is wrong" + at));
    if (node.Value[0].empty()) return void(Fail("Value[0] is empty" + at));
    if (!node.Value[1].empty() && node.Value[1] < node.Value[0]) {
      return void(Fail("keys out of order" + at));
    }
    if (node.FreeSlots != Node::kValueSlots - KeyCount(node)) {
      return void(Fail("FreeSlots does not count the empty slots" + at));
    }
    for (int32_t i = 0; i < KeyCount(node); ++i) {
      const AnsiString& key = node.Value[i];
      // A key equal to lo passes although the range excludes lo, since an older record of a
      // repeated key may stand there.
      if ((range.lo != nullptr && key < *range.lo) || (range.hi != nullptr && *range.hi < key)) {
        std::string what = "key " + std::string(key);
        what += " lies outside its node's range" + at;
        return void(Fail(what));
      }
      if (!node.IsLeaf && node.Data[i] != 0) return void(Fail("separator with an integer" + at));
    }
    if (node.IsLeaf) {
      for (const Node* child : node.Ptr) {
        if (child != nullptr) return void(Fail("leaf with a child" + at));
      }
      result_.records += KeyCount(node);
      return;
    }
    for (int32_t n : ReachableChildren(node, range)) {
      const Node* child = node.Ptr[n];
      if (child == nullptr) return void(Fail("null child on a reachable path" + at));
      Visit(*child, depth + 1, ChildRange(node, n, range));
    }
  }

  const Tree& tree_;
  TreeCheck result_;
};

void Dump(const Node& node, const Range& range, std::ostream& out) {
  if (node.IsLeaf) {
    out << '[';
    for (int32_t i = 0; i < KeyCount(node); ++i) {
      out << (i > 0 ? " " : "") << node.Value[i] << '=' << node.Data[i];
    }
    out << ']';
    return;
  }
  out << '{';
  for (int32_t i = 0; i < KeyCount(node); ++i) out << (i > 0 ? " " : "") << node.Value[i];
  out << " |";
  for (int32_t n : ReachableChildren(node, range)) {
    out << ' ';
    // A null child shows up in the text instead of being dereferenced.
    if (node.Ptr[n] == nullptr) {
      out << "null";
    } else {
      Dump(*node.Ptr[n], ChildRange(node, n, range), out);
    }
  }
  out << '}';
}

}  // namespace

TreeCheck CheckTree(const Tree& tree) { return Checker(tree).Run(); }

std::string DumpTree(const Tree& tree) {
  std::ostringstream out;
  if (tree.Root != nullptr) Dump(*tree.Root, Range{}, out);
  return out.str();
}
