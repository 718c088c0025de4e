#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vornal {

// Reads a record field's label text back the way Graphviz and a reader do,
// for the tests and the fuzz target of the label escaping: first the label's
// own escapes (a backslash takes the next character as it is) and the one
// entity &amp;, then the shown text (\\ is a backslash, \xNN a byte, and a
// final \...(N bytes) marks a key shortened to its first bytes).

// What a label shows.
struct DecodedLabel {
  std::string bytes;           // the key's bytes, or the first of them when shortened
  std::size_t fullLength = 0;  // the key's length in bytes, shown or not
  bool shortened = false;
};

namespace label_decoder {

inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text shown for `label`, or nullopt when the label holds what must have
// been escaped: record punctuation, a quote, a blank, a control or non-ASCII
// byte, an ampersand that is not &amp;, or a backslash at its end.
inline std::optional<std::string> Shown(std::string_view label) {
  constexpr std::string_view kEscaped = "{}|<> \"";
  std::string shown;
  for (std::size_t i = 0; i < label.size(); ++i) {
    const char c = label[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E || kEscaped.find(c) != std::string_view::npos) {
      return std::nullopt;
    }
    if (c == '\\') {
      if (++i == label.size()) return std::nullopt;
      shown += label[i];
    } else if (c == '&') {
      if (label.substr(i, 5) != "&amp;") return std::nullopt;
      shown += '&';
      i += 4;
    } else {
      shown += c;
    }
  }
  return shown;
}

// The length in "(N bytes)" at the start of `mark`, or nullopt.
inline std::optional<std::size_t> MarkedLength(std::string_view mark) {
  constexpr std::string_view kEnd = " bytes)";
  if (mark.size() < 2 + kEnd.size() || mark.front() != '(' ||
      mark.substr(mark.size() - kEnd.size()) != kEnd) {
    return std::nullopt;
  }
  const std::string_view digits = mark.substr(1, mark.size() - 1 - kEnd.size());
  std::size_t length = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    length = length * 10 + static_cast<std::size_t>(c - '0');
  }
  return length;
}

}  // namespace label_decoder

// What `label` shows, or nullopt when it is not a label that EscapeLabel
// can have written.
inline std::optional<DecodedLabel> DecodeLabel(std::string_view label) {
  const std::optional<std::string> shown = label_decoder::Shown(label);
  if (!shown) return std::nullopt;
  DecodedLabel decoded;
  const std::string_view text = *shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      decoded.bytes += text[i];
      continue;
    }
    const std::string_view rest = text.substr(i + 1);
    if (rest.starts_with('\\')) {
      decoded.bytes += '\\';
      ++i;
    } else if (rest.size() >= 3 && rest[0] == 'x' && label_decoder::HexValue(rest[1]) >= 0 &&
               label_decoder::HexValue(rest[2]) >= 0) {
      decoded.bytes += static_cast<char>(label_decoder::HexValue(rest[1]) * 16 +
                                         label_decoder::HexValue(rest[2]));
      i += 3;
    } else if (rest.starts_with("...")) {
      const std::optional<std::size_t> length = label_decoder::MarkedLength(rest.substr(3));
      if (!length) return std::nullopt;
      decoded.shortened = true;
      decoded.fullLength = *length;
      return decoded;
    } else {
      return std::nullopt;
    }
  }
  decoded.fullLength = decoded.bytes.size();
  return decoded;
}

}  // namespace vornal
