#include "web/ExplorerApi.h"

#include <cstddef>
#include <string>
#include <utility>

#include "tree/ShownBytes.h"
#include "web/Explorer.h"
#include "web/ExplorerJson.h"

namespace vornal {

namespace {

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
  if (!vornal::TheExplorer().Insert(vornal::KeyOf(key, length), data)) {
    return nullptr;
  }
  return vornal::Answer(vornal::TheExplorer().Text());
}

void explorer_go_to(int32_t step) {
  vornal::TheExplorer().GoTo(step < 0 ? 0 : static_cast<std::size_t>(step));
}

const char* explorer_state() { return vornal::Answer(vornal::StateJson(vornal::TheExplorer())); }

const char* explorer_lookup(const char* key, int32_t length) {
  return vornal::Answer(vornal::LookupJson(vornal::TheExplorer().Find(vornal::KeyOf(key, length))));
}

const char* explorer_shown_key(const char* key, int32_t length) {
  return vornal::Answer(vornal::ShowBytes(vornal::KeyOf(key, length)));
}
