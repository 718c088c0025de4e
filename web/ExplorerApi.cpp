#include "web/ExplorerApi.h"

#include <cstddef>
#include <new>
#include <string>
#include <utility>

#include "tree/ShownBytes.h"
#include "web/Explorer.h"
#include "web/ExplorerJson.h"

namespace vornal {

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

}  // namespace vornal

void explorer_reset(int32_t samples) {
  vornal::TheExplorer().Reset(samples != 0 ? vornal::Explorer::Start::kSamples
                                           : vornal::Explorer::Start::kEmpty);
}

const char* explorer_insert(const char* key, int32_t length, int32_t data) {
  const vornal::Explorer::Outcome outcome =
      vornal::TheExplorer().Insert(vornal::KeyOf(key, length), data);
  return vornal::Answer(vornal::OutcomeJson(outcome, vornal::TheExplorer().Text()));
}

const char* explorer_append(const char* key, int32_t length, int32_t data) {
  const vornal::Explorer::Outcome outcome =
      vornal::TheExplorer().Append(vornal::KeyOf(key, length), data);
  return vornal::Answer(vornal::OutcomeJson(outcome, vornal::TheExplorer().Text()));
}

int32_t explorer_go_to(int32_t step) {
  try {
    vornal::TheExplorer().GoTo(step < 0 ? 0 : static_cast<std::size_t>(step));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

const char* explorer_state() {
  try {
    const char* answer = vornal::Answer(vornal::StateJson(vornal::TheExplorer()));
    vornal::TheExplorer().ViewsRead();
    return answer;
  } catch (const std::bad_alloc&) {
    return vornal::kOutOfMemory;
  }
}

const char* explorer_lookup(const char* key, int32_t length) {
  try {
    return vornal::Answer(
        vornal::LookupJson(vornal::TheExplorer().Find(vornal::KeyOf(key, length))));
  } catch (const std::bad_alloc&) {
    return vornal::kOutOfMemory;
  }
}

const char* explorer_shown_key(const char* key, int32_t length) {
  return vornal::Answer(vornal::ShowKey(vornal::KeyOf(key, length)));
}
