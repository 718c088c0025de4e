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

// Whether `c` is written as \u00NN rather than after a backslash.
bool Control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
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
    if (Control(text[plain])) {
      const auto byte = static_cast<unsigned char>(text[plain]);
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

std::size_t JsonStringSize(std::string_view text) {
  std::size_t size = 2;  // the quotes
  for (const char c : text) {
    size += Plain(c) ? 1 : Control(c) ? 6 : 2;
  }
  return size;
}

}  // namespace vornal
