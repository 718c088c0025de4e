#include "web/ExplorerRecords.h"

#include <utility>

#include "console/SampleRecords.h"
#include "dot/DotWriter.h"
#include "dot/RecordReader.h"
#include "web/Utf8.h"

namespace vornal {

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

// Appends `text`, which is UTF-8, as a JSON string: '"' and '\' escaped,
// bytes below 0x20 and 0x7F as \u00NN, every other byte as it is.
void AppendText(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0x0F];
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
    }
    out += c;
  }
  out += '"';
}

// The line of the first key in `list` that is not UTF-8, counted from 1, or 0.
std::size_t FirstKeyNotUtf8(const RecordList& list) {
  for (std::size_t i = 0; i < list.records.size(); ++i) {
    if (!IsUtf8(std::string_view(list.records[i].key))) {
      return i + 1;
    }
  }
  return 0;
}

std::string ProblemJson(std::size_t line, std::string_view error) {
  std::string json = R"({"records":[],"line":)" + std::to_string(line) + R"(,"error":)";
  AppendText(json, error);
  return json + '}';
}

}  // namespace

std::string ReadRecordsJson(std::string_view text) {
  const RecordList list = ReadRecords(text);
  if (list.errorLine != 0) {
    return ProblemJson(list.errorLine, list.error);
  }
  // Every line holds one record, so a record's index tells its line.
  if (const std::size_t line = FirstKeyNotUtf8(list); line != 0) {
    return ProblemJson(line, kKeyNotUtf8);
  }
  std::string json = R"({"records":[)";
  for (const Record& record : list.records) {
    json += json.back() == '[' ? R"({"key":)" : R"(,{"key":)";
    AppendText(json, std::string_view(record.key));
    json += R"(,"data":)" + std::to_string(record.data) + '}';
  }
  return json + R"(],"line":0,"error":""})";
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
  tree_.Insert(std::move(key), data);
  return true;
}

std::string DotExport::Dot() const {
  std::ostringstream dot;
  WriteDot(tree_, dot);
  return dot.str();
}

}  // namespace vornal
