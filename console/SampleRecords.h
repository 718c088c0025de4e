#pragma once

#include <array>
#include <iosfwd>

#include "tree/Record.h"
#include "tree/Tree.h"

namespace vornal {

// The ten fixed records the index starts with, in the order in which they
// are inserted; made on first use.
const std::array<Record, 10>& SampleRecords();

// Inserts the sample records into `tree` in their order, then writes the
// announcement that names them to `out` (no line break before or after).
void SeedSampleRecords(Tree& tree, std::ostream& out);

}  // namespace vornal
