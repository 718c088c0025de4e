#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TestKeys.h"
#include "tests/support/ViewText.h"
#include "web/Explorer.h"
#include "web/NodeViews.h"
#include "web/SubSteps.h"
#include "web/TreeView.h"

namespace vornal {

namespace {

// Everything a watched step hands the page, as text: each frame field by
// field, each picture, the marks, and the views changed since the page last
// read them. Two steps that give the same text give the page the same JSON.
class StepText {
 public:
  // With `byNumber`, the changed views come in the order of their numbers,
  // as the state sends them, not in the order they changed in.
  explicit StepText(bool byNumber = false) : byNumber_(byNumber) {}

  void Add(const Explorer& explorer) {
    for (const Frame& frame : explorer.Frames()) {
      AddFrame(frame);
    }
    for (const Picture& picture : explorer.Pictures()) {
      AddPicture(picture);
    }
    for (const auto& [id, mark] : explorer.Marks()) {
      Line("mark " + std::to_string(id) + (mark == Mark::kMade ? " made" : " changed"));
    }
    const NodeViews& views = explorer.Views();
    Line("root " + (views.Root().has_value() ? std::to_string(*views.Root()) : "-"));
    std::vector<std::size_t> unread = views.Unread();
    if (byNumber_) {
      std::sort(unread.begin(), unread.end());
    }
    for (const std::size_t id : unread) {
      Line("unread " + (views.Of(id) != nullptr ? ViewLine(*views.Of(id)) : std::to_string(id)));
    }
  }

  // The text's 64-bit FNV-1a hash, in hexadecimal.
  [[nodiscard]] std::string Hash() const {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : text_) {
      hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ULL;
    }
    std::array<char, 17> hex{};
    std::snprintf(hex.data(), hex.size(), "%016llx", static_cast<unsigned long long>(hash));
    return hex.data();
  }

 private:
  void Line(std::string_view line) {
    text_ += line;
    text_ += '\n';
  }
  template <typename List, typename Each>
  static std::string Joined(const List& list, Each each) {
    std::string joined;
    for (const auto& item : list) {
      joined += ' ';
      joined += each(item);
    }
    return joined;
  }
  static std::string Number(std::size_t n) { return std::to_string(n); }

  void AddFrame(const Frame& frame) {
    Line(frame.sentence);
    Line("text " + std::string(frame.text) + "|key " + std::string(frame.key) + "|rising " +
         (frame.rising.has_value() ? Number(*frame.rising) : "-"));
    Line("compared" + Joined(frame.compared, [](const std::optional<SlotRole>& role) {
           return role.has_value() ? std::string(RoleName(*role)) : std::string("-");
         }));
    // The nodes a sentence names are a set: the order in which the words
    // came to name them is the compiler's.
    std::vector<std::size_t> named(frame.highlight.named.begin(), frame.highlight.named.end());
    std::sort(named.begin(), named.end());
    Line("path" + Joined(frame.highlight.path, Number) + " focus " + Number(frame.highlight.focus) +
         " named" + Joined(named, Number));
    Line("nodes" + Joined(frame.highlight.nodes, [](const NodeMark& mark) {
           return Number(mark.id) + ":" + std::string(RoleName(mark.role));
         }));
    Line("slots" + Joined(frame.highlight.slots, [](const SlotMark& mark) {
           return Number(mark.id) + (mark.child ? "c" : "k") + std::to_string(mark.slot) + ":" +
                  std::string(RoleName(mark.role));
         }));
    Line("snapshot " + Number(frame.snapshot) + " event " +
         std::to_string(static_cast<int>(frame.event)) + " case " +
         std::to_string(static_cast<int>(frame.codeCase)));
  }

  void AddPicture(const Picture& picture) {
    Line("picture levels " + std::to_string(picture.levels) + (picture.empty ? " empty" : "") +
         " root " + Number(picture.root) + " records " + Number(picture.records));
    Line("loose" + Joined(picture.loose, [](const LooseNode& loose) {
           return Number(loose.id) + "/" +
                  (loose.beside.has_value() ? Number(*loose.beside) : std::string("-")) +
                  (loose.linked ? "/linked" : "");
         }));
    for (const NodeView& earlier : picture.earlier) {
      Line("earlier " + ViewLine(earlier));
    }
    Line("added" + Joined(picture.added, Number));
  }

  bool byNumber_;
  std::string text_;
};

// What one history gives, step by step: every insertion watched, and every
// few steps a move back and one forward again, each of which makes the step
// it arrives at once more, watched.
std::string HistoryHash(Explorer::Start start, const std::vector<std::string>& keys) {
  Explorer explorer(start);
  StepText text;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    explorer.Insert(AnsiString(keys[i]), static_cast<int32_t>(i));
    text.Add(explorer);
    explorer.ViewsRead();
    if (i % 9 == 8) {
      explorer.GoTo(i % 18 == 17 ? i / 2 : i);
      text.Add(explorer);
      explorer.ViewsRead();
      explorer.GoTo(i + 1);
      text.Add(explorer);
      explorer.ViewsRead();
    }
  }
  return text.Hash();
}

// Every frame, picture, mark and view of the watched steps of histories
// that split, climb and grow in each way the tree has, as the walk of every
// node named so far in the step made them: a picture that views again only
// what changed since the one before must give the page the very same.
TEST(WatchedSteps, GiveThePageWhatAFullWalkGave) {
  struct HistoryCase {
    const char* what;
    Explorer::Start start;
    std::vector<std::string> keys;
    const char* hash;
  };
  const HistoryCase cases[] = {
      {"descending", Explorer::Start::kEmpty, SortedKeys(40, false), "1fe7ac57c06af6d1"},
      {"ascending", Explorer::Start::kEmpty, SortedKeys(60, true), "9cbebbe5663c3bca"},
      {"one key repeated", Explorer::Start::kEmpty, std::vector<std::string>(36, "same"),
       "ddb8097b76b2b4c3"},
      // Tall enough that a picture holds many loose nodes at once.
      {"one key repeated, long", Explorer::Start::kEmpty, std::vector<std::string>(120, "same"),
       "9f5d969f0bdd1426"},
      {"three keys repeated", Explorer::Start::kEmpty, MixedKeys(90, 3), "b8194ee873be54f1"},
      {"random", Explorer::Start::kEmpty, MixedKeys(160, 5000), "b37ae45f3d3d6bcb"},
      {"a root growth", Explorer::Start::kEmpty, {"b", "a", "c"}, "8335c98dc7e34448"},
      {"few keys repeated", Explorer::Start::kEmpty, MixedKeys(150, 12), "335bb01f74a9dbc0"},
      {"two keys by turns", Explorer::Start::kEmpty, MixedKeys(80, 2), "7676148e4aba5dc4"},
      {"mostly distinct, long", Explorer::Start::kEmpty, MixedKeys(400, 100000),
       "db0ffdec40483742"},
      {"the samples", Explorer::Start::kSamples, MixedKeys(40, 60), "e02e159e46df8353"},
  };
  for (const HistoryCase& c : cases) {
    EXPECT_EQ(HistoryHash(c.start, c.keys), c.hash) << c.what;
  }
}

// What a build gives the page, as the page makes it: every record but the
// last inserted unwatched, the last one watched, then a move back by one
// and forward again. With `part` above 0, the whole view of the tree comes
// in parts of that many nodes before the last insertion: a walk of a few
// parts begun after each of the `cut` records before it, which the next
// insertion cuts short, then one to the end. `parts` counts the parts that
// left more to view. With `byNumber`, the changed views in the order of
// their numbers (StepText).
std::string BuildHash(Explorer::Start start, const std::vector<std::string>& keys, std::size_t part,
                      std::size_t cut, bool byNumber, std::size_t& parts) {
  Explorer explorer(start);
  StepText text(byNumber);
  text.Add(explorer);
  explorer.ViewsRead();
  const std::size_t last = keys.size() - 1;
  for (std::size_t i = 0; i < last; ++i) {
    explorer.InsertUnwatched(AnsiString(keys[i]), static_cast<int32_t>(i));
    for (int begun = 0; part > 0 && i + cut >= last && i + 1 < last && begun < 2; ++begun) {
      parts += explorer.ViewPart(part) ? 0 : 1;
    }
  }
  while (part > 0 && !explorer.ViewPart(part)) {
    ++parts;
  }
  explorer.Insert(AnsiString(keys[last]), static_cast<int32_t>(last));
  EXPECT_TRUE(explorer.ViewPart(1)) << "the views are current after a step shown";
  for (const std::size_t step : {last, keys.size()}) {
    text.Add(explorer);
    explorer.ViewsRead();
    explorer.GoTo(step);
  }
  text.Add(explorer);
  return text.Hash();
}

// The whole view after a build, made in parts between the insertions and
// the last one, gives the page what one whole view made in the last
// insertion gave: each view, the changed nodes noted in the same order,
// and every frame, picture and mark of the step and of the moves after it.
// Walks cut short by an insertion leave views that the walk after it makes
// again: the same changed nodes are noted, in another order, which the
// page does not see.
TEST(WatchedSteps, AWholeViewInPartsGivesThePageWhatOneWholeViewGave) {
  struct BuildCase {
    const char* what;
    Explorer::Start start;
    std::vector<std::string> keys;
  };
  const BuildCase cases[] = {
      {"descending", Explorer::Start::kEmpty, SortedKeys(60, false)},
      {"one key repeated", Explorer::Start::kEmpty, std::vector<std::string>(50, "same")},
      {"three keys repeated", Explorer::Start::kEmpty, MixedKeys(90, 3)},
      {"random", Explorer::Start::kEmpty, MixedKeys(200, 5000)},
      {"the samples", Explorer::Start::kSamples, MixedKeys(40, 60)},
  };
  for (const BuildCase& c : cases) {
    std::size_t parts = 0;
    for (const std::size_t cut : {0u, 3u}) {
      const std::string whole = BuildHash(c.start, c.keys, 0, 0, cut > 0, parts);
      for (const std::size_t part : {1u, 5u, 64u}) {
        parts = 0;
        EXPECT_EQ(BuildHash(c.start, c.keys, part, cut, cut > 0, parts), whole)
            << c.what << ", parts of " << part << ", " << cut << " cut short";
        if (part == 5) {
          EXPECT_GT(parts, cut) << c.what << ": the view came in parts";
        }
      }
    }
  }
}

// What jumps through a history give the page, as the page makes them:
// every record inserted watched, then each jump to a step of `jumps` in
// turn, with what the page reads after each. With `part` 0 a jump is one
// GoTo; else the tree goes first to the step before the target
// (GoToward), the whole view, if it waits, comes in parts of `part` nodes
// (`parts` counts those that left more to view), and GoTo shows the target.
std::string JumpHash(Explorer::Start start, const std::vector<std::string>& keys,
                     const std::vector<std::size_t>& jumps, std::size_t part, std::size_t& parts) {
  Explorer explorer(start);
  StepText text(true);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    explorer.Insert(AnsiString(keys[i]), static_cast<int32_t>(i));
  }
  text.Add(explorer);
  explorer.ViewsRead();
  for (const std::size_t to : jumps) {
    if (part > 0) {
      for (bool whole = explorer.GoToward(to); !whole; whole = explorer.ViewPart(part)) {
        ++parts;
      }
    }
    explorer.GoTo(to);
    text.Add(explorer);
    explorer.ViewsRead();
  }
  return text.Hash();
}

// A jump whose whole view of the tree comes in parts between paints gives
// the page what the jump in one call gave (the hashes were taken from the
// jumps made in one call, before the parts): each view, the changed nodes,
// and every frame, picture and mark of the step it shows. The jumps go
// back and forward far enough to view the whole tree, to the start, to the
// step shown and by one.
TEST(WatchedSteps, AJumpWithItsWholeViewInPartsGivesThePageWhatOneCallGave) {
  struct JumpCase {
    const char* what;
    Explorer::Start start;
    std::vector<std::string> keys;
    const char* hash;
  };
  const JumpCase cases[] = {
      {"descending", Explorer::Start::kEmpty, SortedKeys(60, false), "bba33fc563d402d6"},
      {"one key repeated", Explorer::Start::kEmpty, std::vector<std::string>(50, "same"),
       "71c3f68b8feccf3a"},
      {"random", Explorer::Start::kEmpty, MixedKeys(200, 5000), "6203c0c27f60123d"},
      {"the samples", Explorer::Start::kSamples, MixedKeys(40, 60), "af5fdab86cb78320"},
  };
  for (const JumpCase& c : cases) {
    const std::size_t n = c.keys.size();
    const std::vector<std::size_t> jumps = {n / 2, n, 0, n, n / 3, n / 4, n - 1, n, n};
    std::size_t parts = 0;
    EXPECT_EQ(JumpHash(c.start, c.keys, jumps, 0, parts), c.hash) << c.what << ", in one call";
    for (const std::size_t part : {1u, 7u, 64u}) {
      parts = 0;
      EXPECT_EQ(JumpHash(c.start, c.keys, jumps, part, parts), c.hash)
          << c.what << ", parts of " << part;
      EXPECT_GT(parts, 0u) << c.what << ", parts of " << part << ": a whole view came in parts";
    }
  }
}

}  // namespace

}  // namespace vornal
