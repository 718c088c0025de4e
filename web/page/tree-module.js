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
  // call of readUntil(until) reads on (the state's own answer, then the
  // rest of its changed nodes 16,384 at a time, its frames 4,096 at a time,
  // then the nodes and highlights made of them) until performance.now()
  // passes `until`, and says whether the state is whole, which state() then
  // gives. A tall tree's frames come in parts, so that the module never
  // holds the text of them all at once. The state
  // counts as read only once every part is here, and then always: a part
  // that finds no memory throws, and the next state sends its nodes again
  // (a reader left unfinished changes nothing either).
  function wholeStateReader(module, known) {
    let answer = null;
    let stage = "answer";
    let lightUp = null;
    let lit = 0; // the frames given their highlights
    const stages = {
      answer() {
        answer = jsonAt(module, module._explorer_state(), "the tree's state");
        stage = "changed";
      },
      changed() {
        if (readNodesPart(module, answer)) stage = "frames";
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
        if (lit === answer.frames.length) {
          answer.frame = (index) => answer.frames[index]; // each frame is here
          stage = "whole";
        }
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
      state: () => (stage === "whole" ? answer : null),
    };
  }

  // Reads the state of the step shown, its nodes whole but of its frames only
  // the first part, which the state's own answer holds: state.frames has
  // its length, and state.frame(index) reads the part of 4,096 frames that
  // holds frame `index` when first asked for it. A move through a tall
  // tree's history shows a step's result, or one sub-step, and so never
  // reads the other hundreds of thousands of frames; nor does the module
  // make them (web/Explorer.h): a part it does not hold makes the step
  // again, which costs the tree's work and that part. A part is read only
  // while the module still shows the step (`moves()` counts the calls that
  // change it, and is what it was when the state was read); after that it
  // throws, as the page reads the state again first.
  function stateOfParts(module, known, moves) {
    const reader = stateReader(module, known, moves);
    reader.readUntil(Infinity);
    return reader.state();
  }

  // The same in parts, the state's own answer, the rest of its changed
  // nodes 16,384 at a time, and then the walk that puts the nodes drawn in
  // order, for the end of a build: each call of readUntil(until) reads on
  // until performance.now() passes `until`, and says whether the state is
  // whole, which state() then gives. Its frames are read when asked for, as
  // in stateOfParts.
  function stateReader(module, known, moves) {
    let answer = null;
    let read = 0; // moves() when the state's answer was read
    let walk = null; // the walk of the state's nodes, in parts
    let whole = false;
    const unmoved = (what) => {
      if (moves() !== read) {
        throw new Error(`the tree has moved on from step ${answer.step}: its ${what} ` +
          "read again with its state");
      }
    };
    const stages = {
      answer() {
        answer = jsonAt(module, module._explorer_state(), "the tree's state");
        read = moves();
        return "changed";
      },
      changed() {
        unmoved("nodes are");
        return readNodesPart(module, answer) ? "walk" : "changed";
      },
      walk(until) {
        unmoved("nodes are");
        walk ??= nodesWalk(answer, known);
        return walk.walkUntil(until) ? "nodes" : "walk";
      },
      nodes() {
        walk.marked();
        module._explorer_state_read();
        framesWhenAsked(module, answer, moves);
        whole = true;
        return "whole";
      },
    };
    let stage = "answer";
    return {
      readUntil(until) {
        while (!whole) {
          stage = stages[stage](until);
          if (performance.now() > until) break;
        }
        return whole;
      },
      state: () => (whole ? answer : null),
    };
  }

  // Reads the next part of the nodes that changed into answer.nodes, which
  // the state's own answer holds the first of (kNodesAtOnce at a time):
  // after a tall build made unwatched every node of the tree changed, and a
  // part of them reads well within a paint. Says whether every node is
  // here; parts that end before the state's nodeCount throw.
  function readNodesPart(module, answer) {
    if (answer.nodesNext !== null) {
      const part = jsonAt(module, module._explorer_state_nodes(answer.nodesNext),
        "the tree's nodes");
      for (const node of part.nodes) answer.nodes.push(node);
      answer.nodesNext = part.next;
    }
    if (answer.nodesNext !== null) return false;
    if (answer.nodes.length !== answer.nodeCount) {
      throw new Error(`the tree's nodes came ${answer.nodes.length} of ${answer.nodeCount}`);
    }
    return true;
  }

  // Gives `answer`, a state just read, state.frame(index), which reads the
  // part of the frames that holds frame `index` when first asked for it
  // (stateOfParts); its first part is the state's own.
  function framesWhenAsked(module, answer, moves) {
    const first = answer.frames;
    const read = moves();
    answer.frames = new Array(answer.frameCount);
    const fill = (from, part) => {
      withHighlights({ frames: part });
      for (let i = 0; i < part.length; i++) answer.frames[from + i] = part[i];
    };
    fill(0, first);
    answer.frame = (index) => {
      if (index < 0 || index >= answer.frameCount) return undefined;
      if (answer.frames[index] === undefined) {
        if (moves() !== read) {
          throw new Error(`the tree has moved on from step ${answer.step}: its sub-steps are ` +
            "read again with its state");
        }
        const from = index - (index % framesAtOnce);
        const part = jsonAt(module, module._explorer_frames_at(from), "the tree's sub-steps");
        if (part.length === 0) throw new Error("the tree's sub-steps ended early");
        fill(from, part);
      }
      return answer.frames[index];
    };
  }

  // Throws unless the call for `what` answered `done` (not 0).
  function checked(done, what) {
    if (done === 0) throw new OutOfMemory(what);
  }

  // The bytes of a text to import that the module reads at a time.
  const readPartBytes = 1 << 20;

  // The records of `bytes` as vornal-dot reads them, {records, line,
  // error}, read a part of about 1 MiB of whole lines at a time (each cut
  // after a line feed), so that the module holds no more than a part and
  // its records' JSON: a text of 16 MiB would otherwise grow its memory,
  // which never shrinks, by four times that. The parts answer what the
  // whole would: the lines go on counting, and a malformed line further on
  // is named before a key refused earlier (the module reads the parts
  // after such a key with the keys unchecked).
  function readRecords(module, bytes) {
    const records = [];
    let refusedKey = null; // the first part's answer that refused a key
    for (let from = 0; from < bytes.length;) {
      const feed = bytes.indexOf(10, Math.min(from + readPartBytes, bytes.length) - 1);
      const to = feed < 0 ? bytes.length : feed + 1;
      const read = (checkKeys) => withBytes(module, bytes.subarray(from, to), (p, n) =>
        jsonAt(module, module._explorer_read_records(p, n, records.length, checkKeys ? 1 : 0),
          "reading the records"));
      let part = read(refusedKey === null);
      if (part.line !== 0 && refusedKey === null) {
        // A malformed line or a refused key: read with the keys unchecked,
        // the part says which.
        const unchecked = read(false);
        if (unchecked.line !== 0) return unchecked;
        refusedKey = part;
        part = unchecked;
      } else if (part.line !== 0) {
        return part; // a malformed line after a refused key
      }
      for (const record of part.records) records.push(record); // every line so far a record
      from = to;
    }
    return refusedKey ?? { records, line: 0, error: "" };
  }

  // The bytes of one part of the DOT text that the module hands over: a
  // part of a tall tree's takes some 15 ms, so that a slice of the
  // writing ends soon after its time.
  const dotPartBytes = 1 << 19;

  // Writes the DOT text that vornal-dot writes for the start (samples or
  // not) and `records` ({key, data} each) inserted in their order, in parts:
  // each call of writeUntil(until) goes on (a record into the module's tree
  // to export, or a part of about 512 KiB of the text) until performance.now()
  // passes `until`, and says whether the text is whole; parts() gives the
  // text's parts as Blobs, to join into a file. A tall tree's text is tens of
  // megabytes, and so comes between paints. The module keeps one tree to
  // export: a writer started later makes this one throw.
  let dotWriters = 0;
  function dotWriter(module, samples, records) {
    checked(module._explorer_export_start(samples ? 1 : 0), "the tree to export");
    const mine = ++dotWriters;
    const parts = [];
    let added = 0;
    let bytes = 0;
    let whole = false;
    const next = () => {
      if (mine !== dotWriters) throw new Error("a later export of the DOT took its place");
      if (added < records.length) {
        const { key, data } = records[added];
        const stored = withBytes(module, encoder.encode(key), (p, n) =>
          module._explorer_export_add(p, n, data));
        if (stored < 0) throw new OutOfMemory("the tree to export");
        added++;
        return;
      }
      const part = shownAt(module, module._explorer_export_dot_part(dotPartBytes),
        "the DOT text");
      if (part === "") whole = true;
      else parts.push(new Blob([part])); // its bytes made now, not all at the end
      bytes += part.length; // the text is printable ASCII: a character is a byte
    };
    return {
      writeUntil(until) {
        while (!whole) {
          next();
          if (performance.now() > until) break;
        }
        return whole;
      },
      // How far it is: the records put in, of all, and the bytes written.
      done: () => ({ added, records: records.length, bytes }),
      parts: () => parts,
    };
  }

  // How many of `records` ({key, data} each), from the first, a build on
  // the tree as it is shown can make within the budget the module holds
  // the tree to, told ahead by the module's plan (web/Budget.h) in a
  // moment, no tree built: {fits, refusal, failure}. `refusal` is null when
  // all fit, else the module's "overBudget" outcome for record `fits` (from
  // 0); `failure` is null, or why the plan stopped at record `fits` when
  // memory for it ran out, which a build of that record meets too. A key
  // too long to copy into the module ends the plan with neither: the build
  // stops at it with its own reason.
  function plan(module, records) {
    let fits = 0;
    try {
      checked(module._explorer_plan_start(), "the plan of the build");
      for (const { key } of records) {
        const bytes = encoder.encode(key);
        if (tooBigToCopy(bytes.length) !== null) break;
        const added = withBytes(module, bytes, (p, n) => module._explorer_plan_add(p, n));
        if (added < 0) throw new OutOfMemory("the plan of the build");
        if (added === 0) {
          return { fits, refusal: jsonAt(module, module._explorer_plan_refusal(), "the plan"),
            failure: null };
        }
        fits++;
      }
    } catch (error) {
      if (!(error instanceof OutOfMemory)) throw error;
      return { fits, refusal: null, failure: error.message };
    }
    return { fits: records.length, refusal: null, failure: null };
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
  // The walk is told which nodes came, so that it walks only those and
  // the nodes above them, and copies the rest from its walk before.
  function withNodes(answer, known) {
    const walk = nodesWalk(answer, known);
    walk.walkUntil(Infinity);
    return walk.marked();
  }

  // withNodes in parts: the nodes that came go into `known` at once, then
  // each call of walkUntil(until) walks on until performance.now() passes
  // `until` and says whether the walk is done; marked() then gives `answer`
  // its nodes drawn, with their marks.
  function nodesWalk(answer, known) {
    const changed = answer.nodes.map((node) => node.id);
    for (const node of answer.nodes) known.set(node.id, node);
    answer.known = known;
    answer.loose = answer.pictures.at(-1)?.loose ?? [];
    const walk = vornal.slotWalk.drawnNodesInParts(known, answer.root, answer.loose, changed);
    return {
      walkUntil: (until) => walk.walkUntil(until),
      marked() {
        const drawn = walk.nodes();
        answer.nodes = withMarks(drawn, answer.marks, vornal.slotWalk.placesOf(drawn));
        return answer;
      },
    };
  }

  // The nodes `drawn` with a marked copy in place of each node that `marks`
  // names: found by `places` (each id's place, or null to look at every
  // node), as a step marks a few of a tall tree's hundreds of thousands.
  function withMarks(drawn, marks, places) {
    const marked = (node, mark) => (mark === undefined ? node : { ...node, mark });
    if (places === null) return drawn.map((node) => marked(node, marks[node.id]));
    const nodes = drawn.slice();
    for (const [id, mark] of Object.entries(marks)) {
      const place = places[Number(id)] ?? -1;
      if (place !== -1 && nodes[place].id === Number(id)) nodes[place] = marked(nodes[place], mark);
    }
    vornal.slotWalk.copiedWithMarks(nodes, drawn);
    return nodes;
  }

  // The nodes the page was sent, by id (get, set): the module numbers its
  // nodes 0, 1, 2, ..., so an array holds them, which the walk over every
  // node of each state reads far quicker than a Map.
  function nodesById() {
    const nodes = [];
    return {
      get: (id) => nodes[id],
      set: (id, node) => {
        nodes[id] = node;
      },
    };
  }

  // Loads the module; resolves to the tree's calls. Each call that runs out
  // of memory changes nothing and throws an OutOfMemory; an insertion says
  // so in its outcome instead.
  vornal.loadTree = async function loadTree() {
    const module = await createExplorerModule();
    const known = nodesById();
    let moves = 0; // the calls that changed the step the module shows
    const moving = (call) => (...args) => {
      moves++;
      return call(...args);
    };
    const record = (call) => (bytes, data) =>
      withBytes(module, bytes, (p, n) => JSON.parse(textAt(module, call(p, n, data))));
    return {
      module, // the module itself, for whoever measures or tests it
      keyBytes: (text) => encoder.encode(text),
      mostKeyBytes: module._explorer_most_key_bytes(), // the longest key the tree stores
      tooBigToCopy,
      reset: moving((samples) => checked(module._explorer_reset(samples ? 1 : 0), "a new start")),
      // Inserts a record as the next step and shows it: {stored: true,
      // texts} with the text the tree wrote cut into its level texts, or
      // {stored: false, kind, reason}, kind "emptyKey", "keyTooLong",
      // "outOfMemory" or "overBudget", the last with {what, would, most}:
      // the figure of the module's budget that the step would pass, what it
      // would be and what the budget allows (web/ExplorerJson.h). A refused
      // insertion makes no step.
      insert: moving(record((p, n, data) => module._explorer_insert(p, n, data))),
      // The same without showing it: for all but the last of many records.
      append: moving(record((p, n, data) => module._explorer_append(p, n, data))),
      // After appends, the whole view of the tree that the next insert
      // would make in one call, in parts until performance.now() passes
      // `until` (one part at least): whether the views are current. A part
      // that finds no memory ends the parts, and the insert views the rest.
      viewUntil: (until) => {
        for (;;) {
          if (module._explorer_view_part() !== 0) return true;
          if (performance.now() > until) return false;
        }
      },
      goTo: moving((step) => checked(module._explorer_go_to(step), `the move to step ${step}`)),
      // The same up to showing it: takes the tree to the step before `step`
      // and says whether its views are current; when not, viewUntil views
      // the tree whole in parts, which goTo(step) would otherwise do in one
      // call. goTo(step) then shows it; no state is read before.
      goToward: moving((step) => {
        const views = module._explorer_go_toward(step);
        if (views === -1) throw new OutOfMemory(`the move to step ${step}`);
        return views === 1;
      }),
      state: () => {
        const reader = wholeStateReader(module, known);
        reader.readUntil(Infinity);
        return reader.state();
      },
      // The same, its frames read when asked for (state.frame(index)), in
      // two parts for the page to read between paints: for the end of a
      // build, which shows the result of its last step.
      stateReader: () => stateReader(module, known, () => moves),
      // The same with each part of its frames read when first asked for
      // (state.frame(index)): for a move, which shows one frame of the step.
      stateOfParts: () => stateOfParts(module, known, () => moves),
      lookup: (bytes) => withBytes(module, bytes, (p, n) =>
        withHighlights(jsonAt(module, module._explorer_lookup(p, n), "the look-up"))),
      shownKey: (bytes) => withBytes(module, bytes, (p, n) =>
        shownAt(module, module._explorer_shown_key(p, n), "the key's shown text")),
      // The records of `bytes` as vornal-dot reads them: {records, line, error}.
      readRecords: (bytes) => readRecords(module, bytes),
      // The DOT text that vornal-dot writes for the start and `records`, in
      // parts between paints.
      dotWriter: (samples, records) => dotWriter(module, samples, records),
      // How many of `records` a build can make within the budget ({fits,
      // refusal, failure}).
      plan: (records) => plan(module, records),
    };
  };
})((globalThis.vornal ??= {}));
