#include "dot/RecordReader.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <utility>

namespace vornal {

namespace {

constexpr std::string_view kWhitespace = " \t";

// Removes and returns the first word of `rest`, skipping whitespace before
// it; empty when `rest` holds no word.
std::string_view TakeWord(std::string_view& rest) {
  const std::size_t begin = rest.find_first_not_of(kWhitespace);
  if (begin == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(begin);
  const std::size_t end = std::min(rest.find_first_of(kWhitespace), rest.size());
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// Parses the whole of `word` into `value`; returns what is wrong with it, or
// an empty text when it is a decimal integer in range.
std::string_view ParseInteger(std::string_view word, int32_t& value) {
  const char* const last = word.data() + word.size();
  const auto [end, error] = std::from_chars(word.data(), last, value);
  if (error == std::errc::invalid_argument || end != last) {
    return "the integer is not a decimal number";
  }
  if (error == std::errc::result_out_of_range) {
    return "the integer lies outside the 32-bit range -2147483648..2147483647";
  }
  return {};
}

// What is wrong with the first carriage return, vertical tab or form feed in
// `line`, or an empty text when it holds none.
std::string_view FindStrayControl(std::string_view line) {
  const std::size_t at = line.find_first_of("\r\v\f");
  if (at == std::string_view::npos) {
    return {};
  }
  switch (line[at]) {
    case '\r':
      return "a carriage return inside the line (only blanks and tabs separate words)";
    case '\v':
      return "a vertical tab inside the line (only blanks and tabs separate words)";
    default:
      return "a form feed inside the line (only blanks and tabs separate words)";
  }
}

// Reads one line, without its line feed, into `record`; returns what is
// wrong with it, or an empty text when it is a good record.
std::string_view ReadLine(std::string_view line, Record& record) {
  if (line.ends_with('\r')) {
    line.remove_suffix(1);  // a CR LF line end
  }
  const std::string_view stray = FindStrayControl(line);
  if (!stray.empty()) {
    return stray;
  }
  const std::string_view key = TakeWord(line);
  if (key.empty()) {
    return "empty key: the line holds no record";
  }
  const std::string_view integer = TakeWord(line);
  if (integer.empty()) {
    return "no integer after the key";
  }
  const std::string_view problem = ParseInteger(integer, record.data);
  if (!problem.empty()) {
    return problem;
  }
  if (!TakeWord(line).empty()) {
    return "unexpected text after the integer";
  }
  record.key = AnsiString(key);
  return {};
}

}  // namespace

RecordList ReadRecords(std::string_view text) {
  RecordList list;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = std::min(text.find('\n'), text.size());
    Record record;
    const std::string_view problem = ReadLine(text.substr(0, end), record);
    if (!problem.empty()) {
      return RecordList{{}, lineNumber, std::string(problem)};
    }
    list.records.push_back(std::move(record));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return list;
}

}  // namespace vornal
