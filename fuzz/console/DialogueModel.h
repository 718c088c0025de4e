#pragma once

// What the console dialogue must write for an input, worked out apart from
// the program, for the fuzz targets that drive the dialogue.
//
// Words are split at the six ASCII whitespace bytes only; every other byte,
// 0x80 to 0xFF included, is a word byte. Each answer is the integer that a
// map of the sample records holds for the word's bytes before its first NUL
// byte, or 0. The output, cut at the prompts, must be: the welcome, level and
// announcement texts before the first prompt; exactly one answer between two
// prompts for every word read before "quit" or the end of input; the farewell
// text and report after the last prompt.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/SampleRecords.h"
#include "fuzz/FuzzFailure.h"
#include "tests/support/Transcript.h"

namespace vornal::dialogue_model {

using transcript::kPrompt;
// The texts before the first prompt and after the last.
constexpr std::string_view kOpening = transcript::kHeader;
constexpr std::string_view kClosing = transcript::kFarewell;

inline bool IsWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What the dialogue must answer for one input, and how much of it it reads.
struct Expected {
  std::vector<std::string> answers;
  size_t consumed = 0;  // the end of the word "quit", or the whole input
};

inline Expected Model(std::string_view input) {
  std::map<std::string, int32_t, std::less<>> records;
  for (const Record& record : SampleRecords()) {
    records.emplace(std::string_view(record.key), record.data);
  }
  Expected expected{{}, input.size()};
  size_t next = 0;
  for (;;) {
    while (next < input.size() && IsWhitespace(input[next])) ++next;
    if (next == input.size()) return expected;
    const size_t start = next;
    while (next < input.size() && !IsWhitespace(input[next])) ++next;
    const std::string_view word = input.substr(start, next - start);
    const std::string_view key = word.substr(0, word.find('\0'));
    if (key == "quit") {
      expected.consumed = next;
      return expected;
    }
    const auto record = records.find(key);
    expected.answers.push_back(std::to_string(record == records.end() ? 0 : record->second));
  }
}

// The output cut at every prompt: the text before the first, between each
// two, and after the last.
inline std::vector<std::string_view> CutAtPrompts(std::string_view output) {
  std::vector<std::string_view> pieces;
  for (size_t prompt = output.find(kPrompt); prompt != std::string_view::npos;
       prompt = output.find(kPrompt)) {
    pieces.push_back(output.substr(0, prompt));
    output.remove_prefix(prompt + kPrompt.size());
  }
  pieces.push_back(output);
  return pieces;
}

inline void CheckOutput(std::string_view output, const Expected& expected) {
  const std::vector<std::string_view> pieces = CutAtPrompts(output);
  if (pieces.size() != expected.answers.size() + 2) {
    FuzzFailure(std::to_string(pieces.size() - 1) + " prompts for " +
                std::to_string(expected.answers.size()) + " words");
  }
  if (pieces.front() != kOpening) FuzzFailure("opening texts: " + std::string(pieces.front()));
  if (pieces.back() != kClosing) FuzzFailure("closing texts: " + std::string(pieces.back()));
  for (size_t i = 0; i < expected.answers.size(); ++i) {
    if (pieces[i + 1] != expected.answers[i]) {
      FuzzFailure("answer " + std::to_string(i + 1) + " is \"" + std::string(pieces[i + 1]) +
                  "\", the model's " + expected.answers[i]);
    }
  }
}

}  // namespace vornal::dialogue_model
