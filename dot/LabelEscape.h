#pragma once

#include <string>
#include <string_view>

// Text for one field of a record-shaped node, to stand inside a double-quoted
// DOT label.
//
// The key is first made printable by ShowBytes (dot/ShownBytes.h): a
// backslash shows as two backslashes and every byte outside printable ASCII
// as \xNN. The shown text is then escaped for the label: the record
// punctuation { } | < >, the blank, the double quote and the backslash each
// get a backslash in front. The result is printable ASCII, so the DOT text
// needs no character set.

// The label text that makes a record field show `bytes` as described above.
std::string EscapeLabel(std::string_view bytes);
