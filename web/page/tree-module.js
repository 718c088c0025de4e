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
    if (pointer === 0) throw new Error("the tree module ran out of memory for a key");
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

  // The JSON answer at `pointer`; an answer that says memory ran out throws.
  function jsonAt(module, pointer) {
    const answer = JSON.parse(textAt(module, pointer));
    if (answer.error !== undefined) throw new Error(`the tree module: ${answer.error}`);
    return answer;
  }

  // Gives each frame of an answer its highlight as the view takes it
  // (web/ExplorerJson.h): the path rebuilt from the change the JSON holds,
  // and the roles of the path's nodes ("path", the last "current") under
  // those the frame gives. Each is made when first asked for, from the
  // nearest path made before it: a tall tree's insertion has tens of
  // thousands of frames, each with a path hundreds of nodes long.
  function withHighlights(answer) {
    const frames = answer.frames;
    const paths = [];
    function pathOf(index) {
      let known = index;
      while (known >= 0 && paths[known] === undefined) known--;
      let path = known >= 0 ? paths[known] : [];
      for (let i = known + 1; i <= index; i++) {
        path = path.slice(0, path.length - frames[i].up).concat(frames[i].down);
        paths[i] = path;
      }
      return path;
    }
    frames.forEach((frame, index) => {
      let highlight = null;
      Object.defineProperty(frame, "highlight", {
        get() {
          if (highlight === null) {
            const path = pathOf(index);
            const nodes = {};
            path.forEach((id, i) => (nodes[id] = i === path.length - 1 ? "current" : "path"));
            Object.assign(nodes, frame.nodes);
            highlight = { path, nodes, slots: frame.slots, focus: frame.focus, named: frame.named };
          }
          return highlight;
        },
      });
    });
    return answer;
  }

  // Each state holds only the nodes that changed since the last one read
  // (web/ExplorerJson.h): `known` keeps every node sent, by id, as it came
  // (unmarked), and the state gets the nodes drawn from its root, in the
  // order of the drawing. A node that did not change is the same object from
  // one state to the next; a marked one is a copy with its mark. The state
  // keeps `known` too: its sub-steps' pictures lie over it (frames.js).
  function withNodes(answer, known) {
    for (const node of answer.nodes) known.set(node.id, node);
    answer.known = known;
    const drawn = vornal.drawnNodes(known, answer.root, []);
    answer.nodes = drawn.map((node) => {
      const mark = answer.marks[node.id];
      return mark === undefined ? node : { ...node, mark };
    });
    return answer;
  }

  // Loads the module; resolves to the tree's calls.
  vornal.loadTree = async function loadTree() {
    const module = await createExplorerModule();
    const known = new Map();
    const record = (call) => (bytes, data) =>
      withBytes(module, bytes, (p, n) => JSON.parse(textAt(module, call(p, n, data))));
    return {
      module, // for the calls of import and export (records-io.js)
      keyBytes: (text) => encoder.encode(text),
      reset: (samples) => module._explorer_reset(samples ? 1 : 0),
      // Inserts a record as the next step and shows it: {stored: true, text}
      // with the text the tree wrote, or {stored: false, reason}.
      insert: record((p, n, data) => module._explorer_insert(p, n, data)),
      // The same without showing it: for all but the last of many records.
      append: record((p, n, data) => module._explorer_append(p, n, data)),
      goTo: (step) => {
        if (module._explorer_go_to(step) === 0) throw new Error("the tree module ran out of memory");
      },
      state: () => withHighlights(withNodes(jsonAt(module, module._explorer_state()), known)),
      lookup: (bytes) =>
        withBytes(module, bytes, (p, n) => withHighlights(jsonAt(module, module._explorer_lookup(p, n)))),
      shownKey: (bytes) =>
        withBytes(module, bytes, (p, n) => textAt(module, module._explorer_shown_key(p, n))),
    };
  };
})((globalThis.vornal ??= {}));
