#include "web/NodeIds.h"

namespace vornal {

std::size_t NodeIds::IdOf(const Node* node) {
  if (nodes_.size() == nodes_.capacity()) {
    nodes_.reserve(2 * nodes_.size() + 16);  // so that a number is given in both or neither
  }
  const auto [at, isNew] = ids_.try_emplace(node, nodes_.size());
  if (isNew) {
    nodes_.push_back(node);
  }
  return at->second;
}

void NodeIds::Forget(std::size_t count) {
  while (nodes_.size() > count) {
    ids_.erase(nodes_.back());
    nodes_.pop_back();
  }
}

}  // namespace vornal
