// The status line's words about the tree drawn: its records, leaves, nodes
// and levels, and, when not every record stored is reachable, where the
// others are: in a node that no slot leads to yet (mid-insertion), or, for
// older records of a repeated key, behind the slot between two equal
// separators, where no descent goes. For the tree after a step, those
// counts are the module's, in its state.
"use strict";
(function (vornal) {
  vornal.treeStatus = {};
  // How many of something, in words (the page's one formatter, words.js).
  const counted = (...args) => vornal.words.counted(...args);
  const number = (n) => vornal.words.number(n);

  const recordsOf = (node) => (node.leaf ? (node.keys[0] !== null) + (node.keys[1] !== null) : 0);

  // The records of the leaves that the child slots lead to from `start`
  // through the nodes of `byId`, each node once (`seen` spans the calls).
  function recordsBelow(byId, start, seen) {
    let records = 0;
    vornal.slotWalk.walk(byId, [start], (node) => (records += recordsOf(node)), seen);
    return records;
  }

  // The keys of the equal separators that a reachable node holds around its
  // middle child slot, which no descent follows: a repeated key's older
  // records lie below it.
  function hiddenKeys(byId, root, nodes) {
    const keys = new Set();
    const seen = vornal.slotWalk.idSet();
    recordsBelow(byId, root, seen);
    for (const node of nodes) {
      if (!seen.has(node.id)) continue;
      const [low, high] = node.keys;
      const between = node.slots[1] === "unselected";
      if (!node.leaf && low !== null && low === high && between) keys.add(low);
    }
    return [...keys];
  }

  // Where the records that no descent from the root reaches are, in words.
  function unreachedWords(older, waiting, keys) {
    const parts = [];
    if (waiting > 0) parts.push(`${number(waiting)} in a part of the tree no slot leads to yet`);
    if (older > 0 && keys.length === 1) {
      parts.push(older === 1 ? `an older ${keys[0]} lies where no descent goes`
        : `${number(older)} older records of ${keys[0]} lie where no descent goes`);
    } else if (older > 0) {
      const lie = older === 1 ? "lies" : "lie";
      parts.push(`${counted(older, "older record")} of repeated keys ${lie} where no descent goes`);
    }
    return parts.join(" and ");
  }

  // The records below place `start` of `walk` (vornal.slotWalk.walkOf) by
  // the places its child slots lead to, each place once (`seen`, by place):
  // the same as recordsBelow over the list's nodes, in typed arrays alone.
  function recordsBelowPlace(walk, start, seen) {
    let records = 0;
    const stack = [start];
    while (stack.length > 0) {
      const i = stack.pop();
      if (seen[i] === 1) continue;
      seen[i] = 1;
      records += walk.info[i] >> 1;
      for (let s = 2; s >= 0; s--) {
        const below = walk.slotChild[3 * i + s];
        if (below !== -1) stack.push(below);
      }
    }
    return records;
  }

  // pictureReached by what the drawing-order walk found of the picture's
  // nodes (`walk`): a tall tree's picture has hundreds of thousands.
  function walkReached(tree, stored, walk) {
    const count = walk.ids.length;
    const placeOf = (id) => (Number.isInteger(id) && id >= 0 && id < walk.places.length
      ? walk.places[id] : -1);
    const fromRoot = new Uint8Array(count);
    const root = placeOf(tree.root ?? null);
    const reachable = root === -1 ? 0 : recordsBelowPlace(walk, root, fromRoot);
    const seen = fromRoot.slice();
    let waiting = 0;
    for (const { id, linked } of tree.loose ?? []) {
      const place = placeOf(id);
      if (!linked && place !== -1) waiting += recordsBelowPlace(walk, place, seen);
    }
    const older = Math.max(stored - reachable - waiting, 0);
    const keys = new Set();
    for (let i = 0; i < count && older > 0; i++) {
      if (fromRoot[i] === 0) continue;
      const node = tree.nodes[i];
      const [low, high] = node.keys;
      const between = node.slots[1] === "unselected";
      if (!node.leaf && low !== null && low === high && between) keys.add(low);
    }
    return { reachable, waiting, older, keys: [...keys] };
  }

  // Where the records of a sub-step's picture are: {reachable, waiting,
  // older, keys}, found by a walk over its nodes. A picture in the middle
  // of a step is the page's own (frames.js): the module keeps only the
  // tree after the step, whose counts its state gives.
  function pictureReached(tree, stored) {
    // The walk's own list: the walk knows each of its nodes' records.
    const walk = vornal.slotWalk.walkOf(tree.nodes);
    if (walk !== null && walk.nodes === tree.nodes) return walkReached(tree, stored, walk);
    const byId = vornal.slotWalk.byIdOf(tree.nodes);
    const root = tree.root ?? null;
    const seen = vornal.slotWalk.idSet();
    const reachable = root === null ? 0 : recordsBelow(byId, root, seen);
    let waiting = 0;
    for (const { id, linked } of tree.loose ?? []) {
      if (!linked) waiting += recordsBelow(byId, id, seen);
    }
    const older = Math.max(stored - reachable - waiting, 0);
    const keys = root === null || older === 0 ? [] : hiddenKeys(byId, root, tree.nodes);
    return { reachable, waiting, older, keys };
  }

  // The leaves and records of `nodes`, counted one by one.
  function countedEach(nodes) {
    let records = 0;
    let leaves = 0;
    for (const node of nodes) {
      records += recordsOf(node);
      leaves += node.leaf ? 1 : 0;
    }
    return { records, leaves };
  }

  // The counts of `tree` (a state or a sub-step's picture, vornal.subStepTree)
  // that stores `stored` records: {records, reachable, leaves, nodes, words}.
  // A state's records reached are the module's (web/ExplorerJson.h).
  // The leaves and records are the drawing-order walk's, for a list it
  // made (vornal.slotWalk.countsOf), else counted here.
  vornal.treeStatus.treeCounts = function treeCounts(tree, stored) {
    const { records, leaves } = vornal.slotWalk.countsOf(tree.nodes) ?? countedEach(tree.nodes);
    const loose = tree.loose ?? [];
    const shape = `${counted(leaves, "leaf", "leaves")}, ${counted(tree.nodes.length, "node")}, ` +
      `levels ${number(tree.levels)}`;
    const fromModule = tree.reachable !== undefined;
    // With no loose node, every node drawn is reachable (vornal.slotWalk.drawnNodes).
    if (stored === undefined || (!fromModule && loose.length === 0 && stored === records)) {
      return { records, reachable: records, leaves, nodes: tree.nodes.length,
        words: `${counted(records, "record")} in ${shape}` };
    }
    const { reachable, waiting, older, keys } = fromModule
      ? { reachable: tree.reachable, waiting: tree.waiting, older: tree.older, keys: tree.olderKeys }
      : pictureReached(tree, stored);
    const where = unreachedWords(older, waiting, keys);
    const words = stored === reachable ? `${counted(records, "record")} in ${shape}`
      : `${counted(stored, "record")} stored; ${number(reachable)} reachable: ${where}. ${shape}`;
    return { records, reachable, leaves, nodes: tree.nodes.length, words };
  };
})((globalThis.vornal ??= {}));
