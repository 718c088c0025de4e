// The picture of each sub-step, rebuilt from the state of its step. The
// state holds the tree after the step and, per picture, what changed from
// the one before it, backwards (web/ExplorerJson.h): a picture is the tree
// after the step with the changes of every later picture taken back.
"use strict";
(function (vornal) {
  // The nodes of `byId` in the order of the drawing: depth first from
  // `root`, children in slot order (so leaves in key order), then each
  // loose node with what lies below it. A loop, not a call per level, and
  // no list made per node: it runs over every node of each state.
  vornal.drawnNodes = function drawnNodes(byId, root, loose) {
    const nodes = [];
    const seen = new Set();
    const stack = [];
    const starts = root === null ? loose : [root].concat(loose);
    for (const start of starts) {
      stack.push(start);
      while (stack.length > 0) {
        const id = stack.pop();
        if (seen.has(id)) continue;
        const node = byId.get(id);
        if (node === undefined) continue;
        seen.add(id);
        nodes.push(node);
        const slots = node.slots;
        for (let i = slots.length - 1; i >= 0; i--) {
          if (typeof slots[i] === "number") stack.push(slots[i]);
        }
      }
    }
    return nodes;
  };

  const unmarked = (node) => (node.mark === "" ? node : { ...node, mark: "" });

  // The pictures already rebuilt, per state.
  const built = new WeakMap();

  // The tree that picture `index` of `state` shows, in the shape of the
  // state itself, unmarked (a frame's highlight says what it touches).
  vornal.pictureOf = function pictureOf(state, index) {
    if (!built.has(state)) built.set(state, new Map());
    const cache = built.get(state);
    if (cache.has(index)) return cache.get(index);
    const byId = new Map(state.nodes.map((node) => [node.id, unmarked(node)]));
    for (let k = state.pictures.length - 1; k > index; k--) {
      for (const id of state.pictures[k].added) byId.delete(id);
      for (const node of state.pictures[k].earlier) byId.set(node.id, node);
    }
    const picture = state.pictures[index];
    const tree = {
      levels: picture.levels,
      step: state.step,
      steps: state.steps,
      text: "",
      nodes: vornal.drawnNodes(byId, picture.root, picture.loose),
    };
    cache.set(index, tree);
    return tree;
  };
})((globalThis.vornal ??= {}));
