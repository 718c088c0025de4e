#include "web/NodeNumbering.h"

namespace vornal {

void NodeNumbering::Descended(const Node& node, int32_t /*height*/, int32_t /*child*/,
                              const AnsiString& /*key*/) noexcept {
  if (undo_ != nullptr) {
    Guarded([&] { undo_->Pass(node); });
  }
}

void NodeNumbering::Reached(const Node& node, int32_t /*height*/,
                            const AnsiString& /*key*/) noexcept {
  if (undo_ != nullptr) {
    Guarded([&] { undo_->Keep(node); });
  }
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
