// Where each node of the tree's description goes in the picture, in two
// drawings: the full one (leaves in one row in key order, each inner node
// centred above its children, one row per height) and the focus one (the
// open nodes' children row by row, the rest folded). Every pass over the
// nodes is a plain loop: no recursion, and no spread of a list of nodes into
// the arguments of a call, so that a tree of any size lays out.
"use strict";
(function (vornal) {
  const size = {
    char: 7.8, // width of one character of the key font
    keyChars: 32, // the most characters of a key that a cell shows
    cellPad: 14,
    cellMin: 40,
    innerHeight: 30,
    leafHeight: 46,
    rowGap: 64,
    focusRowGap: 54, // the focus view's rows hold fewer nodes and no stubs below them
    leafGap: 14,
    nodeGap: 12,
    foldGap: 8,
    foldChar: 6.4, // width of one character of the fold's font
    margin: 18,
  };
  vornal.layout = { size };

  // A key as a cell shows it: at most keyChars characters, the rest cut off
  // behind an ellipsis (the node's hover text has all of it).
  vornal.layout.cellText = (key) =>
    key.length > size.keyChars ? key.slice(0, size.keyChars - 1) + "…" : key;

  // The number of characters of `value` written in decimal, as String()
  // writes it, without making the string for the whole numbers of a record.
  function digitsOf(value) {
    if (!Number.isInteger(value) || Math.abs(value) >= 1e21) return String(value).length;
    let count = value < 0 ? 2 : 1;
    for (let rest = Math.abs(value); rest >= 10; rest = Math.floor(rest / 10)) count++;
    return count;
  }

  // The width of one key cell: room for its key and, in a leaf, its integer.
  function cellWidth(key, leaf, data) {
    const chars = key === null ? 5 : Math.min(key.length, size.keyChars);
    const digits = leaf && key !== null ? digitsOf(data) : 0;
    return Math.max(size.cellMin, Math.ceil(Math.max(chars, digits) * size.char) + size.cellPad);
  }

  // The box of place `i` of `shape` as an object, at (0, 0).
  function boxOf(shape, i) {
    const cells = [shape.first[i], shape.second[i]];
    return {
      node: shape.nodes[i],
      place: i,
      cells,
      width: cells[0] + cells[1],
      height: shape.isLeaf[i] === 1 ? size.leafHeight : size.innerHeight,
      x: 0,
      y: 0,
      fold: null,
    };
  }

  // The places of the nodes by id: a table where the ids are small whole
  // numbers (as the tree numbers its nodes), or else a Map. Of two nodes
  // with one id, the later counts. A list that the drawing-order walk made
  // takes its table from the walk (`walk`, vornal.slotWalk.walkOf), so that
  // no node is read by its id again.
  function indexOf(nodes, walk) {
    if (walk !== null) {
      const table = walk.places;
      const get = (id) => (id >= 0 && id < table.length && table[id] !== -1 ? table[id]
        : undefined);
      return { get, has: (id) => get(id) !== undefined };
    }
    let most = -1;
    for (const node of nodes) {
      if (!Number.isInteger(node.id) || node.id < 0) return mapIndexOf(nodes);
      if (node.id > most) most = node.id;
    }
    if (most > 4 * nodes.length + 1024) return mapIndexOf(nodes);
    const table = new Int32Array(most + 1).fill(-1);
    for (let i = 0; i < nodes.length; i++) table[nodes[i].id] = i;
    const get = (id) => (id >= 0 && id <= most && table[id] !== -1 ? table[id] : undefined);
    return { get, has: (id) => get(id) !== undefined };
  }

  function mapIndexOf(nodes) {
    const index = new Map();
    nodes.forEach((node, i) => index.set(node.id, i));
    return index;
  }

  // The typed arrays of the shapes and full layouts of large trees, used
  // again once the layouts that held them are let go (vornal.layout.letGo):
  // a tall tree's take tens of megabytes, and the browser clears each page
  // of fresh memory on its first write, which costs more than the passes
  // that fill it. Each array is made with room to spare, so that the next
  // state, a few nodes larger, fits it too; one up to eight times as long
  // as asked serves (a jump to an earlier, smaller tree of one history).
  const spare = [];
  const pooledFrom = 16384; // arrays of fewer elements are made fresh

  // An array of `Type` of `count` elements, each `fill` (or, with null,
  // for an array its maker writes whole, as it was left), kept with the
  // others of `held` (a shape's own: held.arrays) to be let go with them.
  function arrayOf(Type, count, fill, held) {
    if (count < pooledFrom) {
      return fill === 0 || fill === null ? new Type(count) : new Type(count).fill(fill);
    }
    let best = -1;
    for (let n = 0; n < spare.length; n++) {
      const room = spare[n].length;
      if (spare[n].constructor !== Type || room < count || room > 8 * count) continue;
      if (best === -1 || room < spare[best].length) best = n;
    }
    const whole = best === -1 ? new Type(count + (count >> 3)) : spare.splice(best, 1)[0];
    held.arrays.push(whole);
    const part = whole.subarray(0, count);
    if (fill !== null && (best !== -1 || fill !== 0)) part.fill(fill);
    return part;
  }

  // Lets go of the arrays of `shape` and of its full layout, once no layout
  // that shares them (vornal.layout.sameLayout) is kept: the next shapes
  // and layouts take them.
  vornal.layout.letGo = function letGo(shape) {
    const held = shape.held;
    if (--held.users > 0) return;
    for (const whole of held.arrays) spare.push(whole);
    held.arrays = [];
  };

  // Drops the spare arrays that the layout just made did not take: those of
  // the next are the ones let go after it, and a tall tree's left spare
  // would hold tens of megabytes for nothing once the tree is small again.
  function dropSpare() {
    spare.length = 0;
  }

  // Writes what the layouts read of `node`, but for its children, into
  // `into` from `at`, as four whole numbers: its height; whether it is a
  // leaf, its records and whether the last step marked it, as bits; and the
  // widths of its two key cells.
  function keepFields(node, into, at) {
    const { keys, leaf } = node;
    const records = leaf ? (keys[0] !== null) + (keys[1] !== null) : 0;
    into[at] = node.height;
    into[at + 1] = (leaf ? 1 : 0) | (records << 1) | ((node.mark === undefined ? 0 : 1) << 3);
    into[at + 2] = cellWidth(keys[0], leaf, node.data[0]);
    into[at + 3] = cellWidth(keys[1], leaf, node.data[1]);
  }

  // The arrays by place that nodeReader fills for `count` nodes, kept with
  // those of `held`: each node's height, whether it is a leaf, its records,
  // whether the last step marked it, the widths of its two key cells (whole
  // numbers), and the child of each slot.
  function readArrays(count, held, slotChild) {
    return {
      heights: arrayOf(Int32Array, count, null, held),
      isLeaf: arrayOf(Uint8Array, count, null, held),
      records: arrayOf(Uint8Array, count, null, held),
      marked: arrayOf(Uint8Array, count, null, held),
      first: arrayOf(Int32Array, count, null, held),
      second: arrayOf(Int32Array, count, null, held),
      slotChild: slotChild ?? arrayOf(Int32Array, 3 * count, -1, held),
    };
  }

  // Writes the fields that keepFields wrote into `from` at `at` into the
  // arrays of `read` at place `i`.
  function fieldsAt(read, i, from, at) {
    const bits = from[at + 1];
    read.heights[i] = from[at];
    read.isLeaf[i] = bits & 1;
    read.records[i] = (bits >> 1) & 3;
    read.marked[i] = bits >> 3;
    read.first[i] = from[at + 2];
    read.second[i] = from[at + 3];
  }

  // What the layouts read of each node, in arrays by place (readArrays),
  // and readPart(from, to), which fills its places from `from` up to `to`:
  // from what the walk found of the list (`walk`), or else by `index`. Read
  // in parts, a tall tree's first drawing reads its fresh nodes between
  // paints (vornal.layout.laidOutInParts).
  function nodeReader(nodes, index, walk, held) {
    const read = readArrays(nodes.length, held, walk === null ? null : walk.slotChild);
    if (walk === null) return { read, readPart: (from, to) => readEach(nodes, index, read, from, to) };
    unpackKept(walk.kept, read, nodes.length);
    return { read, readPart: (from, to) => readWalked(nodes, walk, read, from, to) };
  }

  // For a list of the walk's: the fields of a node of the walk's own list
  // stand in its row of the walk, written the first time they are read: a
  // node that did not change keeps them from one state to the next, and
  // the walk hands them on by place (`kept`). So all are unpacked from
  // `kept` first, in one pass over arrays alone, and then readWalked reads
  // again those of the nodes it lacks: a node read the first time, or
  // another node than the walk's (a marked copy), read from itself.
  function unpackKept(kept, read, count) {
    const { heights, isLeaf, records, marked, first, second } = read;
    for (let i = 0, at = 0; i < count; i++, at += 4) {
      const bits = kept[at + 1];
      heights[i] = kept[at];
      isLeaf[i] = bits & 1;
      records[i] = (bits >> 1) & 3;
      marked[i] = bits >> 3;
      first[i] = kept[at + 2];
      second[i] = kept[at + 3];
    }
  }

  // The fields that `kept` lacks of the places `from` up to `to` of a list
  // of the walk's, read again (readAgain).
  function readWalked(nodes, walk, read, from, to) {
    const { kept } = walk;
    const walkNodes = walk.nodes;
    const rows = vornal.slotWalk.rows();
    for (let i = from; i < to; i++) {
      if (nodes[i] === walkNodes[i] && kept[4 * i + 1] !== -1) continue;
      readAgain(nodes, walk, rows, read, i);
    }
  }

  // The fields of place `i` of a list of the walk's that `kept` lacks:
  // kept in the node's row of the walk (`walkRows`, vornal.slotWalk.rows)
  // while it is the walk's node, after the latest walk; else read from the
  // node itself.
  const own = new Int32Array(4);
  function readAgain(nodes, walk, walkRows, read, i) {
    const { rows, length, from } = walkRows;
    const walked = nodes[i] === walk.nodes[i];
    if (walked && walk.latest) {
      const at = length * walk.ids[i] + from;
      if (rows[at + 1] === -1) keepFields(nodes[i], rows, at);
      fieldsAt(read, i, rows, at);
      return;
    }
    keepFields(nodes[i], own, 0);
    fieldsAt(read, i, own, 0);
  }

  // For a list that the drawing-order walk did not make, the places `from`
  // up to `to`: each node read from itself, its children by `index`.
  function readEach(nodes, index, read, from, to) {
    for (let i = from; i < to; i++) {
      keepFields(nodes[i], own, 0);
      fieldsAt(read, i, own, 0);
      for (let s = 0; s < 3; s++) {
        const id = vornal.slotWalk.child(nodes[i], s);
        const child = id === null ? undefined : index.get(id);
        if (child !== undefined) read.slotChild[3 * i + s] = child;
      }
    }
  }

  // For each node (by place) the one parent it is drawn under, the first
  // node whose slot leads to it, and the children each node is drawn over,
  // in slot order (those of place i are childList[childStart[i]] up to
  // childList[childStart[i + 1]]), in one pass: the first node to lead to a
  // child comes first in it. Also whether every node comes after its parent
  // (`childFirst`).
  function linksOf(count, slotChild, held) {
    const parent = arrayOf(Int32Array, count, -1, held);
    const childStart = arrayOf(Int32Array, count + 1, null, held);
    const childList = arrayOf(Int32Array, count, null, held);
    let at = 0;
    let childFirst = true;
    for (let i = 0; i < count; i++) {
      childStart[i] = at;
      for (let s = 3 * i; s < 3 * i + 3; s++) {
        const child = slotChild[s];
        if (child === -1 || child === i) continue;
        if (parent[child] === -1) {
          parent[child] = i;
          if (i >= child) childFirst = false;
        }
        if (parent[child] === i && at < count) childList[at++] = child;
      }
    }
    childStart[count] = at;
    return { parent, childStart, childList, childFirst };
  }

  // The number of children of place `i`, and its `n`th child.
  vornal.layout.childCount = (shape, i) => shape.childStart[i + 1] - shape.childStart[i];
  vornal.layout.childAt = (shape, i, n) => shape.childList[shape.childStart[i] + n];

  // The places of the nodes of `shape`, lowest height first, each height in
  // the order of the nodes: made when first asked for, as only a shape
  // whose nodes do not all come after their parents is read in this order.
  function orderOf(shape) {
    if (shape.order !== null) return shape.order;
    const { heights, tallest } = shape;
    const starts = new Int32Array(tallest + 2);
    for (const h of heights) starts[h + 1]++;
    for (let h = 0; h <= tallest; h++) starts[h + 1] += starts[h];
    const order = new Int32Array(heights.length);
    for (let i = 0; i < heights.length; i++) order[starts[heights[i]]++] = i;
    shape.order = order;
    return order;
  }
  vornal.layout.orderOf = orderOf;

  // The tallest height of `read`, and its lowest node that the state's last
  // step marked (the first of its height) or -1.
  function heightsOf(read) {
    const { heights, marked } = read;
    let tallest = -1;
    let lowestMark = -1;
    for (let i = 0; i < heights.length; i++) {
      const h = heights[i];
      if (h > tallest) tallest = h;
      if (marked[i] === 1 && (lowestMark === -1 || h < heights[lowestMark])) lowestMark = i;
    }
    return { tallest, lowestMark };
  }

  // How many nodes and records lie below each node of `shape`, children
  // first: from the last place when each node comes after its parent, which
  // reads the arrays in their order, else height by height.
  function countBelow(shape, held) {
    const { parent, records, childFirst } = shape;
    const count = parent.length;
    const nodesBelow = arrayOf(Int32Array, count, 0, held);
    const recordsBelow = arrayOf(Int32Array, count, 0, held);
    const order = childFirst ? null : orderOf(shape);
    for (let n = 0; n < count; n++) {
      const i = childFirst ? count - 1 - n : order[n];
      recordsBelow[i] += records[i];
      const up = parent[i];
      if (up !== -1) {
        nodesBelow[up] += 1 + nodesBelow[i];
        recordsBelow[up] += recordsBelow[i];
      }
    }
    return { nodesBelow, recordsBelow };
  }

  // The root of `shape` (the tallest node no slot leads to, the first of
  // its height) and the other nodes no slot leads to ("loose"), in order.
  function rootOf(shape) {
    const { parent, heights } = shape;
    let root = -1;
    const loose = [];
    for (let i = 0; i < parent.length; i++) {
      if (parent[i] !== -1) continue;
      loose.push(i);
      if (root === -1 || heights[i] > heights[root]) root = i;
    }
    return { root, loose: loose.filter((i) => i !== root), top: root === -1 ? 0 : heights[root] };
  }

  // Whether placeInOrder places `shape` as placeByHeight does: every node
  // after the one it is drawn under (`childFirst`), every leaf at height 0,
  // and no inner node without children but the root, at place 0.
  function inDrawingOrder(shape) {
    if (!shape.childFirst) return false;
    const { heights, isLeaf, childStart, root } = shape;
    for (let i = 0; i < heights.length; i++) {
      if (isLeaf[i] === 1 ? heights[i] !== 0
        : childStart[i + 1] === childStart[i] && (i !== root || i !== 0)) return false;
    }
    return true;
  }

  // What the two drawings share about `state`: each node's place by id
  // (`index`), what nodeReader reads of it, its parent and children
  // (places), the root, the nodes no slot leads to besides it ("loose"), the
  // root's height (`top`) and the tallest, the counts below each node, the
  // lowest marked node, whether every node comes after its parent
  // (`childFirst`) and whether the full drawing places them in their order
  // (`inOrder`); the places by height (`order`) through orderOf. All in
  // arrays by place: nothing is made per node. `held` keeps its arrays, and
  // those of its full layout, to be let go (letGo) by its last user.
  vornal.layout.shapeOf = function shapeOf(state) {
    const making = shapeInParts(state);
    making.workUntil(Infinity);
    return making.made();
  };

  // The nodes that one part of the shape's reading reads: some 5 ms of
  // nodes read for the first time.
  const nodesAtOnce = 16384;

  // The stages of shapeOf, in parts: workUntil(until) works on until
  // performance.now() passes `until` and says whether the shape is made,
  // which made() then gives. The nodes are read nodesAtOnce at a time,
  // the longest pass in a tree's first drawing, as each node is read for
  // the first time; the passes over arrays alone run whole.
  function shapeInParts(state) {
    const nodes = state.nodes;
    let shape = null;
    let reader = null;
    let readTo = 0;
    return inParts([
      () => {
        const held = { arrays: [], users: 1 };
        const walk = vornal.slotWalk.walkOf(nodes);
        const index = indexOf(nodes, walk);
        reader = nodeReader(nodes, index, walk, held);
        shape = Object.assign(reader.read, { nodes, index, held, order: null });
        return true;
      },
      () => {
        const to = Math.min(readTo + nodesAtOnce, nodes.length);
        reader.readPart(readTo, to);
        readTo = to;
        return readTo === nodes.length;
      },
      () => {
        Object.assign(shape, { waits: waitsOf(state.loose ?? []) },
          linksOf(nodes.length, shape.slotChild, shape.held), heightsOf(shape));
        Object.assign(shape, rootOf(shape), countBelow(shape, shape.held));
        shape.inOrder = inDrawingOrder(shape);
        return true;
      },
    ], () => shape);
  }

  // Work done in `stages`, each a function that does a part of its stage
  // and says whether its stage is done: workUntil(until) runs them in turn
  // until performance.now() passes `until` (one part at least) and says
  // whether all are done; then `made()` is what they made.
  function inParts(stages, made) {
    let stage = 0;
    return {
      workUntil(until) {
        while (stage < stages.length) {
          if (stages[stage]()) stage++;
          if (performance.now() > until) break;
        }
        return stage === stages.length;
      },
      made,
    };
  }

  // The shape (shapeOf) and full layout (fullLayout) of `state`, made in
  // parts for a tall tree's first drawing, so that no task of it is long:
  // workUntil(until) works on until performance.now() passes `until` and
  // says whether both are made, which made() then gives as {shape, full}.
  // They are the same as those made at once.
  vornal.layout.laidOutInParts = function laidOutInParts(state) {
    const making = shapeInParts(state);
    let full = null;
    const both = inParts([
      () => making.workUntil(-Infinity),
      () => {
        full = vornal.layout.fullLayout(making.made());
        return true;
      },
    ], () => ({ shape: making.made(), full }));
    return both;
  };

  // What the loose nodes of a sub-step's picture ({id, beside, linked})
  // tell of the others, by id: `beside` the new nodes split from each node,
  // `alone` the loose nodes beside none (the old root while a new root
  // grows), `linked` those behind a slot that no descent follows.
  function waitsOf(loose) {
    const waits = { beside: new Map(), alone: [], linked: new Set() };
    for (const { id, beside, linked } of loose) {
      if (beside === null) waits.alone.push(id);
      else waits.beside.set(beside, (waits.beside.get(beside) ?? []).concat(id));
      if (linked) waits.linked.add(id);
    }
    return waits;
  }

  // The places from the root down to place `i`, root first.
  vornal.layout.pathTo = function pathTo(shape, i) {
    const path = [];
    for (let at = i; at !== -1; at = shape.parent[at]) path.push(at);
    return path.reverse();
  };

  function rowY(shape, height, gap) {
    return size.margin + (shape.top - height) * gap;
  }

  // The x of child slot `slot` on the lower edge of a box `width` wide whose
  // first cell is `first` wide, from its left edge: the outer edges for
  // the first and last slot, the border between the key cells between.
  vornal.layout.portX = function portX(width, first, slot) {
    if (slot === 0) return 5;
    if (slot === 1) return first;
    return width - 5;
  };

  // A layout's boxes by entry, in arrays: the place each shows, its left
  // edge and top, its width, its width with its fold (`wide`), its height
  // and its first cell's width. Each layout also has entryOf(place), the
  // entry of a place or -1, at(place), the box of a place as an object, and
  // `cacheKey`, an object that stands for its arrays, by which what is
  // drawn from them is kept (the layouts of one tree share it).
  function entries(count) {
    return {
      count,
      place: new Int32Array(count),
      x: new Float64Array(count),
      y: new Float64Array(count),
      boxWidth: new Float64Array(count),
      wide: new Float64Array(count),
      boxHeight: new Float64Array(count),
      first: new Float64Array(count),
      cacheKey: {},
    };
  }

  // The picture's extent over the entries `at` (with their folds): left,
  // width, height, and its rows (height and y, tallest first).
  function extent(at, shape) {
    if (at.count === 0) return { left: 0, width: 200, height: 80, rows: [] };
    let left = Infinity;
    let right = -Infinity;
    let bottom = 0;
    const present = new Uint8Array(shape.tallest + 1);
    const rowTop = new Float64Array(shape.tallest + 1);
    for (let k = 0; k < at.count; k++) {
      left = Math.min(left, at.x[k]);
      right = Math.max(right, at.x[k] + at.wide[k]);
      bottom = Math.max(bottom, at.y[k] + at.boxHeight[k]);
      const height = shape.heights[at.place[k]];
      present[height] = 1;
      rowTop[height] = at.y[k];
    }
    const rows = [];
    for (let h = shape.tallest; h >= 0; h--) if (present[h]) rows.push({ height: h, y: rowTop[h] });
    return { left, width: right - left + 2 * size.margin, height: bottom + size.margin, rows };
  }

  // Shifts every entry so that the picture starts at the margin, on whole
  // units (short numbers in the drawing's paths).
  function startAtMargin(at, left) {
    for (let k = 0; k < at.count; k++) at.x[k] = Math.round(at.x[k] + size.margin - left);
  }

  // The x of place `i` centred above its children (of `childStart` and
  // `childList`), whose boxes are at `x` and `width` wide.
  function centreOver(childStart, childList, i, x, width) {
    const from = childStart[i];
    const to = childStart[i + 1];
    if (from === to) return 0;
    const first = childList[from];
    const last = childList[to - 1];
    return (x[first] + width[first] / 2 + x[last] + width[last] / 2) / 2 - width[i] / 2;
  }

  // Places the full drawing's boxes (entry k shows place k): leaves one
  // after the other in the order of the nodes (key order, a loose node's
  // leaves right after those of the node it split from), each inner node
  // over its children, an inner node with none (a new root before its first
  // key) over the row below it, each row spread apart.
  function placeFull(shape, at) {
    if (shape.inOrder) placeInOrder(shape, at);
    else placeByHeight(shape, at);
  }

  // placeFull by height, lowest first, each height in the order of the nodes.
  function placeByHeight(shape, at) {
    const { heights, childStart, childList } = shape;
    const { x, boxWidth } = at;
    const rowLeft = new Float64Array(shape.tallest + 1).fill(Infinity);
    const rowRight = new Float64Array(shape.tallest + 1).fill(-Infinity);
    let next = 0;
    for (const i of orderOf(shape)) {
      const height = heights[i];
      if (shape.isLeaf[i] === 1) {
        x[i] = next;
        next += boxWidth[i] + size.leafGap;
      } else if (vornal.layout.childCount(shape, i) > 0) {
        x[i] = centreOver(childStart, childList, i, x, boxWidth);
      } else if (i === shape.root && height > 0 && rowLeft[height - 1] !== Infinity) {
        x[i] = (rowLeft[height - 1] + rowRight[height - 1] - boxWidth[i]) / 2;
      } else {
        // A node with nothing drawn below it: next to the one before it.
        x[i] = rowRight[height] === -Infinity ? 0 : rowRight[height] + size.nodeGap;
      }
      rowLeft[height] = Math.min(rowLeft[height], x[i]);
      rowRight[height] = Math.max(rowRight[height], x[i] + boxWidth[i]);
    }
    spreadRows(shape, x, boxWidth);
  }

  // placeFull over the places in the order of the nodes, which reads the
  // arrays in their order (a tall tree's hundreds of thousands of nodes lie
  // in hundreds of heights, and a pass height by height jumps through them):
  // the leaves from the first place, then the inner nodes from the last, so
  // that each comes after its children; the root, at place 0, last of all.
  // Only a root with no children yet (the one inner node without, here)
  // reads the extent of a row, the one below it.
  function placeInOrder(shape, at) {
    const { heights, isLeaf, childStart, childList } = shape;
    const { x, boxWidth } = at;
    const count = heights.length;
    const under = count > 0 && isLeaf[0] !== 1 && childStart[1] === childStart[0]
      ? heights[0] - 1 : -1;
    let underLeft = Infinity;
    let underRight = -Infinity;
    let next = 0;
    for (let i = 0; i < count; i++) {
      if (isLeaf[i] !== 1) continue;
      x[i] = next;
      next += boxWidth[i] + size.leafGap;
    }
    if (under === 0 && next > 0) [underLeft, underRight] = [0, next - size.leafGap];
    for (let i = count - 1; i >= 0; i--) {
      if (isLeaf[i] === 1) continue;
      if (childStart[i + 1] > childStart[i]) {
        x[i] = centreOver(childStart, childList, i, x, boxWidth);
      } else {
        // The root with no children yet, over the row below it if it has one,
        // else first of its height.
        x[i] = underLeft !== Infinity ? (underLeft + underRight - boxWidth[i]) / 2 : 0;
      }
      if (heights[i] === under) {
        underLeft = Math.min(underLeft, x[i]);
        underRight = Math.max(underRight, x[i] + boxWidth[i]);
      }
    }
    spreadRows(shape, x, boxWidth);
  }

  // Moves the nodes of each row apart where they overlap, keeping their
  // order from left to right: in one pass over the places, as the places of
  // one height are in key order.
  function spreadRows(shape, x, width) {
    const heights = shape.heights;
    const rowEnd = new Float64Array(shape.tallest + 1).fill(-Infinity);
    for (let i = 0; i < x.length; i++) {
      const height = heights[i];
      const least = rowEnd[height] + size.nodeGap;
      if (x[i] < least) x[i] = least;
      rowEnd[height] = x[i] + width[i];
    }
  }

  // The places 0, 1, 2, ... as an array, shared by every full layout (none
  // writes it).
  let identity = new Int32Array(0);
  function placesUpTo(count) {
    if (identity.length < count) {
      identity = new Int32Array(count + (count >> 3));
      for (let i = 0; i < identity.length; i++) identity[i] = i;
    }
    return identity.subarray(0, count);
  }

  // The full drawing's boxes of `shape` at (0, their row's top), entry k
  // showing place k, and their rows and lowest edge: its first cells are
  // those of the shape, and a box is as wide with its fold as without (the
  // full drawing's boxes have none), so those arrays are shared.
  function fullBoxes(shape) {
    const count = shape.nodes.length;
    const { first, second, isLeaf, heights, held, top, tallest } = shape;
    const boxWidth = arrayOf(Int32Array, count, null, held);
    const at = { count, place: placesUpTo(count), x: arrayOf(Float64Array, count, null, held),
      y: arrayOf(Int32Array, count, null, held), boxWidth, wide: boxWidth,
      boxHeight: arrayOf(Uint8Array, count, null, held), first };
    const { y, boxHeight } = at;
    const present = new Uint8Array(tallest + 1);
    let bottom = 0;
    for (let i = 0; i < count; i++) {
      boxWidth[i] = first[i] + second[i];
      boxHeight[i] = isLeaf[i] === 1 ? size.leafHeight : size.innerHeight;
      y[i] = size.margin + (top - heights[i]) * size.rowGap;
      if (y[i] + boxHeight[i] > bottom) bottom = y[i] + boxHeight[i];
      present[heights[i]] = 1;
    }
    const rows = [];
    for (let h = tallest; h >= 0; h--) {
      if (present[h]) rows.push({ height: h, y: size.margin + (top - h) * size.rowGap });
    }
    return { at, rows, bottom };
  }

  // The full drawing: a box for every node (entry k shows place k). Its
  // boxes as objects (at(place)) are made when first asked for. Its
  // `cacheKey` stands for its arrays, which the layouts of the same tree
  // share (sameLayout): what is drawn from them is kept by it.
  vornal.layout.fullLayout = function fullLayout(shape) {
    const { at, rows, bottom } = fullBoxes(shape);
    if (at.count === 0) {
      dropSpare();
      return fullOf(shape, Object.assign(at, { left: 0, width: 200, height: 80, rows: [],
        cacheKey: {} }));
    }
    placeFull(shape, at);
    let left = Infinity;
    let right = -Infinity;
    const { x, boxWidth } = at;
    for (let k = 0; k < at.count; k++) {
      if (x[k] < left) left = x[k];
      if (x[k] + boxWidth[k] > right) right = x[k] + boxWidth[k];
    }
    startAtMargin(at, left);
    dropSpare();
    return fullOf(shape, Object.assign(at, { left, width: right - left + 2 * size.margin,
      height: bottom + size.margin, rows, cacheKey: {} }));
  };

  // The full layout `placed` (its arrays, extent and cacheKey) for the nodes of
  // `shape`, with its boxes as objects made when first asked for.
  function fullOf(shape, placed) {
    const count = shape.nodes.length;
    const boxes = new Map();
    const box = (i) => Object.assign(boxOf(shape, i), { x: placed.x[i], y: placed.y[i],
      loose: shape.parent[i] === -1 && i !== shape.root });
    const at = (i) => {
      if (!(i >= 0 && i < count)) return undefined;
      if (!boxes.has(i)) boxes.set(i, box(i));
      return boxes.get(i);
    };
    return Object.assign({}, placed, { at, entryOf: (i) => (i >= 0 && i < count ? i : -1) });
  }

  // Whether two nodes are drawn the same, marks aside.
  function sameNode(a, b) {
    return a.id === b.id && a.height === b.height && a.leaf === b.leaf &&
      a.keys[0] === b.keys[0] && a.keys[1] === b.keys[1] && a.data[0] === b.data[0] &&
      a.data[1] === b.data[1] && a.slots[0] === b.slots[0] && a.slots[1] === b.slots[1] &&
      a.slots[2] === b.slots[2];
  }
  vornal.layout.sameNode = sameNode;

  // Whether the lists of nodes `a` and `b` hold the same tree in the same
  // order, marks aside (the result of a step and its last sub-step's
  // picture, or one step's state read twice): then they lay out the same.
  vornal.layout.sameTree = function sameTree(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i] && !sameNode(a[i], b[i])) return false;
    return true;
  };

  // The shape and full layout of `state`, whose tree is the same as that
  // of the shape `shape` and its layout `full` (vornal.layout.sameTree): their
  // arrays shared (and let go by the last of them), the nodes and their
  // marks those of `state`.
  vornal.layout.sameLayout = function sameLayout(shape, full, state) {
    const marked = new Uint8Array(state.nodes.length);
    for (let i = 0; i < marked.length; i++) marked[i] = state.nodes[i].mark === undefined ? 0 : 1;
    const again = Object.assign({}, shape, { nodes: state.nodes, marked });
    again.lowestMark = heightsOf(again).lowestMark;
    shape.held.users++;
    return { shape: again, full: fullOf(again, full) };
  };
  // The rows of the focus drawing, tallest first: the root and the loose
  // nodes, then the children of every open node of the row above.
  function focusRows(shape, open) {
    const rows = new Map();
    const add = (i) => {
      const h = shape.heights[i];
      if (!rows.has(h)) rows.set(h, []);
      rows.get(h).push(i);
    };
    if (shape.root !== -1) add(shape.root);
    for (let h = shape.top; h >= 0; h--) {
      for (const i of shape.loose) if (shape.heights[i] === h) add(i);
      // Places are in the order of the nodes, which is key order on every height.
      const row = (rows.get(h) ?? []).sort((a, b) => a - b);
      for (const i of row) {
        if (!open.has(i)) continue;
        const children = vornal.layout.childCount(shape, i);
        for (let n = 0; n < children; n++) add(vornal.layout.childAt(shape, i, n));
      }
    }
    return rows;
  }

  // The fold beside a node whose children are not drawn: what it holds, in
  // two lines.
  function foldOf(shape, i) {
    const nodes = shape.nodesBelow[i];
    const records = shape.recordsBelow[i];
    const { counted } = vornal.words;
    const lines = ["▸ " + counted(nodes, "node"), counted(records, "record")];
    const chars = Math.max(lines[0].length, lines[1].length);
    return { nodes, records, lines, width: Math.ceil(chars * size.foldChar) + 14 };
  }

  // The width of a box with its fold.
  vornal.layout.wideOf = (box) =>
    box.width + (box.fold === null ? 0 : size.foldGap + box.fold.width);

  // Lays out one row of the focus drawing left to right; the node of the
  // path in it (or else the middle of the row) goes below the middle of its
  // parents.
  function placeFocusRow(shape, places, boxes, onPath) {
    let x = 0;
    let anchor = null;
    let parentsX = 0;
    let parents = 0;
    for (const i of places) {
      const box = boxes.get(i);
      box.x = x;
      x += vornal.layout.wideOf(box) + size.nodeGap;
      if (onPath.has(i)) anchor = box;
      const up = boxes.get(shape.parent[i]);
      if (up !== undefined) {
        parentsX += up.x + up.width / 2;
        parents++;
      }
    }
    const middle = anchor === null ? (x - size.nodeGap) / 2 : anchor.x + anchor.width / 2;
    const target = parents === 0 ? 0 : parentsX / parents;
    for (const i of places) boxes.get(i).x += target - middle;
  }

  // The focus drawing: the nodes at `open` (places) with their children,
  // the root and the loose nodes; every drawn node that is not open and has
  // children carries a fold that counts the nodes and records below it.
  vornal.layout.focusLayout = function focusLayout(shape, open, onPath) {
    const boxes = new Map();
    const rows = focusRows(shape, open);
    const heights = Array.from(rows.keys()).sort((a, b) => b - a);
    for (const h of heights) {
      for (const i of rows.get(h)) {
        const box = boxOf(shape, i);
        box.y = rowY(shape, h, size.focusRowGap);
        box.loose = shape.parent[i] === -1 && i !== shape.root;
        if (!open.has(i) && vornal.layout.childCount(shape, i) > 0) box.fold = foldOf(shape, i);
        boxes.set(i, box);
      }
      placeFocusRow(shape, rows.get(h), boxes, onPath);
    }
    const at = entries(boxes.size);
    const entryOf = new Map();
    let k = 0;
    for (const [i, box] of boxes) {
      at.place[k] = i;
      at.x[k] = box.x;
      at.y[k] = box.y;
      at.boxWidth[k] = box.width;
      at.wide[k] = vornal.layout.wideOf(box);
      at.boxHeight[k] = box.height;
      at.first[k] = box.cells[0];
      entryOf.set(i, k++);
    }
    const all = extent(at, shape);
    startAtMargin(at, all.left);
    for (const [i, box] of boxes) box.x = at.x[entryOf.get(i)];
    return Object.assign(at, all, {
      at: (i) => boxes.get(i),
      entryOf: (i) => entryOf.get(i) ?? -1,
    });
  };
})((globalThis.vornal ??= {}));
