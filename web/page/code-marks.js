// Which lines of tree/Tree.cpp do the work of each sub-step, found in the
// text of the file when the panel first needs them: no line number is
// written here. Each frame names the call of the tree it came from (its
// event) and, where that alone does not say which way the code went, its
// code case (web/SubSteps.h); the two pick the statements to mark.
//
// A place is a list of texts: the first stands on exactly one line of the
// file, each next one is the first line at or after the place so far that
// holds it. A mark is the line of a place (`at`); with `to`, the lines from
// there to the place `to` found from that line on; with `block`, the lines
// of the block that the line opens, its closing brace included when that
// line holds nothing else.
"use strict";
(function (vornal) {
  const CHILD_FOR_TEST = "if (key <= value || value.empty())";
  const INSERT_ROOM_TEST = "if (leaf->FreeSlots != 0)";
  const INSERT_UP_ROOM_TEST = "if (node->FreeSlots != 0)";
  const CLIMB_DESCENT = "= FindNode(depth, separator)";
  const SEARCH_DESCENT = "const Node* leaf = FindNode(0, key);";
  const SEARCH_TEST = "if (!value.empty() && value == key) {";
  const SPLIT_TEST = "if (node->GetValueRef(1) < key) {";
  const SEPARATOR = "separator = node->GetValue(1);";
  const WRITE = { at: ["node->SetValue(i, std::move(key), data);"],
    to: ["node->SetPtr(i + 1, right);"] };

  // By event, then by code case ("" for none): the marks, what happens
  // there as the panel's note says it, and for a call made inside another
  // function the place of that call.
  const marks = {
    descended: {
      "": { lines: [{ at: [CHILD_FOR_TEST] }], calledFrom: ["ChildFor(*node, key)"],
        doing: "the child choice compares the key with the node's keys in turn: the first " +
          "slot whose key is at least as large, or that is empty, gives the child; above both " +
          "keys, the last child" },
    },
    climbed: {
      "": { lines: [{ at: [CLIMB_DESCENT] }],
        doing: "the separator goes up: a fresh descent from Root looks for the node above the " +
          "split" },
      parent: { lines: [{ at: [CLIMB_DESCENT] }, { at: [INSERT_UP_ROOM_TEST] }],
        doing: "the separator goes up: the fresh descent from Root ends at once, as Root is the " +
          "node above the split, and its room test decides between a placement and a split" },
    },
    reached: {
      leaf: { lines: [{ at: [INSERT_ROOM_TEST] }],
        doing: "the descent has found the leaf: with a free slot it takes the key, full it " +
          "splits" },
      parent: { lines: [{ at: [INSERT_UP_ROOM_TEST] }],
        doing: "the descent has found the node above the split: with a free slot it takes the " +
          "separator, full it splits too" },
      lookUp: { lines: [{ at: [SEARCH_DESCENT] }],
        doing: "the descent has found the leaf where the key would be; its slots are read next" },
    },
    full: {
      leaf: { lines: [{ at: [INSERT_ROOM_TEST] }],
        doing: "the leaf has no free slot: the room test fails, and the leaf splits" },
      parent: { lines: [{ at: [INSERT_UP_ROOM_TEST] }],
        doing: "the node has no free slot: the room test fails, and the node splits" },
    },
    placed: {
      "": { lines: [WRITE],
        doing: "the key is written into its free slot, with the child slots on either side of it" },
      shifted: { lines: [{ at: ["if (key <= value) {"], block: true }, WRITE],
        doing: "the key in slot 0 moves up one slot, and its child slots with it, to make room; " +
          "then the key is written into slot 0" },
      firstRecord: { lines: [{ at: ["if (Root == nullptr) {"], block: true }],
        doing: "the tree has no root: a new leaf becomes the root, and the key is written " +
          "into it" },
    },
    split: {
      incomingLargest: { lines: [{ at: [SPLIT_TEST], block: true }, { at: [SEPARATOR] }],
        doing: "the incoming key is above both keys of the full node, so it alone goes to the " +
          "new node; the node keeps its keys, and a copy of its larger key goes up" },
      largerMoves: {
        lines: [{ at: [SPLIT_TEST] }, { at: [SPLIT_TEST, "} else {"], block: true },
          { at: [SEPARATOR] }],
        doing: "the incoming key is not above the node's larger key, so that key goes to the new " +
          "node and the incoming key takes its place in the node; then a copy of the larger key " +
          "that the node now holds goes up" },
    },
    grew: {
      "": { lines: [{ at: ["Node* root = nodes_.Make(nullptr);"], to: ["Level is increased to "] }],
        doing: "the split reached the top: a new root stands above the old one, one level higher" },
    },
    searched: {
      "": { lines: [{ at: [SEARCH_TEST], to: ["return data;"] }],
        doing: "a slot of the leaf holds the key: its integer is the answer" },
    },
    missed: {
      "": { lines: [{ at: [SEARCH_TEST] }, { at: ["observer_->Searched(*leaf, -1)", "return 0;"] }],
        doing: "no slot of the leaf holds the key: the answer is 0" },
    },
    emptyTree: {
      "": { lines: [{ at: [SEARCH_DESCENT] }, { at: [SEARCH_DESCENT, "if (leaf == nullptr) {"],
        block: true }],
        doing: "the tree has no root, so the descent finds no leaf: the answer is 0" },
    },
  };

  // Whether a line starts a function: at the margin, a name that opens a
  // parameter list.
  const startsFunction = (text) => /^[A-Za-z_].*\(/.test(text);

  // The first line from line `line` on that holds the texts one after the
  // other, or a string that says why there is none.
  function follow(lines, line, texts) {
    for (const text of texts) {
      while (line < lines.length && !lines[line].includes(text)) line++;
      if (line === lines.length) return `"${text}" does not follow`;
    }
    return line;
  }

  // The index of the line at `place`, or a string that says why there is none.
  function lineAt(lines, place) {
    const first = lines.flatMap((text, i) => (text.includes(place[0]) ? [i] : []));
    if (first.length !== 1) return `"${place[0]}" stands on ${first.length} lines, not on one`;
    return follow(lines, first[0], place.slice(1));
  }

  // The last line of the block that line `line` opens with its last brace.
  function blockEnd(lines, line) {
    let depth = 0;
    const opened = lines[line].lastIndexOf("{");
    if (opened < 0) return null;
    for (let i = line; i < lines.length; i++) {
      const text = i === line ? lines[i].slice(opened) : lines[i];
      for (const char of text) {
        if (char === "{") depth++;
        else if (char === "}" && --depth === 0) return text.trim() === "}" ? i : i - 1;
      }
    }
    return null;
  }

  // The first and last line of `mark`, or a string that says why there are none.
  function rangeOf(lines, mark) {
    const first = lineAt(lines, mark.at);
    if (typeof first === "string") return first;
    if (mark.block) {
      const last = blockEnd(lines, first);
      return last === null ? `no block opens at "${mark.at.at(-1)}"` : [first, last];
    }
    if (!mark.to) return [first, first];
    const last = follow(lines, first, mark.to);
    return typeof last === "string" ? last : [first, last];
  }

  // The function around line `line`, with the comment above it: its first
  // and last line and its name.
  function functionAround(lines, line) {
    let start = line;
    while (start > 0 && !startsFunction(lines[start])) start--;
    const name = (/([A-Za-z_][\w:]*)\s*\(/.exec(lines[start]) ?? ["", "?"])[1];
    while (start > 0 && lines[start - 1].startsWith("//")) start--;
    let end = line;
    while (end < lines.length - 1 && lines[end] !== "}") end++;
    return { start, end, name };
  }

  // What the panel marks for `event` and `codeCase` in the text `lines`:
  // { ranges: [[first, last], ...] (line indexes, in order, joined where
  // they meet), start, end, name (the function that holds them), doing,
  // call and caller: the line that calls that function and the function
  // that holds it, or null }, or { problem } when
  // the text does not hold them as the marks say, or null when no mark is
  // known for them.
  function find(lines, event, codeCase) {
    const known = Object.hasOwn(marks, event) ? marks[event] : {};
    const entry = Object.hasOwn(known, codeCase ?? "") ? known[codeCase ?? ""] : null;
    if (entry === null) return null;
    const found = entry.lines.map((mark) => rangeOf(lines, mark));
    const problem = found.find((range) => typeof range === "string");
    if (problem !== undefined) return { problem };
    const ranges = [];
    for (const range of found.sort((a, b) => a[0] - b[0])) {
      const last = ranges.at(-1);
      if (last !== undefined && range[0] <= last[1] + 1) last[1] = Math.max(last[1], range[1]);
      else ranges.push(range);
    }
    const around = functionAround(lines, ranges[0][0]);
    if (ranges.at(-1)[1] > around.end) {
      return { problem: `the lines of ${event} are not in one function` };
    }
    let call = null;
    if (entry.calledFrom) {
      call = lineAt(lines, entry.calledFrom);
      if (typeof call === "string") return { problem: call };
    }
    return { ranges, ...around, doing: entry.doing, call,
      caller: call === null ? null : functionAround(lines, call).name };
  }

  vornal.codeMarks = { marks, find };
})((globalThis.vornal ??= {}));
