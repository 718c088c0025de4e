#pragma once

#include <optional>

#include "tree/AnsiString.h"
#include "tree/ReachableNodes.h"

namespace vornal {

// The keys that descents send to a node, as a KeyRange holds them but with
// its bounds copied: a KeyRange points into nodes, and an insertion goes on
// to change the nodes its descent passed.
struct HeldRange {
  std::optional<AnsiString> lo;  // the keys are above it; none: no lower bound
  std::optional<AnsiString> hi;  // the keys are at or below it; none: no upper bound

  [[nodiscard]] static HeldRange Of(const KeyRange& range) {
    HeldRange held;
    if (range.lo != nullptr) {
      held.lo = *range.lo;
    }
    if (range.hi != nullptr) {
      held.hi = *range.hi;
    }
    return held;
  }
  // The range, valid while this one is not changed.
  [[nodiscard]] KeyRange View() const {
    return {lo.has_value() ? &*lo : nullptr, hi.has_value() ? &*hi : nullptr};
  }
};

}  // namespace vornal
