#pragma once

#include <cstdint>

// The calls that the explorer page makes into the WebAssembly module, on one
// explorer that the module keeps. Keys come as `length` bytes at `key`, any
// byte allowed. A call that answers returns a NUL-terminated text that stays
// valid until the next call: JSON (web/ExplorerJson.h) for the state and a
// look-up, plain text for the others.
extern "C" {
// Starts over: from the sample records when `samples` is not 0, else empty.
void explorer_reset(int32_t samples);
// Inserts a record as the next step and returns the text the tree wrote
// meanwhile (a level text or nothing); null when the key is empty and
// nothing was stored.
const char* explorer_insert(const char* key, int32_t length, int32_t data);
// Shows the tree after `step` insertions.
void explorer_go_to(int32_t step);
// The tree as it is now, with the marks and text of the last step (JSON).
const char* explorer_state();
// Looks a key up in the tree as it is now (JSON).
const char* explorer_lookup(const char* key, int32_t length);
// A key shown as the picture shows it (tree/ShownBytes.h).
const char* explorer_shown_key(const char* key, int32_t length);
}
