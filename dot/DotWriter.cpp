#include "dot/DotWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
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
constexpr std::string_view kRankOpen = "  { rank=same;";
constexpr std::string_view kRankClose = " }\n";
constexpr std::string_view kEnd = "}\n";

// Appends `number` in decimal.
template <typename Number>
void AppendNumber(std::string& text, Number number) {
  std::array<char, 24> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  text.append(digits.data(), end);
}

// The label of a leaf: one column per stored key, the key above its integer.
void AppendLeafLabel(std::string& text, const Node& node) {
  bool first = true;
  for (int32_t i = 0; i < Node::kValueSlots; ++i) {
    if (node.Value[i].empty()) {
      continue;
    }
    text += first ? "{" : "|{";
    first = false;
    text += EscapeLabel(std::string_view(node.Value[i]));
    text += '|';
    AppendNumber(text, node.Data[i]);
    text += '}';
  }
}

// The label of an inner node: the child-slot ports with the separators between them.
void AppendInnerLabel(std::string& text, const Node& node) {
  text += "<p0>";
  for (int32_t i = 0; i < Node::kValueSlots && !node.Value[i].empty(); ++i) {
    text += '|';
    text += EscapeLabel(std::string_view(node.Value[i]));
    text += "|<p";
    AppendNumber(text, i + 1);
    text += '>';
  }
}

// Appends the statement of graph node `index` with its label.
void AppendNode(std::string& text, const Node& node, bool leaf, std::size_t index) {
  text += "  n";
  AppendNumber(text, index);
  text += " [label=\"";
  if (leaf) {
    AppendLeafLabel(text, node);
  } else {
    AppendInnerLabel(text, node);
  }
  text += "\"];\n";
}

// Appends the edge from child slot `slot` of graph node `index` to graph node `child`.
void AppendEdge(std::string& text, std::size_t index, std::size_t slot, std::size_t child) {
  text += "  n";
  AppendNumber(text, index);
  text += ":p";
  AppendNumber(text, slot);
  text += " -> n";
  AppendNumber(text, child);
  text += ";\n";
}

// Appends graph node `index` to the leaves' rank.
void AppendRanked(std::string& text, std::size_t index) {
  text += " n";
  AppendNumber(text, index);
  text += ';';
}

// Calls `write(text)`, which appends to `text`; when it throws, `text` is
// cut back to what it was and the exception goes on.
template <typename Write>
void AppendWhole(std::string& text, Write write) {
  const std::size_t before = text.size();
  try {
    write(text);
  } catch (...) {
    text.resize(before);
    throw;
  }
}

// Makes room in `list` for `more` elements beyond its size, growing it by
// doubling, so that as many push_backs after it cannot throw.
template <typename List>
void MakeRoom(List& list, std::size_t more) {
  if (list.capacity() - list.size() < more) {
    list.reserve(std::max(list.size() + more, 2 * list.capacity()));
  }
}

// WriteDot builds its text in a string and writes it to the stream each time
// it holds this many bytes, and at the end.
constexpr std::size_t kBlockBytes = 1 << 16;

}  // namespace

void WriteDot(const Tree& tree, std::ostream& out) { WriteDot(ReachableNodes(tree), out); }

void WriteDot(const std::vector<ReachableNode>& nodes, std::ostream& out) {
  std::string text(kHead);
  const auto flushFull = [&text, &out] {
    if (text.size() >= kBlockBytes) {
      out << text;
      text.clear();
    }
  };
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    AppendNode(text, *nodes[i].node, nodes[i].isLeaf, i);
    flushFull();
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // A selected slot with a null pointer has no node to point at and gets no edge.
    for (std::size_t slot = 0; slot < nodes[i].child.size(); ++slot) {
      const std::size_t child = nodes[i].child[slot];
      if (child != ReachableNode::kNotSelected && child != ReachableNode::kNullChild) {
        AppendEdge(text, i, slot, child);
      }
    }
    flushFull();
  }
  // The leaves' order from left to right follows from the graph's
  // ordering=out: each node's children keep the order of its edges, and
  // those come in slot order.
  if (!nodes.empty()) {
    text += kRankOpen;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].isLeaf) {
        AppendRanked(text, i);
        flushFull();
      }
    }
    text += kRankClose;
  }
  text += kEnd;
  out << text;
}

DotParts::DotParts(const Tree& tree) {
  if (tree.Root != nullptr) {
    stack_.push_back({tree.Root, tree.Levels, KeyRange{}, kNotSelected, -1});
  }
}

namespace {

// The entry of a table of `size` entries (a power of two) where the search
// for `node` begins: nodes lie 64 bytes apart, and the bits above those,
// spread by Fibonacci hashing, pick it (for tables of up to 2^32 entries).
std::size_t FirstEntry(const Node* node, std::size_t size) {
  const uint64_t spread = static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(node) >> 6) *
                          uint64_t{0x9E3779B97F4A7C15};
  return static_cast<std::size_t>(spread >> 32) & (size - 1);
}

}  // namespace

uint32_t& DotParts::PlaceOf(const Node* node) {
  std::size_t at = FirstEntry(node, places_.size());
  while (places_[at] != kNotSelected && drawn_[places_[at]].node != node) {
    at = (at + 1) & (places_.size() - 1);
  }
  return places_[at];
}

void DotParts::MakeRoomForPlace() {
  if (2 * (drawn_.size() + 1) <= places_.size()) {
    return;
  }
  std::vector<uint32_t> grown(std::max<std::size_t>(64, 2 * places_.size()), kNotSelected);
  // Every node listed is another: each goes to the first empty entry from its own.
  for (std::size_t place = 0; place < drawn_.size(); ++place) {
    std::size_t at = FirstEntry(drawn_[place].node, grown.size());
    while (grown[at] != kNotSelected) {
      at = (at + 1) & (grown.size() - 1);
    }
    grown[at] = static_cast<uint32_t>(place);
  }
  places_.swap(grown);
}

void DotParts::Arrive() {
  // Room for the children pushed and the node listed, before anything changes.
  MakeRoom(stack_, Node::kPtrSlots);
  MakeRoom(drawn_, 1);
  MakeRoomForPlace();
  const Pending next = stack_.back();
  if (next.node == nullptr) {
    drawn_[next.from].child[next.slot] = kNullChild;
    stack_.pop_back();
    return;
  }
  uint32_t& listed = PlaceOf(next.node);
  const bool isNew = listed == kNotSelected;
  const auto place = isNew ? static_cast<uint32_t>(drawn_.size()) : listed;
  const bool leaf = EndsDescent(*next.node, next.height);
  if (isNew) {
    AppendWhole(part_, [&](std::string& text) { AppendNode(text, *next.node, leaf, place); });
    listed = place;
    Drawn drawn;
    drawn.node = next.node;
    drawn.leaf = leaf;
    drawn_.push_back(drawn);
  }
  if (next.from != kNotSelected) {
    drawn_[next.from].child[next.slot] = place;
  }
  stack_.pop_back();
  if (!isNew || leaf) {
    return;
  }
  // Pushed from the last slot down, so that slot 0 is walked first.
  for (int32_t slot = Node::kPtrSlots - 1; slot >= 0; --slot) {
    if (const std::optional<KeyRange> child = SelectedRange(*next.node, slot, next.range)) {
      stack_.push_back({next.node->Ptr[slot], next.height - 1, *child, place, slot});
    }
  }
}

void DotParts::WriteEdges() {
  AppendWhole(part_, [this](std::string& text) {
    const Drawn& drawn = drawn_[at_];
    for (std::size_t slot = 0; slot < drawn.child.size(); ++slot) {
      if (drawn.child[slot] != kNotSelected && drawn.child[slot] != kNullChild) {
        AppendEdge(text, at_, slot, drawn.child[slot]);
      }
    }
  });
  ++at_;
}

void DotParts::AppendRank(std::string& text) const {
  text += kRankOpen;
  for (std::size_t i = 0; i < drawn_.size(); ++i) {
    if (drawn_[i].leaf) {
      AppendRanked(text, i);
    }
  }
  text += kRankClose;
}

void DotParts::WriteOne() {
  switch (stage_) {
    case Stage::kHead:
      part_ += kHead;
      stage_ = Stage::kNodes;
      break;
    case Stage::kNodes:
      if (!stack_.empty()) {
        Arrive();
      } else {
        std::vector<Pending>().swap(stack_);
        std::vector<uint32_t>().swap(places_);  // the edges need the places alone
        stage_ = Stage::kEdges;
      }
      break;
    case Stage::kEdges:
      if (at_ < drawn_.size()) {
        WriteEdges();
      } else {
        stage_ = drawn_.empty() ? Stage::kEnd : Stage::kRank;
      }
      break;
    case Stage::kRank:
      AppendWhole(part_, [this](std::string& text) { AppendRank(text); });
      stage_ = Stage::kEnd;
      break;
    case Stage::kEnd:
      part_ += kEnd;
      stage_ = Stage::kWhole;
      break;
    case Stage::kWhole:
      break;
  }
}

std::string DotParts::Next(std::size_t bytes) {
  // A part holds at least one piece, so that only the end gives none.
  while (stage_ != Stage::kWhole && (part_.size() < bytes || part_.empty())) {
    WriteOne();
  }
  std::string part;
  part.swap(part_);
  return part;
}

}  // namespace vornal
