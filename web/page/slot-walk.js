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
  // whether it is a leaf and its records (leaf | records << 1), and four
  // for its reader (vornal.slotWalk.rows), the second of them -1 each time
  // the walk reads another node object with the id. A node that did not
  // change is the same object from one state to the next (tree-module.js),
  // so the walk over the hundreds of thousands of nodes of a tall tree
  // reads the slots of the few that its step changed, and of the others
  // only these arrays. `replaced` lists the ids whose node object the walk
  // read anew since the last walk over a state's nodes made their rows
  // right for it again (a sub-step's picture holds nodes as they were
  // before the step), up to a limit past which `replacedAll` says that any
  // may have been.
  const rowLength = 8;
  const mostReplaced = 1 << 16;
  const walked = { nodes: new Array(1024).fill(null), rows: new Int32Array(rowLength * 1024),
    replaced: [], replacedAll: false };

  // Whether `id` is one of the module's node numbers, which index arrays.
  const isNumber = (id) => (id | 0) === id && id >= 0 && id < 1 << 24;

  // The ids that the child slots of `node` (numbered `id`) lead to, and
  // its leaf and records, read into its row unless `node` is the object
  // read last.
  function readChildren(id, node) {
    if (walked.nodes[id] === node) return;
    if (id >= walked.nodes.length) {
      const room = Math.max(2 * walked.nodes.length, id + 1);
      walked.rows = grownTo(walked.rows, rowLength * room, 0);
      // Filled in order, so that the array stays a plain list and not a table.
      while (walked.nodes.length < room) walked.nodes.push(null);
    }
    if (walked.nodes[id] !== null) {
      if (walked.replaced.length < mostReplaced) walked.replaced.push(id);
      else walked.replacedAll = true;
    }
    const row = rowLength * id;
    for (let s = 0; s < 3; s++) {
      const below = child(node, s);
      walked.rows[row + s] = below !== null && isNumber(below) ? below : -1;
    }
    const { keys, leaf } = node;
    walked.rows[row + 3] = leaf ? 1 | (((keys[0] !== null) + (keys[1] !== null)) << 1) : 0;
    walked.rows[row + 5] = -1;
    walked.nodes[id] = node;
  }

  // The walk's rows by id, whose four numbers from rowLength * id + 4 its
  // reader (the layout) keeps what it read of the node: valid for the node
  // of the latest walk's list with that id (vornal.slotWalk.walkOf) unless
  // the second is -1. The walk hands them on by place (`kept`), as they
  // were when it walked.
  vornal.slotWalk.rows = () => ({ rows: walked.rows, length: rowLength, from: 4 });

  // The last lists the walk made, each with what numberedWalker found of it.
  const lastWalks = [];

  // The leaves and records of each list the walk made, and of each copy
  // of one with marks: {leaves, records}.
  const countsByList = new WeakMap();

  // The last walk over the nodes of a state (those that `byId` keeps
  // across states) from which the next may copy the subtrees that did not
  // change: {byId, made, inner, loose}, `made` a walk of a tree (each node
  // reached once by a child slot or as a start), `inner` what the walk
  // keeps of it for the next alone (numberedWalker) and `loose` the loose
  // nodes it drew, or null.
  let lastTree = null;
  // Arrays of an `inner` that no walk needs any more, for the next walk to
  // fill: a typed array written for the first time costs some ten times
  // more than one written before, as its memory is the system's to hand
  // over page by page, and these stay the walk's own.
  let spareInner = null;

  // The nodes of `byId` in the order of the drawing: the walk from `root`,
  // with each loose node ({id, beside}) right after what lies below the
  // node it split from, so that every height is in key order; a loose node
  // beside none (the old root while a new one grows), or whose node is not
  // drawn, after the rest. `changed`, when given, says that `byId` is the
  // one store of a state's nodes and lists the ids of the nodes put into it
  // since the walk over it before: then the walk copies each subtree that
  // holds none of them from that walk, in bulk, and reads only the rest
  // (a move in a tall tree changes a few hundred of its hundreds of
  // thousands of nodes). With `over` too, `byId` is that store's nodes with
  // those of the ids `changed` lists put over them (a sub-step's picture,
  // frames.js), and the walk copies from the last walk over `over` in the
  // same way; such a walk is none that a later one copies from. The loose
  // nodes of the walk and of the one it copies from, and the nodes they are
  // drawn beside, are read one by one: a loose node comes right after the
  // subtree of its node, inside the places of the subtrees above, so a
  // subtree copied whole holds none of them.
  vornal.slotWalk.drawnNodes = function drawnNodes(byId, root, loose, changed = null,
    over = byId) {
    const walk = drawnWalk(byId, root, loose, changed, over);
    walk.walkUntil(Infinity);
    return walk.nodes();
  };

  // drawnNodes in parts ({walkUntil, nodes}, drawnWalk below).
  vornal.slotWalk.drawnNodesInParts = (byId, root, loose, changed = null) =>
    drawnWalk(byId, root, loose, changed, byId);

  // drawnNodes in parts, for the first walk of a tall tree's state (some
  // 640,000 nodes, all new, in a quarter of a second): each call of
  // walkUntil(until) walks on until performance.now() passes `until`, and
  // says whether the walk is done; nodes() then gives drawnNodes' list.
  // Between the parts no other walk may run over the same store.
  function drawnWalk(byId, root, loose, changed, over) {
    const { starts, after } = startsOf(root, loose);
    const numbered = starts.every(isNumber) &&
      loose.every(({ beside }) => beside === null || isNumber(beside));
    const derived = over !== byId;
    const from = changed === null ? null : lastTree;
    if (changed !== null && !derived) lastTree = null; // until this walk is whole
    if (!numbered) {
      const all = [];
      vornal.slotWalk.walk(byId, starts, (node) => all.push(node), idSet(), after);
      return { walkUntil: () => true, nodes: () => all };
    }
    const old = from !== null && from.byId === over
      ? changedPlaces(from, changed, looseIds(loose).concat(looseIds(from.loose))) : null;
    // Room for as many nodes as the last walk found, or as the highest id
    // changed tells (a jump to a taller tree sends its new nodes, numbered
    // after the others), and some.
    let room = lastWalks.length === 0 ? 0 : lastWalks[0].nodes.length;
    for (const id of changed ?? []) if (isNumber(id) && id >= room) room = id + 1;
    room += 1024;
    const spare = spareInner;
    spareInner = null; // this walk's, until it ends
    let walker = numberedWalker(byId, starts, after, old, spare, room);
    let all = null;
    // Keeps what the walk found, once it is done, for the walks after it.
    const ended = (made) => {
      const { inner, ...entry } = made;
      all = entry.nodes;
      lastWalks.unshift(entry);
      lastWalks.length = Math.min(lastWalks.length, 2);
      countsByList.set(all, { leaves: made.leaves, records: made.records });
      spareInner = inner;
      if (changed !== null && !derived && made.tree) {
        lastTree = { byId, made: entry, inner, loose };
        spareInner = from?.inner ?? null;
        walked.replaced = [];
        walked.replacedAll = false;
      }
    };
    return {
      walkUntil(until) {
        while (all === null) {
          const done = walker.walkUntil(until);
          if (done === null) { // a copy that finds no tree: every node read instead
            walker = numberedWalker(byId, starts, after, null, spare, room);
          } else if (done) {
            ended(walker.made());
          } else {
            return false;
          }
        }
        return true;
      },
      nodes: () => all,
    };
  }

  // Where the walk starts, in order: `root`, the loose nodes beside none,
  // then every loose node (those drawn after a node's subtree are walked
  // there already); and `after`, by node id the loose nodes drawn right
  // after its subtree.
  function startsOf(root, loose) {
    const after = new Map();
    const starts = root === null ? [] : [root];
    for (const { id, beside } of loose) {
      if (beside === null) starts.push(id);
      else after.set(beside, (after.get(beside) ?? []).concat(id));
    }
    for (const { id } of loose) starts.push(id);
    return { starts, after };
  }

  // The ids of the loose nodes `loose` and of the nodes they are drawn beside.
  const looseIds = (loose) => loose.flatMap(({ id, beside }) =>
    (beside === null ? [id] : [id, beside]));

  // The leaves and records of the list `nodes` that the walk made (or a
  // copy of one with marks), {leaves, records}, else null.
  vornal.slotWalk.countsOf = (nodes) => countsByList.get(nodes) ?? null;

  // What the walk needs of `last` (lastTree), the walk over a state's nodes
  // before, to copy from it: {made, inner, dirty}, `dirty` the places of the
  // nodes that `changed` and `alsoRead` name and of those above them (which
  // hold such a node below), or null when the walk is better made whole:
  // too many changed (a tall build's first state sends every node), an id
  // no node number, or too many nodes read anew for the rows to be made
  // right again. The loose nodes and those they are drawn beside
  // (`alsoRead`) count for none of that: a tree of one repeated key draws
  // a loose node for every three nodes.
  function changedPlaces(last, changed, alsoRead) {
    const { made, inner } = last;
    if (changed.length > made.ids.length / 4 || walked.replacedAll) return null;
    const dirty = new Set();
    for (const id of changed.concat(alsoRead)) {
      if (!isNumber(id)) return null;
      let place = id < made.places.length ? made.places[id] : -1;
      while (place !== -1 && !dirty.has(place)) {
        dirty.add(place);
        place = inner.up[place] === 0 ? -1 : place - inner.up[place];
      }
    }
    // A node that a sub-step's picture read as it was before has its row
    // made again of the state's node, as the copy hands the layout that row;
    // one that this walk reads anew, if it reaches it, stays listed.
    const replaced = walked.replaced;
    walked.replaced = [];
    for (const id of replaced) {
      const place = id < made.places.length ? made.places[id] : -1;
      if (place !== -1 && !dirty.has(place)) readChildren(id, made.nodes[place]);
      else walked.replaced.push(id);
    }
    return { made, inner, dirty };
  }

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

  // The arrays that a walk hands on ({ids, slotChild, kept, info, places}, for
  // `room` places and every id read), made ahead while the page idles: a
  // typed array written for the first time costs some ten times more than
  // one written before, as the system hands its memory over page by page
  // on the first writes, so a walk of a tall tree that made its own would
  // spend half its time on that. Each walk takes them, new ones are made
  // after it, and they are never handed on twice. Null while none wait.
  let madeAhead = null;
  let makingAhead = false;
  // Fewer places than this make their arrays in no time.
  const fewPlaces = 1 << 14;

  // The arrays a walk hands on, with room for `room` places, each written
  // once (`places` with -1, for none).
  function handedLists(room) {
    const lists = { ids: new Int32Array(room), slotChild: new Int32Array(3 * room),
      kept: new Int32Array(4 * room), info: new Uint8Array(room),
      places: new Int32Array(walked.nodes.length) };
    lists.ids.fill(0);
    lists.slotChild.fill(0);
    lists.kept.fill(0);
    lists.info.fill(0);
    lists.places.fill(-1);
    return lists;
  }

  // Has the arrays for a walk of some `count` places made once the page
  // idles (after the frame the walk is for is painted).
  function makeAhead(count) {
    if (makingAhead || count < fewPlaces) return;
    makingAhead = true;
    const whenIdle = globalThis.requestIdleCallback ?? ((then) => setTimeout(then, 0));
    whenIdle(() => {
      makingAhead = false;
      madeAhead = handedLists(count + (count >> 3) + 1024);
    });
  }

  // The arrays by place that a walk fills, with room for `room` places,
  // and the place of each id (`places`, by id, -1 for none): those made
  // ahead while they have the room; those of its `inner` are `spare`'s (an
  // inner no walk needs any more) while they have the room.
  function placeLists(room, spare) {
    const roomy = spare !== null && spare.up.length >= room;
    const ahead = madeAhead !== null && madeAhead.ids.length >= room &&
      madeAhead.places.length >= walked.nodes.length ? madeAhead : null;
    madeAhead = null;
    const handed = ahead ?? { ids: new Int32Array(room), slotChild: new Int32Array(3 * room),
      kept: new Int32Array(4 * room), info: new Uint8Array(room),
      places: new Int32Array(walked.nodes.length).fill(-1) };
    return {
      ...handed,
      up: roomy ? spare.up : new Int32Array(room),
      sizes: roomy ? spare.sizes : new Int32Array(room),
      // Room for places up to `count`, and for every id the walk has read.
      roomFor(count) {
        if (count > this.ids.length) {
          const length = Math.max(2 * this.ids.length, count);
          this.ids = grownTo(this.ids, length, 0);
          this.slotChild = grownTo(this.slotChild, 3 * length, 0);
          this.kept = grownTo(this.kept, 4 * length, 0);
          this.info = grownTo(this.info, length, 0);
        }
        if (count > this.up.length) {
          const length = Math.max(2 * this.up.length, count);
          this.up = grownTo(this.up, length, 0);
          this.sizes = grownTo(this.sizes, length, 0);
        }
        if (this.places.length < walked.nodes.length) {
          this.places = grownTo(this.places, walked.nodes.length, -1);
        }
      },
    };
  }

  // The list of nodes that a walk makes, in parts: the nodes it reads one
  // by one, and the runs it copies from a list before, joined at the end,
  // so that a copied run is copied in bulk.
  function nodeParts() {
    let current = [];
    const parts = [];
    return {
      count: 0,
      push(node) {
        current.push(node);
        this.count++;
      },
      copy(list, from, to) {
        if (current.length > 0) parts.push(current);
        parts.push(list.slice(from, to));
        current = [];
        this.count += to - from;
      },
      joined() {
        if (parts.length === 0) return current;
        parts.push(current);
        let all = [];
        // A call takes so many arguments at most.
        for (let i = 0; i < parts.length; i += 8192) all = all.concat(...parts.slice(i, i + 8192));
        return all;
      },
    };
  }

  // drawnNodes' walk where every id is a node number: returns the nodes
  // (`nodes`), and, by place in the order of the drawing, their ids,
  // the place that each child slot leads to (`slotChild`, slot s of place i
  // at 3 i + s, -1 for a slot that leads to no node of the list) and the
  // reader's four numbers of each row (`kept`, from 4 i), and the place of
  // each id (`places`, -1 for none): all that the layout reads of the
  // slots, found as the walk goes, so that it reads no node again by its id.
  // Then by place each node's leaf and records (`info`, leaf | records << 1),
  // the list's `leaves` and `records`, whether it is a tree (`tree`: each
  // node reached once by a child slot or as a start; a loose node is a start
  // again after it is drawn), whether it copied, and its `inner`, what
  // the walk keeps for the next alone: by place, how many places back the
  // node it is drawn under is (`up`, 0 for a start) and how many places its
  // subtree takes, itself among them (`sizes`, while `tree`), neither of them
  // a place, so that a subtree copied elsewhere keeps them as they are; the
  // arrays are `spare`'s while they have the room, and longer than the list.
  // With `old` ({made, inner, dirty}, changedPlaces) a node whose place in
  // the walk before is not dirty brings its subtree from there whole; that
  // walk takes only a tree, and gives null for any other (a node reached
  // twice by a child slot). The arrays by place start with `room` places,
  // and grow. The walk goes in parts: walkUntil(until) walks on until
  // performance.now() passes `until` (looked at every so many nodes) and
  // says whether it is done (null when a copy finds no tree); made() then
  // gives all of the above.
  function numberedWalker(byId, starts, after, old, spare, room) {
    const nodes = nodeParts();
    const stack = tripleStack();
    const out = placeLists(room, spare);
    const walkedOne = []; // the places of the nodes read one by one, when copying
    let tree = true;
    let nextStart = 0;
    const nodesBetweenClocks = 4096;
    function walkUntil(until) {
      let untilClock = nodesBetweenClocks;
      for (;;) {
        if (stack.top === 0) {
          if (nextStart === starts.length) return true;
          const start = starts[nextStart++];
          if (isNumber(start)) stack.push(start, -1, -1);
          continue;
        }
        if (--untilClock === 0) {
          untilClock = nodesBetweenClocks;
          if (performance.now() > until) return false;
        }
        const slot = stack.items[--stack.top];
        const from = stack.items[--stack.top];
        const id = stack.items[--stack.top];
        if (id < out.places.length && out.places[id] !== -1) {
          // Reached before: the slot leads to it where it is drawn. A start
          // reached before (a loose node drawn after its node's subtree)
          // leaves the walk a tree; a copy takes no other.
          if (from === -1) continue;
          if (old !== null) return null;
          tree = false;
          out.slotChild[3 * from + slot] = out.places[id];
          continue;
        }
        const place = nodes.count;
        if (old !== null) {
          const before = id < old.made.places.length ? old.made.places[id] : -1;
          if (before !== -1 && !old.dirty.has(before)) {
            if (!copySubtree(old, before, out, nodes, from)) return null;
            if (from !== -1) out.slotChild[3 * from + slot] = place;
            continue;
          }
        }
        const node = byId.get(id);
        if (node === undefined) continue;
        readChildren(id, node);
        out.roomFor(place + 1);
        const row = rowLength * id;
        out.ids[place] = id;
        // The reader's four numbers, while the row is at hand.
        for (let n = 0; n < 4; n++) out.kept[4 * place + n] = walked.rows[row + 4 + n];
        out.info[place] = walked.rows[row + 3];
        out.up[place] = from === -1 ? 0 : place - from;
        for (let s = 0; s < 3; s++) out.slotChild[3 * place + s] = -1; // until a child is placed
        out.places[id] = place;
        if (from !== -1) out.slotChild[3 * from + slot] = place;
        nodes.push(node);
        if (old !== null) walkedOne.push(place);
        const next = after.size === 0 ? undefined : after.get(id);
        for (let i = (next ?? []).length - 1; i >= 0; i--) {
          if (isNumber(next[i])) stack.push(next[i], -1, -1);
        }
        for (let s = 2; s >= 0; s--) {
          const below = walked.rows[row + s];
          if (below !== -1) stack.push(below, place, s);
        }
      }
    }
    function made() {
      const count = nodes.count;
      makeAhead(count);
      if (tree) subtreeSizes(out, count, old === null ? null : walkedOne);
      let leaves = 0;
      let records = 0;
      for (let i = 0; i < count; i++) {
        leaves += out.info[i] & 1;
        records += out.info[i] >> 1;
      }
      return { nodes: nodes.joined(), ids: out.ids.subarray(0, count), places: out.places,
        slotChild: out.slotChild.subarray(0, 3 * count), kept: out.kept.subarray(0, 4 * count),
        leaves, records, tree, copied: old !== null,
        info: out.info.subarray(0, count), inner: { up: out.up, sizes: out.sizes } };
    }
    return { walkUntil, made };
  }

  // Puts into `out` from place nodes.count the subtree at place `at` of the
  // walk `old.made` (with its `old.inner`), drawn under place `from`: its
  // nodes and what the walk found of them as they were, the places its
  // child slots lead to shifted by where it now starts. A node whose row
  // the reader had not filled then takes the row as it is now. False when
  // one of its nodes is drawn already (the list is no tree). Array by
  // array, in bulk where it can.
  function copySubtree(old, at, out, nodes, from) {
    const { made, inner } = old;
    const size = inner.sizes[at];
    const start = nodes.count;
    const shift = start - at;
    out.roomFor(start + size);
    const { ids, places, slotChild, kept } = out;
    ids.set(made.ids.subarray(at, at + size), start);
    for (let place = start; place < start + size; place++) {
      const id = ids[place];
      if (places[id] !== -1) return false;
      places[id] = place;
    }
    out.kept.set(made.kept.subarray(4 * at, 4 * (at + size)), 4 * start);
    out.info.set(made.info.subarray(at, at + size), start);
    out.up.set(inner.up.subarray(at, at + size), start);
    out.up[start] = from === -1 ? 0 : start - from;
    out.sizes.set(inner.sizes.subarray(at, at + size), start);
    slotChild.set(made.slotChild.subarray(3 * at, 3 * (at + size)), 3 * start);
    for (let i = 3 * start; i < 3 * (start + size); i++) {
      // -1 (no child) stays: its sign bit, spread, masks the shift away.
      const below = slotChild[i];
      slotChild[i] = below + (shift & ~(below >> 31));
    }
    for (let place = start; place < start + size; place++) {
      if (kept[4 * place + 1] !== -1) continue;
      const row = rowLength * ids[place] + 4;
      for (let n = 0; n < 4; n++) kept[4 * place + n] = walked.rows[row + n];
    }
    nodes.copy(made.nodes, at, at + size);
    return true;
  }

  // How many places the subtree of each place takes in a tree walked in the
  // order of the drawing (where a subtree's places follow its node's), by
  // the children: of every place, or (`walkedOne`, in the order walked) of
  // those read one by one, the others copied with theirs.
  function subtreeSizes(out, count, walkedOne) {
    const { sizes, slotChild, up } = out;
    const sizeOf = (i) => {
      let end = i + 1;
      for (let s = 0; s < 3; s++) {
        const below = slotChild[3 * i + s];
        if (below > i && below - up[below] === i) end = Math.max(end, below + sizes[below]);
      }
      sizes[i] = end - i;
    };
    if (walkedOne === null) for (let i = count - 1; i >= 0; i--) sizeOf(i);
    else for (let k = walkedOne.length - 1; k >= 0; k--) sizeOf(walkedOne[k]);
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
  vornal.slotWalk.copiedWithMarks = (copy, nodes) => {
    copies.set(copy, nodes);
    if (countsByList.has(nodes)) countsByList.set(copy, countsByList.get(nodes));
  };

  // What the walk found of the list `nodes` (numberedWalker's ids, places and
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
