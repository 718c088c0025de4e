#pragma once

#include <sstream>

#include "tree/Tree.h"

// A tree whose level texts go to a stream of its own, away from the test output.
struct QuietTree {
  std::ostringstream levelText;
  Tree tree{levelText};
};
