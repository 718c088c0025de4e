/*
 * Builds and releases the shared blocks behind the key text; the other constructors delegate to
 * the one taking a pointer and a length.
 */
#include "tree/AnsiString.h"

#include <cstring>
#include <new>
#include <ostream>

namespace vornal {

AnsiString::AnsiString(const char* text) : AnsiString(text, std::strlen(text)) {}

AnsiString::AnsiString(std::string_view bytes) : AnsiString(bytes.data(), bytes.size()) {}

AnsiString::AnsiString(const char* bytes, std::size_t length) {
  if (length == 0) return;  // the empty text holds no block
  // One allocation holds header and bytes, with no terminating NUL, so readers must go by length.
  void* memory = ::operator new(sizeof(Block) + length);
  block_ = new (memory) Block{1, length};
  std::memcpy(static_cast<char*>(memory) + sizeof(Block), bytes, length);
}

void AnsiString::Free(Block* block) noexcept { ::operator delete(block); }

std::ostream& operator<<(std::ostream& out, const AnsiString& text) {
  return out << std::string_view(text);
}

}  // namespace vornal
