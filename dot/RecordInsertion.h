#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "tree/Record.h"
#include "tree/Tree.h"

namespace vornal {

// Inserting the records of a drawing while watching the size of the tree,
// so that a tree too big to draw quickly is known of while it is being built:
// descending or repeated keys make each insertion slower than the one before
// (the build takes about the cube of the records), and the last records of
// such an input take far the longest.
//
// The records are inserted in order into `tree`. Once the nodes that a
// descent reaches (ReachableNodes.h) pass `nodeLimit`, `onPassing` is called,
// once, with the number of records inserted so far, and the insertion goes
// on. The count is taken after each of the first 32 records and then after
// every further thirty-second part of those inserted, so the call comes at
// most that many records after the passing and costs about as much as a few
// dozen walks of the tree at that size.
void InsertRecords(Tree& tree, std::vector<Record>& records, std::size_t nodeLimit,
                   const std::function<void(std::size_t inserted)>& onPassing);

}  // namespace vornal
