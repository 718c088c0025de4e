// Draws a laid-out tree as SVG. Every key is set as text content, never as
// markup, so a key that looks like HTML shows as the characters it holds.
"use strict";
(function (vornal) {
  vornal.drawing = {};
  const nodeRoles = new Set(["path", "current", "made", "changed", "split", "new"]);
  const slotRoles = new Set(["chosen", "matched", "placed", "moved", "kept", "separator",
    "below", "equal", "above"]);
  const slotOrder = [...slotRoles, "current"];
  // The roles that fill a key cell; the others are drawn beside its fill.
  const fillRoles = new Set(["matched", "placed", "moved", "kept", "current"]);

  // Each mark shows a letter beside its colour, so that no mark is told by
  // colour alone: a node's above its frame's right corner, a key slot's in
  // the cell's upper left corner. The legend shows the same letters. A
  // chosen child slot is told by its larger dot and thick edge instead; a
  // placed or moved one by its letter beside the dot and its edge's dashes.
  // The separator is a badge of its own in the cell's upper right corner,
  // over whatever fills the cell, so that no other mark hides it.
  const nodeLetters = { made: "M", changed: "C", split: "S", new: "N", current: "*" };
  // A key slot that a descent compared shows how the key compared (the tab
  // over the node) stands to the key there: <, = or >, inside a dashed
  // frame of its own.
  const keyLetters = { matched: "=", placed: "p", moved: "m", kept: "k", below: "<", equal: "=",
    above: ">" };
  const separatorLetters = "s\u2191"; // s and an arrow up
  const childLetters = { placed: "p", moved: "m" };

  // The letters of a key slot's roles (a string of roles, "" for none).
  const slotLetters = (roles) => roles.split(" ").map((role) => keyLetters[role] ?? "").join("");
  const hasRole = (roles, role) => roles.split(" ").includes(role);

  // The words of each mark in a node's accessible name.
  const nodeWords = {
    made: "made by this step", changed: "changed", split: "split", new: "new",
    current: "the current node", path: "on the path",
  };
  const keyWords = {
    matched: "matched", placed: "placed", moved: "moved", kept: "kept",
    separator: "the separator", chosen: "chosen", rising: "the separator on its way up",
    below: "compared: the key is below it", equal: "compared: the key equals it",
    above: "compared: the key is above it",
  };

  const element = (name, attributes, parent) => vornal.dom.svgElement(name, attributes, parent);

  function text(content, attributes, parent) {
    const made = element("text", attributes, parent);
    made.textContent = content;
    return made;
  }

  // The hover text of `parent`: its title's own text, no element inside.
  function title(content, parent) {
    element("title", {}, parent).textContent = content;
  }

  // What a highlight asks of each node and slot, by node id; without one,
  // the marks of the state's last step.
  vornal.drawing.looksOf = function looksOf(highlight) {
    const looks = {
      role: new Map(),
      keyRole: new Map(),
      childRole: new Map(),
      path: new Set(),
      slotted: new Set(),
      rising: [], // the key slots whose key goes up as the separator, on its way: {id, slot}
      compared: new Set(), // the nodes whose key slots a descent compared the frame's key with
      incoming: new Set(), // the full nodes the frame's key comes to
      key: null, // the frame's key: the one compared, or the one coming to a full node
    };
    if (highlight === null || highlight === undefined) return looks;
    looks.highlighted = true;
    looks.key = highlight.key ?? null;
    for (const id of highlight.path ?? []) looks.path.add(id);
    for (const [id, role] of Object.entries(highlight.nodes ?? {})) {
      looks.role.set(Number(id), nodeRoles.has(role) ? role : "current");
    }
    // A key slot can hold two roles at once (a kept key that is also the
    // separator): its roles stand in one string, in the order of slotOrder.
    for (const slot of highlight.slots ?? []) {
      if (slot.role === "rising") {
        looks.rising.push({ id: slot.id, slot: slot.slot });
        looks.slotted.add(slot.id);
        continue;
      }
      if (slot.role === "incoming") {
        looks.incoming.add(slot.id);
        continue;
      }
      if (slot.role === "below" || slot.role === "equal" || slot.role === "above") {
        looks.compared.add(slot.id);
      }
      const role = slotRoles.has(slot.role) ? slot.role : "current";
      const roles = slot.kind === "child" ? looks.childRole : looks.keyRole;
      const where = `${slot.id}:${slot.slot}`;
      const before = roles.get(where);
      const all = new Set([...(before === undefined ? [] : before.split(" ")), role]);
      roles.set(where, slotOrder.filter((name) => all.has(name)).join(" "));
      looks.slotted.add(slot.id);
    }
    return looks;
  };

  // The roles of a node that stand beside the path's own: its frame shows
  // them, and a ring around it the path.
  const ownRoles = new Set(["made", "changed", "split", "new"]);

  // How one node is drawn: its classes, whether a ring shows that it is on
  // the path as well, the role of each of its slots, and the words of a
  // child slot that waits for what the insertion brings next (waitWords).
  function lookOf(box, looks, shape) {
    const node = box.node;
    const role = looks.highlighted ? looks.role.get(node.id) : node.mark || undefined;
    const classes = ["node", node.leaf ? "leaf" : "inner"];
    if (role) classes.push((looks.highlighted ? "role-" : "mark-") + role);
    const onPath = looks.path.has(node.id);
    if (onPath) classes.push("on-path");
    const behind = box.loose && shape.waits.linked.has(node.id);
    if (box.loose) classes.push(behind ? "behind" : "loose");
    return {
      classes: classes.join(" "),
      role: role ?? "",
      onPath,
      ring: onPath && ownRoles.has(role),
      behind,
      keys: [0, 1].map((s) => looks.keyRole.get(`${node.id}:${s}`) ?? ""),
      rising: looks.rising.filter((r) => r.id === node.id).map((r) => r.slot),
      children: [0, 1, 2].map((s) => looks.childRole.get(`${node.id}:${s}`) ?? ""),
      waiting: node.leaf ? [] : [0, 1, 2].map((s) => waitWords(node, s, shape)),
    };
  }

  // What comes next into child slot `index` of `node`, a selected slot that
  // holds no child yet, or "" when it is not one. Mid-insertion there are
  // two: the first slot of a new root, before the separator that grew it
  // arrives, and the last slot of a split inner node, whose keys and
  // children went to the new node until the separator above bounds it.
  function waitWords(node, index, shape) {
    if (node.slots[index] !== "missing") return "";
    const name = `Child slot ${index}`;
    const fresh = shape.waits.beside.get(node.id);
    if (fresh !== undefined) {
      return `${name}: empty now; the keys above ${node.keys[1]} went with their children ` +
        `to the new node ${fresh.join(", ")}. Once the separator ${node.keys[1]} stands in the ` +
        "node above, no descent comes here.";
    }
    const old = shape.waits.alone;
    if (node.keys[0] === null && old.length > 0) {
      const right = old.flatMap((id) => shape.waits.beside.get(id) ?? []);
      return `${name}: the new root holds no key yet; next its first separator comes, with the ` +
        `old root, node ${old.join(", ")}, on its left` +
        (right.length > 0 ? ` and the new node ${right.join(", ")} on its right.` : ".");
    }
    return "";
  }

  // Whether the node is drawn as more than an outline when zoomed far out:
  // whether anything marks it.
  function standsOut(node, loose, looks) {
    if (loose) return true;
    if (!looks.highlighted) return node.mark !== undefined;
    return looks.role.has(node.id) || looks.path.has(node.id) || looks.slotted.has(node.id);
  }

  const portX = (box, slot) => vornal.layout.portX(box.width, box.cells[0], slot);

  // What a child slot looks like; its hover text comes from vornal.slotWords.
  const slotLooks = {
    child: { class: "port child" },
    empty: { class: "port empty" },
    unselected: { class: "port unselected" },
    missing: { class: "port missing" },
    waiting: { class: "port waiting" },
  };

  // A child slot's dot with its hover text, made once and copied for each slot.
  let portPattern = null;
  function portDot() {
    if (portPattern === null) {
      portPattern = document.createElementNS(vornal.dom.svgNs, "circle");
      portPattern.setAttribute("r", 3.5);
      title("", portPattern);
    }
    return portPattern.cloneNode(true);
  }

  // The child slots of an inner node, in the node's own coordinates; their
  // dots, which restyle() marks anew.
  function drawPorts(box, look, group) {
    const ports = [];
    box.node.slots.forEach((slot, index) => {
      const x = portX(box, index);
      if (slot === "unselected") {
        const stub = { class: "stub", x1: x, y1: box.height, x2: x, y2: box.height + 16 };
        element("line", stub, group);
      }
      const port = portDot();
      port.setAttribute("cx", x);
      port.setAttribute("cy", box.height);
      markPort(port, box.node, index, look.children[index], look.waiting[index]);
      group.appendChild(port);
      ports.push(port);
      const letter = childLetters[look.children[index]];
      if (letter !== undefined) {
        text(letter, { class: "port-letter", x: x + 7, y: box.height + 13 }, group);
      }
    });
    return ports;
  }

  // Gives the dot of child slot `index` of `node` its class and hover text
  // for the role `role` ("" for none); `waiting` is what comes next into a
  // slot that waits for it ("" for none).
  function markPort(port, node, index, role, waiting) {
    const slot = vornal.slotWalk.child(node, index) === null ? node.slots[index] : "child";
    const look = slotLooks[waiting ? "waiting" : slot];
    port.setAttribute("class", look.class + (role ? " " + role : ""));
    const words = role ? ` (${role} by this step)` : "";
    port.firstChild.textContent = (waiting || vornal.slotWords(node, index)) + words;
  }

  // The class of a key cell holding `key` (null for none) in the roles
  // `roles`: what became of its key fills it; the separator is its badge.
  function cellClass(key, roles) {
    const fill = roles.split(" ").filter((role) => fillRoles.has(role)).join(" ");
    return "cell" + (key === null ? " empty" : "") + (fill ? " " + fill : "");
  }

  // The separator's badges on the key cells of `box` whose roles say so,
  // into `group`: a framed tab in the cell's upper right corner.
  function drawBadges(box, roles, group) {
    const badges = [];
    let x = 0;
    for (let slot = 0; slot < 2; slot++) {
      const width = box.cells[slot];
      if (["below", "equal", "above"].some((role) => hasRole(roles[slot], role))) {
        const inset = { class: "compared", x: x + 3, y: 3, width: width - 6, height: box.height - 6,
          rx: 2 };
        badges.push(element("rect", inset, group));
      }
      if (hasRole(roles[slot], "separator")) {
        const badge = element("g", { class: "separator-badge", "data-slot": slot }, group);
        element("rect", { x: x + width - 19, y: 1, width: 18, height: 12, rx: 3 }, badge);
        text(separatorLetters, { x: x + width - 10, y: 10.5 }, badge);
        badges.push(badge);
      }
      x += width;
    }
    return badges;
  }

  // The elements of a key cell, made once and copied for each cell: a copy
  // costs the browser less than making each element anew. Its rectangle,
  // key text, for a leaf its integer text, and the letters of its marks.
  const cellPatterns = new Map();
  function cellPattern(leaf) {
    if (!cellPatterns.has(leaf)) {
      const pattern = document.createDocumentFragment();
      element("rect", { class: "cell", y: 0 }, pattern);
      element("text", { class: "key", y: 19 }, pattern);
      if (leaf) element("text", { class: "data", y: 37 }, pattern);
      element("text", { class: "slot-letter", y: 8 }, pattern);
      cellPatterns.set(leaf, pattern);
    }
    return cellPatterns.get(leaf).cloneNode(true);
  }

  // The key cells of `box`: their rectangles and mark letters, which
  // restyle() marks anew.
  function drawCells(box, roles, group) {
    const rects = [];
    const letters = [];
    let x = 0;
    for (let slot = 0; slot < 2; slot++) {
      const key = box.node.keys[slot];
      const width = box.cells[slot];
      const cell = cellPattern(box.node.leaf && key !== null);
      const [rect, keyText] = cell.children;
      const dataText = cell.children.length === 4 ? cell.children[2] : undefined;
      const letter = cell.lastChild;
      rects.push(rect);
      letters.push(letter);
      const classes = cellClass(key, roles[slot]);
      if (classes !== "cell") rect.setAttribute("class", classes);
      rect.setAttribute("x", x);
      rect.setAttribute("width", width);
      rect.setAttribute("height", box.height);
      letter.setAttribute("x", x + 2);
      letter.textContent = slotLetters(roles[slot]);
      const middle = x + width / 2;
      keyText.setAttribute("x", middle);
      if (key === null) {
        keyText.setAttribute("class", "empty-key");
        keyText.textContent = "empty";
      } else {
        keyText.textContent = vornal.layout.cellText(key);
      }
      if (dataText !== undefined) {
        dataText.setAttribute("x", middle);
        dataText.textContent = String(box.node.data[slot]);
      }
      group.appendChild(cell);
      x += width;
    }
    return { rects, letters };
  }

  // The box beside a node that stands for everything below it.
  function drawFold(box, group) {
    const fold = box.fold;
    const x = box.width + vornal.layout.size.foldGap;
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

  // A new group for the node of `box` as `look`, drawn at the origin:
  // {group, cells, ports}, the last two its key cells' rectangles and its
  // child slots' dots.
  function drawNode(box, look) {
    const node = box.node;
    const group = document.createElementNS(vornal.dom.svgNs, "g");
    group.setAttribute("class", look.classes);
    group.dataset.id = node.id;
    group.dataset.height = node.height;
    title(nodeName(box, look), group);
    const { rects: cells, letters: slotLetters } = drawCells(box, look.keys, group);
    const badges = drawBadges(box, look.keys, group);
    const frame = { class: "frame", x: 0, y: 0, width: box.width, height: box.height, rx: 3 };
    element("rect", frame, group);
    if (look.ring) {
      const ring = { class: "ring", x: -4, y: -4, width: box.width + 8, height: box.height + 8,
        rx: 5 };
      element("rect", ring, group);
    }
    text(String(node.id), { class: "node-id", x: 1, y: -3 }, group);
    const letterAt = { class: "node-letter", x: box.width - 1, y: -3 };
    const letter = text(nodeLetters[look.role] ?? "", letterAt, group);
    const ports = node.leaf ? [] : drawPorts(box, look, group);
    if (box.fold !== null) drawFold(box, group);
    return { group, cells, ports, letter, slotLetters, badges };
  }

  // The accessible name of the node of `box` as `look`: what it is, its
  // marks in words, then its keys, each with its slot's mark, and the child
  // slot a descent chose: "leaf 13, height 0: split, on the path; Millenium
  // kept, TBMM kept and the separator".
  function nodeName(box, look) {
    const node = box.node;
    const marks = [look.role, look.onPath && look.role !== "path" ? "path" : ""]
      .filter((mark) => mark !== "").map((mark) => nodeWords[mark] ?? mark);
    if (box.loose) {
      marks.push(look.behind
        ? "a slot leads to it, but it lies between two equal separators: no descent goes there"
        : "no slot leads to it yet");
    }
    const keys = [];
    node.keys.forEach((key, slot) => {
      if (key === null) return;
      const words = look.keys[slot].split(" ").filter((role) => role !== "")
        .map((role) => keyWords[role] ?? role);
      keys.push(words.length > 0 ? `${key} ${words.join(" and ")}` : key);
    });
    for (const slot of look.rising) {
      if (node.keys[slot] !== null) keys.push(`${node.keys[slot]} ${keyWords.rising}`);
    }
    const chosen = look.children.flatMap((role, slot) =>
      role ? [`child slot ${slot} ${keyWords[role] ?? role}`] : []);
    const parts = [marks, keys, chosen].map((list) => list.join(", "))
      .filter((part) => part !== "");
    return `${node.leaf ? "leaf" : "node"} ${node.id}, height ${node.height}: ${parts.join("; ")}`;
  }

  // Marks the group `drawn` of the node of `box` anew as `look`.
  function restyle(drawn, box, look) {
    drawn.group.setAttribute("class", look.classes);
    drawn.group.firstChild.textContent = nodeName(box, look);
    drawn.letter.textContent = nodeLetters[look.role] ?? "";
    drawn.cells.forEach((rect, slot) => {
      rect.setAttribute("class", cellClass(box.node.keys[slot], look.keys[slot]));
      drawn.slotLetters[slot].textContent = slotLetters(look.keys[slot]);
    });
    for (const badge of drawn.badges) badge.remove();
    drawn.badges = drawBadges(box, look.keys, drawn.group);
    drawn.ports.forEach((port, index) =>
      markPort(port, box.node, index, look.children[index], look.waiting[index]));
  }

  // Whether the rectangle from (x1, y1) to (x2, y2), in any corner order,
  // meets the visible part `view` of the picture.
  function seen(view, x1, y1, x2, y2) {
    return Math.min(x1, x2) <= view.right && Math.max(x1, x2) >= view.left &&
      Math.min(y1, y2) <= view.bottom && Math.max(y1, y2) >= view.top;
  }

  // The edges of `layout`, made once per layout (by its `cacheKey`, which
  // layouts of the same tree share): the ends of each, four
  // numbers from 4 n, and their path data as far as it was needed; `all`
  // is the path data of every edge, once drawn whole.
  const edgesMade = new WeakMap();
  function edgesOf(shape, layout) {
    if (edgesMade.has(layout.cacheKey)) return edgesMade.get(layout.cacheKey);
    const ends = [];
    for (let k = 0; k < layout.count; k++) {
      const i = layout.place[k];
      for (let s = 0; s < 3; s++) {
        const child = shape.slotChild[3 * i + s];
        const e = child === -1 ? -1 : layout.entryOf(child);
        if (e !== -1) ends.push(...edgeEnds(layout, k, s, e));
      }
    }
    const edges = { ends: Float64Array.from(ends), count: ends.length / 4, data: [], all: null };
    edgesMade.set(layout.cacheKey, edges);
    return edges;
  }

  // The ends of the edge from slot `s` of entry `k` of `layout` to entry `e`.
  function edgeEnds(layout, k, s, e) {
    const x1 = layout.x[k] + vornal.layout.portX(layout.boxWidth[k], layout.first[k], s);
    const x2 = layout.x[e] + layout.boxWidth[e] / 2;
    return [x1, layout.y[k] + layout.boxHeight[k], x2, layout.y[e]];
  }

  // Whether the edge whose ends are `e` from index `n` is drawn: always
  // unless `cull`, else when it meets `view`.
  function edgeShown(e, n, view, cull) {
    return !cull || seen(view, e[n], e[n + 1], e[n + 2], e[n + 3]);
  }

  // The path data of the edge whose ends are `e` from index `n`.
  const edgeData = (e, n) => `M${e[n]} ${e[n + 1]}L${e[n + 2]} ${e[n + 3]}`;

  // The path data of the visible edges of `layout`: of them all, made once.
  function plainEdges(shape, layout, view, cull) {
    const edges = edgesOf(shape, layout);
    const e = edges.ends;
    let every = true;
    for (let n = 0; n < edges.count && every; n++) every = edgeShown(e, 4 * n, view, cull);
    if (every && edges.all !== null) return edges.all;
    const parts = [];
    for (let n = 0; n < edges.count; n++) {
      if (edgeShown(e, 4 * n, view, cull)) parts.push((edges.data[n] ??= edgeData(e, 4 * n)));
    }
    const data = parts.join("");
    if (every) edges.all = data;
    return data;
  }

  // The path data of the visible edges between two nodes of the path, and
  // of those of the child slots a step chose, placed or moved (drawn over
  // the others, each in its own line).
  function markedEdges(shape, layout, looks, view, cull) {
    const marked = { path: [], chosen: [], placed: [], moved: [] };
    const add = (into, i, s) => {
      const k = layout.entryOf(i);
      const child = shape.slotChild[3 * i + s];
      const e = k === -1 || child === -1 ? -1 : layout.entryOf(child);
      if (e === -1) return;
      const ends = edgeEnds(layout, k, s, e);
      if (edgeShown(ends, 0, view, cull)) into.push(edgeData(ends, 0));
    };
    for (const [key, roles] of looks.childRole) {
      const [id, slot] = key.split(":").map(Number);
      const i = shape.index.get(id);
      const into = hasRole(roles, "placed") ? marked.placed
        : hasRole(roles, "moved") ? marked.moved : marked.chosen;
      if (i !== undefined && slot >= 0 && slot < 3) add(into, i, slot);
    }
    for (const id of looks.path) {
      const i = shape.index.get(id);
      if (i === undefined) continue;
      for (let s = 0; s < 3; s++) {
        const to = vornal.slotWalk.child(shape.nodes[i], s);
        if (looks.path.has(to) && !looks.childRole.has(`${id}:${s}`)) add(marked.path, i, s);
      }
    }
    const joined = {};
    for (const [name, parts] of Object.entries(marked)) joined[name] = parts.join("");
    return joined;
  }

  // Sets the path data of `path` to `data`, unless it holds it already: a
  // path of thousands of parts costs the browser to read and to paint.
  const pathData = new WeakMap();
  function setPath(path, data) {
    if (pathData.get(path) === data) return;
    path.setAttribute("d", data);
    pathData.set(path, data);
  }

  // What each picture holds: its layers and the groups drawn in it by node
  // id, with what each shows and where.
  const pictures = new WeakMap();

  function layersOf(world) {
    if (!pictures.has(world)) {
      const layer = (name) => element("g", { class: name }, world);
      world.replaceChildren();
      const edges = layer("edges");
      pictures.set(world, {
        edges: element("path", { class: "edge" }, edges),
        pathEdges: element("path", { class: "edge on-path" }, edges),
        chosenEdges: element("path", { class: "edge chosen" }, edges),
        placedEdges: element("path", { class: "edge placed" }, edges),
        movedEdges: element("path", { class: "edge moved" }, edges),
        outlines: element("path", { class: "outline" }, layer("outlines")),
        marks: layer("tiny-marks"),
        nodes: layer("nodes"),
        flight: layer("flight"),
        note: layer("note"),
        groups: new Map(),
      });
    }
    return pictures.get(world);
  }

  // The group drawn for `box` as `look`: the one drawn before when it shows
  // the same node at the same size, marked anew and moved into place, or a
  // new one.
  function groupFor(picture, box, look) {
    const id = box.node.id;
    const shows = JSON.stringify([box.width, box.fold, box.loose, look.ring, look.behind,
      look.children]);
    const marks = JSON.stringify(look);
    const where = `translate(${box.x} ${box.y})`;
    let drawn = picture.groups.get(id);
    const same = drawn !== undefined && drawn.shows === shows &&
      (drawn.node === box.node || vornal.layout.sameNode(drawn.node, box.node));
    if (!same) {
      const made = drawNode(box, look);
      if (drawn === undefined) picture.nodes.appendChild(made.group);
      else drawn.group.replaceWith(made.group);
      drawn = Object.assign(made, { shows, marks, where: "" });
    } else if (drawn.marks !== marks) {
      restyle(drawn, box, look);
      drawn.marks = marks;
    }
    drawn.node = box.node;
    if (drawn.where !== where) {
      drawn.group.setAttribute("transform", where);
      drawn.where = where;
    }
    return drawn;
  }

  // The outline path data of the entries `from` of `layout`; of all its
  // entries, made once.
  const outlinesMade = new WeakMap();
  function outlineData(layout, from, every) {
    if (every && outlinesMade.has(layout.cacheKey)) return outlinesMade.get(layout.cacheKey);
    const parts = [];
    for (const k of from) {
      const w = layout.boxWidth[k];
      parts.push(`M${layout.x[k]} ${layout.y[k]}h${w}v${layout.boxHeight[k]}h${-w}Z`);
    }
    const data = parts.join("");
    if (every) outlinesMade.set(layout.cacheKey, data);
    return data;
  }

  // The classes of a node's look that say what it is, not how it is marked.
  const kindClasses = new Set(["node", "leaf", "inner"]);

  // Draws the entries `marked` of `layout`, nodes that stand out but are
  // too small on the screen for their keys and slots (`tiny` in drawTree),
  // as boxes filled and framed as their marks have it: one path for the
  // cells and one for the frames of each look, made anew only when they
  // change.
  function drawTinyMarks(picture, shape, layout, looks, marked) {
    const byLook = new Map();
    for (const k of marked) {
      const box = layout.at(layout.place[k]);
      const look = lookOf(box, looks, shape).classes.split(" ")
        .filter((name) => !kindClasses.has(name)).join(" ");
      const w = layout.boxWidth[k];
      const part = `M${layout.x[k]} ${layout.y[k]}h${w}v${layout.boxHeight[k]}h${-w}Z`;
      byLook.set(look, (byLook.get(look) ?? "") + part);
    }
    const shows = JSON.stringify([...byLook]);
    if (picture.marksShown === shows) return;
    picture.marksShown = shows;
    picture.marks.replaceChildren();
    for (const [look, data] of byLook) {
      const group = element("g", { class: look }, picture.marks);
      element("path", { class: "cell", d: data }, group);
      element("path", { class: "frame", d: data }, group);
    }
  }

  // Draws the tree laid out as `layout` into the group `world`. Of more
  // than a thousand nodes only those within `view` (left, top, right,
  // bottom in the picture's units) are drawn, again when the view moves: a
  // browser repaints the whole of a picture when any of it changes. Zoomed
  // out below `detail`, every node is an outline in one path, with no
  // text, and only the nodes that something marks are drawn over it in
  // full, or, with `tiny`, as boxes in their marks' colours alone
  // (drawTinyMarks). The pass over the layout reads its arrays: a box
  // object is made only for a node drawn in full. Returns the groups drawn
  // in full by node id ({group, cells, ports}), for the motion between
  // frames.
  vornal.drawing.drawTree = function drawTree(world, shape, layout, looks, view, detail, tiny = false) {
    const picture = layersOf(world);
    picture.note.replaceChildren();
    if (shape.nodes.length === 0) {
      const where = { class: "note-text", x: 8, y: 30 };
      text("The tree is empty: insert a record.", where, picture.note);
    }
    const cull = layout.count > 1000;
    setPath(picture.edges, plainEdges(shape, layout, view, cull));
    const marked = markedEdges(shape, layout, looks, view, cull);
    setPath(picture.pathEdges, marked.path);
    setPath(picture.chosenEdges, marked.chosen);
    setPath(picture.placedEdges, marked.placed);
    setPath(picture.movedEdges, marked.moved);
    const outlined = [];
    const small = []; // the entries of marked nodes drawn as boxes alone
    const groups = new Map();
    for (let k = 0; k < layout.count; k++) {
      // The 16 below the box leave room for a stub of an unselected slot.
      const x = layout.x[k];
      const y = layout.y[k];
      if (cull && !seen(view, x, y, x + layout.wide[k], y + layout.boxHeight[k] + 16)) continue;
      const place = layout.place[k];
      const node = shape.nodes[place];
      if (!detail) {
        outlined.push(k);
        const loose = shape.parent[place] === -1 && place !== shape.root;
        if (!standsOut(node, loose, looks)) continue;
        if (tiny) {
          small.push(k);
          continue;
        }
      }
      const box = layout.at(place);
      groups.set(node.id, groupFor(picture, box, lookOf(box, looks, shape)));
      picture.groups.delete(node.id);
    }
    setPath(picture.outlines, outlineData(layout, outlined, outlined.length === layout.count));
    drawTinyMarks(picture, shape, layout, looks, small);
    for (const gone of picture.groups.values()) gone.group.remove();
    picture.groups = groups;
    drawFlight(picture.flight, shape, layout, looks);
    return groups;
  };

  // A tab over entry `k` of `layout`, centred at `middle` (or, without it,
  // ending over the right corner at `toX`) and saying `label`, with a dashed
  // line down to (`toX`, the entry's top) and `hover` as its hover text: the
  // one shape of the keys that stand beside a node. Over the top row, where
  // the picture has no room above, it stands beside the node instead: on its
  // left for the key a descent compares, else on its right.
  function drawTab(layer, kind, layout, k, { middle: at, label, toX, hover }) {
    const width = 7.9 * label.length + 12;
    const over = layout.y[k] >= 34;
    const left = layout.x[k];
    const right = left + layout.boxWidth[k];
    const beside = kind === "sought" ? left - 10 - width / 2 : right + 10 + width / 2;
    const middle = over ? at ?? toX + 8 - width / 2 : beside;
    const top = over ? layout.y[k] - 34 : layout.y[k] + (layout.boxHeight[k] - 20) / 2;
    const tab = element("g", { class: `tab ${kind}` }, layer);
    const end = over ? { x2: toX, y2: layout.y[k] }
      : { x2: kind === "sought" ? left : right, y2: top + 10 };
    const start = over ? { x1: middle, y1: top + 20 }
      : { x1: middle + (kind === "sought" ? width / 2 : -width / 2), y1: top + 10 };
    element("line", Object.assign(start, end), tab);
    element("rect", { x: middle - width / 2, y: top, width, height: 20, rx: 4 }, tab);
    text(label, { x: middle, y: top + 14.5 }, tab);
    title(hover, tab);
  }

  // The keys beside the nodes, drawn into `layer`: the separator on its
  // way up, the key a descent compares and the key that comes to a full
  // node.
  function drawFlight(layer, shape, layout, looks) {
    const some = looks.rising.length + looks.compared.size + looks.incoming.size > 0;
    if (!some && layer.firstChild === null) return;
    layer.replaceChildren();
    drawRising(layer, shape, layout, looks);
    const entryOf = (id) => layout.entryOf(shape.index.get(id) ?? -1);
    const key = looks.key === null ? null : vornal.layout.cellText(looks.key);
    if (key === null) return;
    for (const id of looks.compared) {
      const k = entryOf(id);
      if (k === -1) continue;
      const middle = layout.x[k] + layout.boxWidth[k] / 2;
      drawTab(layer, "sought", layout, k, { middle, label: key, toX: middle,
        hover: `the key compared with the keys of node ${id}: ${looks.key}` });
    }
    for (const id of looks.incoming) {
      const k = entryOf(id);
      if (k === -1) continue;
      const right = layout.x[k] + layout.boxWidth[k];
      const node = shape.nodes[shape.index.get(id)];
      const what = node.leaf ? "leaf" : "node";
      drawTab(layer, "incoming", layout, k, { label: `+ ${key}`, toX: right,
        hover: `${looks.key} comes to ${what} ${id}, which is full: three keys for two slots` });
    }
  }

  // The separator on its way up, drawn into `layer`: a tab with its key
  // over the gap between the node it split from and the new node beside it
  // (or over the split node's right edge when the new one is not drawn),
  // with a line down to the slot that keeps the key.
  function drawRising(layer, shape, layout, looks) {
    for (const { id, slot } of looks.rising) {
      const i = shape.index.get(id);
      const k = i === undefined ? -1 : layout.entryOf(i);
      if (k === -1) continue;
      const node = shape.nodes[i];
      if (node.keys[slot] === null) continue;
      const right = layout.x[k] + layout.boxWidth[k];
      const fresh = (shape.waits.beside.get(id) ?? [])
        .map((freshId) => layout.entryOf(shape.index.get(freshId) ?? -1)).find((e) => e >= 0);
      const first = layout.first[k];
      drawTab(layer, "rising", layout, k, {
        middle: fresh === undefined ? right : (right + layout.x[fresh]) / 2,
        label: `${separatorLetters} ${vornal.layout.cellText(node.keys[slot])}`,
        toX: layout.x[k] + (slot === 0 ? first / 2 : (first + layout.boxWidth[k]) / 2),
        hover: `the separator ${node.keys[slot]}, on its way up from ` +
          `${node.leaf ? "leaf" : "node"} ${id} to the node above`,
      });
    }
  }


  // The height of each row in the gutter `svg`, at the rows' places on the
  // screen (`camera` maps the picture to the canvas), leaving out a label
  // that would crowd the one above it.
  vornal.drawing.drawRowLabels = function drawRowLabels(svg, rows, camera, shownHeight) {
    svg.replaceChildren();
    let last = -Infinity;
    for (const row of rows) {
      const y = camera.y + (row.y + vornal.layout.size.innerHeight / 2) * camera.scale;
      if (y < 8 || y > shownHeight - 4 || y - last < 16) continue;
      text("height " + row.height, { class: "row-label", x: 8, y: y + 4 }, svg);
      last = y;
    }
  };
})((globalThis.vornal ??= {}));
