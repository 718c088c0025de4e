#pragma once

#include <string>
#include <string_view>

namespace vornal {

// A key as a person reads it: a key is a byte string and may hold any byte,
// so its shown text is made unambiguous and printable. A backslash shows as
// two backslashes and every byte outside printable ASCII (0x20..0x7E) as
// \xNN, two upper-case hex digits; every other byte shows as itself. The
// drawing, the explorer page and the fault texts of CheckTree all show keys
// this way.

// The hex digits of a byte's escape, upper case, by value.
inline constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// The printable ASCII text that shows `bytes` as described above.
std::string ShowBytes(std::string_view bytes);

}  // namespace vornal
