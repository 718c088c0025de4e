#include "dot/LabelEscape.h"

#include "tree/ShownBytes.h"

namespace vornal {

namespace {

// The characters that a record label reads specially, the backslash among them.
constexpr std::string_view kLabelSpecial = "{}|<> \"\\";

// The shown text of `bytes`, shortened with its mark when the key is long.
std::string Shown(std::string_view bytes) {
  std::string shown = ShowBytes(bytes.substr(0, kShownKeyBytes));
  if (bytes.size() > kShownKeyBytes) {
    shown += "\\...(" + std::to_string(bytes.size()) + " bytes)";
  }
  return shown;
}

}  // namespace

std::string EscapeLabel(std::string_view bytes) {
  const std::string shown = Shown(bytes);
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
