#pragma once

#include <cstdint>

// The calls of the explorer page's import and export (web/ExplorerRecords.h).
// Texts and keys come as `length` bytes at the pointer, any byte allowed. A
// call that answers returns a NUL-terminated text that stays valid until the
// next call that answers (web/ModuleAnswer.h). A call that runs out of
// memory changes nothing: the tree to export stays as it was.
extern "C" {
// The records of a text in vornal-dot's input format, or its first bad line
// (JSON); {"outOfMemory": true} when memory ran out. Its lines are counted
// after `linesBefore`, and its keys checked only when `checkKeys` is not 0
// (ReadRecordsJson): the page reads a long text a part of whole lines at a
// time.
const char* explorer_read_records(const char* text, int32_t length, int32_t linesBefore,
                                  int32_t checkKeys);
// Starts the tree to export: from the sample records when `samples` is not 0,
// else empty. Returns 0 when memory ran out, 1 otherwise.
int32_t explorer_export_start(int32_t samples);
// Inserts a record into the tree to export: returns 1 when it was stored, 0
// when the key is empty and was not, -1 when memory ran out.
int32_t explorer_export_add(const char* key, int32_t length, int32_t data);
// The next part of the DOT text of the tree to export, as vornal-dot writes
// it: at least `bytes` bytes unless it is the last, and the empty text once
// the text is whole, after which it begins again (DotExport::DotPart); the
// parts joined are the text.
// Null when memory ran out, and then the next call gives the same part.
const char* explorer_export_dot_part(int32_t bytes);
}
