#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ViewText.h"
#include "tree/ReachableNodes.h"
#include "web/Explorer.h"
#include "web/TreeView.h"

namespace vornal {

// The nodes that the page holds, kept as it keeps them: every node a state
// it read said changed, as it was then.
class PageCopy {
 public:
  // Reads the state as the page does, and tells the explorer so.
  void Read(Explorer& explorer) {
    const NodeViews& views = explorer.Views();
    for (const std::size_t id : views.Unread()) {
      if (const NodeView* view = views.Of(id)) {
        nodes_.insert_or_assign(id, *view);
      }
    }
    root_ = views.Root();
    explorer.ViewsRead();
  }

  // The lines (ViewText.h) of the nodes that the child slots lead to from
  // the root, each once, depth first: the nodes the page draws.
  [[nodiscard]] std::vector<std::string> Drawn() const {
    std::vector<std::string> lines;
    std::vector<bool> seen;
    if (root_.has_value()) {
      WalkInSlotOrder(*root_, seen, [&](std::size_t id, const auto& push) {
        const auto found = nodes_.find(id);
        if (found == nodes_.end()) {
          return false;
        }
        lines.push_back(ViewLine(found->second));
        ForEachChild(found->second, push);
        return true;
      });
    }
    return lines;
  }

 private:
  std::map<std::size_t, NodeView> nodes_;
  std::optional<std::size_t> root_;
};

}  // namespace vornal
