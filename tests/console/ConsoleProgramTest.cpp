// Runs the built vornal program with piped standard input and compares the
// exact bytes of its standard output; every run must also leave standard
// error empty and end with exit code 0.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ReadFile.h"
#include "tests/support/Transcript.h"

namespace vornal {

namespace {

using namespace std::string_literals;
using std::chrono::milliseconds;

const std::string kVornal = VORNAL_BINARY;
const std::string kGoldenDir = VORNAL_GOLDEN_DIR;
// Generous, as sanitizer builds on a busy machine are slow; a program that
// waits for input it already has, or for input that never comes, hits it.
constexpr milliseconds kRunLimit{30'000};
constexpr milliseconds kStepLimit{10'000};

void ExpectCleanRun(const RunResult& run) {
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(run.exitCode.has_value()) << "vornal did not end within the time limit";
  EXPECT_EQ(*run.exitCode, 0);
}

TEST(ConsoleProgram, IbmThenQuitWritesTheGoldenTranscript) {
  const std::string golden = ReadFile(kGoldenDir + "/ibm_then_quit.txt");
  const RunResult run = RunProgram(kVornal, "IBM\nquit\n", kRunLimit);
  ExpectCleanRun(run);
  EXPECT_EQ(run.out, golden);
  // The expectations of the table below are built from the same texts.
  EXPECT_EQ(transcript::Session({"1911"}), golden);
}

struct Case {
  const char* name;
  std::string input;
  std::vector<std::string> answers;  // one per word before "quit" or the end of input
};

// Names a case by its name alone in test output, not by its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string Repeat(char byte, std::size_t count) { return std::string(count, byte); }

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases{
      {"QuitFirst", "quit\n", {}},
      {"EveryRecordIsFound",
       "Hevrik Hulpa Millenium Avrel Metallica Microsoft Dunmarsh TBMM IBM Istanbul quit\n",
       {"1979", "1972", "2000", "1975", "1980", "1974", "1998", "1920", "1911", "1453"}},
      {"QuitInOtherCasesIsAWord", "Quit\nQUIT\nquit\n", {"0", "0"}},
      {"LeadingBlanksTabsAndEmptyLines", "\n\n   \t IBM\n\t\n  \n   quit", {"1911"}},
      {"TwoWordsOnOneLine", "IBM Istanbul\nquit\n", {"1911", "1453"}},
      {"UnknownWordAndCaseChangedKey", "Nowhere\nibm\nIBm\nquit\n", {"0", "0", "0"}},
      {"InputEndsWithoutQuit", "IBM\nHulpa\n", {"1911", "1972"}},
      {"InputEndsInsideAWord", "IBM", {"1911"}},
      {"EmptyInput", "", {}},
      {"OnlyWhitespace", " \t\r\n\v\f", {}},
      {"CrLfLineEndings", "IBM\r\nHulpa\r\nquit\r\nTBMM\r\n", {"1911", "1972"}},
      {"WordOf300Characters", Repeat('x', 300) + "\nIBM\nquit\n", {"0", "1911"}},
      {"LongWordBeginningWithQuitIsNotQuit", "quit" + Repeat('x', 296) + "\nquit\n", {"0"}},
      {"WordOfOneMebibyte", Repeat('k', 1 << 20) + "\nIBM quit\n", {"0", "1911"}},
      {"NulEndsTheKeyNotTheWord", "IBM\0xyz Hulpa\nquit\n"s, {"1911", "1972"}},
      {"WordStartingWithNulHasEmptyKey", "\0IBM\nquit\n"s, {"0"}},
      {"QuitThenNulIsQuit", "quit\0more\nIBM\n"s, {}},
      {"HighBytesBelongToWords",
       "IBM\xA0 \x85IBM \xC4\xB0stanbul\xFF IBM\nquit\n",
       {"0", "0", "0", "1911"}},
      {"WordsAfterQuitChangeNothing", "IBM quit Hulpa\nTBMM\nquit\n", {"1911"}},
  };
  return cases;
}

class ConsoleSession : public testing::TestWithParam<Case> {};

TEST_P(ConsoleSession, WritesExactlyTheAnswers) {
  const RunResult run = RunProgram(kVornal, GetParam().input, kRunLimit);
  ExpectCleanRun(run);
  EXPECT_EQ(run.out, transcript::Session(GetParam().answers));
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleSession, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Drives vornal as a person at a console would: each word is sent only after
// the answer to the previous one and the next prompt have arrived, with the
// input kept open. A program that waits for input without first writing out
// what it has written so far fails here on the time limit.
TEST(ConsoleProgram, ShowsEachPromptBeforeWaitingForTheNextWord) {
  ChildProcess vornal(kVornal);
  ASSERT_TRUE(vornal.Started());
  const auto arrived = [&vornal](const std::string& expected) {
    return vornal.PumpUntil([&] { return vornal.Out() == expected; }, kStepLimit);
  };
  std::string expected = std::string(transcript::kHeader) + std::string(transcript::kPrompt);
  ASSERT_TRUE(arrived(expected)) << "first prompt not shown; got: " << vornal.Out();
  const std::vector<std::pair<std::string, std::string>> exchanges{
      {"IBM\n", "1911"}, {"Nowhere\n", "0"}, {"  Hulpa\n", "1972"}};
  for (const auto& [line, answer] : exchanges) {
    vornal.Send(line);
    expected += answer + std::string(transcript::kPrompt);
    ASSERT_TRUE(arrived(expected))
        << "no answer and prompt after " << line << "got: " << vornal.Out();
  }
  vornal.Send("quit\n");
  const std::optional<int> exitCode = vornal.Finish(kStepLimit);
  EXPECT_EQ(vornal.Out(), transcript::Session({"1911", "0", "1972"}));
  EXPECT_EQ(vornal.Err(), "");
  EXPECT_EQ(exitCode, std::optional<int>(0));
}

}  // namespace

}  // namespace vornal
