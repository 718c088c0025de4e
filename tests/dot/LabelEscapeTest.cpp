#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dot/LabelEscape.h"
#include "tests/support/LabelDecoder.h"

namespace vornal {

namespace {

struct EscapeCase {
  std::string bytes;
  std::string label;  // as it must stand between the quotes of a DOT label
};

TEST(LabelEscape, EscapesEveryByteThatDotOrARecordTreatsSpecially) {
  const EscapeCase cases[] = {
      {"Hevrik", "Hevrik"},
      {"", ""},
      {"a|b", R"(a\|b)"},
      {"{x}", R"(\{x\})"},
      {"<y>", R"(\<y\>)"},
      {"\"q\"", R"(\"q\")"},
      {"two words", R"(two\ words)"},
      {"back\\slash", R"(back\\\\slash)"},  // shown as back\\slash
      {"\\x41", R"(\\\\x41)"},              // shown as \\x41, unlike the byte A
      {"\\n", R"(\\\\n)"},                  // never a line break
      {std::string("\0\x01\x1f", 3), R"(\\x00\\x01\\x1F)"},
      {"\x7f\x80\xff", R"(\\x7F\\x80\\xFF)"},
      {"caf\xc3\xa9", R"(caf\\xC3\\xA9)"},
      {" ~", R"(\ ~)"},
      {"&", "&amp;"},  // Graphviz decodes entities in labels
      {"&amp;", "&amp;amp;"},
      {"&#x263A;", "&amp;#x263A;"},
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(EscapeLabel(c.bytes), c.label) << "bytes: " << c.bytes;
  }
}

TEST(LabelEscape, ShortensAKeyLongerThanTheLimitWithAMarkAndItsLength) {
  const std::string limit(kShownKeyBytes, 'k');
  EXPECT_EQ(EscapeLabel(limit), limit);
  EXPECT_EQ(EscapeLabel(limit + "k"), limit + R"(\\...(65\ bytes))");
  std::string ampersands;
  for (std::size_t i = 0; i < kShownKeyBytes; ++i) ampersands += "&amp;";
  EXPECT_EQ(EscapeLabel(std::string(1 << 20, '&')), ampersands + R"(\\...(1048576\ bytes))");
}

// Every label reads back as its key's bytes, or as the key's first bytes and
// its length; so keys within the limit never share a label.
TEST(LabelEscape, EveryLabelDecodesBackToTheKey) {
  std::string allBytes;
  for (int byte = 0; byte < 256; ++byte) allBytes += static_cast<char>(byte);
  const std::vector<std::string> keys{
      "",
      "Hevrik",
      "&amp;",
      "&",
      "\\...(3 bytes)",  // what a shortened label shows, as a whole key
      "\\x41",
      allBytes.substr(0, kShownKeyBytes),
      allBytes.substr(kShownKeyBytes, kShownKeyBytes),
      allBytes,
      std::string(16'380, '\\'),
  };
  for (const std::string& key : keys) {
    SCOPED_TRACE(key.size());
    const std::optional<DecodedLabel> decoded = DecodeLabel(EscapeLabel(key));
    ASSERT_TRUE(decoded.has_value()) << EscapeLabel(key);
    EXPECT_EQ(decoded->fullLength, key.size());
    EXPECT_EQ(decoded->shortened, key.size() > kShownKeyBytes);
    EXPECT_EQ(decoded->bytes, key.substr(0, kShownKeyBytes));
  }
}

}  // namespace

}  // namespace vornal
