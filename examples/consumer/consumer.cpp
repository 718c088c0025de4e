// Stores three records in an index tree and prints the integer of one.
#include <iostream>
#include <sstream>

#include "tree/Tree.h"

int main() {
  std::ostringstream levelText;  // the tree's root-growth texts, not shown
  vornal::Tree tree(levelText);
  tree.Insert(vornal::AnsiString("Avrel"), 1975);
  tree.Insert(vornal::AnsiString("Hevrik"), 1979);
  tree.Insert(vornal::AnsiString("IBM"), 1911);
  std::cout << "IBM " << tree.Search(vornal::AnsiString("IBM")) << '\n';
  return std::cout.good() ? 0 : 1;
}
