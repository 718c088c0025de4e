#include "web/NodeNumbering.h"

#include <new>

namespace vornal {

void NodeNumbering::Descended(const Node& node, int32_t /*height*/, int32_t /*child*/,
                              const AnsiString& /*key*/) noexcept {
  if (undo_ == nullptr) {
    return;
  }
  try {
    undo_->Pass(node);
  } catch (const std::bad_alloc&) {
    failed_ = true;
  }
}

void NodeNumbering::Reached(const Node& node, int32_t /*height*/,
                            const AnsiString& /*key*/) noexcept {
  if (undo_ == nullptr) {
    return;
  }
  try {
    undo_->Keep(node);
  } catch (const std::bad_alloc&) {
    failed_ = true;
  }
}

void NodeNumbering::Placed(const Node& node, int32_t /*slot*/) noexcept { Number(node); }

void NodeNumbering::Split(const Node& /*node*/, const Node& fresh,
                          const AnsiString& /*separator*/) noexcept {
  Number(fresh);
}

void NodeNumbering::Grew(const Node& root, int32_t /*levels*/) noexcept { Number(root); }

void NodeNumbering::Number(const Node& node) noexcept {
  try {
    ids_->IdOf(&node);
  } catch (const std::bad_alloc&) {
    failed_ = true;
  }
}

}  // namespace vornal
