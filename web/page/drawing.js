// Draws a laid-out tree as SVG. Every key is set as text content, never as
// markup, so a key that looks like HTML shows as the characters it holds.
"use strict";
(function (vornal) {
  const svgNs = "http://www.w3.org/2000/svg";
  const size = vornal.size;

  function element(name, attributes, parent) {
    const made = document.createElementNS(svgNs, name);
    for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, value);
    parent.appendChild(made);
    return made;
  }

  function text(content, attributes, parent) {
    const made = element("text", attributes, parent);
    made.textContent = content;
    return made;
  }

  // The x of child slot `slot` on the lower edge of `box`, from its left
  // edge: the outer edges for the first and last slot, the border between
  // the key cells between.
  function portX(box, slot) {
    if (slot === 0) return 5;
    if (slot === 1) return box.cells[0];
    return box.width - 5;
  }

  // The height of each row, at the left edge of what the canvas shows.
  function drawRowLabels(rows, view, group) {
    for (const row of rows) {
      const label = "height " + row.height;
      const y = row.y + size.innerHeight / 2 + 4;
      if (y >= view.top && y <= view.bottom + 20) {
        text(label, { class: "row-label", x: Math.max(8, view.shownLeft + 8), y }, group);
      }
    }
  }

  // What a child slot looks like; its hover text comes from vornal.slotWords.
  const slotLooks = {
    child: { class: "port child" },
    empty: { class: "port empty" },
    unselected: { class: "port unselected" },
    missing: { class: "port missing" },
  };

  // The child slots of an inner node, in the node's own coordinates.
  function drawPorts(box, group) {
    box.node.slots.forEach((slot, index) => {
      const x = portX(box, index);
      const look = slotLooks[typeof slot === "number" ? "child" : slot];
      if (slot === "unselected") {
        element("line", { class: "stub", x1: x, y1: box.height, x2: x, y2: box.height + 16 }, group);
      }
      const port = element("circle", { class: look.class, cx: x, cy: box.height, r: 3.5 }, group);
      text(vornal.slotWords(box.node, index), {}, element("title", {}, port));
    });
  }

  function drawCells(box, matchedSlot, group) {
    let x = 0;
    box.node.keys.forEach((key, slot) => {
      const width = box.cells[slot];
      const cellClass = "cell" + (key === null ? " empty" : "") + (matchedSlot === slot ? " matched" : "");
      element("rect", { class: cellClass, x, y: 0, width, height: box.height }, group);
      const middle = x + width / 2;
      if (key === null) {
        text("empty", { class: "empty-key", x: middle, y: 19 }, group);
      } else {
        text(key, { class: "key", x: middle, y: 19 }, group);
        if (box.node.leaf) {
          text(String(box.node.data[slot]), { class: "data", x: middle, y: 37 }, group);
        }
      }
      x += width;
    });
  }

  // A new group for the node of `box`, drawn at the origin.
  function drawNode(box, onPath, matchedSlot) {
    const node = box.node;
    const classes = ["node", node.leaf ? "leaf" : "inner"];
    if (node.mark) classes.push("mark-" + node.mark);
    if (onPath) classes.push("on-path");
    const group = document.createElementNS(svgNs, "g");
    group.setAttribute("class", classes.join(" "));
    group.dataset.id = node.id;
    group.dataset.height = node.height;
    const keys = node.keys.filter((k) => k !== null).join(", ");
    text(`node ${node.id}, height ${node.height}: ${keys}`, {}, element("title", {}, group));
    drawCells(box, matchedSlot, group);
    element("rect", { class: "frame", x: 0, y: 0, width: box.width, height: box.height, rx: 3 }, group);
    if (!node.leaf) drawPorts(box, group);
    return group;
  }

  // Whether the rectangle from (x1, y1) to (x2, y2), in any corner order,
  // meets the visible part `view` of the picture.
  function seen(view, x1, y1, x2, y2) {
    return Math.min(x1, x2) <= view.right && Math.max(x1, x2) >= view.left &&
      Math.min(y1, y2) <= view.bottom && Math.max(y1, y2) >= view.top;
  }

  // The path data of the visible edges from each inner node's child slots to
  // the children; `lit` picks the edges between two nodes on the look-up path.
  function edgePath(layout, onPath, lit, view) {
    const parts = [];
    for (const box of layout.boxes.values()) {
      box.node.slots.forEach((slot, index) => {
        if (typeof slot !== "number" || (onPath.has(box.node.id) && onPath.has(slot)) !== lit) return;
        const child = layout.boxes.get(slot);
        const x1 = box.x + portX(box, index);
        const y1 = box.y + box.height;
        const x2 = child.x + child.width / 2;
        if (seen(view, x1, y1, x2, child.y)) parts.push(`M${x1} ${y1}L${x2} ${child.y}`);
      });
    }
    return parts.join("");
  }

  // Gives `svg` the size of `layout` at `zoom`, so that it can be scrolled
  // before it is drawn.
  vornal.sizePicture = function sizePicture(svg, layout, zoom) {
    svg.setAttribute("viewBox", `0 0 ${layout.width} ${layout.height}`);
    svg.setAttribute("width", Math.round(layout.width * zoom));
    svg.setAttribute("height", Math.round(layout.height * zoom));
  };

  // What each picture holds: its layers and the groups drawn in it by node
  // id, with what each shows and where.
  const pictures = new WeakMap();

  function pictureOf(svg) {
    if (!pictures.has(svg)) {
      const layer = (name) => element("g", { class: name }, svg);
      svg.replaceChildren();
      // The row labels go on top, so that they stay readable when they
      // stand over the nodes at the left edge of a scrolled view.
      const edges = layer("edges");
      pictures.set(svg, {
        edges: element("path", { class: "edge" }, edges),
        litEdges: element("path", { class: "edge on-path" }, edges),
        nodes: layer("nodes"),
        labels: layer("row-labels"),
        groups: new Map(),
      });
    }
    return pictures.get(svg);
  }

  // Draws the tree of `state` laid out as `layout` into `svg`; `lookup` (or
  // null) has the path ids, the leaf id and the slot that matched. `zoom`
  // scales the picture. Only the nodes and edges within `view` (left, top,
  // right, bottom in the picture's units; shownLeft the left edge of what the
  // canvas shows, without the margin) are drawn: a browser repaints the
  // whole of a picture when any of it changes, so a large tree stays quick
  // by drawing what can be seen, again when the view scrolls. A node drawn
  // before with the same content, marks and size keeps its group and at
  // most moves.
  vornal.drawTree = function drawTree(svg, state, layout, lookup, zoom, view) {
    vornal.sizePicture(svg, layout, zoom);
    const picture = pictureOf(svg);
    const onPath = new Set(lookup === null ? [] : lookup.path);
    picture.labels.replaceChildren();
    if (state.nodes.length === 0) {
      text("The tree is empty: insert a record.", { class: "row-label", x: 8, y: 30 },
        picture.labels);
    }
    drawRowLabels(layout.rows, view, picture.labels);
    picture.edges.setAttribute("d", edgePath(layout, onPath, false, view));
    picture.litEdges.setAttribute("d", edgePath(layout, onPath, true, view));
    const groups = new Map();
    for (const box of layout.boxes.values()) {
      // The 16 below the box leave room for a stub of an unselected slot.
      if (!seen(view, box.x, box.y, box.x + box.width, box.y + box.height + 16)) continue;
      const id = box.node.id;
      const matchedSlot = lookup !== null && lookup.leaf === id ? lookup.slot : -1;
      const shows = JSON.stringify([box.node, box.width, onPath.has(id), matchedSlot]);
      const where = `translate(${box.x} ${box.y})`;
      let drawn = picture.groups.get(id);
      if (drawn === undefined || drawn.shows !== shows) {
        const group = drawNode(box, onPath.has(id), matchedSlot);
        if (drawn === undefined) picture.nodes.appendChild(group);
        else drawn.group.replaceWith(group);
        drawn = { shows, group, where: "" };
      }
      if (drawn.where !== where) {
        drawn.group.setAttribute("transform", where);
        drawn.where = where;
      }
      groups.set(id, drawn);
      picture.groups.delete(id);
    }
    for (const gone of picture.groups.values()) gone.group.remove();
    picture.groups = groups;
  };
})((globalThis.vornal ??= {}));
