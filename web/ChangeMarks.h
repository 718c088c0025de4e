#pragma once

#include <vector>

#include "web/TreeView.h"

namespace vornal {

// How one step touched a node that the page draws after it.
enum class Mark {
  kNone,     // drawn the same as before the step
  kChanged,  // there before, drawn differently now: keys, integers or child slots
  kMade,     // not drawn before the step
};

// The mark of each node of `after`, in its order, against the view `before`
// of the same tree (numbered by the same NodeIds) before the step.
std::vector<Mark> MarkChanges(const std::vector<NodeView>& before,
                              const std::vector<NodeView>& after);

}  // namespace vornal
