#include "tree/TreeDump.h"

#include <sstream>
#include <vector>

#include "tree/ReachableNodes.h"

namespace {

// Writes the keys of `node`, and with `data` their integers, blank-separated.
void WriteKeys(const Node& node, bool data, std::ostream& out) {
  for (int32_t i = 0; i < Node::kValueSlots && !node.Value[i].empty(); ++i) {
    out << (i > 0 ? " " : "") << node.Value[i];
    if (data) out << '=' << node.Data[i];
  }
}

// Writes the subtree at position `index` of the walk's list.
void Dump(const std::vector<ReachableNode>& nodes, std::size_t index, std::ostream& out) {
  const ReachableNode& at = nodes[index];
  if (at.isLeaf) {
    out << '[';
    WriteKeys(*at.node, true, out);
    out << ']';
    return;
  }
  out << '{';
  WriteKeys(*at.node, false, out);
  out << " |";
  for (const std::size_t child : at.child) {
    if (child == ReachableNode::kNullChild) {
      out << " null";
    } else if (child != ReachableNode::kNotSelected) {
      out << ' ';
      Dump(nodes, child, out);
    }
  }
  out << '}';
}

}  // namespace

std::string DumpTree(const Tree& tree) {
  const std::vector<ReachableNode> nodes = ReachableNodes(tree);
  std::ostringstream out;
  if (!nodes.empty()) Dump(nodes, 0, out);
  return out.str();
}
