#include <gtest/gtest.h>

#include <string>

#include "dot/LabelEscape.h"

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
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(EscapeLabel(c.bytes), c.label) << "bytes: " << c.bytes;
  }
}

}  // namespace
