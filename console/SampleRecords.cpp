/*
 * Keeps the fixed sample records in one array and feeds them to a tree one by one.
 */
#include "console/SampleRecords.h"

#include <ostream>

namespace vornal {

const std::array<Record, 10>& SampleRecords() {
  static const std::array<Record, 10> records{{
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
  return records;
}

void SeedSampleRecords(Tree& tree, std::ostream& out) {
  for (const Record& record : SampleRecords()) {
    tree.Insert(record.key, record.data);
  }
  // The names are written out here, not taken from the array, so a change to the records needs
  // this text changed too.
  out << "Added records for Hevrik, Hulpa, Millenium, Avrel, Metallica, Microsoft, Dunmarsh, "
         "TBMM, IBM, and Istanbul.";
}

}  // namespace vornal
