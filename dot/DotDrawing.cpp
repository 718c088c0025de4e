#include "dot/DotDrawing.h"

#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include "console/SampleRecords.h"
#include "dot/DotWriter.h"
#include "dot/RecordReader.h"
#include "tree/ReachableNodes.h"
#include "tree/Tree.h"

int RunDotDrawing(std::string_view input, std::ostream& out, std::ostream& err) {
  std::ostringstream discarded;  // level texts and the samples' announcement
  Tree tree(discarded);
  if (input.empty()) {
    SeedSampleRecords(tree, discarded);
  } else {
    RecordList list = ReadRecords(input);
    if (list.errorLine != 0) {
      err << "vornal-dot: line " << list.errorLine << ": " << list.error << '\n';
      return kMalformedInput;
    }
    for (Record& record : list.records) {
      tree.Insert(std::move(record.key), record.data);
    }
  }
  const std::vector<ReachableNode> nodes = ReachableNodes(tree);
  if (nodes.size() > kNodesDrawnQuickly) {
    err << "vornal-dot: warning: the tree has " << nodes.size()
        << " nodes, and Graphviz may take minutes to draw more than " << kNodesDrawnQuickly
        << " (descending or repeated keys grow the tree quadratically)\n";
  }
  WriteDot(nodes, out);
  return kDrawn;
}
