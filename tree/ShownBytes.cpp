/*
 * Escapes bytes one at a time; ShowKey cuts the raw bytes before escaping, so an escape is not
 * split.
 */
#include "tree/ShownBytes.h"

namespace vornal {

std::string ShowBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    // Where char is signed, 0xE9 would be negative and index kHexDigits wrongly; unsigned, it
    // gives \xE9.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E) {
      out += "\\x";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0x0F];
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out;
}

std::string ShowKey(std::string_view bytes) {
  std::string shown = ShowBytes(bytes.substr(0, kShownKeyBytes));
  if (bytes.size() > kShownKeyBytes) {
    shown += "\\...(" + std::to_string(bytes.size()) + " bytes)";
  }
  return shown;
}

}  // namespace vornal
