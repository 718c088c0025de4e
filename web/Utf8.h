#pragma once

#include <string_view>

namespace vornal {

// Whether `bytes` are well-formed UTF-8: every character in its shortest
// form, no surrogate halves (U+D800..U+DFFF) and nothing above U+10FFFF.
// These are the byte strings that text typed into the page, or written in
// its address, can be.
bool IsUtf8(std::string_view bytes);

}  // namespace vornal
