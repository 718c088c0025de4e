/*
 * Checks a single node outside a tree: its starting state, its slot accessors and their handling
 * of an index out of range. The boundary tests send std::cout and std::cerr into one log and
 * compare it with the exact messages. A rejected write must leave the node as it was, and a
 * rejected read must still give a defined result. The log keeps growing until a test clears it.
 */
#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/support/StreamCapture.h"
#include "tree/Node.h"

namespace vornal {

namespace {

// A node's three child slots, for comparing them at once.
using Children = std::array<Node*, Node::kPtrSlots>;

// Points standard output and standard error at one shared log, as a console
// shows them. Output is held until it is flushed; errors go in at once. So
// the log shows whether output was flushed before each error message.
class SharedConsole : public ::testing::Test {
 protected:
  class HeldOutput : public std::stringbuf {
   public:
    explicit HeldOutput(std::string& log) : log_(log) {}
    int sync() override {
      log_ += str();
      // Without emptying the buffer, the next flush would append the same text a second time.
      str("");
      return 0;
    }

   private:
    std::string& log_;
  };
  // No put area is set, so each character written reaches overflow and enters the log immediately.
  class DirectError : public std::streambuf {
   public:
    explicit DirectError(std::string& log) : log_(log) {}
    int_type overflow(int_type c) override {
      log_ += traits_type::to_char_type(c);
      return c;
    }

   private:
    std::string& log_;
  };

  // The buffers hold references to log_, so it is declared before them; the captures come last and
  // are therefore destroyed first, while both buffers still exist.
  std::string log_;
  HeldOutput out_{log_};
  DirectError err_{log_};
  StreamCapture outCapture_{std::cout, out_};
  StreamCapture errCapture_{std::cerr, err_};
};

// The number tells which accessor complained: 1 for SetPtr, 2 for SetValue, 3 for GetPtr and 4 for
// the calls that read a value. No message ends in a newline.
constexpr const char* kError1 = "Node class error 1: index of Ptr out of boundary";
constexpr const char* kError2 = "Node class error 2: index of value out of boundary";
constexpr const char* kError3 = "Node class error 3: index of Ptr is out of boundary";
constexpr const char* kError4 = "Node class error 4: index of Value is out of boundary";

TEST(NodeConstruction, StartsEmptyWithTheGivenParent) {
  Node parent(nullptr);
  // The cast gives both list elements the type Node*; with a bare nullptr the element type of the
  // list could not be deduced.
  for (Node* given : {static_cast<Node*>(nullptr), &parent}) {
    const Node node(given);
    EXPECT_EQ(node.GetParent(), given);
    EXPECT_TRUE(node.Value[0].empty());
    EXPECT_TRUE(node.Value[1].empty());
    EXPECT_EQ(node.Data[0], 0);
    EXPECT_EQ(node.Data[1], 0);
    EXPECT_EQ(node.Ptr, (Children{nullptr, nullptr, nullptr}));
    EXPECT_FALSE(node.IsLeaf);
    EXPECT_EQ(node.FreeSlots, 2);
  }
}

TEST(NodeAccessors, StoreAndReturnEverySlot) {
  Node node(nullptr);
  Node a(nullptr);
  Node b(nullptr);
  Node c(nullptr);
  node.SetPtr(0, &a);
  node.SetPtr(1, &b);
  node.SetPtr(2, &c);
  EXPECT_EQ(node.GetPtr(0), &a);
  EXPECT_EQ(node.GetPtr(1), &b);
  EXPECT_EQ(node.GetPtr(2), &c);

  node.SetValue(0, "Mab", -7);
  node.SetValue(1, "\xff", 2147483647);
  AnsiString key;
  int32_t data = 0;
  node.GetValueAndData(1, key, data);
  EXPECT_EQ(key, "\xff");
  EXPECT_EQ(data, 2147483647);
  node.GetValueAndData(0, key, data);
  EXPECT_EQ(key, "Mab");
  EXPECT_EQ(data, -7);
  EXPECT_EQ(node.GetValue(0), "Mab");

  node.SetParent(&a);
  EXPECT_EQ(node.GetParent(), &a);
}

using NodeBoundary = SharedConsole;

TEST_F(NodeBoundary, BadPtrIndexIsReportedAndChangesNothing) {
  Node node(nullptr);
  Node a(nullptr);
  Node b(nullptr);
  Node c(nullptr);
  Node intruder(nullptr);
  node.Ptr = {&a, &b, &c};

  node.SetPtr(3, &intruder);
  EXPECT_EQ(log_, kError1);
  log_.clear();
  node.SetPtr(-1, &intruder);
  EXPECT_EQ(log_, kError1);
  EXPECT_EQ(node.Ptr, (Children{&a, &b, &c}));

  log_.clear();
  EXPECT_EQ(node.GetPtr(3), nullptr);
  EXPECT_EQ(log_, kError3);
}

TEST_F(NodeBoundary, BadValueIndexIsReportedAndChangesNothing) {
  Node node(nullptr);
  node.SetValue(0, "A", 1);
  node.SetValue(1, "B", 2);

  // Index 2 is already out of range here, although it is valid for Ptr, because a node has two
  // keys but three children.
  node.SetValue(2, "Z", 9);
  EXPECT_EQ(log_, kError2);
  EXPECT_EQ(node.Value[0], "A");
  EXPECT_EQ(node.Value[1], "B");
  EXPECT_EQ(node.Data[0], 1);
  EXPECT_EQ(node.Data[1], 2);

  for (int32_t bad : {2, -1}) {
    log_.clear();
    EXPECT_EQ(node.GetValue(bad), "0");  // not the empty text: looks like an occupied slot
    EXPECT_EQ(log_, kError4);
  }

  log_.clear();
  AnsiString key = "kept";
  int32_t data = 42;
  node.GetValueAndData(2, key, data);
  EXPECT_EQ(log_, kError4);
  EXPECT_EQ(key, "kept");
  EXPECT_EQ(data, 42);
}

TEST_F(NodeBoundary, ValueRefReadsTheSlotItselfOrTheZeroText) {
  Node node(nullptr);
  node.SetValue(1, "K", 1);
  // Comparing addresses shows that a reference to the slot comes back, not a copy. Slot 0 is empty
  // here but still a valid index.
  EXPECT_EQ(&node.GetValueRef(1), &node.Value[1]);
  EXPECT_EQ(&node.GetValueRef(0), node.Value.data());
  EXPECT_EQ(log_, "");
  for (int32_t bad : {2, -1}) {
    log_.clear();
    EXPECT_EQ(node.GetValueRef(bad), "0");
    EXPECT_EQ(log_, kError4);
  }
}

TEST_F(NodeBoundary, MessagesRunTogetherAfterFlushedOutput) {
  Node node(nullptr);
  std::cout << "before ";
  node.SetPtr(3, nullptr);
  (void)node.GetValue(2);
  std::cout << " after";
  // Without this flush " after" would stay in the held buffer and be absent from the log.
  std::cout.flush();
  EXPECT_EQ(log_, std::string("before ") + kError1 + kError4 + " after");
}

TEST_F(NodeBoundary, ValidIndicesWriteNothing) {
  Node node(nullptr);
  node.SetPtr(2, &node);
  node.SetValue(1, "K", 1);
  AnsiString key;
  int32_t data = 0;
  node.GetValueAndData(0, key, data);
  (void)node.GetPtr(0);
  (void)node.GetValue(1);
  // Brings any text held for std::cout into the log, so that the check for an empty log covers
  // both streams.
  std::cout.flush();
  EXPECT_EQ(log_, "");
  EXPECT_EQ(node.Ptr[2], &node);
}

}  // namespace

}  // namespace vornal
