#include "dot/LabelEscape.h"

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr std::string_view kRecordPunctuation = "{}|<> \"";

// Appends the label text for a byte shown as \xNN: the backslash itself is escaped.
void AppendHexByte(std::string& out, unsigned char byte) {
  out += "\\\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

// Appends the label text that shows the byte `c`.
void AppendByte(std::string& out, char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte > 0x7E) {
    AppendHexByte(out, byte);
  } else if (c == '\\') {
    out += "\\\\\\\\";  // shown as two backslashes, each escaped
  } else if (c == '&') {
    out += "&amp;";
  } else {
    if (kRecordPunctuation.find(c) != std::string_view::npos) {
      out += '\\';
    }
    out += c;
  }
}

}  // namespace

std::string EscapeLabel(std::string_view bytes) {
  const std::string_view shown = bytes.substr(0, kShownKeyBytes);
  std::string out;
  out.reserve(shown.size());
  for (const char c : shown) {
    AppendByte(out, c);
  }
  if (shown.size() < bytes.size()) {
    // Shown as \...(N bytes): a lone backslash, and a blank, each escaped.
    out += "\\\\...(" + std::to_string(bytes.size()) + "\\ bytes)";
  }
  return out;
}
