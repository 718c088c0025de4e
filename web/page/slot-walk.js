// The one walk over the nodes' child slots: which node a child slot leads
// to, and the nodes that the slots lead to from a start, depth first in slot
// order. The order of the drawing (drawnNodes: each state's nodes and each
// sub-step's picture, frames.js), the layout's children, the status line's
// counts and the slots' words all read the slots through it.
"use strict";
(function (vornal) {
  vornal.slotWalk = {};

  // The id of the node that child slot `s` of `node` leads to, or null
  // when it holds no child: "empty", "unselected" (a pointer that no
  // descent follows) or "missing" (a slot that a descent selects with no
  // child in it: mid-insertion, one waiting for its child; between
  // insertions a tree has none, web/TreeView.h).
  function child(node, s) {
    const slot = node.slots[s];
    return typeof slot === "number" ? slot : null;
  }
  vornal.slotWalk.child = child;

  // The ids of the children that the node's slots lead to, in slot order.
  vornal.slotWalk.children = (node) => node.slots.filter((slot) => typeof slot === "number");

  // Visits the nodes of `byId` (anything with get(id)) that the child slots
  // lead to from each id of `starts` in turn: depth first, children in slot
  // order, each node once (`seen` may span walks), an id that `byId` lacks
  // left out. `after` (a Map, or null) names for a node id the ids walked
  // from right after all that lies below it. Returns `seen`. A loop, not a
  // call per level, and no list made per node: it runs over every node of
  // each state.
  vornal.slotWalk.walk = function walk(byId, starts, visit, seen = new Set(), after = null) {
    const stack = [];
    for (const start of starts) {
      stack.push(start);
      while (stack.length > 0) {
        const id = stack.pop();
        if (seen.has(id)) continue;
        const node = byId.get(id);
        if (node === undefined) continue;
        seen.add(id);
        visit(node);
        const next = after === null ? undefined : after.get(id);
        if (next !== undefined) for (let i = next.length - 1; i >= 0; i--) stack.push(next[i]);
        for (let s = node.slots.length - 1; s >= 0; s--) {
          const below = child(node, s);
          if (below !== null) stack.push(below);
        }
      }
    }
    return seen;
  };

  // A set of node ids (has, add) for a walk over every node of a state:
  // the module numbers its nodes 0, 1, 2, ..., so a byte per id holds it in
  // a fraction of a Set's time; an id that is no such number (or one past
  // 16 million) goes to a Set.
  function idSet() {
    let marks = new Uint8Array(1024);
    const others = new Set();
    const small = (id) => Number.isInteger(id) && id >= 0 && id < 1 << 24;
    return {
      has: (id) => (small(id) ? id < marks.length && marks[id] === 1 : others.has(id)),
      add(id) {
        if (!small(id)) {
          others.add(id);
          return;
        }
        if (id >= marks.length) {
          const grown = new Uint8Array(Math.max(2 * marks.length, id + 1));
          grown.set(marks);
          marks = grown;
        }
        marks[id] = 1;
      },
    };
  }
  vornal.slotWalk.idSet = idSet;

  // The nodes of the list `nodes` by id (get): an array where the ids are
  // the module's numbers, 0, 1, 2, ..., else a Map; of two with one id, the
  // later counts.
  vornal.slotWalk.byIdOf = function byIdOf(nodes) {
    if (!nodes.every((node) => Number.isInteger(node.id) && node.id >= 0 &&
      node.id < 4 * nodes.length + 1024)) {
      return new Map(nodes.map((node) => [node.id, node]));
    }
    const byId = [];
    for (const node of nodes) byId[node.id] = node;
    return { get: (id) => byId[id] };
  };

  // The nodes of `byId` in the order of the drawing: the walk from `root`,
  // with each loose node ({id, beside}) right after what lies below the
  // node it split from, so that every height is in key order; a loose node
  // beside none (the old root while a new one grows), or whose node is not
  // drawn, after the rest.
  vornal.slotWalk.drawnNodes = function drawnNodes(byId, root, loose) {
    const nodes = [];
    const after = new Map(); // node id -> the loose nodes drawn after its subtree
    const starts = root === null ? [] : [root];
    for (const { id, beside } of loose) {
      if (beside === null) starts.push(id);
      else after.set(beside, (after.get(beside) ?? []).concat(id));
    }
    for (const { id } of loose) starts.push(id);
    vornal.slotWalk.walk(byId, starts, (node) => nodes.push(node), idSet(),
      after.size === 0 ? null : after);
    return nodes;
  };
})((globalThis.vornal ??= {}));
