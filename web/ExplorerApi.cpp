#include "web/ExplorerApi.h"

#include <cstddef>
#include <new>
#include <string>
#include <utility>

#include "dot/ShownBytes.h"
#include "web/Explorer.h"
#include "web/ExplorerJson.h"

namespace {

constexpr const char* kOutOfMemory = R"({"error":"out of memory"})";

// The module's one explorer, made on first use.
Explorer& TheExplorer() {
  static Explorer explorer(Explorer::Start::kSamples);
  return explorer;
}

// Holds the text of the last answer for the page to read.
const char* Answer(std::string text) {
  static std::string answer;
  answer = std::move(text);
  return answer.c_str();
}

AnsiString KeyOf(const char* key, int32_t length) {
  return length <= 0 ? AnsiString() : AnsiString(key, static_cast<std::size_t>(length));
}

}  // namespace

void explorer_reset(int32_t samples) {
  TheExplorer().Reset(samples != 0 ? Explorer::Start::kSamples : Explorer::Start::kEmpty);
}

const char* explorer_insert(const char* key, int32_t length, int32_t data) {
  const Explorer::Outcome outcome = TheExplorer().Insert(KeyOf(key, length), data);
  return Answer(OutcomeJson(outcome, TheExplorer().Text()));
}

const char* explorer_append(const char* key, int32_t length, int32_t data) {
  const Explorer::Outcome outcome = TheExplorer().Append(KeyOf(key, length), data);
  return Answer(OutcomeJson(outcome, TheExplorer().Text()));
}

int32_t explorer_go_to(int32_t step) {
  try {
    TheExplorer().GoTo(step < 0 ? 0 : static_cast<std::size_t>(step));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

const char* explorer_state() {
  try {
    return Answer(StateJson(TheExplorer()));
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

const char* explorer_lookup(const char* key, int32_t length) {
  try {
    return Answer(LookupJson(TheExplorer().Find(KeyOf(key, length))));
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

const char* explorer_shown_key(const char* key, int32_t length) {
  return Answer(ShowKey(KeyOf(key, length)));
}
