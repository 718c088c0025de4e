#pragma once

#include <cstddef>
#include <cstdint>

// The calls that the explorer page makes into the WebAssembly module, on one
// explorer that the module keeps. Keys come as `length` bytes at `key`, any
// byte allowed. A call that answers returns a NUL-terminated text that stays
// valid until the next call that answers (web/ModuleAnswer.h): JSON
// (web/ExplorerJson.h) for the state and a look-up, plain text for a shown
// key.
//
// Every call that runs out of memory changes nothing and says so: the
// explorer stays at the step it showed, with its marks and sub-steps, and the
// next call works as if the failed one had not been made. A JSON answer is
// then {"outOfMemory": true}, a text answer a null pointer.
namespace vornal {
// How many frames one answer holds at most: a tall tree's step has hundreds
// of thousands, and an answer with all of them would need room for all at once.
inline constexpr std::size_t kFramesAtOnce = 4096;
// How many changed nodes one answer holds at most: after a tall build made
// unwatched every node of the tree has changed, hundreds of thousands, and
// one answer with all of them takes the page a long task to write and read.
inline constexpr std::size_t kNodesAtOnce = 16384;
// How many nodes one part of a whole view of the tree views at most
// (explorer_view_part): a tall tree's whole view takes the module hundreds
// of milliseconds, and a part of it some ten.
inline constexpr std::size_t kViewedAtOnce = 16384;
}  // namespace vornal

extern "C" {
// Starts over: from the sample records when `samples` is not 0, else empty.
// Returns 0 when memory ran out, 1 otherwise.
int32_t explorer_reset(int32_t samples);
// Inserts a record as the next step and shows it; returns its outcome with
// the text the tree wrote meanwhile (a level text or nothing), as JSON:
// an empty key, or an insertion that runs out of memory, makes no step.
const char* explorer_insert(const char* key, int32_t length, int32_t data);
// The same without showing it, for all but the last of many insertions.
const char* explorer_append(const char* key, int32_t length, int32_t data);
// After insertions made by explorer_append or a call of explorer_go_toward,
// views the next kViewedAtOnce nodes of the whole tree as it is now, which
// the next explorer_insert or explorer_go_to would otherwise view in one
// call: returns 1 once the views
// are current (at once when nothing is to be viewed), 0 when parts are
// left, each call going on from the last while the tree stays as it is,
// and -1 when memory ran out (the next call starts the view anew). The
// state read after the step shown is the same either way.
int32_t explorer_view_part();
// Shows the tree after `step` insertions; returns 0 when memory ran out on
// the way, and then the step shown is the one before, 1 otherwise.
int32_t explorer_go_to(int32_t step);
// The same up to showing it, for a move whose whole view of the tree would
// hold one call for hundreds of milliseconds: takes the tree to the step
// before `step` and returns 1 when the views are current, 0 when the
// whole view waits (explorer_view_part, until it returns 1), and -1 when
// memory ran out on the way, the step shown then as by explorer_go_to.
// Then explorer_go_to(step) shows `step`; until then the state is not
// read. What the page reads after it is the same either way.
int32_t explorer_go_toward(int32_t step);
// The tree as it is now, as the nodes changed since the state was last read,
// with the marks, text and sub-steps of the step shown (JSON), of which at
// most the first kFramesAtOnce frames and the first kNodesAtOnce nodes. The
// state counts as read only once explorer_state_read says the page has it
// whole: until then every state sends the same nodes again.
const char* explorer_state();
// The next kNodesAtOnce changed nodes of the state, numbered `from` or more
// (the state's "nodesNext", then each part's "next"), as JSON
// {"nodes", "next"} (web/ExplorerJson.h's NodesJson).
const char* explorer_state_nodes(int32_t from);
// The next kFramesAtOnce frames of the step shown from frame `from` on, as
// a JSON array that goes on from the frames before it.
const char* explorer_frames(int32_t from);
// The kFramesAtOnce frames of the step shown from frame `from` on, the first
// one's path written whole (FirstPath::kWhole): a part that reads on its
// own, for a page that reads only the frames it shows.
const char* explorer_frames_at(int32_t from);
// Notes that the page has read the state and all its frames: the next state
// holds only the nodes changed since.
void explorer_state_read();
// Looks a key up in the tree as it is now (JSON).
const char* explorer_lookup(const char* key, int32_t length);
// A key shown as the picture shows it, shortened when long (tree/ShownBytes.h).
const char* explorer_shown_key(const char* key, int32_t length);
// The longest key the explorer stores, in bytes (web/KeyLimit.h): the page
// reads it once, and an insertion of a longer key is refused as "keyTooLong".
int32_t explorer_most_key_bytes();

// A build told ahead (web/Budget.h's BuildPlan): explorer_plan_start starts a
// plan on the tree as it is shown (0 when memory ran out, else 1); each
// explorer_plan_add adds the next key of the build to it and returns 1 when
// it fits the budget, 0 when it would pass it (the plan then stays as it
// was, and explorer_plan_refusal says why, as the JSON of an "overBudget"
// outcome), -1 when memory ran out. No tree is built: each key costs a
// look-up in the plan's ordered keys. The insertions themselves are checked
// again, exactly, as they are made.
int32_t explorer_plan_start();
int32_t explorer_plan_add(const char* key, int32_t length);
const char* explorer_plan_refusal();
// A hook for the tests alone, which no script of the page calls: puts the
// budget back as it is built, with its figures of nodes and of a build's
// work set to `nodes` and `work` (each left as built when negative), and
// returns the figure of nodes before, so that a browser test
// (tests/web/browser_budget.py, through tests/web/page-hooks.js) can see a
// build stop at a few hundred records.
int32_t explorer_limit_budget(int32_t nodes, int32_t work);
// A hook for measuring alone (bench/web/tall_builds.py), which no script of
// the page calls: how many nodes the tree made up to the step shown, at
// most INT32_MAX; -1 before the first call made the explorer.
int32_t explorer_numbered();
}
