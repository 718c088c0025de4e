// The tree itself: the project's C++ Tree compiled to WebAssembly, behind a
// few calls. Keys go in as bytes (typed text as its UTF-8 bytes); answers
// come back as JSON that the C++ glue wrote, with keys already shown as
// printable text.
"use strict";
(function (vornal) {
  const encoder = new TextEncoder();
  // The most bytes that one call copies into the module: a key (the page
  // takes keys of up to 1 MiB) or a text to import. A longer text is refused
  // by its length alone, before it is copied anywhere.
  const mostCopyBytes = 16 << 20;
  // How many frames the module sends in one part (kFramesAtOnce), and so
  // how many get their highlights at a time.
  const framesAtOnce = 4096;

  // A call into the module that ran out of memory; it changed nothing.
  class OutOfMemory extends Error {
    constructor(what) {
      super(`out of memory: the tree module had no room for ${what}; nothing was changed`);
      this.name = "OutOfMemory";
    }
  }

  // Why a text of `length` bytes cannot be copied into the module, or null.
  function tooBigToCopy(length) {
    if (length <= mostCopyBytes) return null;
    return vornal.words.tooBigToCopy(length, mostCopyBytes);
  }

  // Calls `fn` with a pointer to a copy of `bytes` in the module's memory
  // and the byte count; returns what it returns. The one way bytes go into
  // the module: a text too long, or one for which the module has no room,
  // throws before anything is copied, and the copy is freed after the call.
  function withBytes(module, bytes, fn) {
    const refused = tooBigToCopy(bytes.length);
    if (refused !== null) throw new RangeError(`not copied into the tree: ${refused}`);
    const pointer = module._malloc(Math.max(bytes.length, 1)) >>> 0; // above 2 GiB, too
    if (pointer === 0) throw new OutOfMemory(`a copy of ${bytes.length} bytes`);
    try {
      module.HEAPU8.set(bytes, pointer);
      return fn(pointer, bytes.length);
    } finally {
      module._free(pointer);
    }
  }

  // The text at `pointer`, or null for a null pointer.
  function textAt(module, pointer) {
    return pointer === 0 ? null : module.UTF8ToString(pointer >>> 0);
  }

  // The text answer at `pointer` for `what`; a null one says memory ran out.
  function shownAt(module, pointer, what) {
    const text = textAt(module, pointer);
    if (text === null) throw new OutOfMemory(what);
    return text;
  }

  // The JSON answer at `pointer` for `what`; one that says memory ran out throws.
  function jsonAt(module, pointer, what) {
    const answer = JSON.parse(textAt(module, pointer));
    if (answer.outOfMemory === true) throw new OutOfMemory(what);
    return answer;
  }

  // Reads the state of the step shown with all its frames, in parts: each
  // call of readUntil(until) reads on (the state's own answer, then its
  // frames 4,096 at a time, then the nodes and highlights made of them)
  // until performance.now() passes `until`, and says whether the state is
  // whole, which state() then gives. A tall tree's frames come in parts,
  // so that the module never holds the text of them all at once. The state
  // counts as read only once every part is here, and then always: a part
  // that finds no memory throws, and the next state sends its nodes again
  // (a reader left unfinished changes nothing either).
  function stateReader(module, known) {
    let answer = null;
    let stage = "answer";
    let lightUp = null;
    let lit = 0; // the frames given their highlights
    const stages = {
      answer() {
        answer = jsonAt(module, module._explorer_state(), "the tree's state");
        stage = "frames";
      },
      frames() {
        const { frames } = answer;
        if (frames.length < answer.frameCount) {
          const part = jsonAt(module, module._explorer_frames(frames.length),
            "the tree's sub-steps");
          if (part.length === 0) throw new Error("the tree's sub-steps ended early");
          for (const frame of part) frames.push(frame);
        }
        if (frames.length >= answer.frameCount) stage = "nodes";
      },
      nodes() {
        withNodes(answer, known);
        module._explorer_state_read();
        stage = "highlights";
      },
      highlights() {
        lightUp ??= highlighter(answer);
        const to = Math.min(lit + framesAtOnce, answer.frames.length);
        lightUp(lit, to);
        lit = to;
        if (lit === answer.frames.length) stage = "whole";
      },
    };
    return {
      readUntil(until) {
        while (stage !== "whole") {
          stages[stage]();
          if (performance.now() > until) break;
        }
        return stage === "whole";
      },
      // The sub-steps read so far and in all; null before the state's answer.
      subSteps: () => (answer === null ? null
        : { read: answer.frames.length, total: answer.frameCount }),
      state: () => (stage === "whole" ? answer : null),
    };
  }

  // Throws unless the call for `what` answered `done` (not 0).
  function checked(done, what) {
    if (done === 0) throw new OutOfMemory(what);
  }

  // The DOT text that vornal-dot writes for the start (samples or not) and
  // `records` ({key, data} each) inserted in their order.
  function dot(module, samples, records) {
    checked(module._explorer_export_start(samples ? 1 : 0), "the tree to export");
    for (const { key, data } of records) {
      const added = withBytes(module, encoder.encode(key), (p, n) =>
        module._explorer_export_add(p, n, data));
      if (added < 0) throw new OutOfMemory("the tree to export");
    }
    return shownAt(module, module._explorer_export_dot(), "the DOT text");
  }

  // Gives each frame of an answer its highlight as the view takes it
  // (web/ExplorerJson.h): the path rebuilt from the change the JSON holds,
  // and the roles of the path's nodes ("path", the last "current") under
  // those the frame gives. Each is made when first asked for, from the
  // nearest path made before it: a tall tree's insertion has tens of
  // thousands of frames, each with a path hundreds of nodes long.
  // highlighter(answer) returns lightUp(from, to), which gives the frames
  // from `from` up to `to` theirs, so that a tall step's get them in parts;
  // withHighlights(answer) gives every frame its own.
  function highlighter(answer) {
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
    function giveHighlight(frame, index) {
      let highlight = null;
      Object.defineProperty(frame, "highlight", {
        get() {
          if (highlight === null) {
            const path = pathOf(index);
            const nodes = {};
            path.forEach((id, i) => (nodes[id] = i === path.length - 1 ? "current" : "path"));
            Object.assign(nodes, frame.nodes);
            highlight = { path, nodes, slots: slotsOf(frame), focus: frame.focus,
              named: frame.named, key: frame.key ?? null };
          }
          return highlight;
        },
      });
    }
    return (from, to) => {
      for (let i = from; i < to; i++) giveHighlight(frames[i], i);
    };
  }

  // The slot marks of a frame: those it lists, then the two it keeps in a
  // few bytes (web/ExplorerJson.cpp), the separator on its way up (key
  // slot 1 of its split node) and the key slots of the focus node that the
  // descent compared.
  function slotsOf(frame) {
    const slots = [...frame.slots];
    if (frame.rising !== undefined) {
      slots.push({ id: frame.rising, slot: 1, kind: "key", role: "rising" });
    }
    (frame.compared ?? []).forEach((role, slot) =>
      slots.push({ id: frame.focus, slot, kind: "key", role }));
    return slots;
  }

  function withHighlights(answer) {
    highlighter(answer)(0, answer.frames.length);
    return answer;
  }

  // Each state holds only the nodes that changed since the last one read
  // (web/ExplorerJson.h): `known` keeps every node sent, by id, as it came
  // (unmarked), and the state gets the nodes drawn from its root, in the
  // order of the drawing. A node that did not change is the same object from
  // one state to the next; a marked one is a copy with its mark. The state
  // keeps `known` too: its sub-steps' pictures lie over it (frames.js).
  // The result draws the loose nodes of its step's last picture, the same
  // tree: those made behind equal separators, which no descent reaches.
  function withNodes(answer, known) {
    for (const node of answer.nodes) known.set(node.id, node);
    answer.known = known;
    answer.loose = answer.pictures.at(-1)?.loose ?? [];
    const drawn = vornal.slotWalk.drawnNodes(known, answer.root, answer.loose);
    answer.nodes = drawn.map((node) => {
      const mark = answer.marks[node.id];
      return mark === undefined ? node : { ...node, mark };
    });
    return answer;
  }

  // Loads the module; resolves to the tree's calls. Each call that runs out
  // of memory changes nothing and throws an OutOfMemory; an insertion says
  // so in its outcome instead.
  vornal.loadTree = async function loadTree() {
    const module = await createExplorerModule();
    const known = new Map();
    const record = (call) => (bytes, data) =>
      withBytes(module, bytes, (p, n) => JSON.parse(textAt(module, call(p, n, data))));
    return {
      module, // the module itself, for whoever measures or tests it
      keyBytes: (text) => encoder.encode(text),
      mostKeyBytes: module._explorer_most_key_bytes(), // the longest key the tree stores
      tooBigToCopy,
      reset: (samples) => checked(module._explorer_reset(samples ? 1 : 0), "a new start"),
      // Inserts a record as the next step and shows it: {stored: true,
      // texts} with the text the tree wrote cut into its level texts, or
      // {stored: false, kind, reason}, kind "emptyKey",
      // "keyTooLong" or "outOfMemory" (web/ExplorerJson.h).
      insert: record((p, n, data) => module._explorer_insert(p, n, data)),
      // The same without showing it: for all but the last of many records.
      append: record((p, n, data) => module._explorer_append(p, n, data)),
      goTo: (step) => checked(module._explorer_go_to(step), `the move to step ${step}`),
      state: () => {
        const reader = stateReader(module, known);
        reader.readUntil(Infinity);
        return reader.state();
      },
      // The same in parts, for the page to read between paints.
      stateReader: () => stateReader(module, known),
      lookup: (bytes) => withBytes(module, bytes, (p, n) =>
        withHighlights(jsonAt(module, module._explorer_lookup(p, n), "the look-up"))),
      shownKey: (bytes) => withBytes(module, bytes, (p, n) =>
        shownAt(module, module._explorer_shown_key(p, n), "the key's shown text")),
      // The records of `bytes` as vornal-dot reads them: {records, line, error}.
      readRecords: (bytes) => withBytes(module, bytes, (p, n) =>
        jsonAt(module, module._explorer_read_records(p, n), "reading the records")),
      dot: (samples, records) => dot(module, samples, records),
    };
  };
})((globalThis.vornal ??= {}));
