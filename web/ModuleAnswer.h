#pragma once

#include <new>
#include <string>

namespace vornal {

// The answers of the module's calls (web/ExplorerApi.h,
// web/ExplorerRecordsApi.h) to the page.

// The answer of a call that ran out of memory and changed nothing, for the
// calls that answer JSON.
inline constexpr const char* kOutOfMemoryJson = R"({"outOfMemory":true})";

// Keeps `text` as the module's answer, which the page reads as a
// NUL-terminated text at the pointer returned, until the next answer.
const char* Answer(std::string text);

// The answer that `call` makes (a std::string), or `outOfMemory` when
// making it ran out of memory.
template <typename Call>
const char* AnswerOf(Call call, const char* outOfMemory) {
  try {
    return Answer(call());
  } catch (const std::bad_alloc&) {
    return outOfMemory;
  }
}

}  // namespace vornal
