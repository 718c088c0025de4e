// Stores three records in an index tree and prints the integer of one.
#include <iostream>
#include <sstream>

#include "tree/Tree.h"

int main() {
  std::ostringstream levelText;  // the tree's root-growth texts, not shown
  Tree tree(levelText);
  tree.Insert(AnsiString("Avrel"), 1975);
  tree.Insert(AnsiString("Hevrik"), 1979);
  tree.Insert(AnsiString("IBM"), 1911);
  std::cout << "IBM " << tree.Search(AnsiString("IBM")) << '\n';
  return std::cout.good() ? 0 : 1;
}
