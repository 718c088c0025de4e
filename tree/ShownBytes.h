#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vornal {

// A key as a person reads it: a key is a byte string and may hold any byte,
// so its shown text is made unambiguous and printable. A backslash shows as
// two backslashes and every byte outside printable ASCII (0x20..0x7E) as
// \xNN, two upper-case hex digits; every other byte shows as itself. The
// drawing, the explorer page and the fault texts of CheckTree all show keys
// this way.
//
// A key longer than kShownKeyBytes is shown shortened by ShowKey: its first
// kShownKeyBytes bytes so, followed by the mark \...( and the key's full
// length in bytes and " bytes)", as in abc\...(16380 bytes). The lone
// backslash sets the mark apart from anything a whole key shows, so two
// different keys of up to kShownKeyBytes bytes are never shown alike.

// The hex digits of a byte's escape, upper case, by value.
inline constexpr std::string_view kHexDigits = "0123456789ABCDEF";
// The most bytes of a key that ShowKey shows.
inline constexpr std::size_t kShownKeyBytes = 64;

// The printable ASCII text that shows `bytes` as described above.
std::string ShowBytes(std::string_view bytes);
// The same for a key, shortened when it is longer than kShownKeyBytes.
std::string ShowKey(std::string_view bytes);

}  // namespace vornal
