// The picture of each sub-step, rebuilt from the state of its step. The
// state holds the tree after the step and, per picture, what changed from
// the one before it, backwards (web/ExplorerJson.h): a picture is every node
// the page was sent, with the changes of every later picture taken back.
"use strict";
(function (vornal) {
  // The pictures already rebuilt, per state.
  const built = new WeakMap();

  // The tree that picture `index` of `state` shows, in the shape of the
  // state itself, unmarked (a frame's highlight says what it touches), with
  // its root, its loose nodes and the records stored then. The later
  // pictures' changes lie over the nodes the page was sent (state.known):
  // a node that no descent reaches after the step, such as one behind two
  // equal separators, is there too. The walk is told which ids the later
  // pictures put back or took away, so that it copies the rest from the
  // walk of the state's own nodes.
  vornal.subStepTree = function subStepTree(state, index) {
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
      nodes: vornal.slotWalk.drawnNodes(byId, picture.root, picture.loose, [...over.keys()], known),
    };
    cache.set(index, tree);
    return tree;
  };
})((globalThis.vornal ??= {}));
