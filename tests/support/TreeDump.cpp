#include "tests/support/TreeDump.h"

#include <sstream>
#include <vector>

#include "tree/ReachableNodes.h"
#include "tree/ShownBytes.h"

namespace vornal {

namespace {

// An inner node whose child slots are being written, and the next slot.
struct OpenNode {
  std::size_t index;
  std::size_t slot;
};

// Writes the keys of `at`, and with `data` their integers, blank-separated.
void WriteKeys(const ReachableNode& at, bool data, std::ostream& out) {
  for (int32_t i = 0; i < at.keys; ++i) {
    out << (i > 0 ? " " : "") << ShowBytes(at.node->Value[i]);
    if (data) out << '=' << at.node->Data[i];
  }
}

// Writes a whole leaf, or the head of an inner node, which then waits in
// `open` for its child slots.
void Begin(const std::vector<ReachableNode>& nodes, std::size_t index, std::vector<OpenNode>& open,
           std::ostream& out) {
  const ReachableNode& at = nodes[index];
  if (at.isLeaf) {
    out << '[';
    WriteKeys(at, true, out);
    out << ']';
    return;
  }
  out << '{';
  WriteKeys(at, false, out);
  out << " |";
  open.push_back({index, 0});
}

}  // namespace

std::string DumpTree(const Tree& tree) {
  const std::vector<ReachableNode> nodes = ReachableNodes(tree);
  if (nodes.empty()) return "";
  std::ostringstream out;
  std::vector<OpenNode> open;  // the inner nodes from Root down to the one being written
  Begin(nodes, 0, open, out);
  while (!open.empty()) {
    const ReachableNode& at = nodes[open.back().index];
    if (open.back().slot == at.child.size()) {
      out << '}';
      open.pop_back();
      continue;
    }
    const std::size_t child = at.child[open.back().slot++];
    if (child == ReachableNode::kNullChild) {
      out << " null";
    } else if (child != ReachableNode::kNotSelected && nodes[child].height >= at.height) {
      out << " ^";  // not below its parent: following it could loop
    } else if (child != ReachableNode::kNotSelected) {
      out << ' ';
      Begin(nodes, child, open, out);
    }
  }
  return out.str();
}

}  // namespace vornal
