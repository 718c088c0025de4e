// The tree as text, beside its picture: a list per height, from the root
// down, of every node with its number, its keys and integers, its children
// and, in words, what the frame marks on it ("leaf 13: split; TBMM kept,
// the separator"). Built from the same shape and highlight that the
// drawing gets (view.js hands them over), only while it is shown; a level
// of many nodes is written out once it is opened. Every key is set as
// text content.
"use strict";
(function (vornal) {
  const eagerNodes = 40; // the most nodes written out before their level is opened
  const keyShown = 120; // the most characters of a key written out

  // The words of each mark a highlight or a step gives a node or a slot.
  const nodeWords = {
    path: "on the path",
    current: "the current node",
    made: "made",
    changed: "changed",
    split: "split",
    new: "new",
  };
  const slotWords = {
    chosen: "chosen",
    matched: "matched",
    placed: "placed",
    moved: "moved",
    kept: "kept",
    separator: "the separator",
    rising: "the separator on its way up",
    below: "compared: the key is below it",
    equal: "compared: the key equals it",
    above: "compared: the key is above it",
    current: "current",
  };

  // The words of a slot's roles, what became of its key first and its
  // being the separator last ("TBMM kept, the separator").
  const rolesWords = (roles) =>
    [...roles].sort((a, b) => (a === "separator") - (b === "separator"))
      .map((role) => slotWords[role] ?? role).join(", ");

  const shownKey = (key) =>
    key.length <= keyShown ? key : `${key.slice(0, keyShown - 1)}… (${key.length} characters)`;

  // The marks of the frame by node id: the node's own role, whether it is
  // on the path, and the roles of its key and child slots by slot.
  function marksOf(highlight) {
    const marks = new Map();
    const of = (id) => {
      if (!marks.has(id)) marks.set(id, { role: null, path: false, keys: [[], []], children: [[], [], []] });
      return marks.get(id);
    };
    if (highlight === null) return marks;
    for (const id of highlight.path ?? []) of(id).path = true;
    for (const [id, role] of Object.entries(highlight.nodes ?? {})) of(Number(id)).role = role;
    for (const slot of highlight.slots ?? []) {
      if (slot.role === "incoming") {
        of(slot.id).incoming = highlight.key;
        continue;
      }
      if (["below", "equal", "above"].includes(slot.role)) of(slot.id).compared = highlight.key;
      const roles = of(slot.id)[slot.kind === "child" ? "children" : "keys"][slot.slot];
      if (roles !== undefined && !roles.includes(slot.role)) roles.push(slot.role);
    }
    return marks;
  }

  // The words for the marks `mark` of `node` (loose when no slot leads to
  // it), joined by "; ", or "" for none.
  function markWords(node, mark, loose, highlighted) {
    const words = [];
    const role = highlighted ? mark?.role : node.mark;
    if (role) words.push(nodeWords[role] ?? role);
    if (mark?.path && role !== "path") words.push(nodeWords.path);
    if (loose) words.push("no slot leads to it yet");
    if (mark?.compared) words.push(`the key compared: ${shownKey(mark.compared)}`);
    if (mark?.incoming) {
      words.push(`${shownKey(mark.incoming)} comes to it, full: three keys for two slots`);
    }
    if (mark !== undefined) {
      mark.keys.forEach((roles, s) => {
        if (roles.length === 0) return;
        const key = node.keys[s] === null ? `key slot ${s} (empty)` : shownKey(node.keys[s]);
        words.push(`${key} ${rolesWords(roles)}`);
      });
      mark.children.forEach((roles, s) => {
        if (roles.length > 0) words.push(`child slot ${s} ${rolesWords(roles)}`);
      });
    }
    return words.join("; ");
  }

  // What a node holds, in words: its keys (with their integers in a leaf)
  // and, for an inner node, what each child slot leads to.
  function contentWords(node) {
    const keys = node.keys.map((key, s) => {
      if (key === null) return "empty";
      return node.leaf ? `${shownKey(key)} ${node.data[s]}` : shownKey(key);
    });
    if (node.leaf) return keys.join(", ");
    const children = node.slots.map((slot, s) => {
      const child = vornal.slotWalk.child(node, s);
      if (child !== null) return String(child);
      return slot === "missing" ? "waiting" : slot === "unselected" ? "unselected" : "none";
    });
    return `${keys.join(", ")}; children ${children.join(", ")}`;
  }

  // The line of the node at place `i` of `shape`.
  function nodeLine(shape, i, marks, highlighted) {
    const node = shape.nodes[i];
    const loose = shape.parent[i] === -1 && i !== shape.root;
    const marked = markWords(node, marks.get(node.id), loose, highlighted);
    const item = document.createElement("li");
    item.textContent = `${node.leaf ? "leaf" : "node"} ${node.id}: ${contentWords(node)}` +
      (marked === "" ? "" : `. Marks: ${marked}.`);
    if (marked !== "") item.className = "marked";
    return item;
  }

  // The places of `shape` by height, tallest first, each list left to right.
  function levelsOf(shape) {
    const levels = new Map();
    for (let i = 0; i < shape.nodes.length; i++) {
      const height = shape.nodes[i].height;
      if (!levels.has(height)) levels.set(height, []);
      levels.get(height).push(i);
    }
    return [...levels.entries()].sort((a, b) => b[0] - a[0]);
  }

  // One level's block: its heading, and its nodes written out now when
  // `eager`, or else once the reader opens it.
  function levelBlock(shape, height, places, marks, highlighted, eager) {
    const block = document.createElement("details");
    const heading = document.createElement("summary");
    const one = places.length === 1;
    const what = height === 0 ? (one ? "leaf" : "leaves") : one ? "node" : "nodes";
    heading.textContent = `height ${height}: ${places.length} ${what}`;
    block.append(heading);
    const list = document.createElement("ul");
    const fill = () => {
      if (list.childElementCount > 0) return;
      for (const i of places) list.append(nodeLine(shape, i, marks, highlighted));
    };
    block.append(list);
    if (eager) {
      fill();
      block.open = true;
    } else {
      block.addEventListener("toggle", () => block.open && fill());
    }
    return block;
  }

  // Whether the frame marks the node at place `i`.
  function isMarked(shape, i, marks, highlighted) {
    const node = shape.nodes[i];
    const loose = shape.parent[i] === -1 && i !== shape.root;
    return loose || (highlighted ? marks.has(node.id) : node.mark !== undefined);
  }

  // A paragraph of `words`.
  function paragraph(words) {
    const line = document.createElement("p");
    line.textContent = words;
    return line;
  }

  // The lines of the nodes that the frame marks, tallest first, before
  // the levels: what a reader looks for first, written at every frame
  // whatever the tree's size.
  function markedBlock(shape, levels, marks, highlighted) {
    const list = document.createElement("ul");
    list.className = "marked-nodes";
    for (const [, places] of levels) {
      for (const i of places) {
        if (isMarked(shape, i, marks, highlighted)) list.append(nodeLine(shape, i, marks, highlighted));
      }
    }
    if (list.childElementCount === 0) return [];
    return [paragraph(highlighted ? "Marked in this sub-step:" : "Marked by this step:"), list,
      paragraph("Every node, by height:")];
  }

  // Writes the tree of `shape` with `highlight` (or null) into the element
  // `into`: the marked nodes, then the levels, each written out at once
  // while eagerNodes last, or else once it is opened.
  function write(into, shape, highlight) {
    const highlighted = highlight !== null;
    const marks = marksOf(highlight);
    const levels = levelsOf(shape);
    const parts = shape.nodes.length === 0 ? [paragraph("The tree is empty.")]
      : markedBlock(shape, levels, marks, highlighted);
    let budget = eagerNodes;
    for (const [height, places] of levels) {
      const eager = places.length <= budget;
      if (eager) budget -= places.length;
      parts.push(levelBlock(shape, height, places, marks, highlighted, eager));
    }
    into.replaceChildren(...parts);
  }

  // The frame last handed over, written when the view is open.
  const frame = { shape: null, highlight: null, written: false };

  function shown() {
    return !vornal.dom.$("text-view").hidden;
  }

  function writeIfShown() {
    if (!shown() || frame.written || frame.shape === null) return;
    write(vornal.dom.$("text-view-body"), frame.shape, frame.highlight);
    frame.written = true;
  }

  vornal.textView = {
    // The frame the picture shows now: its shape (layout.js) and highlight.
    show(shape, highlight) {
      frame.shape = shape;
      frame.highlight = highlight ?? null;
      frame.written = false;
      writeIfShown();
    },
    // Shows or hides the text view; returns whether it is shown.
    toggle(on = !shown()) {
      vornal.dom.$("text-view").hidden = !on;
      vornal.dom.$("view-text").setAttribute("aria-pressed", String(on));
      writeIfShown();
      return on;
    },
  };
})((globalThis.vornal ??= {}));
