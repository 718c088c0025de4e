#include "web/NodeIds.h"

#include <new>

namespace vornal {

std::size_t NodeIds::IdOf(const Node* node) {
  // The room first, so that a number is given in both or neither.
  if (2 * (nodes_.size() + 1) > slots_.size()) {
    Grow();
  }
  // The one list of the module that doubles, not RoomByAQuarter: it grows
  // with every node, between the step records and the nodes themselves,
  // and moved up the module's memory a quarter at a time it left holes that
  // those could not fill (638 MiB where 532 MiB did for 2,000 descending
  // keys).
  if (nodes_.size() == nodes_.capacity()) {
    nodes_.reserve(2 * nodes_.size() + 16);
  }
  const std::size_t slot = SlotOf(node);
  if (slots_[slot] != 0) {
    return slots_[slot] - 1;
  }
  if (nodes_.size() >= UINT32_MAX - 1) {
    throw std::bad_alloc();  // past what a slot holds
  }
  slots_[slot] = static_cast<std::uint32_t>(nodes_.size() + 1);
  nodes_.push_back(node);
  return nodes_.size() - 1;
}

void NodeIds::Forget(std::size_t count) {
  // The last number given goes first. A search for an earlier node stopped,
  // when that node was numbered, at the first slot then empty, so it never
  // passes a slot filled later: emptying that slot hides no other number.
  // (Grow fills the slots again in the order of the numbers.)
  while (nodes_.size() > count) {
    slots_[SlotOf(nodes_.back())] = 0;
    nodes_.pop_back();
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
  while (slots_[slot] != 0 && nodes_[slots_[slot] - 1] != node) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

void NodeIds::Grow() {
  std::vector<std::uint32_t> slots(slots_.empty() ? 32 : 2 * slots_.size(), 0);
  slots_.swap(slots);
  for (std::size_t id = 0; id < nodes_.size(); ++id) {
    slots_[SlotOf(nodes_[id])] = static_cast<std::uint32_t>(id + 1);
  }
}

}  // namespace vornal
