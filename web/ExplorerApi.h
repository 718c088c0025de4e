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
// Shows the tree after `step` insertions; returns 0 when memory ran out on
// the way, and then the step shown is the one before, 1 otherwise.
int32_t explorer_go_to(int32_t step);
// The tree as it is now, as the nodes changed since the state was last read,
// with the marks, text and sub-steps of the step shown (JSON), of which at
// most the first kFramesAtOnce frames. The state counts as read only once
// explorer_state_read says the page has it whole: until then every state
// sends the same nodes again.
const char* explorer_state();
// The next kFramesAtOnce frames of the step shown from frame `from` on, as
// a JSON array that goes on from the frames before it.
const char* explorer_frames(int32_t from);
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
// A hook for measuring alone (bench/web/tall_builds.py), which no script of
// the page calls: how many nodes the tree made up to the step shown, at
// most INT32_MAX; -1 before the first call made the explorer.
int32_t explorer_numbered();
}
