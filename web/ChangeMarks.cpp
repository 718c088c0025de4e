/*
 * Lays the earlier view out by node number, then looks each later node up there, so the marks come
 * out in the order of `after`.
 */
#include "web/ChangeMarks.h"

namespace vornal {

std::vector<Mark> MarkChanges(const std::vector<NodeView>& before,
                              const std::vector<NodeView>& after) {
  // Node numbers are dense, so they index a plain array.
  std::vector<const NodeView*> earlier;
  for (const NodeView& view : before) {
    if (view.id >= earlier.size()) {
      // Gaps stay null: with ids 0 and 3, entries 1 and 2 are null and count as made.
      earlier.resize(view.id + 1, nullptr);
    }
    earlier[view.id] = &view;
  }
  std::vector<Mark> marks;
  marks.reserve(after.size());
  for (const NodeView& view : after) {
    const NodeView* found = view.id < earlier.size() ? earlier[view.id] : nullptr;
    if (found == nullptr) {
      marks.push_back(Mark::kMade);
    } else {
      marks.push_back(*found == view ? Mark::kNone : Mark::kChanged);
    }
  }
  return marks;
}

}  // namespace vornal
