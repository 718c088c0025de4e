#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tree/AnsiString.h"

namespace vornal {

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
    SCOPED_TRACE(std::string(c.lower) + " < " + std::string(c.higher));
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

TEST(AnsiStringMaking, EveryEmptyTextIsTheOneEmptyText) {
  const char bytes[] = "abc";
  for (const AnsiString& text : {AnsiString(), AnsiString(""), AnsiString(bytes, 0),
                                 AnsiString(std::string_view()), AnsiString("\0x")}) {
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(text.size(), 0U);
    EXPECT_EQ(text, AnsiString());
    ASSERT_NE(text.data(), nullptr);
    EXPECT_EQ(std::string_view(text), "");
  }
}

TEST(AnsiStringMaking, KeepsEveryByteOfAView) {
  const AnsiString text(std::string_view("a\0\xff", 3));
  EXPECT_EQ(text.size(), 3U);
  EXPECT_EQ(std::string_view(text), std::string_view("a\0\xff", 3));
  std::ostringstream out;
  out << text;
  EXPECT_EQ(out.str(), std::string("a\0\xff", 3));
}

// Copies share one block of bytes; each holder keeps its text alive, and
// the last one frees it (the sanitizer builds catch a block freed early or
// never).
TEST(AnsiStringSharing, CopiesShareTheBytesAndOutliveTheOriginal) {
  std::vector<AnsiString> copies;
  {
    const AnsiString original("Millenium");
    copies.assign(3, original);
    EXPECT_EQ(copies[0].data(), original.data());
  }
  copies.push_back(copies[0]);
  copies.erase(copies.begin());
  for (const AnsiString& copy : copies) EXPECT_EQ(copy, "Millenium");
}

TEST(AnsiStringSharing, AssignmentReplacesOnlyTheAssignedText) {
  AnsiString a("Hulpa");
  AnsiString b = a;
  a = "IBM";
  EXPECT_EQ(a, "IBM");
  EXPECT_EQ(b, "Hulpa");
  b = a;
  EXPECT_EQ(b.data(), a.data());
  a = AnsiString();
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(b, "IBM");
}

TEST(AnsiStringSharing, MoveLeavesTheSourceEmpty) {
  AnsiString source("Avrel");
  const char* bytes = source.data();
  AnsiString target(std::move(source));
  EXPECT_EQ(target.data(), bytes);
  EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): a moved-from text is empty
  source = std::move(target);
  EXPECT_EQ(source, "Avrel");
  EXPECT_TRUE(target.empty());  // NOLINT(bugprone-use-after-move)
}

TEST(AnsiStringSharing, AssignmentToItselfKeepsTheText) {
  AnsiString text("TBMM");
  AnsiString& same = text;
  text = same;
  EXPECT_EQ(text, "TBMM");
  text = std::move(same);
  EXPECT_EQ(text, "TBMM");
}

}  // namespace

}  // namespace vornal
