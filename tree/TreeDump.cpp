#include "tree/TreeDump.h"

#include <sstream>
#include <vector>

#include "tree/ReachableNodes.h"

namespace {

// Writes the keys of `at`, and with `data` their integers, blank-separated.
void WriteKeys(const ReachableNode& at, bool data, std::ostream& out) {
  for (int32_t i = 0; i < at.keys; ++i) {
    out << (i > 0 ? " " : "") << at.node->Value[i];
    if (data) out << '=' << at.node->Data[i];
  }
}

// Writes the subtree at position `index` of the walk's list.
void Dump(const std::vector<ReachableNode>& nodes, std::size_t index, std::ostream& out) {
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
  for (const std::size_t child : at.child) {
    if (child == ReachableNode::kNullChild) {
      out << " null";
    } else if (child != ReachableNode::kNotSelected && nodes[child].height >= at.height) {
      out << " ^";  // not below its parent: following it could loop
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
