#pragma once

#include <array>
#include <cstdint>

#include "tree/AnsiString.h"

namespace vornal {

// One node of the index tree, used both as a leaf and as an inner node.
//
// A node has three child slots, two key slots with an integer beside each,
// a link to its parent, a leaf flag and the count of empty key slots. The
// indexed accessors check their index: an index outside the slot range
// writes a fixed message to standard error (standard output is flushed
// first, so the message lands at its place on a shared console) and the
// node is left untouched. The fields are public; the tree reads and writes
// IsLeaf and FreeSlots directly and every other slot through the accessors.
//
// A node fills exactly one 64-byte cache line, and starts on one, so that a
// descent reads one line per level for the node itself.
class alignas(64) Node {
 public:
  static constexpr int32_t kPtrSlots = 3;
  static constexpr int32_t kValueSlots = 2;

  // A node with both key slots empty, no children, IsLeaf false and
  // FreeSlots 2. `parent` may be null.
  explicit Node(Node* parent);

  // Stores `node` in Ptr[index]; index 0..2.
  void SetPtr(int32_t index, Node* node);
  // Stores `key` in Value[index] and `data` in Data[index]; index 0..1.
  void SetValue(int32_t index, AnsiString key, int32_t data);
  // Ptr[index]; a null pointer for a bad index.
  [[nodiscard]] Node* GetPtr(int32_t index) const;
  // A copy of Value[index]; the text "0" for a bad index.
  [[nodiscard]] AnsiString GetValue(int32_t index) const;
  // Value[index] itself, for reading it without a copy; a text "0" for a
  // bad index, as GetValue gives.
  [[nodiscard]] const AnsiString& GetValueRef(int32_t index) const;
  // Copies Value[index] into `key` and Data[index] into `data`; both are
  // left as passed for a bad index.
  void GetValueAndData(int32_t index, AnsiString& key, int32_t& data) const;
  // The parent link, as the tree last set it.
  [[nodiscard]] Node* GetParent() const;
  // Stores `node` as the parent link.
  void SetParent(Node* node);

  std::array<Node*, kPtrSlots> Ptr{};         // children in key order; null = empty slot
  std::array<AnsiString, kValueSlots> Value;  // keys, ascending; empty text = empty slot
  std::array<int32_t, kValueSlots> Data{};    // integer of the key in the same slot
  Node* Parent;                               // one level up; null for a node made as root
  bool IsLeaf = false;
  int32_t FreeSlots = kValueSlots;  // number of empty key slots; 0 means full

 private:
  // Writes the boundary message of GetPtr; gives the null pointer it returns.
  static Node* BadPtrIndex();
  // Writes the boundary message of GetValue; gives the text "0" it returns.
  static const AnsiString& BadValueIndex();
};

// The two accessors of every descent step are inline, so that a step costs
// no calls; their rare error paths are not.

inline Node* Node::GetPtr(int32_t index) const {
  if (index < 0 || index >= kPtrSlots) return BadPtrIndex();
  return Ptr[index];
}

inline const AnsiString& Node::GetValueRef(int32_t index) const {
  if (index < 0 || index >= kValueSlots) return BadValueIndex();
  return Value[index];
}

static_assert(sizeof(Node) == 64, "a node fills one cache line");

}  // namespace vornal
