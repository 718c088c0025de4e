#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/WordReader.h"

namespace vornal {

namespace {

using namespace std::string_literals;

constexpr std::size_t kKeepAll = std::string::npos;

// The keys of every word of `input`, each cut to `keep` bytes.
std::vector<std::string> ReadAllWords(const std::string& input, std::size_t keep = kKeepAll) {
  std::istringstream in(input);
  std::vector<std::string> keys;
  std::string key;
  while (ReadWord(in, key, keep)) {
    keys.push_back(key);
  }
  EXPECT_EQ(key, "");
  return keys;
}

TEST(ReadWord, SplitsAtTheSixAsciiWhitespaceBytesOnly) {
  EXPECT_EQ(ReadAllWords("a b\tc\nd\ve\ff\rg"),
            (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
  // Other control bytes and the bytes that some encodings call spaces
  // (0x85, 0xA0) are part of a word.
  EXPECT_EQ(ReadAllWords("x\x1c\x1fy \x85\xA0z\xFF"),
            (std::vector<std::string>{"x\x1c\x1fy", "\x85\xA0z\xFF"}));
}

TEST(ReadWord, KeepsTheBytesBeforeTheFirstNulAndSkipsTheRestOfTheWord) {
  EXPECT_EQ(ReadAllWords("IBM\0xyz\0w next"s), (std::vector<std::string>{"IBM", "next"}));
  EXPECT_EQ(ReadAllWords("\0IBM next"s), (std::vector<std::string>{"", "next"}));
}

TEST(ReadWord, KeepsAtMostTheGivenNumberOfBytesAndSkipsTheRestOfTheWord) {
  const std::string longWord(100'000, 'w');
  EXPECT_EQ(ReadAllWords("abcdef " + longWord + " abc\0def x"s, 4),
            (std::vector<std::string>{"abcd", "wwww", "abc", "x"}));
  EXPECT_EQ(ReadAllWords("abcd abcde", 4), (std::vector<std::string>{"abcd", "abcd"}));
  // Keeping nothing still finds every word.
  EXPECT_EQ(ReadAllWords("ab cd", 0), (std::vector<std::string>{"", ""}));
}

TEST(ReadWord, FindsNoWordInEmptyOrBlankInput) {
  EXPECT_TRUE(ReadAllWords("").empty());
  EXPECT_TRUE(ReadAllWords(" \t\n\v\f\r ").empty());
}

TEST(ReadWord, FindsNoWordInAFailedStream) {
  std::istringstream in("IBM");
  in.setstate(std::ios::failbit);
  std::string key = "left over";
  EXPECT_FALSE(ReadWord(in, key, kKeepAll));
  EXPECT_EQ(key, "");
}

// Input that ends right after a word, as at a terminal where the end of input
// must be typed once more after a line without a line break.
class OneWordThenEnd : public std::streambuf {
 public:
  int refills = 0;

 protected:
  int_type underflow() override {
    ++refills;
    if (refills > 1) {
      return traits_type::eof();
    }
    setg(word_.data(), word_.data(), word_.data() + word_.size());
    return traits_type::to_int_type(word_[0]);
  }

 private:
  std::string word_ = "IBM";
};

TEST(ReadWord, DoesNotReadAgainOnceInputHasEnded) {
  OneWordThenEnd input;
  std::istream in(&input);
  std::string key;
  ASSERT_TRUE(ReadWord(in, key, kKeepAll));
  EXPECT_EQ(key, "IBM");
  const int refills = input.refills;
  EXPECT_FALSE(ReadWord(in, key, kKeepAll));
  EXPECT_EQ(input.refills, refills);
}

}  // namespace

}  // namespace vornal
