#include "tree/NodeArena.h"

#include <algorithm>
#include <memory>
#include <new>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace vornal {

namespace {

// Asks the kernel to back `bytes` at `memory` with huge pages. Only a hint:
// where it is refused or unknown the memory stays as it is.
void AdviseHugePages([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  ::madvise(memory, bytes, MADV_HUGEPAGE);
#endif
}

}  // namespace

NodeArena::~NodeArena() {
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    std::size_t made = 0;  // the chunks reserved ahead of the current one
    if (i < current_) made = chunks_[i].capacity;
    if (i == current_) made = madeInCurrent_;
    Release(chunks_[i], made);
  }
}

Node* NodeArena::Make(Node* parent) {
  if (room_ == 0) AddChunk();
  if (madeInCurrent_ == chunks_[current_].capacity) {
    ++current_;
    madeInCurrent_ = 0;
  }
  Node* node = new (chunks_[current_].nodes + madeInCurrent_) Node(parent);
  ++madeInCurrent_;
  --room_;
  return node;
}

void NodeArena::Grow(std::size_t count) {
  while (room_ < count) AddChunk();
}

void NodeArena::AddChunk() {
  const std::size_t capacity =
      chunks_.empty() ? kFirstChunkNodes : std::min(2 * chunks_.back().capacity, kLastChunkNodes);
  chunks_.reserve(chunks_.size() + 1);  // so that the push below cannot fail and leak
  chunks_.push_back(Allocate(capacity));
  room_ += capacity;
}

NodeArena::Chunk NodeArena::Allocate(std::size_t capacity) {
  const std::size_t bytes = capacity * sizeof(Node);
  void* memory = ::operator new (bytes, std::align_val_t{bytes});
  if (bytes == kHugePageBytes) AdviseHugePages(memory, bytes);
  return {static_cast<Node*>(memory), capacity};
}

void NodeArena::Release(const Chunk& chunk, std::size_t made) noexcept {
  std::destroy_n(chunk.nodes, made);
  ::operator delete (chunk.nodes, std::align_val_t{chunk.capacity * sizeof(Node)});
}

}  // namespace vornal
