#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/QuietTree.h"
#include "tests/support/ViewText.h"
#include "tree/Record.h"
#include "web/NodeIds.h"
#include "web/NodeNumbering.h"
#include "web/TreeView.h"
#include "web/Watching.h"

namespace vornal {

// The whole view of the tree (as ViewText.h lines) after each step of a list
// of records, the empty start's first: made by inserting the records into a
// Tree of its own, numbered as the explorer numbers its nodes, and viewing
// all of it after each. What the explorer's views must equal.
class WholeViews {
 public:
  // The view after the first `step` of `records`, inserting up to there.
  const std::vector<std::string>& At(const std::vector<Record>& records, std::size_t step) {
    while (views_.size() <= step) {
      const Record& record = records[views_.size() - 1];
      NodeNumbering numbering({tree_.tree, ids_});
      {
        const Watching watching(tree_.tree, numbering);
        tree_.tree.Insert(record.key, record.data);
      }
      views_.push_back(ViewLines(ViewTree({tree_.tree, ids_})));
    }
    return views_[step];
  }

 private:
  QuietTree tree_;
  NodeIds ids_;
  std::vector<std::vector<std::string>> views_{{}};
};

}  // namespace vornal
