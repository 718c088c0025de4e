#include "dot/DotDrawing.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

#include "common/FailureReport.h"
#include "console/SampleRecords.h"
#include "dot/DotWriter.h"
#include "dot/RecordInsertion.h"
#include "dot/RecordReader.h"
#include "tree/ReachableNodes.h"
#include "tree/Tree.h"

namespace vornal {

namespace {

// Whether a tree of `levels` levels above its leaves is tall for `records`
// records: a tree built in any order of distinct keys stays within about
// log2(records) levels, and 2 + 3 * log2(records) leaves room for any; past
// it, descending or repeated keys built it, each second one adding a level.
bool IsTall(int32_t levels, std::size_t records) {
  const double most = 2.0 + 3.0 * std::log2(static_cast<double>(records < 1 ? 1 : records));
  return static_cast<double>(levels) > most;
}

// What the warning says of the tree it sees after `inserted` records.
std::string WhatItSees(const Tree& tree, std::size_t inserted) {
  const std::string levels = std::to_string(tree.Levels);
  const std::string records = std::to_string(inserted);
  if (IsTall(tree.Levels, inserted)) {
    return "a tall tree, " + levels + " levels for " + records +
           " records: descending or repeated keys add a level every second record";
  }
  return "a large tree, " + records + " records in " + levels + " levels";
}

}  // namespace

ExitCode RunDotDrawing(std::string_view input, std::ostream& out, std::ostream& err) {
  std::ostringstream discarded;  // level texts and the samples' announcement
  Tree tree(discarded);
  if (input.empty()) {
    SeedSampleRecords(tree, discarded);
  } else {
    RecordList list = ReadRecords(input);
    if (list.errorLine != 0) {
      ReportFailure(err, kDotProgramName, "line " + std::to_string(list.errorLine), list.error);
      return ExitCode::kBadInput;
    }
    InsertRecords(tree, list.records, kNodesDrawnQuickly, [&err, &tree](std::size_t inserted) {
      ReportFailure(err, kDotProgramName, "warning",
                    "the tree has passed " + std::to_string(kNodesDrawnQuickly) +
                        " nodes by line " + std::to_string(inserted) +
                        ", and Graphviz may take minutes to draw it (" +
                        WhatItSees(tree, inserted) + ")");
      err.flush();
    });
  }
  WriteDot(ReachableNodes(tree), out);
  return ExitCode::kSuccess;
}

}  // namespace vornal
