#include "web/NodeNumbering.h"

namespace vornal {

void NodeNumbering::Descended(const Node& node, int32_t height, int32_t child,
                              const AnsiString& /*key*/) noexcept {
  next_ = node.GetPtr(child);
  if (undo_ == nullptr || height < 0) {
    return;
  }
  Guarded([&] {
    const auto at = static_cast<std::size_t>(height);
    if (passed_.size() <= at) {
      passed_.resize(at + 1, nullptr);
    }
    if (passed_[at] != &node) {
      undo_->Pass(node);
      passed_[at] = &node;
    }
  });
}

void NodeNumbering::Reached(const Node& node, int32_t /*height*/,
                            const AnsiString& /*key*/) noexcept {
  if (undo_ == nullptr) {
    return;
  }
  // A descent with no step ends at Root; any other at the last step's child.
  Node* const at = next_ == &node ? next_ : tree_->Root;
  if (at != &node) {
    failed_ = true;  // a node it cannot put back: the step must not stand
    return;
  }
  Guarded([&] { undo_->Keep(*at); });
}

void NodeNumbering::Placed(const Node& node, int32_t /*slot*/) noexcept { Number(node); }

void NodeNumbering::Split(const Node& /*node*/, const Node& fresh,
                          const AnsiString& /*separator*/) noexcept {
  Number(fresh);
}

void NodeNumbering::Grew(const Node& root, int32_t /*levels*/) noexcept { Number(root); }

void NodeNumbering::Number(const Node& node) noexcept {
  Guarded([&] { ids_->IdOf(&node); });
}

}  // namespace vornal
