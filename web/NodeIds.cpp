#include "web/NodeIds.h"

#include <algorithm>
#include <new>

#include "web/RoomByAQuarter.h"

namespace vornal {

std::size_t NodeIds::IdOf(const Node* node) {
  // The room first, so that a number is given in both or neither.
  if (2 * (count_ + 1) > slots_.size()) {
    Grow();
  }
  if (count_ == blocks_.size() * kPerBlock) {
    RoomByAQuarter(blocks_, 1);
    blocks_.push_back(std::make_unique<Block>());
  }
  const std::size_t slot = SlotOf(node);
  if (slots_[slot] != 0) {
    return slots_[slot] - 1;
  }
  if (count_ >= UINT32_MAX - 1) {
    throw std::bad_alloc();  // past what a slot holds
  }
  slots_[slot] = static_cast<std::uint32_t>(count_ + 1);
  (*blocks_[count_ / kPerBlock])[count_ % kPerBlock] = node;
  return count_++;
}

std::vector<const Node*> NodeIds::NodesFrom(std::size_t count) const {
  std::vector<const Node*> nodes;
  nodes.reserve(count_ - std::min(count, count_));
  for (std::size_t id = count; id < count_; ++id) {
    nodes.push_back(NodeAt(id));
  }
  return nodes;
}

void NodeIds::Forget(std::size_t count) {
  // The last number given goes first. A search for an earlier node stopped,
  // when that node was numbered, at the first slot then empty, so it never
  // passes a slot filled later: emptying that slot hides no other number.
  // (Grow fills the slots again in the order of the numbers.) The blocks
  // stay, for the numbers given next.
  while (count_ > count) {
    slots_[SlotOf(NodeAt(count_ - 1))] = 0;
    --count_;
  }
}

std::size_t NodeIds::Home(const Node* node) const {
  // Nodes lie 64 bytes apart at least: the low bits say nothing.
  const std::uint64_t address = reinterpret_cast<std::uintptr_t>(node) >> 6;
  const std::uint64_t mixed = address * 0x9E3779B97F4A7C15ULL;
  return static_cast<std::size_t>(mixed ^ (mixed >> 32)) & (slots_.size() - 1);
}

std::size_t NodeIds::SlotOf(const Node* node) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = Home(node);
  while (slots_[slot] != 0 && NodeAt(slots_[slot] - 1) != node) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

void NodeIds::Grow() {
  std::vector<std::uint32_t> slots(slots_.empty() ? 32 : 2 * slots_.size(), 0);
  slots_.swap(slots);
  for (std::size_t id = 0; id < count_; ++id) {
    slots_[SlotOf(NodeAt(id))] = static_cast<std::uint32_t>(id + 1);
  }
}

}  // namespace vornal
