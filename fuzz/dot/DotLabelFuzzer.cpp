// Fuzzes vornal-dot's record reader and label escaping.
//
// The input bytes are used twice. First as one key of any bytes: its label
// must decode (tests/dot/LabelDecoder.h) back to the key's bytes, or, for a
// key longer than kShownKeyBytes, to its first kShownKeyBytes bytes and its
// full length. Then as the text of records: when ReadRecords accepts it,
// every record must have a key that is a word (no whitespace, no line feed,
// not empty); the records (at most kMaxRecords of them, as descending keys
// grow the tree quadratically) are inserted and the tree drawn, and every
// label of the drawing must decode back to keys that were inserted, the
// leaves' keys must be exactly the distinct keys inserted, and each leaf's
// integer must be one stored with its key.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dot/DotWriter.h"
#include "dot/LabelEscape.h"
#include "dot/RecordReader.h"
#include "fuzz/FuzzFailure.h"
#include "tests/support/LabelDecoder.h"
#include "tree/Tree.h"

namespace vornal {

namespace {

constexpr size_t kMaxInput = size_t{16} * 1024;
constexpr size_t kMaxRecords = 64;

// What a label must show for `key`.
DecodedLabel Shown(std::string_view key) {
  return {std::string(key.substr(0, kShownKeyBytes)), key.size(), key.size() > kShownKeyBytes};
}

bool SameKey(const DecodedLabel& a, const DecodedLabel& b) {
  return a.bytes == b.bytes && a.fullLength == b.fullLength && a.shortened == b.shortened;
}

DecodedLabel DecodeOrFail(std::string_view label) {
  const std::optional<DecodedLabel> decoded = DecodeLabel(label);
  if (!decoded) FuzzFailure("label does not decode: " + std::string(label));
  return *decoded;
}

void CheckOneKey(std::string_view key) {
  const std::string label = EscapeLabel(key);
  if (!SameKey(DecodeOrFail(label), Shown(key))) FuzzFailure("label of the key: " + label);
}

// The fields of a record label: split at every '|' without a backslash in front.
std::vector<std::string_view> Fields(std::string_view label) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '\\') {
      ++i;
    } else if (label[i] == '|') {
      fields.push_back(label.substr(start, i - start));
      start = i + 1;
    }
  }
  fields.push_back(label.substr(start));
  return fields;
}

// What each key shown in the drawing stands for: the keys inserted, keyed by
// what their labels show.
using ShownKeys = std::map<std::string, std::set<int32_t>>;

std::string Id(const DecodedLabel& shown) {
  return shown.bytes + '\0' + std::to_string(shown.fullLength) + (shown.shortened ? "s" : "w");
}

// Checks every node statement of `dot` against the inserted keys.
void CheckDrawing(const std::string& dot, const ShownKeys& inserted) {
  constexpr std::string_view kOpen = " [label=\"";
  constexpr std::string_view kClose = "\"];";
  std::set<std::string> leafKeys;
  std::istringstream lines(dot);
  for (std::string line; std::getline(lines, line);) {
    const size_t open = line.find(kOpen);
    if (open == std::string::npos) continue;
    if (!line.ends_with(kClose)) FuzzFailure("node statement: " + line);
    const std::string_view label = std::string_view(line).substr(
        open + kOpen.size(), line.size() - open - kOpen.size() - kClose.size());
    const std::vector<std::string_view> fields = Fields(label);
    const bool leaf = label.starts_with('{');
    for (size_t i = leaf ? 0 : 1; i < fields.size(); i += 2) {
      std::string_view key = fields[i];
      if (leaf) key.remove_prefix(1);  // "{key"
      const std::string id = Id(DecodeOrFail(key));
      const auto found = inserted.find(id);
      if (found == inserted.end()) FuzzFailure("drawn key was never inserted: " + std::string(key));
      if (!leaf) continue;
      leafKeys.insert(id);
      std::string_view data = fields[i + 1];
      data.remove_suffix(1);  // "integer}"
      if (!found->second.contains(std::stoi(std::string(data)))) {
        FuzzFailure("leaf integer " + std::string(data) + " was not stored with its key");
      }
    }
  }
  if (leafKeys.size() != inserted.size()) {
    FuzzFailure(std::to_string(leafKeys.size()) + " keys in the leaves, " +
                std::to_string(inserted.size()) + " inserted");
  }
}

void CheckRecords(std::string_view text) {
  RecordList list = ReadRecords(text);
  if (list.errorLine != 0) return;
  if (list.records.size() > kMaxRecords) list.records.resize(kMaxRecords);
  std::ostringstream levelText;
  Tree tree(levelText);
  ShownKeys inserted;
  for (const Record& record : list.records) {
    const std::string_view key = record.key;
    if (key.empty() || key.find_first_of(" \t\r\v\f\n") != std::string_view::npos) {
      FuzzFailure("a record key that is not a word");
    }
    inserted[Id(Shown(key))].insert(record.data);
    tree.Insert(record.key, record.data);
  }
  std::ostringstream dot;
  WriteDot(tree, dot);
  CheckDrawing(dot.str(), inserted);
}

// One run of the fuzz target on the `size` bytes at `data`; always 0.
int FuzzOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckOneKey(input);
  CheckRecords(input);
  return 0;
}

}  // namespace

}  // namespace vornal

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vornal::FuzzOneInput(data, size);
}
