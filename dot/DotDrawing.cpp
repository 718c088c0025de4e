/*
 * Turns record text into DOT text in one pass: fill a tree, from the samples or the parsed input,
 * then list its reachable nodes and write them.
 */
#include "dot/DotDrawing.h"

#include <cstddef>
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

ExitCode RunDotDrawing(std::string_view input, std::ostream& out, std::ostream& err) {
  // Declared before the tree that is given it: locals are destroyed in reverse order, so the
  // stream outlives the tree.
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
    // Moves the keys out of `list.records`, which is not read afterwards.
    InsertRecords(tree, list.records, kNodesDrawnQuickly, [&err](std::size_t inserted) {
      ReportFailure(err, kDotProgramName, "warning",
                    "the tree has passed " + std::to_string(kNodesDrawnQuickly) +
                        " nodes by line " + std::to_string(inserted) +
                        ", and Graphviz may take minutes to draw it (descending or repeated keys "
                        "grow the tree quadratically)");
      // Flushed at once so that a buffered stream shows the warning while the slow insertions
      // still run.
      err.flush();
    });
  }
  WriteDot(ReachableNodes(tree), out);
  return ExitCode::kSuccess;
}

}  // namespace vornal
