#pragma once

#include <cstdint>

// The calls of the explorer page's import and export (web/ExplorerRecords.h).
// Texts and keys come as `length` bytes at the pointer, any byte allowed. A
// call that answers returns a NUL-terminated text that stays valid until the
// next call that answers.
extern "C" {
// The records of a text in vornal-dot's input format, or its first bad line (JSON).
const char* explorer_read_records(const char* text, int32_t length);
// Starts the tree to export: from the sample records when `samples` is not 0, else empty.
void explorer_export_start(int32_t samples);
// Inserts a record into the tree to export; 0 when the key is empty and was not stored.
int32_t explorer_export_add(const char* key, int32_t length, int32_t data);
// The DOT text of the tree to export, as vornal-dot writes it.
const char* explorer_export_dot();
}
