#pragma once

#include "tree/TreeObserver.h"
#include "web/NodeIds.h"

namespace vornal {

// Numbers each node as the tree makes it: the first root when a key is
// placed into it, the new node of a split, the new root of a growth. With it
// watching, insertions made without a view give the nodes the numbers that
// the same insertions give with one. A lack of memory for a number is kept
// in Failed(), not thrown, since a watcher must not throw.
class NodeNumbering : public TreeObserver {
 public:
  explicit NodeNumbering(NodeIds& ids) : ids_(&ids) {}

  void Placed(const Node& node, int32_t slot) noexcept override;
  void Split(const Node& node, const Node& fresh, const AnsiString& separator) noexcept override;
  void Grew(const Node& root, int32_t levels) noexcept override;

  // Whether a number could not be given for lack of memory.
  [[nodiscard]] bool Failed() const { return failed_; }

 protected:
  // Numbers `node` if it has no number yet.
  void Number(const Node& node) noexcept;

  NodeIds* ids_;
  bool failed_ = false;
};

}  // namespace vornal
