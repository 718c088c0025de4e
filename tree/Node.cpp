/*
 * Implements the checked setters, the copying getters and the parent link of a tree node. An index
 * is tested before an array is touched, and a bad one is reported without an exception. The inline
 * getters in the header come here only when their own test fails.
 */
#include "tree/Node.h"

#include <iostream>
#include <string_view>

namespace vornal {

namespace {

bool InRange(int32_t index, int32_t slots) { return index >= 0 && index < slots; }

// Writes a boundary message to standard error once standard output has gone
// out, so that the message shows at its place in the program's output.
void ReportBoundary(std::string_view message) {
  std::cout.flush();
  std::cerr << message;
}

}  // namespace

Node::Node(Node* parent) : Parent(parent) {}

void Node::SetPtr(int32_t index, Node* node) {
  if (!InRange(index, kPtrSlots)) {
    ReportBoundary("Node class error 1: index of Ptr out of boundary");
    return;
  }
  Ptr[index] = node;
}

void Node::SetValue(int32_t index, AnsiString key, int32_t data) {
  if (!InRange(index, kValueSlots)) {
    ReportBoundary("Node class error 2: index of value out of boundary");
    return;
  }
  // The key is moved in, so its holder count stays unchanged. FreeSlots is not adjusted here; the
  // caller must keep it in step.
  Value[index] = std::move(key);
  Data[index] = data;
}

Node* Node::BadPtrIndex() {
  ReportBoundary("Node class error 3: index of Ptr is out of boundary");
  return nullptr;
}

AnsiString Node::GetValue(int32_t index) const { return GetValueRef(index); }

const AnsiString& Node::BadValueIndex() {
  ReportBoundary("Node class error 4: index of Value is out of boundary");
  // Static, because the caller receives a reference that must stay valid after the return.
  static const AnsiString zero("0");
  return zero;
}

void Node::GetValueAndData(int32_t index, AnsiString& key, int32_t& data) const {
  if (!InRange(index, kValueSlots)) {
    ReportBoundary("Node class error 4: index of Value is out of boundary");
    return;
  }
  key = Value[index];
  data = Data[index];
}

Node* Node::GetParent() const { return Parent; }

void Node::SetParent(Node* node) { Parent = node; }

}  // namespace vornal
