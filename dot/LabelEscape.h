#pragma once

#include <string>
#include <string_view>

// Text for one field of a record-shaped node, to stand inside a double-quoted
// DOT label.
//
// A key is a byte string and may hold any byte, so the shown text is first
// made unambiguous and printable: a backslash shows as two backslashes and
// every byte outside printable ASCII (0x20..0x7E) as \xNN, two upper-case hex
// digits. The shown text is then escaped for the label: the record
// punctuation { } | < >, the blank, the double quote and the backslash each
// get a backslash in front. The result is printable ASCII, so the DOT text
// needs no character set.

// The label text that makes a record field show `bytes` as described above.
std::string EscapeLabel(std::string_view bytes);
