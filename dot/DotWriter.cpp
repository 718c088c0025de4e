#include "dot/DotWriter.h"

#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dot/LabelEscape.h"
#include "tree/ReachableNodes.h"

namespace vornal {

namespace {

constexpr std::string_view kHead =
    "digraph vornal {\n  graph [ordering=out];\n  node [shape=record];\n";

// The label of a leaf: one column per stored key, the key above its integer.
std::string LeafLabel(const Node& node) {
  std::string label;
  for (int32_t i = 0; i < Node::kValueSlots; ++i) {
    if (node.Value[i].empty()) {
      continue;
    }
    if (!label.empty()) {
      label += '|';
    }
    label += '{' + EscapeLabel(std::string_view(node.Value[i])) + '|' +
             std::to_string(node.Data[i]) + '}';
  }
  return label;
}

// The label of an inner node: the child-slot ports with the separators between them.
std::string InnerLabel(const Node& node) {
  std::string label = "<p0>";
  for (int32_t i = 0; i < Node::kValueSlots && !node.Value[i].empty(); ++i) {
    label +=
        '|' + EscapeLabel(std::string_view(node.Value[i])) + "|<p" + std::to_string(i + 1) + '>';
  }
  return label;
}

// Writes the statement of graph node `index` with its label.
void WriteNode(const ReachableNode& drawn, std::size_t index, std::ostream& out) {
  const std::string label = drawn.isLeaf ? LeafLabel(*drawn.node) : InnerLabel(*drawn.node);
  out << "  n" << index << " [label=\"" << label << "\"];\n";
}

// Writes the edges from the reachable child slots of graph node `index`.
// A selected slot with a null pointer has no node to point at and gets no edge.
void WriteEdges(const ReachableNode& drawn, std::size_t index, std::ostream& out) {
  for (std::size_t slot = 0; slot < drawn.child.size(); ++slot) {
    const std::size_t child = drawn.child[slot];
    if (child != ReachableNode::kNotSelected && child != ReachableNode::kNullChild) {
      out << "  n" << index << ":p" << slot << " -> n" << child << ";\n";
    }
  }
}

// Writes the leaves' common rank. Their order from left to right follows
// from the graph's ordering=out: each node's children keep the order of its
// edges, and those come in slot order.
void WriteLeafRank(const std::vector<ReachableNode>& nodes, std::ostream& out) {
  out << "  { rank=same;";
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].isLeaf) {
      out << " n" << i << ';';
    }
  }
  out << " }\n";
}

}  // namespace

void WriteDot(const Tree& tree, std::ostream& out) { WriteDot(ReachableNodes(tree), out); }

void WriteDot(const std::vector<ReachableNode>& nodes, std::ostream& out) {
  out << kHead;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    WriteNode(nodes[i], i, out);
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    WriteEdges(nodes[i], i, out);
  }
  if (!nodes.empty()) {
    WriteLeafRank(nodes, out);
  }
  out << "}\n";
}

void DotParts::WriteOne(std::ostream& out) {
  switch (stage_) {
    case Stage::kHead:
      out << kHead;
      stage_ = Stage::kNodes;
      break;
    case Stage::kNodes:
      if (at_ < nodes_.size()) {
        WriteNode(nodes_[at_], at_, out);
        ++at_;
      }
      if (at_ == nodes_.size()) {
        at_ = 0;
        stage_ = Stage::kEdges;
      }
      break;
    case Stage::kEdges:
      if (at_ < nodes_.size()) {
        WriteEdges(nodes_[at_], at_, out);
        ++at_;
      }
      if (at_ == nodes_.size()) {
        stage_ = Stage::kRank;
      }
      break;
    case Stage::kRank:
      if (!nodes_.empty()) {
        WriteLeafRank(nodes_, out);
      }
      out << "}\n";
      stage_ = Stage::kWhole;
      break;
    case Stage::kWhole:
      break;
  }
}

bool DotParts::WriteNext(std::ostream& out, std::size_t bytes) {
  const Cursor start = At();
  const std::streamoff from = out.tellp();
  try {
    while (stage_ != Stage::kWhole && !out.bad() &&
           static_cast<std::size_t>(out.tellp() - from) < bytes) {
      WriteOne(out);
    }
  } catch (...) {
    GoBack(start);
    throw;
  }
  if (out.bad() || from < 0) {
    GoBack(start);
    throw std::bad_alloc();
  }
  return stage_ != Stage::kWhole;
}

}  // namespace vornal
