#include "dot/DotProgram.h"

#include <cstddef>
#include <ostream>
#include <sstream>

#include "console/SampleRecords.h"
#include "dot/DotWriter.h"
#include "dot/RecordInsertion.h"
#include "dot/RecordReader.h"
#include "tree/ReachableNodes.h"
#include "tree/Tree.h"

int RunDot(std::string_view input, std::ostream& out, std::ostream& err) {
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
    InsertRecords(tree, list.records, kNodesDrawnQuickly, [&err](std::size_t inserted) {
      err << "vornal-dot: warning: the tree has passed " << kNodesDrawnQuickly << " nodes by line "
          << inserted
          << ", and Graphviz may take minutes to draw it (descending or repeated keys grow the "
             "tree quadratically)"
          << std::endl;
    });
  }
  WriteDot(ReachableNodes(tree), out);
  return kDrawn;
}
