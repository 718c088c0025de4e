#include "web/ExplorerRecords.h"

#include <cstddef>
#include <utility>

#include "console/SampleRecords.h"
#include "dot/DotWriter.h"
#include "dot/RecordReader.h"
#include "web/JsonString.h"
#include "web/Utf8.h"

namespace vornal {

namespace {

// The first line of `list` whose key the page does not take, counted from
// 1, with the reason; line 0 when there is none. Every line holds one
// record, so a record's index tells its line.
struct KeyProblem {
  std::size_t line = 0;
  std::string reason;
};

KeyProblem FirstKeyNotTaken(const RecordList& list) {
  for (std::size_t i = 0; i < list.records.size(); ++i) {
    const std::string_view key(list.records[i].key);
    if (key.size() > kMostKeyBytes) {
      return {i + 1, "the key is " + std::to_string(key.size()) + " bytes long; " +
                         std::string(kKeyTooLong)};
    }
    if (!IsUtf8(key)) {
      return {i + 1, std::string(kKeyNotUtf8)};
    }
  }
  return {};
}

std::string ProblemJson(std::size_t line, std::string_view error) {
  std::string json = R"({"records":[],"line":)" + std::to_string(line) + R"(,"error":)";
  AppendJsonString(json, error);
  return json + '}';
}

}  // namespace

std::string ReadRecordsJson(std::string_view text, std::size_t linesBefore, bool checkKeys) {
  const RecordList list = ReadRecords(text);
  if (list.errorLine != 0) {
    return ProblemJson(linesBefore + list.errorLine, list.error);
  }
  if (checkKeys) {
    if (const KeyProblem problem = FirstKeyNotTaken(list); problem.line != 0) {
      return ProblemJson(linesBefore + problem.line, problem.reason);
    }
  }
  constexpr std::string_view kHead = R"({"records":[)";
  constexpr std::string_view kTail = R"(],"line":0,"error":""})";
  constexpr std::size_t kMostRecordBytes = 32;  // {"key":,"data":-2147483648}, and a comma
  std::size_t size = kHead.size() + kTail.size();
  for (const Record& record : list.records) {
    size += JsonStringSize(std::string_view(record.key)) + kMostRecordBytes;
  }
  // Written at its own size: the keys of a large import are megabytes.
  std::string json;
  json.reserve(size);
  json += kHead;
  for (const Record& record : list.records) {
    json += json.back() == '[' ? R"({"key":)" : R"(,{"key":)";
    AppendJsonString(json, std::string_view(record.key));
    json += R"(,"data":)";
    json += std::to_string(record.data);
    json += '}';
  }
  return json += kTail;
}

DotExport::DotExport(bool samples) : tree_(discarded_) {
  if (samples) {
    SeedSampleRecords(tree_, discarded_);
  }
}

bool DotExport::Add(AnsiString key, int32_t data) {
  if (key.empty()) {
    return false;
  }
  parts_.reset();
  tree_.Insert(std::move(key), data);
  return true;
}

std::string DotExport::DotPart(std::size_t bytes) {
  if (!parts_) {
    parts_ = std::make_unique<DotParts>(tree_);
  }
  std::string part = parts_->Next(bytes);
  if (part.empty()) {
    parts_.reset();  // the text was whole: the next part begins it again
  }
  return part;
}

std::string DotExport::Dot() const { return DotParts(tree_).Next(SIZE_MAX); }

}  // namespace vornal
