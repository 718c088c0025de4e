#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "web/TreeView.h"

namespace vornal {

// Calls `push(child)` with the number of each child that the child slots of
// `view` lead to, in slot order: a walk over views (tests/support/WalkInSlotOrder.h) goes on
// to these.
template <typename Push>
void ForEachChild(const NodeView& view, Push push) {
  for (const SlotView& slot : view.slots) {
    if (slot.kind == SlotKind::kChild) {
      push(slot.child);
    }
  }
}

// One line per node of a view, to compare views with the exact structure:
// "id h<height> <keys> -> <slots>" for an inner node and
// "id h<height> leaf <key>=<data> ..." for a leaf; "-" marks an empty key
// slot, "x" a pointer no descent follows, "." an empty child slot and
// "null" a selected null pointer.
inline std::string SlotText(const SlotView& slot) {
  switch (slot.kind) {
    case SlotKind::kChild:
      return std::to_string(slot.child);
    case SlotKind::kNotSelected:
      return "x";
    case SlotKind::kMissing:
      return "null";
    case SlotKind::kEmpty:
      break;
  }
  return ".";
}

inline std::string ViewLine(const NodeView& node) {
  std::string line = std::to_string(node.id) + " h" + std::to_string(node.height);
  if (node.isLeaf) {
    line += " leaf";
    for (std::size_t i = 0; i < node.keys.size(); ++i) {
      line += node.keys[i].empty() ? std::string(" -")
                                   : " " + std::string(std::string_view(node.keys[i])) + "=" +
                                         std::to_string(node.data[i]);
    }
    return line;
  }
  for (const AnsiString& key : node.keys) {
    line += " " + (key.empty() ? std::string("-") : std::string(std::string_view(key)));
  }
  line += " ->";
  for (const SlotView& slot : node.slots) {
    line += " " + SlotText(slot);
  }
  return line;
}

inline std::vector<std::string> ViewLines(const std::vector<NodeView>& view) {
  std::vector<std::string> lines;
  lines.reserve(view.size());
  for (const NodeView& node : view) {
    lines.push_back(ViewLine(node));
  }
  return lines;
}

}  // namespace vornal
