#pragma once

namespace vornal {

// Marks the time an action of the page that makes the tree or the records
// grow runs in the module (an insertion, a move, a start, an import's
// reading, the tree to export), while the page's own limit on the module's
// memory holds (web/ModuleMemory.cpp): an action that would pass it runs
// out of memory, and what reports it (the state, the answers, a look-up,
// which leaves the tree as it is) and what builds the step before again
// have the room above it. A native build has no such limit; the mark is all
// there is.
class LimitedMemory {
 public:
  LimitedMemory() : was_(on) { on = true; }
  LimitedMemory(const LimitedMemory&) = delete;
  LimitedMemory& operator=(const LimitedMemory&) = delete;
  ~LimitedMemory() { on = was_; }

  // Whether an action runs now.
  static inline bool on = false;

 private:
  bool was_;
};

}  // namespace vornal
