#include "tree/Tree.h"

#include <cstddef>
#include <iostream>
#include <utility>

namespace vornal {

namespace {

// The child slot that the child choice gives `key` at the inner node `node`.
int32_t ChildFor(const Node& node, const AnsiString& key) {
  for (int32_t i = 0; i < Node::kValueSlots; ++i) {
    const AnsiString& value = node.GetValueRef(i);
    if (key <= value || value.empty()) {
      return i;
    }
  }
  return Node::kValueSlots;
}

// Starts loading what the step at the inner node `node` may read after its
// first key: the bytes of its second key and each of its children. In a
// large tree most of these reads miss the cache, and without this they
// would wait one after another.
void PrefetchStep(const Node& node) {
  __builtin_prefetch(node.GetValueRef(1).data());
  for (int32_t i = 0; i < Node::kPtrSlots; ++i) {
    __builtin_prefetch(node.GetPtr(i));
  }
}

}  // namespace

Tree::Tree() : Tree(std::cout) {}

Tree::Tree(std::ostream& levelText) : levelText_(&levelText) {}

Tree::~Tree() = default;

Node* Tree::FindNode(int32_t depth, AnsiString key) const {
  if (Levels < depth) {
    return nullptr;
  }
  Node* node = Root;
  for (int32_t steps = 0; node != nullptr && !node->IsLeaf && steps + depth != Levels; ++steps) {
    PrefetchStep(*node);
    const int32_t child = ChildFor(*node, key);
    if (observer_ != nullptr) [[unlikely]] {
      observer_->Descended(*node, Levels - steps, child, key);
    }
    node = node->GetPtr(child);
  }
  if (observer_ != nullptr && node != nullptr) [[unlikely]] {
    observer_->Reached(*node, depth, key);
  }
  return node;
}

int32_t Tree::Search(AnsiString key) const {
  const Node* leaf = FindNode(0, key);
  if (leaf == nullptr) {
    return 0;
  }
  for (int32_t i = 0; i < Node::kValueSlots; ++i) {
    const AnsiString& value = leaf->GetValueRef(i);
    if (!value.empty() && value == key) {
      AnsiString found;
      int32_t data = 0;
      leaf->GetValueAndData(i, found, data);
      if (observer_ != nullptr) [[unlikely]] {
        observer_->Searched(*leaf, i);
      }
      return data;
    }
  }
  if (observer_ != nullptr) [[unlikely]] {
    observer_->Searched(*leaf, -1);
  }
  return 0;
}

void Tree::InsertIntoNode(Node* node, AnsiString key, int32_t data, Node* right, Node* left) {
  if (node->FreeSlots == 0) {
    return;
  }
  --node->FreeSlots;
  for (int32_t i = 0; i < Node::kValueSlots; ++i) {
    const AnsiString& value = node->GetValueRef(i);
    if (key <= value) {
      // Make room at slot i: its key moves up one place, children one slot right.
      if (i == 0) {
        AnsiString moved;
        int32_t movedData = 0;
        node->GetValueAndData(0, moved, movedData);
        node->SetValue(1, std::move(moved), movedData);
      }
      node->SetPtr(2, node->GetPtr(1));
      if (i == 0) {
        node->SetPtr(1, node->GetPtr(0));
      }
    } else if (!value.empty()) {
      continue;
    }
    node->SetValue(i, std::move(key), data);
    node->SetPtr(i, left);
    node->SetPtr(i + 1, right);
    if (observer_ != nullptr) [[unlikely]] {
      observer_->Placed(*node, i);
    }
    return;
  }
}

Node* Tree::SplitNode(Node* node, AnsiString key, int32_t data, AnsiString& separator, Node* left,
                      Node* right) {
  Node* fresh = nodes_.Make(node->GetParent());
  if (node->GetValueRef(1) < key) {
    // The incoming key is the largest: it alone goes right, the node stays as it is.
    fresh->SetValue(0, std::move(key), data);
    fresh->SetPtr(0, left);
    fresh->SetPtr(1, right);
    fresh->FreeSlots = 1;
  } else {
    // The node's larger key goes right and the incoming key takes its place.
    AnsiString moved;
    int32_t movedData = 0;
    node->GetValueAndData(1, moved, movedData);
    fresh->SetValue(0, std::move(moved), movedData);
    node->SetValue(1, AnsiString(), 0);
    fresh->FreeSlots = 1;
    node->FreeSlots = 1;
    // The last child belongs above the moved key; the child that placement
    // pushes into Ptr[2] belongs below it.
    fresh->SetPtr(1, node->GetPtr(2));
    node->SetPtr(2, nullptr);
    InsertIntoNode(node, std::move(key), data, right, left);
    fresh->SetPtr(0, node->GetPtr(2));
    node->SetPtr(2, nullptr);
  }
  separator = node->GetValue(1);
  if (observer_ != nullptr) [[unlikely]] {
    observer_->Split(*node, *fresh, separator);
  }
  return fresh;
}

void Tree::Insert(AnsiString key, int32_t data) {
  if (key.empty()) {
    return;
  }
  // Every node this insertion can make, had before any node changes: one
  // per level that splits, the leaf's included, and a new root.
  nodes_.Reserve(static_cast<std::size_t>(Levels) + 2);
  if (Root == nullptr) {
    Root = nodes_.Make(nullptr);
    Root->IsLeaf = true;
    InsertIntoNode(Root, std::move(key), data, nullptr, nullptr);
    return;
  }
  Node* leaf = FindNode(0, key);
  if (leaf == nullptr) {
    return;  // only a tree that breaks property 3 gets here
  }
  if (leaf->FreeSlots != 0) {
    InsertIntoNode(leaf, std::move(key), data, nullptr, nullptr);
    return;
  }
  AnsiString separator;
  Node* fresh = SplitNode(leaf, std::move(key), data, separator, nullptr, nullptr);
  fresh->IsLeaf = true;
  InsertUp(1, std::move(separator), fresh, leaf);
}

void Tree::InsertUp(int32_t depth, AnsiString separator, Node* right, Node* left) {
  // One pass per level that the split reaches; a loop rather than a call per
  // level, since descending or repeated keys make the tree as tall as half
  // the number of records.
  for (;; ++depth) {
    Node* node = FindNode(depth, separator);
    if (node == nullptr) {
      // The split reached the top: grow a new root above the old one.
      Node* root = nodes_.Make(nullptr);
      Root->SetParent(root);
      Root = root;
      ++Levels;
      *levelText_ << "Level is increased to " << Levels;
      if (observer_ != nullptr) [[unlikely]] {
        observer_->Grew(*Root, Levels);
      }
      InsertIntoNode(Root, std::move(separator), 0, right, left);
      return;
    }
    if (node->FreeSlots != 0) {
      InsertIntoNode(node, std::move(separator), 0, right, left);
      return;
    }
    right = SplitNode(node, separator, 0, separator, left, right);
    left = node;
  }
}

}  // namespace vornal
