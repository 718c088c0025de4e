#include "web/JsonString.h"

#include <cstddef>

#include "tree/ShownBytes.h"

namespace vornal {

namespace {

// Whether `c` stands for itself inside a JSON string written here.
bool Plain(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte != 0x7F && c != '"' && c != '\\';
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t plain = at;
    while (plain < text.size() && Plain(text[plain])) {
      ++plain;
    }
    out.append(text, at, plain - at);
    if (plain == text.size()) {
      break;
    }
    const auto byte = static_cast<unsigned char>(text[plain]);
    if (byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0x0F];
    } else {
      out += '\\';
      out += text[plain];
    }
    at = plain + 1;
  }
  out += '"';
}

}  // namespace vornal
