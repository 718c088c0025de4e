// Draws a laid-out tree as SVG. Every key is set as text content, never as
// markup, so a key that looks like HTML shows as the characters it holds.
"use strict";
(function (vornal) {
  const svgNs = "http://www.w3.org/2000/svg";
  const size = vornal.size;
  const nodeRoles = new Set(["path", "current", "made", "changed", "split", "new"]);
  const slotRoles = new Set(["chosen", "matched", "placed", "moved", "kept", "separator"]);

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

  function title(content, parent) {
    text(content, {}, element("title", {}, parent));
  }

  vornal.svgElement = element;
  vornal.svgText = text;

  // What a highlight asks of each node and slot, by node id; without one,
  // the marks of the state's last step.
  vornal.looksOf = function looksOf(highlight) {
    const looks = {
      role: new Map(),
      keyRole: new Map(),
      childRole: new Map(),
      path: new Set(),
      slotted: new Set(),
    };
    if (highlight === null || highlight === undefined) return looks;
    looks.highlighted = true;
    for (const id of highlight.path ?? []) looks.path.add(id);
    for (const [id, role] of Object.entries(highlight.nodes ?? {})) {
      looks.role.set(Number(id), nodeRoles.has(role) ? role : "current");
    }
    for (const slot of highlight.slots ?? []) {
      const role = slotRoles.has(slot.role) ? slot.role : "current";
      const roles = slot.kind === "child" ? looks.childRole : looks.keyRole;
      roles.set(`${slot.id}:${slot.slot}`, role);
      looks.slotted.add(slot.id);
    }
    return looks;
  };

  // How one node is drawn: its classes and the role of each of its slots.
  function lookOf(box, looks) {
    const node = box.node;
    const role = looks.highlighted ? looks.role.get(node.id) : node.mark || undefined;
    const classes = ["node", node.leaf ? "leaf" : "inner"];
    if (role) classes.push((looks.highlighted ? "role-" : "mark-") + role);
    if (looks.path.has(node.id)) classes.push("on-path");
    if (box.loose) classes.push("loose");
    return {
      classes: classes.join(" "),
      keys: [0, 1].map((s) => looks.keyRole.get(`${node.id}:${s}`) ?? ""),
      children: [0, 1, 2].map((s) => looks.childRole.get(`${node.id}:${s}`) ?? ""),
    };
  }

  // Whether the node is drawn as more than an outline when zoomed far out:
  // whether anything marks it.
  function standsOut(box, looks) {
    const id = box.node.id;
    if (box.loose) return true;
    if (!looks.highlighted) return box.node.mark !== "";
    return looks.role.has(id) || looks.path.has(id) || looks.slotted.has(id);
  }

  // The x of child slot `slot` on the lower edge of `box`, from its left
  // edge: the outer edges for the first and last slot, the border between
  // the key cells between.
  function portX(box, slot) {
    if (slot === 0) return 5;
    if (slot === 1) return box.cells[0];
    return box.width - 5;
  }

  // What a child slot looks like; its hover text comes from vornal.slotWords.
  const slotLooks = {
    child: { class: "port child" },
    empty: { class: "port empty" },
    unselected: { class: "port unselected" },
    missing: { class: "port missing" },
  };

  // The child slots of an inner node, in the node's own coordinates.
  function drawPorts(box, roles, group) {
    box.node.slots.forEach((slot, index) => {
      const x = portX(box, index);
      const look = slotLooks[typeof slot === "number" ? "child" : slot];
      if (slot === "unselected") {
        const stub = { class: "stub", x1: x, y1: box.height, x2: x, y2: box.height + 16 };
        element("line", stub, group);
      }
      const port = element("circle", {
        class: look.class + (roles[index] ? " " + roles[index] : ""), cx: x, cy: box.height, r: 3.5,
      }, group);
      const role = roles[index] ? ` (${roles[index]} by this step)` : "";
      title(vornal.slotWords(box.node, index) + role, port);
    });
  }

  function drawCells(box, roles, group) {
    let x = 0;
    box.node.keys.forEach((key, slot) => {
      const width = box.cells[slot];
      const cellClass =
        "cell" + (key === null ? " empty" : "") + (roles[slot] ? " " + roles[slot] : "");
      element("rect", { class: cellClass, x, y: 0, width, height: box.height }, group);
      const middle = x + width / 2;
      if (key === null) {
        text("empty", { class: "empty-key", x: middle, y: 19 }, group);
      } else {
        text(vornal.cellText(key), { class: "key", x: middle, y: 19 }, group);
        if (box.node.leaf) {
          text(String(box.node.data[slot]), { class: "data", x: middle, y: 37 }, group);
        }
      }
      x += width;
    });
  }

  // The box beside a node that stands for everything below it.
  function drawFold(box, group) {
    const fold = box.fold;
    const x = box.width + size.foldGap;
    const counts = { class: "fold", "data-nodes": fold.nodes, "data-records": fold.records };
    const made = element("g", counts, group);
    const card = { width: fold.width, height: box.height, rx: 3 };
    element("rect", Object.assign({ class: "fold-back", x: x + 3, y: 3 }, card), made);
    element("rect", Object.assign({ class: "fold-front", x, y: 0 }, card), made);
    text(fold.lines[0], { class: "fold-text", x: x + 7, y: 12 }, made);
    text(fold.lines[1], { class: "fold-text", x: x + 7, y: 25 }, made);
    const below = `${fold.lines[0].slice(2)} and ${fold.lines[1]} below node ${box.node.id}`;
    title(`folded: ${below}; click to unfold`, made);
  }

  // A new group for the node of `box`, drawn at the origin.
  function drawNode(box, look) {
    const node = box.node;
    const group = document.createElementNS(svgNs, "g");
    group.setAttribute("class", look.classes);
    group.dataset.id = node.id;
    group.dataset.height = node.height;
    const keys = node.keys.filter((k) => k !== null).join(", ");
    const loose = box.loose ? " (no slot leads to it yet)" : "";
    title(`node ${node.id}, height ${node.height}: ${keys}${loose}`, group);
    drawCells(box, look.keys, group);
    const frame = { class: "frame", x: 0, y: 0, width: box.width, height: box.height, rx: 3 };
    element("rect", frame, group);
    if (!node.leaf) drawPorts(box, look.children, group);
    if (box.fold !== null) drawFold(box, group);
    return group;
  }

  // Whether the rectangle from (x1, y1) to (x2, y2), in any corner order,
  // meets the visible part `view` of the picture.
  function seen(view, x1, y1, x2, y2) {
    return Math.min(x1, x2) <= view.right && Math.max(x1, x2) >= view.left &&
      Math.min(y1, y2) <= view.bottom && Math.max(y1, y2) >= view.top;
  }

  // The path data of the visible edges: all of them, and again those
  // between two nodes of the path and those of the child slot a step chose
  // (drawn over the others). The first stays the same from one highlight
  // to the next.
  function edgePaths(shape, layout, looks, view, cull) {
    const parts = { plain: [], path: [], chosen: [] };
    for (const box of layout.shown) {
      box.node.slots.forEach((slot, index) => {
        const place = typeof slot === "number" ? shape.index.get(slot) : undefined;
        const child = place === undefined ? undefined : layout.at(place);
        if (child === undefined) return;
        const x1 = box.x + portX(box, index);
        const y1 = box.y + box.height;
        const x2 = child.x + child.width / 2;
        if (cull && !seen(view, x1, y1, x2, child.y)) return;
        const edge = `M${x1} ${y1}L${x2} ${child.y}`;
        parts.plain.push(edge);
        if (looks.childRole.has(`${box.node.id}:${index}`)) parts.chosen.push(edge);
        else if (looks.path.has(box.node.id) && looks.path.has(slot)) parts.path.push(edge);
      });
    }
    return parts;
  }

  // Sets the path data of `path` to `parts`, unless it holds them already:
  // a path of thousands of parts costs the browser to read and to paint.
  const pathData = new WeakMap();
  function setPath(path, parts) {
    const data = parts.join("");
    if (pathData.get(path) === data) return;
    path.setAttribute("d", data);
    pathData.set(path, data);
  }

  // What each picture holds: its layers and the groups drawn in it by node
  // id, with what each shows and where.
  const pictures = new WeakMap();

  function pictureOf(world) {
    if (!pictures.has(world)) {
      const layer = (name) => element("g", { class: name }, world);
      world.replaceChildren();
      const edges = layer("edges");
      pictures.set(world, {
        edges: element("path", { class: "edge" }, edges),
        pathEdges: element("path", { class: "edge on-path" }, edges),
        chosenEdges: element("path", { class: "edge chosen" }, edges),
        outlines: element("path", { class: "outline" }, layer("outlines")),
        nodes: layer("nodes"),
        note: layer("note"),
        groups: new Map(),
      });
    }
    return pictures.get(world);
  }

  // The group drawn for `box` as `look`: the one drawn before when it shows
  // the same, moved into place, or a new one.
  function groupFor(picture, box, look) {
    const id = box.node.id;
    const shows = JSON.stringify([box.node, box.width, look, box.fold, box.loose]);
    const where = `translate(${box.x} ${box.y})`;
    let drawn = picture.groups.get(id);
    if (drawn === undefined || drawn.shows !== shows) {
      const group = drawNode(box, look);
      if (drawn === undefined) picture.nodes.appendChild(group);
      else drawn.group.replaceWith(group);
      drawn = { shows, group, where: "" };
    }
    if (drawn.where !== where) {
      drawn.group.setAttribute("transform", where);
      drawn.where = where;
    }
    return drawn;
  }

  // Draws the tree laid out as `layout` into the group `world`. Of more
  // than a thousand nodes only those within `view` (left, top, right,
  // bottom in the picture's units) are drawn, again when the view moves: a
  // browser repaints the whole of a picture when any of it changes. Zoomed
  // out below `detail`, every node is an outline in one path, with no
  // text, and only the nodes that something marks are drawn over it in
  // full.
  vornal.drawTree = function drawTree(world, shape, layout, looks, view, detail) {
    const picture = pictureOf(world);
    picture.note.replaceChildren();
    if (shape.nodes.length === 0) {
      const where = { class: "note-text", x: 8, y: 30 };
      text("The tree is empty: insert a record.", where, picture.note);
    }
    const cull = layout.shown.length > 1000;
    const edges = edgePaths(shape, layout, looks, view, cull);
    setPath(picture.edges, edges.plain);
    setPath(picture.pathEdges, edges.path);
    setPath(picture.chosenEdges, edges.chosen);
    const outlines = [];
    const groups = new Map();
    for (const box of layout.shown) {
      // The 16 below the box leave room for a stub of an unselected slot.
      const right = box.x + vornal.wideOf(box);
      if (cull && !seen(view, box.x, box.y, right, box.y + box.height + 16)) continue;
      if (!detail) {
        outlines.push(`M${box.x} ${box.y}h${box.width}v${box.height}h${-box.width}Z`);
        if (!standsOut(box, looks)) continue;
      }
      groups.set(box.node.id, groupFor(picture, box, lookOf(box, looks)));
      picture.groups.delete(box.node.id);
    }
    setPath(picture.outlines, outlines);
    for (const gone of picture.groups.values()) gone.group.remove();
    picture.groups = groups;
  };

  // The height of each row in the gutter `svg`, at the rows' places on the
  // screen (`camera` maps the picture to the canvas), leaving out a label
  // that would crowd the one above it.
  vornal.drawRowLabels = function drawRowLabels(svg, rows, camera, shownHeight) {
    svg.replaceChildren();
    let last = -Infinity;
    for (const row of rows) {
      const y = camera.y + (row.y + size.innerHeight / 2) * camera.scale;
      if (y < 8 || y > shownHeight - 4 || y - last < 16) continue;
      text("height " + row.height, { class: "row-label", x: 8, y: y + 4 }, svg);
      last = y;
    }
  };
})((globalThis.vornal ??= {}));
