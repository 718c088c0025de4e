#include <gtest/gtest.h>

#include <string>

#include "tree/AnsiString.h"

namespace {

// Pairs (lower, higher) in the key order: bytes compare as unsigned values
// and a proper prefix sorts first.
TEST(AnsiStringOrder, SortsBytesUnsignedWithPrefixFirst) {
  const struct {
    AnsiString lower;
    AnsiString higher;
  } cases[] = {
      {"", "A"},                                     // the empty text sorts first
      {"Ma", "Mab"},                                 // a proper prefix sorts first
      {"B", "a"},                                    // upper case before lower case
      {"z", "\x80"},                                 // 0x80 after all of ASCII
      {"\x7f", "\xff"},                              // 0xFF after DEL
      {"\x80", "\xff"},                              // high bytes among themselves
      {AnsiString("a\0", 2), AnsiString("a\1", 2)},  // NUL is an ordinary byte
      {"Hulpa", "IBM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lower + " < " + c.higher);
    EXPECT_LT(c.lower, c.higher);
    EXPECT_GT(c.higher, c.lower);
    EXPECT_NE(c.lower, c.higher);
    EXPECT_LE(c.lower, c.lower);
  }
}

TEST(AnsiStringOrder, EqualityNeedsSameLengthAndBytes) {
  EXPECT_EQ(AnsiString("IBM"), AnsiString("IBM"));
  EXPECT_NE(AnsiString("IBM"), AnsiString("ibm"));
  EXPECT_NE(AnsiString("IBM"), AnsiString("IBM", 2));
  EXPECT_NE(AnsiString("a"), AnsiString("a\0", 2));
}

TEST(AnsiStringMaking, StopsAtTheFirstNulOfACharacterString) {
  const char text[] = "ab\0cd";
  EXPECT_EQ(AnsiString(text), AnsiString("ab"));
}

}  // namespace
