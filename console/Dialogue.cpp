#include "console/Dialogue.h"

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

// Writes `value` in plain decimal (a minus sign when negative, no padding, no
// grouping). to_chars ignores the stream's locale, so no imbued locale can add
// digit separators, and it spares the formatting machinery on every answer.
void WriteInteger(std::ostream& out, int32_t value) {
  std::array<char, 16> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.write(digits.data(), result.ptr - digits.data());
}

int32_t LookUp(const Tree& tree, std::string_view key) { return tree.Search(AnsiString(key)); }

// Prompts for words and answers each until "quit" or the end of `in`.
void AnswerWords(std::istream& in, std::ostream& out, const Tree& tree) {
  std::string key;
  for (;;) {
    out << kPrompt;
    if (!ReadWord(in, key) || key == kQuit) {
      return;
    }
    WriteInteger(out, LookUp(tree, key));
  }
}

void SayFarewell(std::ostream& out, const Tree& tree) {
  out << kFarewell;
  for (std::string_view key : kFarewellKeys) {
    WriteInteger(out, LookUp(tree, key));
  }
}

}  // namespace

int RunDialogue(std::istream& in, std::ostream& out) {
  out << kWelcome;
  Tree tree(out);
  SeedSampleRecords(tree, out);
  AnswerWords(in, out, tree);
  SayFarewell(out, tree);
  out.flush();
  return 0;
}
