// Where each node of the tree's description goes in the picture: leaves in
// one row in the order the description lists them (key order), each inner
// node centred above the children its slots lead to, one row per height.
"use strict";
(function (vornal) {
  const size = {
    char: 7.8, // width of one character of the key font
    cellPad: 14,
    cellMin: 40,
    innerHeight: 30,
    leafHeight: 46,
    rowGap: 78,
    leafGap: 14,
    nodeGap: 12,
    labelWidth: 92,
    margin: 18,
  };
  vornal.size = size;

  // The width of one key cell: room for its key and, in a leaf, its integer.
  function cellWidth(node, slot) {
    const key = node.keys[slot];
    const longest = Math.max(
      key === null ? 5 : key.length,
      node.leaf && key !== null ? String(node.data[slot]).length : 0,
    );
    return Math.max(size.cellMin, Math.ceil(longest * size.char) + size.cellPad);
  }

  function boxOf(node, levels) {
    const cells = node.keys.map((_, slot) => cellWidth(node, slot));
    return {
      node,
      cells,
      width: cells.reduce((a, b) => a + b, 0),
      height: node.leaf ? size.leafHeight : size.innerHeight,
      x: 0,
      y: size.margin + (levels - node.height) * size.rowGap,
    };
  }

  // The ids of the children that the node's slots lead to.
  vornal.childIds = (node) => node.slots.filter((slot) => typeof slot === "number");

  // Moves boxes of one row apart where they overlap, keeping their order.
  function spreadRow(row) {
    row.sort((a, b) => a.x - b.x);
    for (let i = 1; i < row.length; i++) {
      const least = row[i - 1].x + row[i - 1].width + size.nodeGap;
      if (row[i].x < least) row[i].x = least;
    }
  }

  // Boxes for every node of `state`, with the picture's width and height and
  // the rows' heights and positions.
  vornal.layoutTree = function layoutTree(state) {
    const boxes = new Map(state.nodes.map((node) => [node.id, boxOf(node, state.levels)]));
    let x = size.labelWidth;
    for (const box of boxes.values()) {
      if (box.node.leaf) {
        box.x = x;
        x += box.width + size.leafGap;
      }
    }
    const inner = [...boxes.values()].filter((box) => !box.node.leaf);
    inner.sort((a, b) => a.node.height - b.node.height);
    const rows = new Map();
    for (const box of inner) {
      const children = vornal.childIds(box.node).map((id) => boxes.get(id));
      if (children.length > 0) {
        const left = Math.min(...children.map((c) => c.x + c.width / 2));
        const right = Math.max(...children.map((c) => c.x + c.width / 2));
        box.x = (left + right) / 2 - box.width / 2;
      } else {
        box.x = size.labelWidth;
      }
      if (!rows.has(box.node.height)) rows.set(box.node.height, []);
      rows.get(box.node.height).push(box);
    }
    rows.forEach(spreadRow);
    const all = [...boxes.values()];
    const width = Math.max(x, ...all.map((b) => b.x + b.width)) + size.margin;
    const height = size.margin * 2 + state.levels * size.rowGap + size.leafHeight;
    const heights = [...new Set(all.map((b) => b.node.height))].sort((a, b) => b - a);
    return {
      boxes,
      width,
      height,
      rows: heights.map((h) => ({ height: h, y: size.margin + (state.levels - h) * size.rowGap })),
    };
  };
})((globalThis.vornal ??= {}));
