#include "dot/DotDrawing.h"

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/FailureReport.h"
#include "console/SampleRecords.h"
#include "dot/DotWriter.h"
#include "dot/RecordReader.h"
#include "tree/ReachableNodes.h"
#include "tree/Tree.h"

namespace vornal {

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
    for (Record& record : list.records) {
      tree.Insert(std::move(record.key), record.data);
    }
  }
  const std::vector<ReachableNode> nodes = ReachableNodes(tree);
  if (nodes.size() > kNodesDrawnQuickly) {
    ReportFailure(err, kDotProgramName, "warning",
                  "the tree has " + std::to_string(nodes.size()) +
                      " nodes, and Graphviz may take minutes to draw more than " +
                      std::to_string(kNodesDrawnQuickly) +
                      " (descending or repeated keys grow the tree quadratically)");
  }
  WriteDot(nodes, out);
  return ExitCode::kSuccess;
}

}  // namespace vornal
