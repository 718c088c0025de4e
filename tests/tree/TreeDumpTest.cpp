/*
 * Changes a five-key tree by hand, one way per case, and compares the text DumpTree writes for it,
 * covering skipped slots, null children, a link back to Root and escaped bytes. An empty tree must
 * give empty text.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/QuietTree.h"
#include "tests/support/TestKeys.h"
#include "tests/support/TreeDump.h"

namespace vornal {

namespace {

TEST(DumpTree, WritesTheReachablePartAndMarksBrokenSlots) {
  const struct {
    const char* name;
    void (*change)(Tree& tree);
    std::string dump;
  } cases[] = {
      {"as inserted", [](Tree&) {}, "{B D | [A=0 B=1] [C=2 D=3] [E=4]}"},
      {"a slot no descent selects", [](Tree& t) { t.Root->Value[1] = AnsiString("B"); },
       "{B B | [A=0 B=1] [E=4]}"},
      {"a null child", [](Tree& t) { t.Root->Ptr[1] = nullptr; }, "{B D | [A=0 B=1] null [E=4]}"},
      {"a slot back to Root", [](Tree& t) { t.Root->Ptr[2] = t.Root; },
       "{B D | [A=0 B=1] [C=2 D=3] ^}"},
      {"a key of unprintable bytes",
       [](Tree& t) { t.Root->Ptr[0]->Value[0] = AnsiString(std::string_view("\x01\\", 2)); },
       "{B D | [\\x01\\\\=0 B=1] [C=2 D=3] [E=4]}"},
  };
  for (const auto& c : cases) {
    QuietTree quiet;
    InsertKeys(quiet.tree, {"A", "B", "C", "D", "E"});
    // The dump runs on the changed tree as it stands, so it has to cope with a null child and a
    // cycle.
    c.change(quiet.tree);
    EXPECT_EQ(DumpTree(quiet.tree), c.dump) << c.name;
  }
  EXPECT_EQ(DumpTree(QuietTree().tree), "");
}

}  // namespace

}  // namespace vornal
