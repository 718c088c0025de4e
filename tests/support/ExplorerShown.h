#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "tests/support/ViewText.h"
#include "tests/support/WalkInSlotOrder.h"
#include "web/Explorer.h"
#include "web/Mark.h"
#include "web/TreeView.h"

namespace vornal {

// What the explorer shows, read as the tests want it.

// The views that a walk from Root by the child slots reaches, each once,
// depth first with children in slot order: the order of ViewTree.
inline std::vector<NodeView> DrawnNodes(const Explorer& explorer) {
  const NodeViews& views = explorer.Views();
  std::vector<NodeView> drawn;
  if (!views.Root().has_value()) {
    return drawn;
  }
  std::vector<bool> seen;
  WalkInSlotOrder(*views.Root(), seen, [&](std::size_t id, const auto& push) {
    const NodeView* view = views.Of(id);
    if (view == nullptr) {
      return false;
    }
    drawn.push_back(*view);
    ForEachChild(*view, push);
    return true;
  });
  return drawn;
}

// The mark of node `id` in the step shown, none for a node drawn as before it.
inline std::optional<Mark> MarkOf(const Explorer& explorer, std::size_t id) {
  const auto& marks = explorer.Marks();
  const auto found = std::find_if(marks.begin(), marks.end(),
                                  [id](const auto& marked) { return marked.first == id; });
  return found != marks.end() ? std::optional(found->second) : std::nullopt;
}

// The nodes a look-up's descent took, Root first: the last frame's path.
inline std::vector<std::size_t> FoundPath(const Explorer::Lookup& lookup) {
  const std::span<const std::size_t> path = lookup.frames.back().highlight.path;
  return {path.begin(), path.end()};
}

// The key slot of the leaf that a look-up matched, or -1.
inline int32_t FoundSlot(const Explorer::Lookup& lookup) {
  for (const SlotMark& mark : lookup.frames.back().highlight.slots) {
    if (mark.role == SlotRole::kMatched) {
      return mark.slot;
    }
  }
  return -1;
}

}  // namespace vornal
