// A minimal program that writes the same bytes as vornal for the same input:
// it reads all of standard input at once, answers the words from a flat table
// of the sample records, and writes all of its output at once. run.sh times
// vornal against it.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Everything written before the first prompt: the welcome text, the three
// root-growth texts of the seeding and the announcement.
constexpr std::string_view kHeader =
    "\nWelcome to Hevrik's Vornal (Tessaline): \"A new dimension in database systems\""
    "Level is increased to 1Level is increased to 2Level is increased to 3"
    "Added records for Hevrik, Hulpa, Millenium, Avrel, Metallica, Microsoft, Dunmarsh, "
    "TBMM, IBM, and Istanbul.";
constexpr std::string_view kPrompt = "\nEnter any keyword to query database:(quit quits)\n";
constexpr std::string_view kFarewell =
    "Thank you for using Hevriks Vornal: \n\"A new dimension in database systems\"\n"
    "19721979197520001920191114531980";

constexpr std::array<std::pair<std::string_view, int32_t>, 10> kRecords{{
    {"Hevrik", 1979},
    {"Hulpa", 1972},
    {"Millenium", 2000},
    {"Avrel", 1975},
    {"Metallica", 1980},
    {"Microsoft", 1974},
    {"Dunmarsh", 1998},
    {"TBMM", 1920},
    {"IBM", 1911},
    {"Istanbul", 1453},
}};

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
  for (const auto& [recordKey, data] : kRecords) {
    if (recordKey == key) {
      return data;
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

int main() {
  const std::string input = ReadAll();
  std::string output(kHeader);
  AppendAnswers(input, output);
  output.append(kFarewell);
  WriteAll(output);
  return 0;
}
