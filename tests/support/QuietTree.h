#pragma once

#include <sstream>

#include "tree/Tree.h"

namespace vornal {

// A tree whose level texts go to a stream of its own, away from the test output.
struct QuietTree {
  std::ostringstream levelText;
  Tree tree{levelText};
};

}  // namespace vornal
