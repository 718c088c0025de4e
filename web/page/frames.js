// The picture of each sub-step, rebuilt from the state of its step. The
// state holds the tree after the step and, per picture, what changed from
// the one before it, backwards (web/ExplorerJson.h): a picture is the tree
// after the step with the changes of every later picture taken back.
"use strict";
(function (vornal) {
  // The ids of the children that a node's slots lead to.
  const childIds = (node) => node.slots.filter((slot) => typeof slot === "number");

  // The nodes of `byId` in the order of the drawing: depth first from
  // `root`, children in slot order (so leaves in key order), then each
  // loose node with what lies below it. A loop, not a call per level.
  vornal.drawnNodes = function ordered(byId, root, loose) {
    const nodes = [];
    const seen = new Set();
    for (const start of root === null ? loose : [root, ...loose]) {
      const stack = [start];
      while (stack.length > 0) {
        const id = stack.pop();
        const node = byId.get(id);
        if (node === undefined || seen.has(id)) continue;
        seen.add(id);
        nodes.push(node);
        const children = childIds(node);
        for (let i = children.length - 1; i >= 0; i--) stack.push(children[i]);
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
