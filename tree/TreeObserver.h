#pragma once

#include <cstdint>

#include "tree/AnsiString.h"
#include "tree/Node.h"

namespace vornal {

// What a Tree tells a watcher while it works: each step of a descent, each
// placement, split and root growth, and what a look-up found, at the moment
// it happens and with the tree as it is then (so a watcher that looks at the
// nodes sees them half-way through an insertion). A watcher only reads the
// tree and must not throw: an exception from a call would leave the
// insertion half done. Each call does nothing unless overridden.
class TreeObserver {
 public:
  TreeObserver() = default;
  TreeObserver(const TreeObserver&) = default;
  TreeObserver& operator=(const TreeObserver&) = default;
  virtual ~TreeObserver() = default;

  // A descent for `key` at `node`, of height `height`, takes child slot `child`.
  virtual void Descended(const Node& /*node*/, int32_t /*height*/, int32_t /*child*/,
                         const AnsiString& /*key*/) noexcept {}
  // A descent for `key` ends at `node`, of height `height`.
  virtual void Reached(const Node& /*node*/, int32_t /*height*/,
                       const AnsiString& /*key*/) noexcept {}
  // A key was placed into key slot `slot` of `node`.
  virtual void Placed(const Node& /*node*/, int32_t /*slot*/) noexcept {}
  // The full `node` split: `fresh` is its new right node, not linked in yet,
  // and `separator` the key that goes up.
  virtual void Split(const Node& /*node*/, const Node& /*fresh*/,
                     const AnsiString& /*separator*/) noexcept {}
  // `root` is the new root, its height `levels`; the level text is written.
  virtual void Grew(const Node& /*root*/, int32_t /*levels*/) noexcept {}
  // A look-up read `leaf`: the key slot that matched, or -1 when none did.
  virtual void Searched(const Node& /*leaf*/, int32_t /*slot*/) noexcept {}
};

}  // namespace vornal
