#pragma once

#include <cstddef>
#include <iosfwd>
#include <string_view>

#include "common/ExitCode.h"

namespace vornal {

// The vornal-dot drawing on streams: records in, the picture out.
//
// Empty input draws the tree of the ten sample records. Any other input is
// read whole as records (see RecordReader.h) before the tree is built, so a
// malformed line yields one message and no DOT text at all. The records are
// inserted in input order into a tree whose level texts, like the samples'
// announcement, are discarded, and the tree is drawn as DotWriter.h
// describes. A tree of more than kNodesDrawnQuickly nodes is drawn all the
// same, with a warning on the error stream that comes while the tree is
// being built, soon after it passes that size (RecordInsertion.h). The
// warning names what it sees: a tall tree (descending or repeated keys grow
// the tree by a level every second record, and its nodes with the square of
// the records: 1,000 descending keys give 250,000 nodes, so the build of
// such an input takes long), or only a large one.

// The most nodes that Graphviz draws within seconds: about 2,000 nodes of a
// tall tree take it one second, about 4,000 ten.
inline constexpr std::size_t kNodesDrawnQuickly = 3000;

// The name that begins every line vornal-dot writes to standard error.
inline constexpr std::string_view kDotProgramName = "vornal-dot";

// Draws the tree that `input` gives to `out` and returns kSuccess, with the
// warning "vornal-dot: warning: the tree has passed 3000 nodes by line N, ..."
// and a line feed on `err` for a big tree; for a malformed line writes "vornal-dot: line N:
// <problem>" and a line feed to `err`, nothing to `out`, and returns
// kBadInput.
ExitCode RunDotDrawing(std::string_view input, std::ostream& out, std::ostream& err);

}  // namespace vornal
