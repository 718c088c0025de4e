#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "dot/DotWriter.h"
#include "tree/AnsiString.h"
#include "tree/Tree.h"
#include "web/KeyLimit.h"

namespace vornal {

// Records for the explorer page, read and drawn by vornal-dot's own code, so
// that the page takes the same text and gives the same DOT as the program.

// The page keeps keys as text, so a record whose key is not UTF-8 (see
// web/Utf8.h) cannot be imported; its line is reported with this reason.
inline constexpr std::string_view kKeyNotUtf8 =
    "the key is not UTF-8 text, which is all that the explorer takes";

// A record with a key longer than kMostKeyBytes cannot be imported, and its
// line is reported with its length and this reason.
inline constexpr std::string_view kKeyTooLong =
    "the page takes keys of up to 1048576 bytes (1 MiB)";

// The records of `text`, read as vornal-dot reads its input
// (dot/RecordReader.h), as JSON text: {"records": [{"key", "data"}],
// "line", "error"}. On a malformed line, or else (with `checkKeys`) a key
// that is not UTF-8 or is longer than kMostKeyBytes, "records" is empty,
// "line" is that line and "error" the reason; otherwise "line" is 0 and
// "error" "". Keys are written as the text their bytes are
// (web/JsonString.h). Lines are counted from 1 after `linesBefore`, so that
// a long text can be read a part of whole lines at a time: the parts give
// the records of the whole, and its first malformed line, if the caller
// goes on past a part whose key was refused with the keys unchecked.
std::string ReadRecordsJson(std::string_view text, std::size_t linesBefore = 0,
                            bool checkKeys = true);

// The tree of a start and the records added to it, drawn as vornal-dot draws
// it (dot/DotWriter.h): from the sample records, this is what vornal-dot
// writes for them in their order followed by the added ones.
class DotExport {
 public:
  // Starts a tree, seeded with the sample records when `samples` is true.
  explicit DotExport(bool samples);
  // Inserts a record; the empty key marks an empty slot and is not stored,
  // as in the explorer. Returns whether it was stored. The DOT text begins
  // anew at the next part.
  bool Add(AnsiString key, int32_t data);
  // The next part of the DOT text of the tree: at least `bytes` bytes (a
  // statement is not cut) unless it is the last; empty once the text is
  // whole, and after that the text begins again. A tall tree's text is tens
  // of megabytes, and the page takes it a part at a time between paints.
  // Throws std::bad_alloc when memory runs out, and then the next call
  // gives the same part.
  std::string DotPart(std::size_t bytes);
  // The whole DOT text of the tree as it is now, its parts joined; throws
  // std::bad_alloc when memory runs out before it is whole.
  [[nodiscard]] std::string Dot() const;

 private:
  std::ostringstream discarded_;  // level texts and the samples' announcement; outlives tree_
  Tree tree_;
  std::unique_ptr<DotParts> parts_;  // the DOT text being handed out, from the first part on
};

}  // namespace vornal
