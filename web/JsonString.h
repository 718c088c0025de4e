#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vornal {

// Appends `text` to `out` as a JSON string: '"' and '\' escaped with a
// backslash, bytes below 0x20 and 0x7F as \u00NN, every other byte as it
// is. So `text` must be UTF-8 (printable ASCII, as shown keys are, is) for
// the result to be UTF-8 JSON. Runs of plain bytes go in whole: a large
// answer is mostly keys.
void AppendJsonString(std::string& out, std::string_view text);
// The bytes that AppendJsonString appends for `text`, quotes included.
std::size_t JsonStringSize(std::string_view text);

}  // namespace vornal
