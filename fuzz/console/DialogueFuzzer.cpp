// Fuzzes the whole console dialogue: the input bytes are its standard input.
//
// Every run must end and return 0, write nothing to standard error and
// nothing to standard output (all its texts go to the stream it is given),
// and read nothing after the word "quit". Its output, cut at the prompts,
// must be: the welcome, level and announcement texts before the first prompt;
// exactly one answer between two prompts for every word read before "quit" or
// the end of input; the farewell text and report after the last prompt. Each
// answer is the integer that a map of the sample records holds for the
// word's bytes before its first NUL byte, or 0. Words are split at the six
// ASCII whitespace bytes only; every other byte, 0x80 to 0xFF included, is a
// word byte.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/Dialogue.h"
#include "console/SampleRecords.h"
#include "fuzz/FuzzFailure.h"
#include "tests/StreamCapture.h"
#include "tests/console/Transcript.h"

namespace {

// Longer inputs only repeat what shorter ones reach, more slowly.
constexpr size_t kMaxInput = size_t{64} * 1024;

using transcript::kFarewell;
using transcript::kHeader;
using transcript::kPrompt;

bool IsWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What the dialogue must answer for one input, and how much of it it reads.
struct Expected {
  std::vector<std::string> answers;
  size_t consumed = 0;  // the end of the word "quit", or the whole input
};

Expected Model(std::string_view input) {
  std::map<std::string, int32_t, std::less<>> records;
  for (const SampleRecord& record : kSampleRecords) records.emplace(record.key, record.data);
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
std::vector<std::string_view> CutAtPrompts(std::string_view output) {
  std::vector<std::string_view> pieces;
  for (size_t prompt = output.find(kPrompt); prompt != std::string_view::npos;
       prompt = output.find(kPrompt)) {
    pieces.push_back(output.substr(0, prompt));
    output.remove_prefix(prompt + kPrompt.size());
  }
  pieces.push_back(output);
  return pieces;
}

void CheckOutput(std::string_view output, const Expected& expected) {
  const std::vector<std::string_view> pieces = CutAtPrompts(output);
  if (pieces.size() != expected.answers.size() + 2) {
    FuzzFailure(std::to_string(pieces.size() - 1) + " prompts for " +
                std::to_string(expected.answers.size()) + " words");
  }
  if (pieces.front() != kHeader) FuzzFailure("opening texts: " + std::string(pieces.front()));
  if (pieces.back() != kFarewell) FuzzFailure("closing texts: " + std::string(pieces.back()));
  for (size_t i = 0; i < expected.answers.size(); ++i) {
    if (pieces[i + 1] != expected.answers[i]) {
      FuzzFailure("answer " + std::to_string(i + 1) + " is \"" + std::string(pieces[i + 1]) +
                  "\", the model's " + expected.answers[i]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::istringstream in(input);
  std::ostringstream out;
  int code = 0;
  std::string errorText;
  std::string consoleText;
  {
    const StreamCapture errors(std::cerr);
    const StreamCapture console(std::cout);
    code = RunDialogue(in, out);
    errorText = errors.Text();
    consoleText = console.Text();
  }
  if (code != 0) FuzzFailure("exit code " + std::to_string(code));
  if (!errorText.empty()) FuzzFailure("written to standard error: " + errorText);
  if (!consoleText.empty()) FuzzFailure("written to standard output: " + consoleText);
  const Expected expected = Model(input);
  in.clear();
  if (in.tellg() != static_cast<std::streamoff>(expected.consumed)) {
    FuzzFailure("read up to byte " + std::to_string(in.tellg()) + " of the input, not " +
                std::to_string(expected.consumed));
  }
  CheckOutput(out.str(), expected);
  return 0;
}
