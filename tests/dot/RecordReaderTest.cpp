#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dot/RecordReader.h"

namespace vornal {

namespace {

using Pairs = std::vector<std::pair<std::string, int32_t>>;

// The records of `list` as plain pairs, for comparison.
Pairs AsPairs(const RecordList& list) {
  Pairs pairs;
  for (const Record& record : list.records) {
    pairs.emplace_back(std::string(std::string_view(record.key)), record.data);
  }
  return pairs;
}

struct GoodCase {
  std::string text;
  Pairs records;
};

TEST(RecordReader, ReadsEveryWellFormedLineInOrder) {
  const GoodCase cases[] = {
      {"Hevrik 1979\nHulpa 1972\n", {{"Hevrik", 1979}, {"Hulpa", 1972}}},
      {"Hevrik 1979", {{"Hevrik", 1979}}},                // no final line feed
      {"  A\t\t-7  \r\nB 0\r\n", {{"A", -7}, {"B", 0}}},  // blanks, tabs, CR LF
      {"A 1\r", {{"A", 1}}},                              // CR LF without its LF at the end
      {"min -2147483648\nmax 2147483647\n", {{"min", INT32_MIN}, {"max", INT32_MAX}}},
      {"A 007\nB -0\n", {{"A", 7}, {"B", 0}}},  // leading zeros
      {"A 1\nA 2\n", {{"A", 1}, {"A", 2}}},     // a repeated key is a record
      {"42 42\n", {{"42", 42}}},                // a numeric key
      {std::string("a|b{<\"\\\x01\xff\0z 5\n", 14), {{std::string("a|b{<\"\\\x01\xff\0z", 11), 5}}},
      {"", {}},
  };
  for (const GoodCase& c : cases) {
    const RecordList list = ReadRecords(c.text);
    EXPECT_EQ(list.errorLine, 0u) << c.text << " -> " << list.error;
    EXPECT_EQ(list.error, "");
    EXPECT_EQ(AsPairs(list), c.records) << c.text;
  }
}

struct BadCase {
  std::string text;
  std::size_t line;
  std::string error;
};

TEST(RecordReader, NamesTheFirstMalformedLineAndWhatIsWrong) {
  const std::string kNoRecord = "empty key: the line holds no record";
  const std::string kNoInteger = "no integer after the key";
  const std::string kNotDecimal = "the integer is not a decimal number";
  const std::string kRange = "the integer lies outside the 32-bit range -2147483648..2147483647";
  const std::string kExtra = "unexpected text after the integer";
  const std::string kOnly = " inside the line (only blanks and tabs separate words)";
  const BadCase cases[] = {
      {"\n", 1, kNoRecord},
      {"A 1\n\nB 2\n", 2, kNoRecord},
      {"A 1\n \t\r\nB 2\n", 2, kNoRecord},
      {"A 1\nB 2\n\n", 3, kNoRecord},  // a blank line at the end is a line too
      {"A 1\nB\n", 2, kNoInteger},
      {"A 1\r\nB \r\n", 2, kNoInteger},
      {"A 12x\n", 1, kNotDecimal},
      {"A +5\n", 1, kNotDecimal},
      {"A 0x10\n", 1, kNotDecimal},
      {"A -\n", 1, kNotDecimal},
      {"A 1.5\n", 1, kNotDecimal},
      {"A 99999999999x\n", 1, kNotDecimal},
      {"A 2147483648\n", 1, kRange},
      {"A -2147483649\n", 1, kRange},
      {"A 100000000000000000000\n", 1, kRange},
      {"A 1 2\n", 1, kExtra},
      {"A 1 #comment\n", 1, kExtra},
      {"A 1\nB 2\nC x\nD\n", 3, kNotDecimal},  // the first of several
      {"a\r1\n", 1, "a carriage return" + kOnly},
      {"a\v1\n", 1, "a vertical tab" + kOnly},
      {"a\f1\n", 1, "a form feed" + kOnly},
      {"A 1\r\r\n", 1, "a carriage return" + kOnly},  // only one CR belongs to the line end
      {"A 1\nB\r 2\r\n", 2, "a carriage return" + kOnly},
      {"A\x01 1\nB 2\v\n", 2, "a vertical tab" + kOnly},  // other control bytes are key bytes
  };
  for (const BadCase& c : cases) {
    const RecordList list = ReadRecords(c.text);
    EXPECT_EQ(list.errorLine, c.line) << c.text;
    EXPECT_EQ(list.error, c.error) << c.text;
    EXPECT_TRUE(list.records.empty()) << c.text;
  }
}

}  // namespace

}  // namespace vornal
