// The picture of each sub-step, rebuilt from the state of its step. The
// state holds the tree after the step and, per picture, what changed from
// the one before it, backwards (web/ExplorerJson.h): a picture is every node
// the page was sent, with the changes of every later picture taken back.
"use strict";
(function (vornal) {
  // The nodes of `byId` (anything with get(id)) in the order of the
  // drawing: depth first from `root`, children in slot order, and each
  // loose node ({id, beside}) right after what lies below the node it split
  // from, so that every height is in key order; a loose node beside none
  // (the old root while a new one grows) after the rest. A loop, not a
  // call per level, and no list made per node: it runs over every node of
  // each state.
  vornal.drawnNodes = function drawnNodes(byId, root, loose) {
    const nodes = [];
    const seen = new Set();
    const after = new Map(); // node id -> the loose nodes drawn after its subtree
    const starts = root === null ? [] : [root];
    for (const { id, beside } of loose) {
      if (beside === null) starts.push(id);
      else after.set(beside, (after.get(beside) ?? []).concat(id));
    }
    // A loose node whose node is not drawn stands after the rest.
    for (const { id } of loose) starts.push(id);
    const stack = [];
    for (const start of starts) {
      stack.push(start);
      while (stack.length > 0) {
        const id = stack.pop();
        if (seen.has(id)) continue;
        const node = byId.get(id);
        if (node === undefined) continue;
        seen.add(id);
        nodes.push(node);
        const next = after.get(id);
        if (next !== undefined) for (let i = next.length - 1; i >= 0; i--) stack.push(next[i]);
        const slots = node.slots;
        for (let i = slots.length - 1; i >= 0; i--) {
          if (typeof slots[i] === "number") stack.push(slots[i]);
        }
      }
    }
    return nodes;
  };

  // The pictures already rebuilt, per state.
  const built = new WeakMap();

  // The tree that picture `index` of `state` shows, in the shape of the
  // state itself, unmarked (a frame's highlight says what it touches), with
  // its root, its loose nodes and the records stored then. The later
  // pictures' changes lie over the nodes the page was sent (state.known):
  // a node that no descent reaches after the step, such as one behind two
  // equal separators, is there too.
  vornal.pictureOf = function pictureOf(state, index) {
    if (!built.has(state)) built.set(state, new Map());
    const cache = built.get(state);
    if (cache.has(index)) return cache.get(index);
    const known = state.known ?? new Map(state.nodes.map((node) => [node.id, node]));
    const over = new Map(); // id -> the node as it was then, or undefined for none yet
    for (let k = state.pictures.length - 1; k > index; k--) {
      for (const id of state.pictures[k].added) over.set(id, undefined);
      for (const node of state.pictures[k].earlier) over.set(node.id, node);
    }
    const byId = { get: (id) => (over.has(id) ? over.get(id) : known.get(id)) };
    const picture = state.pictures[index];
    const tree = {
      levels: picture.levels,
      step: state.step,
      steps: state.steps,
      text: "",
      root: picture.root,
      records: picture.records,
      loose: picture.loose,
      nodes: vornal.drawnNodes(byId, picture.root, picture.loose),
    };
    cache.set(index, tree);
    return tree;
  };
})((globalThis.vornal ??= {}));
