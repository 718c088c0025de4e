#include "console/SampleRecords.h"

#include <ostream>

void SeedSampleRecords(Tree& tree, std::ostream& out) {
  for (const SampleRecord& record : kSampleRecords) {
    tree.Insert(AnsiString(record.key), record.data);
  }
  out << "Added records for Hevrik, Hulpa, Millenium, Avrel, Metallica, Microsoft, Dunmarsh, "
         "TBMM, IBM, and Istanbul.";
}
