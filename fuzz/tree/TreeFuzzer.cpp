// Fuzzes the index tree with sequences of insertions and look-ups.
//
// The input bytes decode, front to back, into operations. Each starts with an
// operation byte whose two low bits choose what it does:
//
//   0  insert a new key        1  look up a new key
//   2  insert an earlier key   3  look up an earlier key
//
// A new key follows the operation byte. Its length comes from the byte's six
// high bits: half of their values give 1 to 3 bytes, so that equal keys and
// prefixes are frequent, the other half 1 to 20 bytes. Each key byte is read
// from one input byte: below 0xF0 it picks a symbol of a small alphabet (a
// NUL, 0x7F and two bytes above 0x7F among them); from 0xF0 up the next input
// byte is the key byte as it is. An earlier key is one inserted before,
// picked by the next input byte (a new key while none is stored yet). An
// insertion then reads its integer from four bytes, little-endian, so any
// 32-bit value, 0 and negatives included, can be stored. Bytes missing at the
// end of the input read as 0.
//
// After every insertion the tree must keep its structural properties
// (CheckTree of tree/TreeChecker.h), hold between as many records as distinct
// keys and as many as insertions, and have written one level text for each
// level it grew.
// Every look-up, and at the end a look-up of every stored key, must give the
// newest integer of that key in a std::map model, and 0 for a key never
// stored. Nothing may be written to standard error.
//
// A run stops after kMaxInsertions insertions: descending or repeated keys
// grow the tree a level every second insertion by design, so a longer run
// only measures that growth.
//
// Built a second time as tree_oom_fuzzer (VORNAL_FAIL_ALLOCATIONS defined),
// with the failing allocator of tests/support in place of the global operator
// new: there every insertion reads one more byte after its integer, and when
// it is not 0 that allocation of the insertion, counting from 1, throws
// std::bad_alloc. An insertion that fails must leave the tree as it was: the
// same dump (TreeDump.h) as a tree of the same insertions that never fails,
// the same Levels and level texts, and the structural properties. Retried
// without failure, it must give that tree's dump.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "fuzz/FuzzFailure.h"
#include "tests/support/FixedTextStream.h"
#include "tests/support/StreamCapture.h"
#include "tests/support/Transcript.h"
#include "tests/support/TreeDump.h"
#include "tree/AnsiString.h"
#include "tree/ShownBytes.h"
#include "tree/Tree.h"
#include "tree/TreeChecker.h"

#ifdef VORNAL_FAIL_ALLOCATIONS
#include "tests/support/FailingAllocator.h"
#endif

namespace vornal {

namespace {

constexpr int64_t kMaxInsertions = 300;
constexpr int kMaxKeyLength = 20;
constexpr int kShortKeyLength = 3;
constexpr uint8_t kRawByte = 0xF0;
constexpr std::array<char, 8> kAlphabet{'A', 'B', 'C', 'a', '\0', '\x7f', '\x80', '\xff'};

// The fuzz input as a stream of bytes that reads 0 past its end.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  [[nodiscard]] bool AtEnd() const { return next_ >= size_; }

  uint8_t Byte() { return AtEnd() ? 0 : data_[next_++]; }

  int32_t Integer() {
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= static_cast<uint32_t>(Byte()) << shift;
    return static_cast<int32_t>(value);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t next_ = 0;
};

#ifdef VORNAL_FAIL_ALLOCATIONS
constexpr bool kFailAllocations = true;
#else
constexpr bool kFailAllocations = false;
#endif

// Inserts with the `failAt`-th allocation of the insertion failing (none for
// 0, and none in the plain build); false when the insertion threw
// std::bad_alloc.
bool InsertFailingAt(Tree& tree, const AnsiString& key, int32_t data,
                     [[maybe_unused]] std::size_t failAt) {
#ifdef VORNAL_FAIL_ALLOCATIONS
  const AllocationFailure failure(failAt);
#endif
  try {
    tree.Insert(key, data);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

AnsiString NewKey(Input& in, uint8_t operation) {
  const int bits = operation >> 2;
  const int length = 1 + (bits < 32 ? bits % kShortKeyLength : bits % kMaxKeyLength);
  std::string bytes;
  for (int i = 0; i < length; ++i) {
    const uint8_t byte = in.Byte();
    bytes += byte >= kRawByte ? static_cast<char>(in.Byte()) : kAlphabet[byte % kAlphabet.size()];
  }
  return AnsiString(bytes);
}

// One fuzz input's tree, its model and the checks made after each operation.
class Session {
 public:
  void Run(Input& in) {
    while (!in.AtEnd() && insertions_ < kMaxInsertions) {
      const uint8_t operation = in.Byte();
      const bool earlier = (operation & 2) != 0 && !keys_.empty();
      const AnsiString key = earlier ? keys_[in.Byte() % keys_.size()] : NewKey(in, operation);
      if ((operation & 1) == 0) {
        const int32_t data = in.Integer();
        Insert(key, data, kFailAllocations ? in.Byte() : 0);
      } else {
        LookUp(key);
      }
    }
    for (const AnsiString& key : keys_) LookUp(key);
    LookUp(AnsiString());
  }

 private:
  void Insert(const AnsiString& key, int32_t data, uint8_t failAt) {
    const int32_t levels = tree_.Levels;
    const bool failed = !InsertFailingAt(tree_, key, data, failAt);
    if (failed) {
      CheckUnchanged(levels);
      tree_.Insert(key, data);
    }
    if (kFailAllocations) reference_.Insert(key, data);
    if (failed && DumpTree(tree_) != DumpTree(reference_)) {
      Fail("retried after a failed allocation, gives another tree than without failures:\n" +
           DumpTree(reference_));
    }
    ++insertions_;
    if (model_.insert_or_assign(key, data).second) keys_.push_back(key);
    if (tree_.Levels == levels + 1) {
      expectedLevelText_ += std::string(transcript::kLevelIncreased) + std::to_string(tree_.Levels);
    } else if (tree_.Levels != levels) {
      Fail("Levels went from " + std::to_string(levels) + " to " + std::to_string(tree_.Levels));
    }
    if (levelText_.Text() != expectedLevelText_) Fail(LevelTextFault());
    const TreeCheck check = CheckTree(tree_);
    if (!check.fault.empty()) Fail(check.fault);
    if (check.records < static_cast<int64_t>(model_.size()) || check.records > insertions_) {
      Fail(std::to_string(check.records) + " records in the leaves");
    }
  }

  // Checks the tree after an insertion that failed: as it was before, which
  // is what the tree of the same insertions without failures holds.
  void CheckUnchanged(int32_t levels) const {
    if (tree_.Levels != levels) Fail("a failed insertion changed Levels");
    if (levelText_.Text() != expectedLevelText_) Fail("a failed insertion: " + LevelTextFault());
    const TreeCheck check = CheckTree(tree_);
    if (!check.fault.empty()) Fail("a failed insertion: " + check.fault);
    if (DumpTree(tree_) != DumpTree(reference_)) {
      Fail("a failed insertion changed the tree; before it:\n" + DumpTree(reference_));
    }
  }

  [[nodiscard]] std::string LevelTextFault() const {
    return "level texts: \"" + std::string(levelText_.Text()) + '"';
  }

  void LookUp(const AnsiString& key) {
    const auto stored = model_.find(key);
    const int32_t expected = stored == model_.end() ? 0 : stored->second;
    const int32_t found = tree_.Search(key);
    if (found != expected) {
      Fail("Search(\"" + ShowBytes(key) + "\") gave " + std::to_string(found) + ", the model " +
           std::to_string(expected));
    }
  }

  [[noreturn]] void Fail(const std::string& what) const {
    FuzzFailure("after " + std::to_string(insertions_) + " insertions: " + what +
                "\ntree: " + DumpTree(tree_));
  }

  FixedTextStream levelText_;  // written while allocations may fail, so it never allocates
  Tree tree_{levelText_};
  FixedTextStream referenceText_;
  Tree reference_{referenceText_};  // the same insertions, none failing; kept when they can fail
  std::map<AnsiString, int32_t> model_;
  std::vector<AnsiString> keys_;  // the distinct keys inserted, in order of first insertion
  int64_t insertions_ = 0;
  std::string expectedLevelText_;
};

// One run of the fuzz target on the `size` bytes at `data`; always 0.
int FuzzOneInput(const uint8_t* data, size_t size) {
  const StreamCapture errors(std::cerr);
  Input in(data, size);
  Session().Run(in);
  if (!errors.Text().empty()) FuzzFailure("written to standard error: " + errors.Text());
  return 0;
}

}  // namespace

}  // namespace vornal

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vornal::FuzzOneInput(data, size);
}
