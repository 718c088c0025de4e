// A minimal program that writes the same bytes as vornal for the same input:
// it reads all of standard input at once, answers the words from the flat table
// of the sample records, and writes all of its output at once. run.sh times
// vornal against it.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/SampleRecords.h"
#include "tests/support/Transcript.h"

namespace vornal {

namespace {

using transcript::kFarewell;
using transcript::kHeader;
using transcript::kPrompt;

bool IsWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// All of standard input.
std::string ReadAll() {
  std::string input;
  std::array<char, 1 << 16> chunk{};
  for (;;) {
    const ssize_t count = ::read(STDIN_FILENO, chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return input;
    }
    input.append(chunk.data(), static_cast<std::size_t>(count));
  }
}

// Writes all of `text` to standard output.
void WriteAll(std::string_view text) {
  while (!text.empty()) {
    const ssize_t count = ::write(STDOUT_FILENO, text.data(), text.size());
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(count));
  }
}

int32_t LookUp(std::string_view key) {
  for (const Record& record : SampleRecords()) {
    if (std::string_view(record.key) == key) {
      return record.data;
    }
  }
  return 0;
}

void AppendInteger(std::string& output, int32_t value) {
  std::array<char, 16> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  output.append(digits.data(), result.ptr);
}

// The prompts and answers for the words of `input`, up to "quit" or its end.
void AppendAnswers(std::string_view input, std::string& output) {
  std::size_t at = 0;
  for (;;) {
    output.append(kPrompt);
    while (at < input.size() && IsWhitespace(input[at])) {
      ++at;
    }
    const std::size_t begin = at;
    while (at < input.size() && !IsWhitespace(input[at])) {
      ++at;
    }
    if (begin == at) {
      return;
    }
    const std::string_view word = input.substr(begin, at - begin);
    const std::string_view key = word.substr(0, word.find('\0'));
    if (key == "quit") {
      return;
    }
    AppendInteger(output, LookUp(key));
  }
}

}  // namespace

}  // namespace vornal

int main() {
  const std::string input = vornal::ReadAll();
  std::string output(vornal::transcript::kHeader);
  vornal::AppendAnswers(input, output);
  output.append(vornal::transcript::kFarewell);
  vornal::WriteAll(output);
  return 0;
}
