#include "web/ChangeMarks.h"

#include <unordered_map>

namespace vornal {

std::vector<Mark> MarkChanges(const std::vector<NodeView>& before,
                              const std::vector<NodeView>& after) {
  std::unordered_map<std::size_t, const NodeView*> earlier;
  for (const NodeView& view : before) {
    earlier.emplace(view.id, &view);
  }
  std::vector<Mark> marks;
  marks.reserve(after.size());
  for (const NodeView& view : after) {
    const auto found = earlier.find(view.id);
    if (found == earlier.end()) {
      marks.push_back(Mark::kMade);
    } else {
      marks.push_back(*found->second == view ? Mark::kNone : Mark::kChanged);
    }
  }
  return marks;
}

}  // namespace vornal
