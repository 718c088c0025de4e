#pragma once

#include <cstdint>

#include "tree/AnsiString.h"

namespace vornal {

// One record of the index: a key with its integer.
struct Record {
  AnsiString key;
  int32_t data = 0;
};

}  // namespace vornal
