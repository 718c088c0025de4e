#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "tree/Tree.h"

// One of the fixed records the index starts with.
struct SampleRecord {
  std::string_view key;
  int32_t data;
};

// The sample records, in the order in which they are inserted.
inline constexpr std::array<SampleRecord, 10> kSampleRecords{{
    {"Hevrik", 1979},
    {"Hulpa", 1972},
    {"Millenium", 2000},
    {"Avrel", 1975},
    {"Metallica", 1980},
    {"Microsoft", 1974},
    {"Dunmarsh", 1998},
    {"TBMM", 1920},
    {"IBM", 1911},
    {"Istanbul", 1453},
}};

// Inserts the sample records into `tree` in their order, then writes the
// announcement that names them to `out` (no line break before or after).
void SeedSampleRecords(Tree& tree, std::ostream& out);
