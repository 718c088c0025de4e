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

  // What the drawing-order walk knows of each node by id: the node object
  // it read last with that id, and a row of `rowLength` whole numbers from
  // rowLength * id, side by side so that one read finds them together: the
  // ids its three child slots (as every node has) lead to (-1 for none),
  // the number of the last walk that reached it (`walks` counts them), and
  // four for its reader (vornal.slotWalk.rows), the second of them -1 each
  // time the walk reads another node object with the id. A node that did
  // not change is the same object from one state to the next
  // (tree-module.js), so the walk over the hundreds of thousands of nodes of
  // a tall tree reads the slots of the few that its step changed, and of the
  // others only these arrays.
  const rowLength = 8;
  const walked = { nodes: new Array(1024).fill(null), rows: new Int32Array(rowLength * 1024),
    walks: 0 };

  // Whether `id` is one of the module's node numbers, which index arrays.
  const isNumber = (id) => (id | 0) === id && id >= 0 && id < 1 << 24;

  // The ids that the child slots of `node` (numbered `id`) lead to, read
  // into its row unless `node` is the object read last.
  function readChildren(id, node) {
    if (walked.nodes[id] === node) return;
    if (id >= walked.nodes.length) {
      const room = Math.max(2 * walked.nodes.length, id + 1);
      walked.rows = grownTo(walked.rows, rowLength * room, 0);
      // Filled in order, so that the array stays a plain list and not a table.
      while (walked.nodes.length < room) walked.nodes.push(null);
    }
    const row = rowLength * id;
    for (let s = 0; s < 3; s++) {
      const below = child(node, s);
      walked.rows[row + s] = below !== null && isNumber(below) ? below : -1;
    }
    walked.rows[row + 5] = -1;
    walked.nodes[id] = node;
  }

  // The walk's rows by id, whose four numbers from rowLength * id + 4 its
  // reader (the layout) keeps what it read of the node: valid for the node
  // of the latest walk's list with that id (vornal.slotWalk.walkOf) unless
  // the second is -1. The walk hands them on by place (`kept`), as they
  // were when it walked.
  vornal.slotWalk.rows = () => ({ rows: walked.rows, length: rowLength, from: 4 });

  // The last lists the walk made, each with what numberedWalk found of it.
  const lastWalks = [];

  // The nodes of `byId` in the order of the drawing: the walk from `root`,
  // with each loose node ({id, beside}) right after what lies below the
  // node it split from, so that every height is in key order; a loose node
  // beside none (the old root while a new one grows), or whose node is not
  // drawn, after the rest.
  vornal.slotWalk.drawnNodes = function drawnNodes(byId, root, loose) {
    const after = new Map(); // node id -> the loose nodes drawn after its subtree
    const starts = root === null ? [] : [root];
    for (const { id, beside } of loose) {
      if (beside === null) starts.push(id);
      else after.set(beside, (after.get(beside) ?? []).concat(id));
    }
    for (const { id } of loose) starts.push(id);
    const all = [];
    const numbered = starts.every(isNumber) &&
      loose.every(({ beside }) => beside === null || isNumber(beside));
    if (!numbered) {
      vornal.slotWalk.walk(byId, starts, (node) => all.push(node), idSet(), after);
      return all;
    }
    lastWalks.unshift({ nodes: all, ...numberedWalk(byId, starts, after, all) });
    lastWalks.length = Math.min(lastWalks.length, 2);
    return all;
  };

  // The place of each node id in `nodes` (an Int32Array by id, -1 for
  // none) when `nodes` is the list that drawnNodes made last, else null.
  vornal.slotWalk.placesOf = (nodes) =>
    (lastWalks.length > 0 && lastWalks[0].nodes === nodes ? lastWalks[0].places : null);

  // A stack of whole numbers in an Int32Array, pushed and popped three at
  // a time: a node id, and the place and slot of the node whose child slot
  // led to it (-1 for a start).
  function tripleStack() {
    return {
      items: new Int32Array(3 * 1024),
      top: 0,
      push(id, place, slot) {
        if (this.top + 3 > this.items.length) {
          const grown = new Int32Array(2 * this.items.length);
          grown.set(this.items);
          this.items = grown;
        }
        this.items[this.top++] = id;
        this.items[this.top++] = place;
        this.items[this.top++] = slot;
      },
    };
  }

  // drawnNodes' walk where every id is a node number: pushes the nodes onto
  // `nodes`, and returns, by place in the order of the drawing, their ids,
  // the place that each child slot leads to (`slotChild`, slot s of place i
  // at 3 i + s, -1 for a slot that leads to no node of the list) and the
  // reader's four numbers of each row (`kept`, from 4 i), and the place of
  // each id (`places`, -1 for none): all that the layout reads of the
  // slots, found as the walk goes, so that it reads no node again by its id.
  function numberedWalk(byId, starts, after, nodes) {
    let places = new Int32Array(walked.nodes.length).fill(-1);
    const stack = tripleStack();
    // Room for as many nodes as the last walk found, and some.
    const room = (lastWalks.length === 0 ? 0 : lastWalks[0].nodes.length) + 1024;
    let ids = new Int32Array(room);
    let slotChild = new Int32Array(3 * room).fill(-1);
    let kept = new Int32Array(4 * room);
    const walk = ++walked.walks;
    for (const start of starts) {
      if (!isNumber(start)) continue;
      stack.push(start, -1, -1);
      while (stack.top > 0) {
        const slot = stack.items[--stack.top];
        const from = stack.items[--stack.top];
        const id = stack.items[--stack.top];
        if (id < walked.nodes.length && walked.rows[rowLength * id + 3] === walk) {
          if (from !== -1) slotChild[3 * from + slot] = places[id];
          continue;
        }
        const node = byId.get(id);
        if (node === undefined) continue;
        readChildren(id, node);
        walked.rows[rowLength * id + 3] = walk;
        const place = nodes.length;
        if (place === ids.length) {
          ids = grownTo(ids, 2 * ids.length, 0);
          slotChild = grownTo(slotChild, 2 * slotChild.length, -1);
          kept = grownTo(kept, 2 * kept.length, 0);
        }
        ids[place] = id;
        // The reader's four numbers, while the row is at hand.
        for (let n = 0; n < 4; n++) kept[4 * place + n] = walked.rows[rowLength * id + 4 + n];
        if (id >= places.length) places = grownTo(places, walked.nodes.length, -1);
        places[id] = place;
        if (from !== -1) slotChild[3 * from + slot] = place;
        nodes.push(node);
        const next = after.size === 0 ? undefined : after.get(id);
        for (let i = (next ?? []).length - 1; i >= 0; i--) {
          if (isNumber(next[i])) stack.push(next[i], -1, -1);
        }
        for (let s = 2; s >= 0; s--) {
          const below = walked.rows[rowLength * id + s];
          if (below !== -1) stack.push(below, place, s);
        }
      }
    }
    const count = nodes.length;
    return { ids: ids.subarray(0, count), places, slotChild: slotChild.subarray(0, 3 * count),
      kept: kept.subarray(0, 4 * count) };
  }

  // `array` copied into a new one of `length`, the rest filled with `fill`.
  function grownTo(array, length, fill) {
    const grown = new array.constructor(length);
    grown.set(array);
    if (fill !== 0) grown.fill(fill, array.length);
    return grown;
  }

  // The lists made as copies of a list of the walk's with some nodes
  // replaced by marked copies of theirs (same ids and child slots), each
  // with the list it copies: walkOf finds their walk without reading them.
  const copies = new WeakMap();
  vornal.slotWalk.copiedWithMarks = (copy, nodes) => copies.set(copy, nodes);

  // What the walk found of the list `nodes` (numberedWalk's ids, places and
  // slotChild, its own list `nodes`, and whether it was the latest walk),
  // when it is one the walk made lately or a copy of it with some nodes
  // replaced by others of the same ids and child slots (as a state's marked
  // nodes are); else null. The nodes are read only where they differ.
  vornal.slotWalk.walkOf = function walkOf(nodes) {
    const source = copies.get(nodes) ?? nodes;
    const found = lastWalks.find((made) => made.nodes === source);
    if (found !== undefined) return { ...found, latest: found === lastWalks[0] };
    const copyOf = (node, made) => node.id === made.id && node.slots.length === made.slots.length &&
      node.slots.every((slot, s) => slot === made.slots[s]);
    for (const made of lastWalks) {
      if (made.nodes.length !== nodes.length) continue;
      let same = true;
      for (let i = 0; i < nodes.length && same; i++) {
        same = made.nodes[i] === nodes[i] || copyOf(nodes[i], made.nodes[i]);
      }
      if (same) return { ...made, latest: made === lastWalks[0] };
    }
    return null;
  };
})((globalThis.vornal ??= {}));
