#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/support/TestKeys.h"
#include "tests/web/FailingAllocation.h"
#include "web/Explorer.h"

namespace vornal {
namespace {

// An insertion into a tall tree keeps a node and passes a node a level, and
// keeps them for the life of the history. Grown one by one, those records
// took an allocation per node and left a hole behind each; grown in the
// history's room, a step takes a few blocks, whatever its height.
TEST(StepUndo, AStepOfATallTreeTakesAFewBlocksWhateverItsHeight) {
  struct HeightCase {
    const char* what;
    uint32_t keys;  // descending: the tree grows a level every second one
  };
  const HeightCase cases[] = {{"25 levels", 50}, {"150 levels", 300}};
  for (const HeightCase& c : cases) {
    Explorer explorer(Explorer::Start::kEmpty);
    for (const std::string& key : SortedKeys(c.keys, false)) {
      explorer.InsertUnwatched(AnsiString(key), 1);
    }
    const std::size_t numbered = explorer.Numbered();
    const std::size_t before = AllocationsMade();
    // Below every key: a descent and a split at each level, and a new root.
    explorer.InsertUnwatched(AnsiString("\x01"), 2);
    const std::size_t blocks = AllocationsMade() - before;
    const std::size_t made = explorer.Numbered() - numbered;
    EXPECT_GE(made, static_cast<std::size_t>(explorer.Levels()) / 2) << c.what;
    EXPECT_LE(blocks, 16U) << c.what << ": " << made << " nodes made";
  }
}

}  // namespace
}  // namespace vornal
