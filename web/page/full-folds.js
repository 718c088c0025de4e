// The full drawing of a tree too large to read at the scale shown, folded:
// a subtree whose drawn width is below what a reader can tell apart (under
// leastPixels on the screen) is drawn as one shape over the part of the
// picture it fills, which counts the nodes and records it holds, in place
// of its boxes; zooming in unfolds it, as its width on the screen grows.
// The path to the node in focus stays open down to its end. A tall tree of
// hundreds of thousands of nodes in chains under a few thousand leaves so
// draws a few thousand shapes, not every box.
"use strict";
(function (vornal) {
  const leastPixels = 4;

  // The part of the full drawing `full` that each subtree fills, by place
  // (the left of its leftmost box, the right of its rightmost, the bottom of
  // its lowest), children before parents; made once per drawing (by its
  // `cacheKey`, which drawings of the same tree share).
  const spansMade = new WeakMap();
  function spansOf(shape, full) {
    let spans = spansMade.get(full.cacheKey);
    if (spans !== undefined) return spans;
    const count = shape.nodes.length;
    spans = { left: new Float64Array(count), right: new Float64Array(count),
      bottom: new Float64Array(count) };
    for (let i = 0; i < count; i++) {
      spans.left[i] = full.x[i];
      spans.right[i] = full.x[i] + full.boxWidth[i];
      spans.bottom[i] = full.y[i] + full.boxHeight[i];
    }
    // Children first: from the last place when each node comes after its
    // parent, which reads the arrays in their order; else height by height.
    const order = shape.childFirst ? null : vornal.layout.orderOf(shape);
    for (let n = 0; n < count; n++) {
      const i = shape.childFirst ? count - 1 - n : order[n];
      const up = shape.parent[i];
      if (up === -1) continue;
      spans.left[up] = Math.min(spans.left[up], spans.left[i]);
      spans.right[up] = Math.max(spans.right[up], spans.right[i]);
      spans.bottom[up] = Math.max(spans.bottom[up], spans.bottom[i]);
    }
    spansMade.set(full.cacheKey, spans);
    return spans;
  }

  // The places of the drawn boxes and of the folded subtrees' roots: from
  // the root and the loose nodes down, the children of every node that is
  // `wide` enough or on the path `open`.
  function foldsOf(shape, spans, least, open) {
    const drawn = [];
    const folded = [];
    const stack = shape.root === -1 ? [] : [shape.root];
    for (const i of shape.loose) stack.push(i);
    while (stack.length > 0) {
      const i = stack.pop();
      const children = vornal.layout.childCount(shape, i);
      if (children > 0 && spans.right[i] - spans.left[i] < least && !open.has(i)) {
        folded.push(i);
        continue;
      }
      drawn.push(i);
      for (let n = children - 1; n >= 0; n--) stack.push(vornal.layout.childAt(shape, i, n));
    }
    return { drawn: drawn.sort((a, b) => a - b), folded };
  }

  // The full drawing `full` of `shape` with only the boxes of `drawn`
  // (places), in arrays as every layout has them, its folds beside.
  function layoutOf(shape, full, drawn, folds) {
    const count = drawn.length;
    const at = { count, place: Int32Array.from(drawn), x: new Float64Array(count),
      y: new Float64Array(count), boxWidth: new Float64Array(count),
      wide: new Float64Array(count), boxHeight: new Float64Array(count),
      first: new Float64Array(count) };
    const entries = new Map();
    for (let k = 0; k < count; k++) {
      const e = full.entryOf(drawn[k]);
      at.x[k] = full.x[e];
      at.y[k] = full.y[e];
      at.boxWidth[k] = full.boxWidth[e];
      at.wide[k] = full.wide[e];
      at.boxHeight[k] = full.boxHeight[e];
      at.first[k] = full.first[e];
      entries.set(drawn[k], k);
    }
    return Object.assign(at, { left: full.left, width: full.width, height: full.height,
      rows: full.rows, at: full.at, folds, cacheKey: {},
      entryOf: (i) => entries.get(i) ?? -1 });
  }

  // The folds of the places `folded`: each one's root, the part it fills
  // and what it holds.
  function foldList(shape, full, spans, folded) {
    return folded.map((i) => ({ place: i, id: shape.nodes[i].id, x: spans.left[i],
      y: full.y[full.entryOf(i)], width: spans.right[i] - spans.left[i],
      height: spans.bottom[i] - full.y[full.entryOf(i)], nodes: 1 + shape.nodesBelow[i],
      records: shape.recordsBelow[i] }));
  }

  // The last folded drawing made, for the frames of a pan at one scale.
  let last = { full: null, scale: 0, open: "", layout: null };

  // The full drawing of the view `view` ({shape, full, pathPlaces,
  // highlight, foldFull}) to draw at `scale`: `view.full` itself when
  // nothing folds (or when view.foldFull is false, for measuring), or else
  // one with the boxes not folded and its `folds`.
  function folded(view, scale) {
    const { shape, full } = view;
    if (view.foldFull === false || shape.root === -1) return full;
    const open = new Set(view.pathPlaces);
    for (const id of view.highlight?.path ?? []) {
      if (shape.index.has(id)) open.add(shape.index.get(id));
    }
    const openKey = Array.from(open).join(",");
    if (last.full === full && last.scale === scale && last.open === openKey) return last.layout;
    const spans = spansOf(shape, full);
    const { drawn, folded } = foldsOf(shape, spans, leastPixels / scale, open);
    const layout = folded.length === 0 ? full
      : layoutOf(shape, full, drawn, foldList(shape, full, spans, folded));
    last = { full, scale, open: openKey, layout };
    return layout;
  }

  // The group of the folds in the picture `world`, under the nodes.
  function foldLayer(world) {
    let layer = world.querySelector(":scope > g.full-folds");
    if (layer === null) {
      layer = document.createElementNS(vornal.dom.svgNs, "g");
      layer.setAttribute("class", "full-folds");
      world.insertBefore(layer, world.querySelector(":scope > g.nodes"));
    }
    return layer;
  }

  // One fold's shape with its counts, as data and as its hover text.
  function foldShape(fold) {
    const group = document.createElementNS(vornal.dom.svgNs, "g");
    group.setAttribute("class", "full-fold");
    group.dataset.id = fold.id;
    group.dataset.nodes = fold.nodes;
    group.dataset.records = fold.records;
    const rect = vornal.dom.svgElement("rect", { x: fold.x, y: fold.y, width: fold.width,
      height: fold.height }, group);
    rect.setAttribute("rx", 2);
    const holds = `${vornal.words.counted(fold.nodes, "node")} and ` +
      `${vornal.words.counted(fold.records, "record")}`;
    vornal.dom.svgElement("title", {}, group).textContent =
      `folded: node ${fold.id} and all below it, ${holds}; zoom in to unfold (or Enter on the picture: the fold nearest its middle)`;
    return group;
  }

  // The shapes that the layer shows, by what each shows (foldKey), so that
  // a frame keeps the shapes of the folds it shares with the frame before.
  const layerShapes = new WeakMap();
  const foldKey = (f) => `${f.id}:${f.nodes}:${f.records}:${f.x}:${f.y}:${f.width}:${f.height}`;

  // Draws the folds of `layout` (none for a layout without) within `view`
  // (the part of the picture in sight, in its units) into `world`, and says
  // in the view's note what they hold.
  function draw(world, layout, view) {
    const folds = layout.folds ?? [];
    const layer = foldLayer(world);
    const shown = layerShapes.get(layer) ?? new Map();
    const shapes = new Map();
    for (const f of folds) {
      if (f.x > view.right || f.x + f.width < view.left || f.y > view.bottom ||
        f.y + f.height < view.top) continue;
      const key = foldKey(f);
      let shape = shown.get(key);
      if (shape === undefined) shape = layer.appendChild(foldShape(f));
      else shown.delete(key);
      shapes.set(key, shape);
    }
    for (const gone of shown.values()) gone.remove();
    layerShapes.set(layer, shapes);
    let nodes = 0;
    let records = 0;
    for (const fold of folds) {
      nodes += fold.nodes;
      records += fold.records;
    }
    const words = folds.length === 0 ? "" : `Folded: ${vornal.words.counted(folds.length, "subtree")} ` +
      `too narrow to see, holding ${vornal.words.counted(nodes, "node")} and ` +
      `${vornal.words.counted(records, "record")}. `;
    const note = vornal.dom.$("view-folds");
    if (note.textContent !== words) note.textContent = words;
  }

  // The scale at which a subtree `width` units wide is drawn unfolded.
  const unfoldsAt = (width) => (leastPixels * 1.01) / width;

  vornal.fullFolds = { folded, draw, unfoldsAt };
})((globalThis.vornal ??= {}));
