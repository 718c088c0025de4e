#include "console/Dialogue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "console/SampleRecords.h"
#include "console/WordReader.h"
#include "tree/AnsiString.h"
#include "tree/Tree.h"

namespace vornal {

namespace {

constexpr std::string_view kWelcome =
    "\nWelcome to Hevrik's Vornal (Tessaline): \"A new dimension in database systems\"";
constexpr std::string_view kPrompt = "\nEnter any keyword to query database:(quit quits)\n";
constexpr std::string_view kFarewell =
    "Thank you for using Hevriks Vornal: \n\"A new dimension in database systems\"\n";
constexpr std::string_view kQuit = "quit";

// The keys whose integers make up the farewell report, in the order written.
constexpr std::array<std::string_view, 8> kFarewellKeys{"Hulpa", "Hevrik", "Avrel",    "Millenium",
                                                        "TBMM",  "IBM",    "Istanbul", "Metallica"};

// A word longer than every sample key and than "quit" can match nothing, so
// the reader keeps one byte more than the longest of them, enough to tell
// such a word from each, and skips the rest.
std::size_t KeptWordBytes() {
  std::size_t longest = kQuit.size();
  for (const Record& record : SampleRecords()) {
    longest = std::max(longest, record.key.size());
  }
  return longest + 1;
}

// The longest decimal text of a signed 32-bit integer: "-2147483648".
constexpr std::size_t kMaxDecimal = 11;

// Puts the decimal text of `value` at `at` (a minus sign when negative, no
// padding, no grouping) and returns its end; `at` has room for kMaxDecimal
// bytes. to_chars ignores every locale, so no locale imbued on the output
// stream can add digit separators.
char* PutDecimal(char* at, int32_t value) { return std::to_chars(at, at + kMaxDecimal, value).ptr; }

int32_t LookUp(const Tree& tree, std::string_view key) { return tree.Search(AnsiString(key)); }

// Prompts for words and answers each until "quit", the end of `in` or a
// failed write to `out`, after which no more is read. This loop runs once per
// word, so an answer and the prompt after it are put together and go out in
// one write.
void AnswerWords(std::istream& in, std::ostream& out, const Tree& tree) {
  std::array<char, kMaxDecimal + kPrompt.size()> answer{};
  out << kPrompt;
  std::string key;
  const std::size_t keep = KeptWordBytes();
  while (out && ReadWord(in, key, keep) && key != kQuit) {
    char* end = PutDecimal(answer.data(), LookUp(tree, key));
    end = std::copy(kPrompt.begin(), kPrompt.end(), end);
    out.write(answer.data(), end - answer.data());
  }
}

void SayFarewell(std::ostream& out, const Tree& tree) {
  out << kFarewell;
  std::array<char, kMaxDecimal> digits{};
  for (std::string_view key : kFarewellKeys) {
    out.write(digits.data(), PutDecimal(digits.data(), LookUp(tree, key)) - digits.data());
  }
}

}  // namespace

void RunDialogue(std::istream& in, std::ostream& out) {
  out << kWelcome;
  Tree tree(out);
  SeedSampleRecords(tree, out);
  AnswerWords(in, out, tree);
  SayFarewell(out, tree);
  out.flush();
}

}  // namespace vornal
