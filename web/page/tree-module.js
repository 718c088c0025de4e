// The tree itself: the project's C++ Tree compiled to WebAssembly, behind a
// few calls. Keys go in as bytes (typed text as its UTF-8 bytes); answers
// come back as JSON that the C++ glue wrote, with keys already shown as
// printable text.
"use strict";
(function (vornal) {
  const encoder = new TextEncoder();

  // Calls `fn` with a pointer to a copy of `bytes` in the module's memory
  // and the byte count; returns what it returns.
  function withBytes(module, bytes, fn) {
    const pointer = module._malloc(Math.max(bytes.length, 1));
    try {
      module.HEAPU8.set(bytes, pointer);
      return fn(pointer, bytes.length);
    } finally {
      module._free(pointer);
    }
  }

  // The text at `pointer`, or null for a null pointer.
  function textAt(module, pointer) {
    return pointer === 0 ? null : module.UTF8ToString(pointer);
  }

  // Loads the module; resolves to the tree's calls.
  vornal.loadTree = async function loadTree() {
    const module = await createExplorerModule();
    return {
      module, // for the calls of import and export (records-io.js)
      keyBytes: (text) => encoder.encode(text),
      reset: (samples) => module._explorer_reset(samples ? 1 : 0),
      // The text the tree wrote during the insertion, or null when it refused the key.
      insert: (bytes, data) =>
        withBytes(module, bytes, (p, n) => textAt(module, module._explorer_insert(p, n, data))),
      goTo: (step) => module._explorer_go_to(step),
      state: () => JSON.parse(textAt(module, module._explorer_state())),
      lookup: (bytes) =>
        withBytes(module, bytes, (p, n) => JSON.parse(textAt(module, module._explorer_lookup(p, n)))),
      shownKey: (bytes) =>
        withBytes(module, bytes, (p, n) => textAt(module, module._explorer_shown_key(p, n))),
    };
  };
})((globalThis.vornal ??= {}));
