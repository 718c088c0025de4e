/*
 * Inserts records while sampling the tree's size at widening intervals, since each count walks all
 * reachable nodes.
 */
#include "dot/RecordInsertion.h"

#include <utility>

#include "tree/ReachableNodes.h"

namespace vornal {

void InsertRecords(Tree& tree, std::vector<Record>& records, std::size_t nodeLimit,
                   const std::function<void(std::size_t inserted)>& onPassing) {
  bool passed = false;
  std::size_t inserted = 0;
  std::size_t nextCount = 1;  // the number of records after which to count next
  for (Record& record : records) {
    tree.Insert(std::move(record.key), record.data);
    ++inserted;
    if (!passed && inserted == nextCount) {
      if (ReachableNodes(tree).size() > nodeLimit) {
        passed = true;
        onPassing(inserted);
      }
      // The integer division makes the gap 1 below 32 records, then widens it: 32 is followed by
      // 34, 64 by 67.
      nextCount = inserted + 1 + inserted / 32;
    }
  }
}

}  // namespace vornal
