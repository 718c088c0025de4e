#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ViewText.h"
#include "tests/support/WalkInSlotOrder.h"
#include "tree/ReachableNodes.h"
#include "web/Explorer.h"
#include "web/SubSteps.h"
#include "web/TreeView.h"

namespace vornal {

// The nodes of `views` (by number) in the order the page draws them
// (web/page/frames.js): the walk from `root` by the child slots, each node
// once, each loose node right after what lies below the node it split
// from; then the loose nodes beside none, and last any whose node is not
// drawn.
inline std::vector<NodeView> DrawnInPageOrder(const std::map<std::size_t, NodeView>& views,
                                              std::optional<std::size_t> root,
                                              const std::vector<LooseNode>& loose) {
  std::multimap<std::size_t, std::size_t> after;  // node -> the loose nodes drawn after it
  std::vector<std::size_t> starts;
  if (root.has_value()) {
    starts.push_back(*root);
  }
  for (const LooseNode& node : loose) {
    if (node.beside.has_value()) {
      after.emplace(*node.beside, node.id);
    } else {
      starts.push_back(node.id);
    }
  }
  for (const LooseNode& node : loose) {
    starts.push_back(node.id);
  }
  std::vector<NodeView> drawn;
  std::vector<bool> seen;
  for (const std::size_t start : starts) {
    WalkInSlotOrder(start, seen, [&](std::size_t id, const auto& push) {
      const auto found = views.find(id);
      if (found == views.end()) {
        return false;
      }
      drawn.push_back(found->second);
      ForEachChild(found->second, push);
      const auto [from, to] = after.equal_range(id);
      for (auto it = from; it != to; ++it) {
        push(it->second);
      }
      return true;
    });
  }
  return drawn;
}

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
    return ViewLines(DrawnInPageOrder(nodes_, root_, {}));
  }

  // Every picture of the step read last, first to last, as the page draws
  // them: the last over every node it holds, each before it the one after
  // it with its change taken back.
  [[nodiscard]] std::vector<std::vector<NodeView>> Pictures(
      const std::vector<Picture>& pictures) const {
    std::map<std::size_t, NodeView> views = nodes_;
    std::vector<std::vector<NodeView>> drawn(pictures.size());
    for (std::size_t i = pictures.size(); i-- > 0;) {
      const Picture& picture = pictures[i];
      drawn[i] = DrawnInPageOrder(views, picture.empty ? std::nullopt : std::optional(picture.root),
                                  picture.loose);
      for (const std::size_t id : picture.added) {
        views.erase(id);
      }
      for (const NodeView& node : picture.earlier) {
        views[node.id] = node;
      }
    }
    return drawn;
  }

 private:
  std::map<std::size_t, NodeView> nodes_;
  std::optional<std::size_t> root_;
};

}  // namespace vornal
