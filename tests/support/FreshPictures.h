#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/ViewText.h"
#include "tree/Record.h"
#include "web/Explorer.h"
#include "web/SubSteps.h"

namespace vornal {

// One line per fact of a step's pictures (SubSteps.h), in the order they
// are kept, to compare them whole: each picture's levels, root and records,
// its loose nodes, the views of "earlier" (ViewText.h lines) and "added".
inline std::vector<std::string> PictureLines(const std::vector<Picture>& pictures) {
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < pictures.size(); ++k) {
    const Picture& picture = pictures[k];
    lines.push_back("picture " + std::to_string(k) + ": levels " + std::to_string(picture.levels) +
                    (picture.empty ? ", empty" : ", root " + std::to_string(picture.root)) +
                    ", records " + std::to_string(picture.records));
    for (const LooseNode& loose : picture.loose) {
      lines.push_back("  loose " + std::to_string(loose.id) + " beside " +
                      (loose.beside.has_value() ? std::to_string(*loose.beside) : "none") +
                      (loose.linked ? ", linked" : ""));
    }
    for (const NodeView& view : picture.earlier) {
      lines.push_back("  earlier " + ViewLine(view));
    }
    for (const std::size_t id : picture.added) {
      lines.push_back("  added " + std::to_string(id));
    }
  }
  return lines;
}

// The pictures (as PictureLines) of each step of a list of records, made by
// an explorer of its own that only ever inserts the next record, shown:
// what the pictures of the same step must equal, however the explorer
// under test came to it (going back, forward, or after an insertion that
// ran out of memory).
class FreshPictures {
 public:
  explicit FreshPictures(Explorer::Start start) : explorer_(start) {}

  // The pictures of step `step` (1 or more) of `records`, inserting up to there.
  const std::vector<std::string>& At(const std::vector<Record>& records, std::size_t step) {
    while (pictures_.size() < step) {
      const Record& record = records[pictures_.size()];
      explorer_.Insert(record.key, record.data);
      pictures_.push_back(PictureLines(explorer_.Pictures()));
    }
    return pictures_[step - 1];
  }

 private:
  Explorer explorer_;
  std::vector<std::vector<std::string>> pictures_;
};

}  // namespace vornal
