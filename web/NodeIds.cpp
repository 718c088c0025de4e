#include "web/NodeIds.h"

namespace vornal {

std::size_t NodeIds::IdOf(const Node* node) {
  return ids_.try_emplace(node, ids_.size()).first->second;
}

}  // namespace vornal
