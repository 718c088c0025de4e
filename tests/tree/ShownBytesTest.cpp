#include <gtest/gtest.h>

#include <string>

#include "tree/ShownBytes.h"

namespace vornal {

namespace {

struct ShowCase {
  std::string bytes;
  std::string shown;
};

TEST(ShownBytes, ShowsBackslashesDoubledAndUnprintableBytesInHex) {
  const ShowCase cases[] = {
      {"Hevrik", "Hevrik"},
      {"", ""},
      {"<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>"},  // markup stays text
      {"back\\slash", R"(back\\slash)"},
      {"\\x41", R"(\\x41)"},  // unlike the byte A, shown as A
      {std::string("\0\x01\x1f", 3), R"(\x00\x01\x1F)"},
      {"\x7f\x80\xff", R"(\x7F\x80\xFF)"},
      {"caf\xc3\xa9", R"(caf\xC3\xA9)"},
      {" ~", " ~"},
  };
  for (const ShowCase& c : cases) {
    EXPECT_EQ(ShowBytes(c.bytes), c.shown) << "bytes: " << c.bytes;
  }
}

}  // namespace

}  // namespace vornal
