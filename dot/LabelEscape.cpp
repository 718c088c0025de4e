#include "dot/LabelEscape.h"

#include "tree/ShownBytes.h"

namespace vornal {

namespace {

// The characters that a record label reads specially, the backslash among them.
constexpr std::string_view kLabelSpecial = "{}|<> \"\\";

}  // namespace

std::string EscapeLabel(std::string_view bytes) {
  const std::string shown = ShowKey(bytes);
  std::string out;
  out.reserve(shown.size());
  for (const char c : shown) {
    if (c == '&') {
      out += "&amp;";
      continue;
    }
    if (kLabelSpecial.find(c) != std::string_view::npos) {
      out += '\\';
    }
    out += c;
  }
  return out;
}

}  // namespace vornal
