#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "web/Explorer.h"

namespace vornal {

// The explorer's answers to the page, as JSON text in printable ASCII.
//
// The state: {"levels", "step", "steps", "texts", "stored", "root",
// "nodes", "marks", "frames", "pictures", "numbered", "reachable",
// "waiting", "older", "olderKeys", "frameCount"}. "texts" is what the
// tree (at the start, the seeding) wrote during the last insertion made,
// cut into its texts, each level text on its own (History::TextEnds), for
// the log. "stored" counts the records
// the tree stores. "root" is the number of Root, null for an empty tree.
// "nodes" holds, in the order of their numbers, the nodes whose view
// changed since the page last read the state (NodeViews), each {"id",
// "height", "leaf", "keys", "data", "slots"}: the page keeps every node it
// was sent and draws those that the child slots lead to from Root. "nodes"
// may hold only the first of them: "nodeCount" says how many changed, and
// "nodesNext" is the number of the first changed node after those of
// "nodes", from which NodesJson gives the rest, or null when "nodes" holds
// every one. "marks"
// maps the numbers of the nodes the step made or changed to "made" or
// "changed". "keys" holds the two key slots
// shown as ShowKey shows them, null for an empty slot; "slots" holds per
// child slot the child's id, or "empty", "unselected" (a pointer no descent
// follows) or "missing" (a selected null pointer: SlotKind). Then the step's
// sub-steps: "frames", each
// {"sentence", "text", "picture", "event", "up", "down", "nodes", "slots", "focus",
// "named"}:
// the frame's highlight (SubSteps.h) with its path written as the change
// from the path of the frame before (the first starts from none): "up" ids
// taken off the end, then the ids of "down" put on; "nodes" maps ids to the
// roles the frame gives them, "slots" holds {"id", "slot", "kind": "key"
// | "child", "role"}, and "named" the nodes its sentence names. Then "pictures", each {"levels",
// "root", "records", "loose", "earlier", "added"}: "records" counts the records stored then,
// "loose" holds {"id", "beside", "linked"} per loose node (LooseNode, beside
// null for none). The last picture is the tree after the step, and each
// picture before it is the one after it, over every node the page was sent,
// with the nodes of "earlier" put back and those of "added" taken away. A
// frame's "event" names the call of the tree it comes from (FrameEvent):
// "descended", "climbed", "reached", "placed", "split", "grew", "searched",
// "missed", or "". Then "numbered": how many nodes the tree has made up
// to the step shown, reachable or not; where the records stored lie in the
// tree after the step: "reachable", those a descent from Root reaches,
// "waiting", those below a loose node no slot leads to yet, "older", the
// rest (older records of a repeated key), and "olderKeys", the keys (shown)
// of the equal separators that hide them, empty when "older" is 0; and
// last "frameCount": how many frames the step has, of which "frames" may
// hold only the first.
//
// A look-up: {"answer", "frames"}, the frames all showing the tree as it is
// (the last one's path goes from Root down to the leaf).

// The outcome of an insertion that ran out of memory (AppendOutcomeJson),
// for when there is no room to write one.
inline constexpr const char* kOutOfMemoryOutcomeJson =
    R"({"stored":false,"kind":"outOfMemory","reason":"out of memory"})";

// The state with at most `mostFrames` of its frames: a tall tree's step has
// hundreds of thousands, and FramesJson gives the rest in parts, so that no
// text needs room for all of them at once.
// The explorer keeps a window of the step's frames (Explorer::FramesFrom):
// the state and each part make the step again for frames it does not hold.
// Its nodes likewise: at most `mostNodes` of them, the rest from NodesJson.
std::string StateJson(Explorer& explorer, std::size_t mostFrames = SIZE_MAX,
                      std::size_t mostNodes = SIZE_MAX);
// The nodes changed since the page last read the state, as the state's
// "nodes" holds them, of numbers `from` and on, at most `count`:
// {"nodes", "next"}, "next" the number to ask from for the part after, null
// after the last. The parts from the state's "nodesNext" on, one after
// another, join the state's "nodes" into every node changed.
std::string NodesJson(const Explorer& explorer, std::size_t from, std::size_t count);
// Where the first frame of a part of the frames starts its path from.
enum class FirstPath {
  kGoesOn,  // from the path of the frame before the part: the parts join
  kWhole,   // from none: the part reads on its own, in any order
};
// The frames of the explorer with frames `from` to `from + count` kept, and
// the one before them when the part goes on from it: what FramesJson
// writes, made first (Explorer::FramesFrom, which may throw
// std::bad_alloc), so that a caller can make it under a limit of its own.
const SubSteps& FramesReady(Explorer& explorer, std::size_t from, std::size_t count,
                            FirstPath first);
// The frames `from` to `from + count` (fewer at the end) of the step shown,
// as a JSON array: with FirstPath::kGoesOn it goes on from the frames before
// it, the first one's path written as the change from the path of frame
// `from - 1`; with FirstPath::kWhole the first one's path is written whole,
// so that a page can read a part of a tall step without those before it.
std::string FramesJson(Explorer& explorer, std::size_t from, std::size_t count,
                       FirstPath first = FirstPath::kGoesOn);
std::string LookupJson(const Explorer::Lookup& lookup);
// Appends the outcome of an insertion: {"stored": true, "texts"} with what
// the tree wrote, cut into its texts
// (History::TextEnds), or {"stored": false, "kind", "reason"}: "kind" is
// "emptyKey", "keyTooLong", "outOfMemory" or "overBudget", for the page to
// tell them apart, and "reason" says it in words ("empty key", "key too
// long", "out of memory", or the budget's OverBudget::Reason). An
// "overBudget" outcome also holds "what", the figure of the budget that the
// step would pass (OverBudget), "would", what it would be, and "most", what
// the budget allows, and "ahead": true when "would" is a plan's estimate.
// It allocates nothing when `out` has room for it, an "overBudget" outcome
// apart (its reason is a sentence made for it).
void AppendOutcomeJson(std::string& out, Explorer::Outcome outcome, std::string_view text,
                       std::span<const std::size_t> textEnds, const OverBudget& over = {});
// The outcome of a figure that `over` passes, the same JSON as an
// "overBudget" outcome's, with "stored" false.
std::string OverBudgetJson(const OverBudget& over);

}  // namespace vornal
