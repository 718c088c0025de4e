// The picture of the tree: the canvas with its camera (fit, zoom around the
// pointer, pan), the gutter of row labels beside it, the focus view for
// trees too large to read whole, and the overview strip. The page hands it
// each frame through vornal.view.show(state, highlight), and it hands the
// frame's shape and highlight on to the text view (text-view.js). The keys
// (view-input.js) zoom about the drawn tree, pan and open folds here.
"use strict";
(function (vornal) {
  const legible = 0.55; // the least scale at which the full drawing's keys can be read
  const readable = 0.75; // the least scale the focus view fits to
  // On a canvas as narrow as a phone's the focus view keeps its keys (13
  // units high) at least 12 pixels tall, and the path scrolls instead.
  const phone = { width: 560, readable: 12 / 13 };
  const detail = 0.3; // below this scale unmarked nodes are drawn as outlines
  const tiny = 0.02; // and below this, where a box is a pixel or two, marked ones as boxes alone
  const scales = { least: 0.002, most: 2.5, fitMost: 1.25 };

  const view = {
    state: null,
    highlight: null,
    shape: null,
    full: null, // the full drawing's layout, also what the overview shows
    layout: null, // the layout on the canvas: the full one or the focus one
    looks: null,
    mode: "auto", // "full" or "focus" once chosen with the toggle
    focus: false,
    camera: { scale: 1, x: 0, y: 0 },
    fitted: true, // whether the camera still fits, untouched since
    unfolded: new Set(), // ids of nodes whose folds were clicked open
    picked: -1, // the place picked on the overview, until the next frame
    pathPlaces: [], // the places from the root to the focus
    overview: null, // whether the overview's outline is drawn for this frame
    framePending: false,
  };

  function showError(what, error) {
    const line = vornal.dom.$("view-error");
    line.textContent = `${what}: ${error && error.message ? error.message : error}`;
    line.hidden = false;
  }

  // The browser's note that it put off a size change to the next frame is
  // no failure.
  window.addEventListener("error", (event) => {
    if (String(event.message).startsWith("ResizeObserver loop")) return;
    showError("Error in the page", event.error ?? event.message);
  });
  window.addEventListener("unhandledrejection", (event) =>
    showError("Error in the page", event.reason),
  );

  // The sizes of the canvas and the overview strip on the page: read once,
  // then kept up to date by the browser as they change. A read of a size
  // after a change to the page would make the browser lay it all out then
  // and there, once more each frame.
  const sizes = { canvas: null, strip: null };
  function measure() {
    if (sizes.canvas !== null) return;
    const [canvas, strip] = [vornal.dom.$("canvas"), vornal.dom.$("overview")];
    sizes.canvas = { width: canvas.clientWidth, height: canvas.clientHeight };
    sizes.strip = { width: strip.clientWidth, height: strip.clientHeight };
    sizePicture();
    new ResizeObserver(resized).observe(canvas);
    new ResizeObserver(resized).observe(strip);
  }

  function resized(entries) {
    for (const entry of entries) {
      const box = { width: entry.contentRect.width, height: entry.contentRect.height };
      const name = entry.target.id === "canvas" ? "canvas" : "strip";
      if (box.width === sizes[name].width && box.height === sizes[name].height) continue;
      sizes[name] = box;
      sizePicture();
      view.overview = null;
      if (view.fitted) fit();
      else later();
    }
  }

  // Gives the picture the canvas's size, so that a copy of it (an export)
  // has the size it is shown at.
  function sizePicture() {
    vornal.dom.$("tree").setAttribute("width", String(Math.round(sizes.canvas.width)));
    vornal.dom.$("tree").setAttribute("height", String(Math.round(sizes.canvas.height)));
  }

  function canvasSize() {
    return sizes.canvas;
  }

  // The part of the picture on the canvas, in the picture's units, widened
  // by `margin` screen pixels so that a short pan finds its nodes drawn.
  function visiblePart(margin) {
    const { width, height } = canvasSize();
    const { scale, x, y } = view.camera;
    return {
      left: (-x - margin) / scale,
      top: (-y - margin) / scale,
      right: (width - x + margin) / scale,
      bottom: (height - y + margin) / scale,
    };
  }

  function fitScaleOf(layout) {
    const { width, height } = canvasSize();
    return Math.min(width / layout.width, height / layout.height, scales.fitMost);
  }

  // The lowest node that the frame marks (a role, or without a highlight
  // the last step's mark; the first of its height), or -1.
  function lowestMarked() {
    const shape = view.shape;
    if (!view.looks.highlighted) return shape.lowestMark;
    let best = -1;
    for (const id of view.looks.role.keys()) {
      const i = shape.index.get(id);
      if (i === undefined) continue;
      const height = shape.nodes[i].height;
      const lower = best === -1 || height < shape.nodes[best].height;
      if (lower || (height === shape.nodes[best].height && i < best)) best = i;
    }
    return best;
  }

  // The place of the node the view brings into sight and the focus view
  // unfolds the path to: the one picked on the overview, the highlight's
  // focus or the end of its path, a marked node, or the leftmost leaf (or
  // the root of a tree that has no leaf).
  function focusPlace() {
    const shape = view.shape;
    if (view.picked !== -1) return view.picked;
    const h = view.highlight;
    const id = h === null ? undefined : h.focus ?? (h.path ?? []).at(-1);
    if (id !== undefined && id !== null && shape.index.has(id)) return shape.index.get(id);
    const marked = lowestMarked();
    if (marked !== -1) return marked;
    let leftmost = shape.root;
    while (leftmost !== -1 && vornal.layout.childCount(shape, leftmost) > 0) {
      leftmost = vornal.layout.childAt(shape, leftmost, 0);
    }
    return leftmost;
  }

  function focusLayout() {
    const shape = view.shape;
    const onPath = new Set(view.pathPlaces);
    for (const id of view.highlight?.path ?? []) {
      if (shape.index.has(id)) onPath.add(shape.index.get(id));
    }
    const open = new Set(onPath);
    for (const id of view.unfolded) if (shape.index.has(id)) open.add(shape.index.get(id));
    // Every node the sentence names stands in the drawing: the nodes above it are open.
    for (const id of view.highlight?.named ?? []) {
      if (!shape.index.has(id)) continue;
      const path = vornal.layout.pathTo(shape, shape.index.get(id));
      for (let i = 0; i + 1 < path.length; i++) open.add(path[i]);
    }
    return vornal.layout.focusLayout(shape, open, onPath);
  }

  // Picks the drawing for the canvas and places the camera: fitted, or
  // else moved just enough to bring the focus into sight.
  function arrange() {
    view.overview = null;
    const target = focusPlace();
    view.pathPlaces = target === -1 ? [] : vornal.layout.pathTo(view.shape, target);
    view.focus = view.mode === "focus" || (view.mode === "auto" && fitScaleOf(view.full) < legible);
    view.layout = view.focus ? focusLayout() : view.full;
    vornal.dom.$("view-full").setAttribute("aria-pressed", String(!view.focus));
    vornal.dom.$("view-focus").setAttribute("aria-pressed", String(view.focus));
    if (view.fitted) fitCamera();
    else reveal(false);
  }

  function focusBox() {
    const place = focusPlace();
    return place === -1 ? undefined : view.layout.at(place);
  }

  function centreOn(box) {
    const { width, height } = canvasSize();
    const s = view.camera.scale;
    view.camera.x = width / 2 - (box.x + box.width / 2) * s;
    view.camera.y = height / 2 - (box.y + box.height / 2) * s;
  }

  // Moves the camera to the focus node when it is not wholly in sight
  // (always when `always`).
  function reveal(always) {
    const box = focusBox();
    if (box === undefined) return;
    const seen = visiblePart(0);
    const inSight = box.x >= seen.left && box.x + box.width <= seen.right &&
      box.y >= seen.top && box.y + box.height <= seen.bottom;
    if (always || !inSight) centreOn(box);
  }

  // Keeps a drawing larger than the canvas over the whole canvas, and a
  // smaller one within it.
  function clampCamera() {
    const { width, height } = canvasSize();
    const cam = view.camera;
    const clamp = (at, room, extent) =>
      extent <= room
        ? Math.min(Math.max(at, 0), room - extent)
        : Math.min(Math.max(at, room - extent), 0);
    cam.x = clamp(cam.x, width, view.layout.width * cam.scale);
    cam.y = clamp(cam.y, height, view.layout.height * cam.scale);
  }

  // The height of the focus view from the top, where the root stands,
  // down to the focus node's bottom, with the margin below.
  function pathHeight() {
    const box = focusBox();
    return box === undefined ? view.layout.height : box.y + box.height + vornal.layout.size.margin;
  }

  // The whole drawing on the canvas, centred along and at the top; the
  // focus view at a readable scale, or smaller (down to where unmarked
  // nodes turn to outlines) so that the path from the root to the focus
  // node fits the canvas's height; it stands with the root at the top and
  // the focus node in sight, or centred on the focus node when even that
  // does not fit.
  function fitCamera() {
    const layout = view.layout;
    const { width, height } = canvasSize();
    let scale = fitScaleOf(layout);
    if (view.focus && width < phone.width) {
      scale = Math.max(scale, phone.readable);
    } else if (view.focus) {
      scale = Math.max(scale, Math.min(readable, Math.max(detail, height / pathHeight())));
    }
    view.camera.scale = scale;
    view.camera.x = (width - layout.width * scale) / 2;
    view.camera.y = 0;
    if (layout.width * scale > width + 1 || layout.height * scale > height + 1) {
      reveal(true);
      if (view.focus && pathHeight() * scale <= height + 1) view.camera.y = 0;
      clampCamera();
    }
    view.fitted = true;
  }

  // Draws the frame; returns the node groups drawn, by id.
  function render() {
    if (view.shape === null) return undefined;
    const cam = view.camera;
    const { height } = canvasSize();
    const camera = `translate(${cam.x} ${cam.y}) scale(${cam.scale})`;
    const world = vornal.dom.$("world");
    world.setAttribute("transform", camera);
    const near = visiblePart(200);
    // The full drawing folds the subtrees too narrow to see at this scale.
    const layout = view.focus ? view.layout : vornal.fullFolds.folded(view, cam.scale);
    const groups = vornal.drawing.drawTree(world, view.shape, layout, view.looks, near,
      cam.scale >= detail, cam.scale < tiny);
    vornal.fullFolds.draw(world, layout, near);
    vornal.drawing.drawRowLabels(vornal.dom.$("row-labels"), view.layout.rows, cam, height);
    vornal.overview.draw(view, visiblePart(0), sizes.strip, view.overview === null);
    view.overview = true;
    vornal.dom.$("zoom").value = String(cam.scale);
    vornal.dom.$("canvas").dataset.view = view.focus ? "focus" : "full";
    // Over the canvas, the full drawing says when its keys are too small to read.
    const small = !view.focus && cam.scale < legible;
    if (vornal.dom.$("view-note").hidden === small) vornal.dom.$("view-note").hidden = !small;
    return groups;
  }

  // Draws the next frame once, before the browser paints it.
  function later() {
    if (view.framePending || view.shape === null) return;
    view.framePending = true;
    requestAnimationFrame(() => {
      view.framePending = false;
      drawShowingError(render);
    });
  }

  // Runs `draw` once the sizes are measured; a failure shows on the error
  // line above the picture. (A failure of a control's action goes to the
  // log instead: session.js.)
  function drawShowingError(draw) {
    try {
      measure();
      draw();
    } catch (error) {
      showError("The picture could not be drawn", error);
    }
  }

  // The shapes and full layouts of the states drawn last, the latest
  // first: the sub-steps of a step show a few pictures, back and forth, and
  // a picture's layout costs a pass over all of its nodes; a state of the
  // same tree as one of them (a step's result and its last picture) shares
  // its layout. Only a few are kept, as each holds arrays the size of its
  // tree (some 60 bytes a node). The arrays of those no longer kept are let
  // go one layout later (vornal.layout.letGo), when the frame drawn from
  // them and the motion away from it (motion.js) no longer read them.
  const laidOutKept = 8;
  let laidOutNodes = 600000; // the most nodes kept in all, but for the latest
  const laidOutLast = [];
  let laidOutGone = [];
  function laidOut(state) {
    let found = laidOutLast.findIndex((entry) => entry.state === state);
    if (found === -1) {
      letGoOfGone();
      const same = sameTreeAs(state);
      if (same !== undefined) {
        keepLaidOut({ state, ...vornal.layout.sameLayout(same.shape, same.full, state) });
      } else {
        const shape = vornal.layout.shapeOf(state);
        keepLaidOut({ state, shape, full: vornal.layout.fullLayout(shape) });
      }
      found = 0;
    }
    const [entry] = laidOutLast.splice(found, 1);
    laidOutLast.unshift(entry);
    return entry;
  }

  // The kept layout of a state of the same tree as `state`, or undefined.
  const sameTreeAs = (state) =>
    laidOutLast.find((entry) => vornal.layout.sameTree(entry.state.nodes, state.nodes));

  // Lets go of the arrays of the layouts no longer kept, for the next
  // layout to take.
  function letGoOfGone() {
    for (const entry of laidOutGone) vornal.layout.letGo(entry.shape);
    laidOutGone = [];
  }

  // Keeps the layout `entry` ({state, shape, full}) first, and of the
  // others as many as laidOutKept and laidOutNodes allow.
  function keepLaidOut(entry) {
    laidOutLast.unshift(entry);
    let keep = 1;
    let nodes = entry.state.nodes.length;
    for (; keep < Math.min(laidOutLast.length, laidOutKept); keep++) {
      nodes += laidOutLast[keep].state.nodes.length;
      if (nodes > laidOutNodes) break;
    }
    laidOutGone = laidOutLast.splice(keep);
  }

  // Lays out `state` ahead of its frame, in parts (vornal.layout.
  // laidOutInParts): a build's last step, laid out between paints while
  // the page still shows the step before it, so that the frame that shows
  // a tall tree's first drawing is no long task. workUntil(until) works on
  // until performance.now() passes `until` and says whether the layout is
  // made; it is then kept, and show(state) draws from it. A state laid
  // out already, or of a tree laid out already, needs none.
  function layOutAhead(state) {
    if (laidOutLast.some((entry) => entry.state === state) || sameTreeAs(state) !== undefined) {
      return { workUntil: () => true };
    }
    letGoOfGone();
    const making = vornal.layout.laidOutInParts(state);
    let done = false;
    return {
      workUntil(until) {
        if (!done && making.workUntil(until)) {
          done = true;
          keepLaidOut({ state, ...making.made() });
        }
        return done;
      },
    };
  }

  // Draws the tree `state` with `highlight` (or null); returns when it is
  // drawn. The error line of a frame before goes. The same state object
  // again (a step that changes no node) keeps its layout. The nodes move
  // from the frame before to this one (motion.js).
  function show(state, highlight) {
    vornal.dom.$("view-error").hidden = true;
    drawShowingError(() => {
      const was = vornal.motion.before(view);
      if (state !== view.state || view.shape === null) {
        ({ shape: view.shape, full: view.full } = laidOut(state));
        for (const id of view.unfolded) if (!view.shape.index.has(id)) view.unfolded.delete(id);
      }
      view.state = state;
      view.highlight = highlight ?? null;
      view.picked = -1;
      view.looks = vornal.drawing.looksOf(view.highlight);
      view.overview = null;
      arrange();
      vornal.motion.play(was, view, render(), vornal.dom.$("world"));
      vornal.textView.show(view.shape, view.highlight);
    });
  }

  // Draws the same frame again after a fold, a pick or a change of view.
  function relayout() {
    if (view.shape === null) return;
    drawShowingError(() => {
      arrange();
      render();
    });
  }

  function fit() {
    view.fitted = true;
    relayout();
  }

  // Zooms by `factor` around the canvas point (px, py), drawn before the
  // next paint (or at once when `now`).
  function zoomAt(factor, px, py, now) {
    const cam = view.camera;
    const scale = Math.min(scales.most, Math.max(scales.least, cam.scale * factor));
    cam.x = px - ((px - cam.x) * scale) / cam.scale;
    cam.y = py - ((py - cam.y) * scale) / cam.scale;
    cam.scale = scale;
    view.fitted = false;
    if (now) drawShowingError(render);
    else later();
  }

  // The point of the canvas that a zoom without a pointer keeps in place:
  // the middle of the node in focus when it is in sight, or else the middle
  // of the drawn box nearest the canvas's middle, so that a zoom never
  // heads into the empty part of the picture.
  function zoomCentre() {
    const { width, height } = canvasSize();
    const cam = view.camera;
    const onCanvas = (box) => ({ x: cam.x + (box.x + box.width / 2) * cam.scale,
      y: cam.y + (box.y + box.height / 2) * cam.scale });
    const middle = { x: width / 2, y: height / 2 };
    if (view.layout === null || view.layout.count === 0) return middle;
    const box = focusBox();
    if (box !== undefined) {
      const at = onCanvas(box);
      if (at.x >= 0 && at.x <= width && at.y >= 0 && at.y <= height) return at;
    }
    const layout = view.layout;
    let best = null;
    let bestDistance = Infinity;
    for (let k = 0; k < layout.count; k++) {
      const at = onCanvas({ x: layout.x[k], y: layout.y[k], width: layout.boxWidth[k],
        height: layout.boxHeight[k] });
      const distance = Math.hypot(at.x - middle.x, at.y - middle.y);
      if (distance < bestDistance) [best, bestDistance] = [at, distance];
    }
    return best;
  }

  // Zooms by `factor` about zoomCentre(), drawn at once.
  function zoomBy(factor) {
    const at = zoomCentre();
    zoomAt(factor, at.x, at.y, true);
  }

  // Opens the fold nearest the canvas's middle, if one is in sight: in the
  // focus view it unfolds as a click on it does; in the full drawing the
  // view centres on it and zooms in until it is wide enough to unfold.
  // Returns whether one opened.
  function openNearestFold() {
    if (view.shape === null) return false;
    const seen = visiblePart(0);
    const middle = { x: (seen.left + seen.right) / 2, y: (seen.top + seen.bottom) / 2 };
    const folds = view.focus ? focusFolds() : vornal.fullFolds.folded(view, view.camera.scale).folds ?? [];
    let best = null;
    let bestDistance = Infinity;
    for (const fold of folds) {
      if (fold.x > seen.right || fold.x + fold.width < seen.left || fold.y > seen.bottom ||
        fold.y + fold.height < seen.top) continue;
      const distance = Math.hypot(fold.x + fold.width / 2 - middle.x, fold.y + fold.height / 2 - middle.y);
      if (distance < bestDistance) [best, bestDistance] = [fold, distance];
    }
    if (best === null) return false;
    if (view.focus) {
      view.unfolded.add(best.id);
      relayout();
      return true;
    }
    const cam = view.camera;
    cam.scale = Math.min(scales.most, Math.max(cam.scale * 1.5, vornal.fullFolds.unfoldsAt(best.width)));
    centreOn(best);
    view.fitted = false;
    drawShowingError(render);
    return true;
  }

  // The folded boxes of the focus view, each with the id of its node and
  // the part of the picture it fills.
  function focusFolds() {
    const layout = view.layout;
    const folds = [];
    for (let k = 0; k < layout.count; k++) {
      const box = layout.at(layout.place[k]);
      if (box.fold === null) continue;
      folds.push({ id: box.node.id, x: box.x + box.width, y: box.y, width: box.fold.width,
        height: box.height });
    }
    return folds;
  }

  // Moves the view by (dx, dy) canvas pixels, as a drag by (-dx, -dy) does.
  function moveView(dx, dy) {
    panBy(-dx, -dy);
  }

  function panBy(dx, dy) {
    view.camera.x += dx;
    view.camera.y += dy;
    view.fitted = false;
    later();
  }

  // A click on the canvas: a fold opens, an opened node folds again.
  function clicked(target) {
    const node = target.closest("g.node");
    if (node === null || !view.focus) return;
    const id = Number(node.dataset.id);
    if (target.closest("g.fold") !== null) view.unfolded.add(id);
    else if (view.unfolded.has(id)) view.unfolded.delete(id);
    else return;
    relayout();
  }

  // A click on the overview at the picture's point (x, y): the full view
  // moves there, the focus view unfolds the path to the nearest node.
  function picked(x, y) {
    if (!view.focus) {
      const { width, height } = canvasSize();
      view.camera.x = width / 2 - x * view.camera.scale;
      view.camera.y = height / 2 - y * view.camera.scale;
      view.fitted = false;
      later();
      return;
    }
    view.picked = vornal.overview.nearestPlace(view.full, x, y);
    view.fitted = true;
    relayout();
  }

  // A click on the overview strip at its pixel (px, py), in CSS pixels.
  function pickedOnStrip(px, py) {
    if (view.full === null) return;
    const point = vornal.overview.point(view, px, py);
    picked(point.x, point.y);
  }

  // Draws the full tree ("full") or the focus view ("focus") from now on.
  function choose(mode) {
    view.mode = mode;
    view.fitted = true;
    relayout();
  }

  // What the page (controls.js) and the hand (view-input.js) ask of the picture.
  vornal.view = {
    show,
    fit,
    shown: () => ({ state: view.state, highlight: view.highlight }),
    layOutAhead,
    zoomAt,
    zoomBy,
    panBy,
    moveView,
    openNearestFold,
    clicked,
    pickedOnStrip,
    choose,
    canvasSize,
    scale: () => view.camera.scale,
    // Keeps the layouts of at most `nodes` nodes besides the latest (a test
    // keeps none, so that each layout is made in the arrays of one let go).
    keepLaidOut: (nodes) => {
      laidOutNodes = nodes;
    },
    // Folds the full drawing's narrow subtrees, or with false draws every
    // box: for measuring what the folds save.
    foldFull: (on) => {
      view.foldFull = on;
    },
  };
})((globalThis.vornal ??= {}));
