#pragma once

#include <string>
#include <string_view>

#include "tree/ShownBytes.h"

namespace vornal {

// Text for one field of a record-shaped node, to stand inside a double-quoted
// DOT label.
//
// The key is first shown by ShowKey (tree/ShownBytes.h): a backslash shows
// as two backslashes and every byte outside printable ASCII as \xNN, and a
// key longer than kShownKeyBytes as its first kShownKeyBytes bytes, the mark
// \...( and its length, as in abc\...(16380 bytes). Graphviz rejects a
// label of more than about 16 KiB, and a longer box could not be read
// anyway.
//
// The shown text is then escaped for the label: the record punctuation
// { } | < >, the blank, the double quote and the backslash each get a
// backslash in front, and the ampersand is written as the entity &amp;,
// since Graphviz decodes HTML entities such as &lt; or &#x263A; in labels.
// The result is printable ASCII, so the DOT text needs no character set, and
// two different keys of up to kShownKeyBytes bytes never get the same label.

// The label text that makes a record field show `bytes` as described above.
std::string EscapeLabel(std::string_view bytes);

}  // namespace vornal
