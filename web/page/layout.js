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
  vornal.size = size;

  // A key as a cell shows it: at most keyChars characters, the rest cut off
  // behind an ellipsis (the node's hover text has all of it).
  vornal.cellText = (key) =>
    key.length > size.keyChars ? key.slice(0, size.keyChars - 1) + "…" : key;

  // The width of one key cell: room for its key and, in a leaf, its integer.
  function cellWidth(node, slot) {
    const key = node.keys[slot];
    const chars = key === null ? 5 : Math.min(key.length, size.keyChars);
    const data = node.leaf && key !== null ? String(node.data[slot]).length : 0;
    return Math.max(size.cellMin, Math.ceil(Math.max(chars, data) * size.char) + size.cellPad);
  }

  function boxOf(node, place) {
    const cells = node.keys.map((_, slot) => cellWidth(node, slot));
    return {
      node,
      place,
      cells,
      width: cells[0] + cells[1],
      height: node.leaf ? size.leafHeight : size.innerHeight,
      x: 0,
      y: 0,
      fold: null,
    };
  }

  // The ids of the children that the node's slots lead to.
  vornal.childIds = (node) => node.slots.filter((slot) => typeof slot === "number");

  // For each node (by its place in state.nodes) the one parent it is drawn
  // under: the first node whose slot leads to it.
  function parentsOf(nodes, index) {
    const parent = new Int32Array(nodes.length).fill(-1);
    nodes.forEach((node, i) => {
      for (const slot of node.slots) {
        const child = typeof slot === "number" ? index.get(slot) : undefined;
        if (child !== undefined && child !== i && parent[child] === -1) parent[child] = i;
      }
    });
    return parent;
  }

  // The places of the nodes, lowest height first, each height in the order
  // of the nodes.
  function byHeight(nodes) {
    const rows = [];
    nodes.forEach((node, i) => {
      while (rows.length <= node.height) rows.push([]);
      rows[node.height].push(i);
    });
    const order = [];
    for (const row of rows) for (const i of row) order.push(i);
    return order;
  }

  // How many nodes and records lie below each node, children first.
  function countBelow(nodes, parent, order) {
    const nodesBelow = new Float64Array(nodes.length);
    const recordsBelow = new Float64Array(nodes.length);
    for (const i of order) {
      const node = nodes[i];
      if (node.leaf) recordsBelow[i] += (node.keys[0] !== null) + (node.keys[1] !== null);
      const up = parent[i];
      if (up !== -1) {
        nodesBelow[up] += 1 + nodesBelow[i];
        recordsBelow[up] += recordsBelow[i];
      }
    }
    return { nodesBelow, recordsBelow };
  }

  // What the two drawings share about `state`: each node's place by id, its
  // parent and children (places), the root, the nodes no slot leads to
  // besides it ("loose"), the tallest height and the counts below each node.
  vornal.shapeOf = function shapeOf(state) {
    const nodes = state.nodes;
    const index = new Map();
    nodes.forEach((node, i) => index.set(node.id, i));
    const parent = parentsOf(nodes, index);
    const children = Array.from(nodes, () => []);
    const order = byHeight(nodes);
    let root = -1;
    const parentless = [];
    nodes.forEach((node, i) => {
      for (const slot of node.slots) {
        const child = typeof slot === "number" ? index.get(slot) : undefined;
        if (child !== undefined && parent[child] === i) children[i].push(child);
      }
      if (parent[i] !== -1) return;
      parentless.push(i);
      if (root === -1 || node.height > nodes[root].height) root = i;
    });
    const top = root === -1 ? 0 : nodes[root].height;
    const loose = parentless.filter((i) => i !== root);
    const counts = countBelow(nodes, parent, order);
    return Object.assign({ nodes, index, parent, children, order, root, loose, top }, counts);
  };

  // The places from the root down to place `i`, root first.
  vornal.pathTo = function pathTo(shape, i) {
    const path = [];
    for (let at = i; at !== -1; at = shape.parent[at]) path.push(at);
    return path.reverse();
  };

  function rowY(shape, height, gap) {
    return size.margin + (shape.top - height) * gap;
  }

  // Moves boxes of one row apart where they overlap, keeping their order.
  function spreadRow(row) {
    row.sort((a, b) => a.x - b.x);
    for (let i = 1; i < row.length; i++) {
      const least = row[i - 1].x + row[i - 1].width + size.nodeGap;
      if (row[i].x < least) row[i].x = least;
    }
  }

  // The picture's extent over `boxes` (and their folds), with its rows.
  function extent(boxes) {
    let left = Infinity;
    let right = -Infinity;
    let bottom = 0;
    const heights = new Map();
    for (const box of boxes) {
      left = Math.min(left, box.x);
      right = Math.max(right, box.x + vornal.wideOf(box));
      bottom = Math.max(bottom, box.y + box.height);
      heights.set(box.node.height, box.y);
    }
    if (boxes.length === 0) return { left: 0, width: 200, height: 80, rows: [] };
    const rows = Array.from(heights, ([height, y]) => ({ height, y }));
    rows.sort((a, b) => b.height - a.height);
    return { left, width: right - left + 2 * size.margin, height: bottom + size.margin, rows };
  }

  // Shifts every box so that the picture starts at the margin, on whole
  // units (short numbers in the drawing's paths).
  function startAtMargin(boxes, left) {
    for (const box of boxes) box.x = Math.round(box.x + size.margin - left);
  }

  // The full drawing: a box for every node (by place), loose nodes at the
  // end of their row with `loose` set.
  vornal.fullLayout = function fullLayout(shape) {
    const boxes = shape.nodes.map(boxOf);
    const isLoose = new Uint8Array(boxes.length);
    for (const i of shape.loose) isLoose[i] = 1;
    let x = 0;
    const rows = new Map();
    for (const i of shape.order) {
      const box = boxes[i];
      box.y = rowY(shape, box.node.height, size.rowGap);
      box.loose = isLoose[i] === 1;
      if (box.loose) continue;
      if (box.node.leaf) {
        box.x = x;
        x += box.width + size.leafGap;
      } else {
        box.x = centreOver(box, shape.children[i], boxes);
      }
      if (!rows.has(box.node.height)) rows.set(box.node.height, []);
      rows.get(box.node.height).push(box);
    }
    rows.forEach(spreadRow);
    placeLoose(shape, boxes, rows);
    const all =  extent(boxes);
    startAtMargin(boxes, all.left);
    return Object.assign({ at: (i) => boxes[i], shown: boxes }, all);
  };

  // The x of `box` centred above the children at `places`.
  function centreOver(box, places, boxes) {
    if (places.length === 0) return 0;
    const first = boxes[places[0]];
    const last = boxes[places[places.length - 1]];
    return (first.x + first.width / 2 + last.x + last.width / 2) / 2 - box.width / 2;
  }

  // Puts each loose node after the last box of its row.
  function placeLoose(shape, boxes, rows) {
    for (const i of shape.loose) {
      const row = rows.get(boxes[i].node.height) ?? [];
      let end = 0;
      for (const box of row) end = Math.max(end, box.x + box.width + 3 * size.nodeGap);
      boxes[i].x = end;
      row.push(boxes[i]);
      rows.set(boxes[i].node.height, row);
    }
  }

  // The rows of the focus drawing, tallest first: the root and the loose
  // nodes, then the children of every open node of the row above.
  function focusRows(shape, open) {
    const rows = new Map();
    const add = (i) => {
      const h = shape.nodes[i].height;
      if (!rows.has(h)) rows.set(h, []);
      rows.get(h).push(i);
    };
    if (shape.root !== -1) add(shape.root);
    for (let h = shape.top; h >= 0; h--) {
      for (const i of shape.loose) if (shape.nodes[i].height === h) add(i);
      for (const i of rows.get(h) ?? []) if (open.has(i)) shape.children[i].forEach(add);
    }
    return rows;
  }

  // How many of something, in words: "1 node", "1,234 nodes".
  function counted(count, what) {
    const digits = String(count).replace(/\B(?=(\d{3})+$)/g, ",");
    return count === 1 ? `1 ${what}` : `${digits} ${what}s`;
  }

  // The fold beside a node whose children are not drawn: what it holds, in
  // two lines.
  function foldOf(shape, i) {
    const nodes = shape.nodesBelow[i];
    const records = shape.recordsBelow[i];
    const lines = ["▸ " + counted(nodes, "node"), counted(records, "record")];
    const chars = Math.max(lines[0].length, lines[1].length);
    return { nodes, records, lines, width: Math.ceil(chars * size.foldChar) + 14 };
  }

  // The width of a box with its fold.
  vornal.wideOf = (box) => box.width + (box.fold === null ? 0 : size.foldGap + box.fold.width);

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
      x += vornal.wideOf(box) + size.nodeGap;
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
  vornal.focusLayout = function focusLayout(shape, open, onPath) {
    const boxes = new Map();
    const rows = focusRows(shape, open);
    const heights = Array.from(rows.keys()).sort((a, b) => b - a);
    for (const h of heights) {
      for (const i of rows.get(h)) {
        const box = boxOf(shape.nodes[i], i);
        box.y = rowY(shape, h, size.focusRowGap);
        box.loose = shape.parent[i] === -1 && i !== shape.root;
        if (!open.has(i) && shape.children[i].length > 0) box.fold = foldOf(shape, i);
        boxes.set(i, box);
      }
      placeFocusRow(shape, rows.get(h), boxes, onPath);
    }
    const shown = Array.from(boxes.values());
    const all =  extent(shown);
    startAtMargin(shown, all.left);
    return Object.assign({ at: (i) => boxes.get(i), shown }, all);
  };
})((globalThis.vornal ??= {}));
