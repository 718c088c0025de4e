#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vornal {

// The walk's order over nodes known by number, such as the views of them:
// from `start`, depth first with children in slot order, each node once
// (`seen`, by number, is kept across calls). `visit(id, push)` is called on
// each node in that order; it calls `push(child)` for the number each of its
// selected child slots leads to, in slot order, and returns false when there
// is no node `id`, which the walk then passes over as never seen.
template <typename Visit>
void WalkInSlotOrder(std::size_t start, std::vector<bool>& seen, Visit visit) {
  std::vector<std::size_t> stack{start};
  const auto push = [&stack](std::size_t child) { stack.push_back(child); };
  while (!stack.empty()) {
    const std::size_t id = stack.back();
    stack.pop_back();
    if (id < seen.size() && seen[id]) {
      continue;
    }
    const auto children = static_cast<std::ptrdiff_t>(stack.size());
    if (!visit(id, push)) {
      continue;
    }
    if (id >= seen.size()) {
      seen.resize(id + 1, false);
    }
    seen[id] = true;
    // Reversed, so that slot 0 is taken first.
    std::reverse(stack.begin() + children, stack.end());
  }
}

}  // namespace vornal
