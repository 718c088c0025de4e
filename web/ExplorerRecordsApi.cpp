#include "web/ExplorerRecordsApi.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "web/ExplorerRecords.h"

namespace vornal {

namespace {

// The tree that the page exports, made by explorer_export_start.
std::unique_ptr<DotExport>& TheExport() {
  static std::unique_ptr<DotExport> exported;
  return exported;
}

// Holds the text of the last answer for the page to read.
const char* Answer(std::string text) {
  static std::string answer;
  answer = std::move(text);
  return answer.c_str();
}

std::string_view BytesOf(const char* bytes, int32_t length) {
  return length <= 0 ? std::string_view()
                     : std::string_view(bytes, static_cast<std::size_t>(length));
}

// The tree to export, started empty when the page has not started one.
DotExport& Exported() {
  if (!TheExport()) {
    TheExport() = std::make_unique<DotExport>(false);
  }
  return *TheExport();
}

}  // namespace

}  // namespace vornal

const char* explorer_read_records(const char* text, int32_t length) {
  return vornal::Answer(vornal::ReadRecordsJson(vornal::BytesOf(text, length)));
}

void explorer_export_start(int32_t samples) {
  vornal::TheExport() = std::make_unique<vornal::DotExport>(samples != 0);
}

int32_t explorer_export_add(const char* key, int32_t length, int32_t data) {
  return vornal::Exported().Add(vornal::AnsiString(vornal::BytesOf(key, length)), data) ? 1 : 0;
}

const char* explorer_export_dot() { return vornal::Answer(vornal::Exported().Dot()); }
