#pragma once

#include <cstddef>
#include <vector>

#include "tree/Node.h"

namespace vornal {

// The storage in which a Tree makes its nodes.
//
// Nodes are made one after another into chunks that are never moved, so a
// node keeps its address for the life of the arena, and the arena destroys
// every node it made, each exactly once, when it ends. Chunk sizes double
// from kFirstChunkNodes nodes up to one huge page of memory (2 MiB) and then
// stay there: a small tree stays small, while the nodes of a large tree lie
// on few pages. A look-up in a large tree reads dozens of nodes spread over
// hundreds of megabytes; on ordinary 4 KiB pages nearly every one of those
// reads would also miss the processor's cache of address translations.
// Each chunk is aligned to its own size, and the kernel is asked to back
// the huge-page-sized ones with huge pages where it offers them (Linux with
// transparent huge pages set to "madvise" or "always"); elsewhere they are
// ordinary memory and only slower.
//
// Room can be reserved ahead: Reserve allocates, before any node is made,
// every chunk that the next few Make calls will fill, so that those calls
// cannot fail. Chunks reserved ahead stay empty until Make reaches them.
class NodeArena {
 public:
  NodeArena() = default;
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;
  // Destroys every node made here and frees the chunks.
  ~NodeArena();

  // Makes sure that the next `count` calls of Make allocate nothing; throws
  // std::bad_alloc when the memory cannot be had, every node made so far
  // left as it was.
  void Reserve(std::size_t count) {
    if (count > room_) Grow(count);
  }
  // A new Node(parent) that lives as long as the arena; allocates the next
  // chunk when no room is left.
  Node* Make(Node* parent);

 private:
  static constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
  static constexpr std::size_t kFirstChunkNodes = 256;  // 16 KiB
  static constexpr std::size_t kLastChunkNodes = kHugePageBytes / sizeof(Node);

  // Room for `capacity` nodes, side by side; the nodes are made one by one.
  struct Chunk {
    Node* nodes;
    std::size_t capacity;
  };

  // A chunk of `capacity` nodes' worth of memory, none of them made yet.
  static Chunk Allocate(std::size_t capacity);
  // Destroys the first `made` nodes of `chunk` and frees its memory.
  static void Release(const Chunk& chunk, std::size_t made) noexcept;

  // Appends empty chunks until there is room for `count` nodes.
  void Grow(std::size_t count);
  // Appends one empty chunk, the next size up.
  void AddChunk();

  // The chunks before chunks_[current_] are full, those after it empty.
  std::vector<Chunk> chunks_;
  std::size_t current_ = 0;        // the chunk that Make fills
  std::size_t madeInCurrent_ = 0;  // nodes made so far in chunks_[current_]
  std::size_t room_ = 0;           // nodes that can be made without allocating
};

}  // namespace vornal
