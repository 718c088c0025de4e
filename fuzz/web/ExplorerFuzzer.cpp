// Fuzzes the explorer's history: insertions shown one by one, going back,
// going forward, and the nodes the page is sent.
//
// The input bytes decode, front to back, into operations. Each starts with an
// operation byte whose two low bits choose what it does:
//
//   0  insert a key     1  go back      2  go forward     3  go to a step
//
// A key is 1 to 3 letters of the alphabet "ABCa" (the operation byte's high
// bits give the length, each next byte a letter), so that keys repeat often
// and tall trees of repeated keys come up; its integer is the number of the
// insertion. Back and forward move by 1 to 8 steps (the next byte), within
// the steps made; a go-to takes the next byte modulo the steps plus one. An
// insertion after going back drops the later steps. Bytes missing at the end
// read as 0.
//
// After every operation the explorer must show the step asked for, and its
// view of the tree, and a copy of the nodes kept as the page keeps them from
// the nodes each state says changed, must equal a view of the whole tree
// that the same insertions, numbered the same way, made in a Tree of its own;
// and the pictures of the step shown must equal those of the same insertion
// made by an explorer that only ever went forward (none at the start).
//
// A run stops after kMaxOperations operations.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzFailure.h"
#include "tests/support/ExplorerShown.h"
#include "tests/support/FreshPictures.h"
#include "tests/support/PageCopy.h"
#include "tests/support/ViewText.h"
#include "tests/support/WholeViews.h"
#include "web/Explorer.h"

namespace vornal {

namespace {

using Lines = std::vector<std::string>;

constexpr int kMaxOperations = 300;
constexpr std::array<char, 4> kAlphabet{'A', 'B', 'C', 'a'};
constexpr int kLongestMove = 8;

// The fuzz input as a stream of bytes that reads 0 past its end.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  [[nodiscard]] bool AtEnd() const { return next_ >= size_; }

  uint8_t Byte() { return AtEnd() ? 0 : data_[next_++]; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t next_ = 0;
};

std::string Joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class Session {
 public:
  void Run(Input& in) {
    for (int done = 0; done < kMaxOperations && !in.AtEnd(); ++done) {
      const uint8_t operation = in.Byte();
      const std::size_t step = explorer_.Step();
      const std::size_t steps = records_.size();
      std::size_t expected = step;
      switch (operation & 3) {
        case 0:
          Insert(in, operation);
          expected = step + 1;
          break;
        case 1:
          expected = step - std::min<std::size_t>(step, 1 + in.Byte() % kLongestMove);
          explorer_.GoTo(expected);
          break;
        case 2:
          expected = std::min(steps, step + 1 + in.Byte() % kLongestMove);
          explorer_.GoTo(expected);
          break;
        default:
          expected = in.Byte() % (steps + 1);
          explorer_.GoTo(expected);
          break;
      }
      Check(expected);
    }
  }

 private:
  void Insert(Input& in, uint8_t operation) {
    const int length = 1 + (operation >> 2) % 3;
    std::string key;
    for (int i = 0; i < length; ++i) key += kAlphabet[in.Byte() % kAlphabet.size()];
    const auto data = static_cast<int32_t>(++insertions_);
    if (explorer_.Step() < records_.size()) {
      records_.resize(explorer_.Step());
      model_ = std::make_unique<WholeViews>();  // its later views are of the steps dropped
      pictures_ = std::make_unique<FreshPictures>(Explorer::Start::kEmpty);
    }
    records_.push_back({AnsiString(key), data});
    if (explorer_.Insert(AnsiString(key), data) != Explorer::Outcome::kStored) {
      FuzzFailure("the insertion of " + key + " was not stored");
    }
  }

  void Check(std::size_t expected) {
    if (explorer_.Step() != expected || explorer_.Steps() != records_.size()) {
      FuzzFailure("at step " + std::to_string(explorer_.Step()) + " of " +
                  std::to_string(explorer_.Steps()) + ", asked for " + std::to_string(expected) +
                  " of " + std::to_string(records_.size()));
    }
    const Lines& whole = model_->At(records_, expected);
    const Lines shown = ViewLines(DrawnNodes(explorer_));
    if (shown != whole) {
      FuzzFailure("the view at step " + std::to_string(expected) + ":\n" + Joined(shown) +
                  "a view of the whole tree:\n" + Joined(whole));
    }
    page_.Read(explorer_);
    if (page_.Drawn() != whole) {
      FuzzFailure("the page's copy at step " + std::to_string(expected) + ":\n" +
                  Joined(page_.Drawn()) + "a view of the whole tree:\n" + Joined(whole));
    }
    const Lines pictures = PictureLines(explorer_.Pictures());
    const Lines fresh = expected == 0 ? Lines{} : pictures_->At(records_, expected);
    if (pictures != fresh) {
      FuzzFailure("the pictures of step " + std::to_string(expected) + ":\n" + Joined(pictures) +
                  "those of the same insertion made going only forward:\n" + Joined(fresh));
    }
  }

  Explorer explorer_{Explorer::Start::kEmpty};
  std::vector<Record> records_;
  std::unique_ptr<WholeViews> model_ = std::make_unique<WholeViews>();
  std::unique_ptr<FreshPictures> pictures_ =
      std::make_unique<FreshPictures>(Explorer::Start::kEmpty);
  PageCopy page_;
  int insertions_ = 0;
};

}  // namespace

}  // namespace vornal

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vornal::Input in(data, size);
  vornal::Session().Run(in);
  return 0;
}
