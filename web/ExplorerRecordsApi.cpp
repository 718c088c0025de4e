/*
 * Turns the page's plain C calls into calls on ReadRecordsJson and on one DotExport kept between
 * calls. Adding a record or asking for a part starts an empty tree if none was started; starting
 * again replaces the tree. std::bad_alloc is caught in each call and answered as a value.
 */
#include "web/ExplorerRecordsApi.h"

#include <cstddef>
#include <memory>
#include <new>
#include <string_view>

#include "web/ExplorerRecords.h"
#include "web/LimitedMemory.h"
#include "web/ModuleAnswer.h"

namespace vornal {

namespace {

// The tree that the page exports, made by explorer_export_start.
std::unique_ptr<DotExport>& TheExport() {
  static std::unique_ptr<DotExport> exported;
  return exported;
}

std::string_view BytesOf(const char* bytes, int32_t length) {
  // A negative length cast to size_t would become a huge one, so it counts as empty.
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

const char* explorer_read_records(const char* text, int32_t length, int32_t linesBefore,
                                  int32_t checkKeys) {
  return vornal::AnswerOf(
      [&] {
        const vornal::LimitedMemory action;
        return vornal::ReadRecordsJson(vornal::BytesOf(text, length),
                                       linesBefore < 0 ? 0 : static_cast<std::size_t>(linesBefore),
                                       checkKeys != 0);
      },
      vornal::kOutOfMemoryJson);
}

int32_t explorer_export_start(int32_t samples) {
  try {
    const vornal::LimitedMemory action;
    // The new tree is complete before the assignment drops the old one, so a failure keeps the
    // old.
    vornal::TheExport() = std::make_unique<vornal::DotExport>(samples != 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int32_t explorer_export_add(const char* key, int32_t length, int32_t data) {
  try {
    const vornal::LimitedMemory action;
    return vornal::Exported().Add(vornal::AnsiString(vornal::BytesOf(key, length)), data) ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

const char* explorer_export_dot_part(int32_t bytes) {
  return vornal::AnswerOf(
      [bytes] {
        const vornal::LimitedMemory action;
        // At least 1, because an empty part tells the page that the text is whole.
        return vornal::Exported().DotPart(bytes < 1 ? 1 : static_cast<std::size_t>(bytes));
      },
      nullptr);
}
