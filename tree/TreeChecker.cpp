#include "tree/TreeChecker.h"

#include <string_view>
#include <vector>

#include "tree/ReachableNodes.h"
#include "tree/ShownBytes.h"

namespace vornal {

namespace {

// Whether `key` lies in the range or on its lower bound: lo <= key <= hi.
bool WithinRange(const AnsiString& key, const KeyRange& range) {
  return (range.lo == nullptr || !(key < *range.lo)) && (range.hi == nullptr || !(*range.hi < key));
}

// Where a fault was found: the node's height and keys.
std::string Place(const ReachableNode& at) {
  return " (height " + std::to_string(at.height) + ", keys \"" + ShowBytes(at.node->Value[0]) +
         "\" \"" + ShowBytes(at.node->Value[1]) + "\")";
}

// The first of properties 1, 2 and 4 that the node breaks, or "".
std::string KeyFault(const ReachableNode& at) {
  const Node& node = *at.node;
  if (node.IsLeaf != (at.height == 0)) return "IsLeaf is wrong";
  if (node.Value[0].empty()) return "Value[0] is empty";
  const int32_t keys = at.keys;
  if (keys == Node::kValueSlots && node.Value[1] < node.Value[0]) return "keys out of order";
  if (node.FreeSlots != Node::kValueSlots - keys) return "FreeSlots does not count the empty slots";
  for (int32_t i = 0; i < keys; ++i) {
    if (!WithinRange(node.Value[i], at.range)) return "a key lies outside its node's range";
    if (!node.IsLeaf && node.Data[i] != 0) return "a separator carries an integer";
  }
  return "";
}

// The first of properties 1 and 3 that the node's child slots break, or "".
std::string ChildFault(const ReachableNode& at) {
  if (at.node->IsLeaf) {
    for (const Node* child : at.node->Ptr) {
      if (child != nullptr) return "a leaf has a child";
    }
  }
  for (const std::size_t child : at.child) {
    if (child == ReachableNode::kNullChild) return "a selected child slot is null";
  }
  return "";
}

// Property 3's second half: Root is reached through no child slot, and every
// other listed node through exactly one. Returns the first node that is not.
std::size_t SharedNode(const std::vector<ReachableNode>& nodes) {
  std::vector<int> ways(nodes.size(), 0);
  for (const ReachableNode& at : nodes) {
    for (const std::size_t child : at.child) {
      if (child < nodes.size()) ++ways[child];
    }
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (ways[i] != (i == 0 ? 0 : 1)) return i;
  }
  return nodes.size();
}

}  // namespace

TreeCheck CheckTree(const Tree& tree) {
  TreeCheck check;
  if (tree.Levels < 0) return {"Levels is negative", 0};
  if (tree.Root == nullptr) {
    if (tree.Levels != 0) check.fault = "an empty tree has Levels above 0";
    return check;
  }
  const std::vector<ReachableNode> nodes = ReachableNodes(tree);
  for (const ReachableNode& at : nodes) {
    std::string fault = KeyFault(at);
    if (fault.empty()) fault = ChildFault(at);
    if (!fault.empty()) return {fault + Place(at), check.records};
    if (at.isLeaf) check.records += at.keys;
  }
  const std::size_t shared = SharedNode(nodes);
  if (shared < nodes.size()) {
    check.fault = "a node is reached by more than one path" + Place(nodes[shared]);
  }
  return check;
}

}  // namespace vornal
