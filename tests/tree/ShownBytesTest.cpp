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

TEST(ShownBytes, ShowsAKeyOverTheLimitByItsFirstBytesAMarkAndItsLength) {
  const std::string limit(kShownKeyBytes, 'k');
  std::string hexes;  // the shown text of kShownKeyBytes bytes 0x01
  for (std::size_t i = 0; i < kShownKeyBytes; ++i) {
    hexes += R"(\x01)";
  }
  const ShowCase cases[] = {
      {limit, limit},
      {limit + "k", limit + R"(\...(65 bytes))"},
      // The limit counts bytes of the key, not of its shown text.
      {std::string(kShownKeyBytes, '\x01'), hexes},
      {std::string(kShownKeyBytes + 1, '\x01'), hexes + R"(\...(65 bytes))"},
  };
  for (const ShowCase& c : cases) {
    EXPECT_EQ(ShowKey(c.bytes), c.shown) << "a key of " << c.bytes.size() << " bytes";
  }
}

}  // namespace

}  // namespace vornal
