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

}  // namespace

std::string EscapeLabel(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E) {
      AppendHexByte(out, byte);
    } else if (c == '\\') {
      out += "\\\\\\\\";  // shown as two backslashes, each escaped
    } else {
      if (kRecordPunctuation.find(c) != std::string_view::npos) {
        out += '\\';
      }
      out += c;
    }
  }
  return out;
}
