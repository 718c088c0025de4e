#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "tree/Tree.h"
#include "tree/TreeObserver.h"
#include "web/NodeIds.h"
#include "web/NumberedTree.h"
#include "web/StepUndo.h"

namespace vornal {

// Numbers each node as the tree makes it: the first root when a key is
// placed into it, the new node of a split, the new root of a growth. With it
// watching, insertions made without a view give the nodes the numbers that
// the same insertions give with one. Given a StepUndo, it keeps there each
// node a descent ends at, before the insertion changes it, and notes the
// nodes the descents pass, each once: a climb descends again from Root
// along much the same path. A lack of memory is kept in Failed(), not
// thrown, since a watcher must not throw.
//
// The tree hands its watcher its nodes as const, but the nodes are the
// tree's own, which its owner may write: a descent starts at Root, and each
// step goes to the parent's child pointer, so following the descent gives
// the writable address of the node it ends at.
class NodeNumbering : public TreeObserver {
 public:
  explicit NodeNumbering(NumberedTree tree, StepUndo* undo = nullptr)
      : tree_(&tree.tree), ids_(&tree.ids), undo_(undo) {}

  void Descended(const Node& node, int32_t height, int32_t child,
                 const AnsiString& key) noexcept override;
  void Reached(const Node& node, int32_t height, const AnsiString& key) noexcept override;
  void Placed(const Node& node, int32_t slot) noexcept override;
  void Split(const Node& node, const Node& fresh, const AnsiString& separator) noexcept override;
  void Grew(const Node& root, int32_t levels) noexcept override;

  // Whether a number could not be given, or a node kept, for lack of memory.
  [[nodiscard]] bool Failed() const { return failed_; }
  // Throws std::bad_alloc when the watching failed (Failed()): the step it
  // watched must not stand.
  void ThrowIfFailed() const {
    if (failed_) {
      throw std::bad_alloc();
    }
  }
  // Runs `call`; running out of memory there marks the watching as failed,
  // since the tree's calls must not throw.
  template <typename Call>
  void Guarded(Call call) noexcept {
    try {
      call();
    } catch (const std::bad_alloc&) {
      failed_ = true;
    }
  }

 private:
  // Numbers `node` if it has no number yet.
  void Number(const Node& node) noexcept;

  const Tree* tree_;
  NodeIds* ids_;
  StepUndo* undo_;
  Node* next_ = nullptr;  // where the last descent step led
  // By height, the node a descent of this insertion last passed there.
  std::vector<const Node*> passed_;
  bool failed_ = false;
};

}  // namespace vornal
