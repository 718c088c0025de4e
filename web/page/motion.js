// Motion between two frames of the picture, so that the eye follows what
// moved: each node drawn in both glides from where it stood on the screen
// to where it stands now, a new node fades in (out of the node it split
// from, when it has one), and a key that changed nodes or slots (a key
// moved aside in its leaf, a separator gone up a level) slides from its old
// cell into its new one. The frame is drawn at once in its final state;
// the motion is only Web Animations over it, cancelled by the next frame,
// so no frame waits for it.
"use strict";
(function (vornal) {
  const duration = 250; // ms
  // The most boxes and key cells that move at once. Chromium animates the
  // transform of an SVG element on the page's own thread: each of the
  // motion's frames restyles every moving element and repaints the
  // picture. Past some 150 the frames come 50 ms or more apart without a
  // graphics card (the browser test prints the gaps), and a glide that
  // stutters shows less than none.
  const mostMoving = 150;
  const timing = { duration, easing: "ease-in-out" };
  const reduced = window.matchMedia("(prefers-reduced-motion: reduce)");
  let running = [];
  // The milliseconds between Replay's frames while it plays, else null:
  // given by the page's controls when they are wired (paceFrom).
  let replayPace = () => null;

  // Ends the motion under way, as a new frame comes, and gives what that
  // frame moves from: the view's shape, layout and camera before it; null
  // when nothing was drawn yet, or when the frame comes while the one
  // before still moves (a key held down, quick clicks): frames that come
  // faster than the motion show at once, with no jump back to where a glide
  // began. A redraw of the same frame (a pan, a zoom, a fit after the
  // canvas changed size) leaves the motion running: its places are in the
  // picture's units, and move with the camera.
  function before(view) {
    const moving = running.some((animation) => animation.playState === "running");
    stop();
    if (view.shape === null || moving) return null;
    return { shape: view.shape, layout: view.layout, camera: { ...view.camera } };
  }

  // Ends the motion under way: its elements stand where the frame put them.
  function stop() {
    for (const animation of running) animation.cancel();
    running = [];
  }

  // Whether frames move: not when the user asks for less motion, nor while
  // Replay shows a frame at least as often as a motion lasts.
  function wanted() {
    if (reduced.matches) return false;
    const pace = replayPace();
    return pace === null || pace > duration;
  }

  // Where node `id` stood in the frame `at` ({shape, layout, camera}): its
  // entry there, the place on the canvas of its top left corner and the
  // scale it was drawn at; null when it was not drawn.
  function placeIn(at, id) {
    const i = at.shape.index.get(id);
    const k = i === undefined ? -1 : at.layout.entryOf(i);
    if (k === -1) return null;
    const { x, y, scale } = at.camera;
    const layout = at.layout;
    return { at, i, k, x: x + layout.x[k] * scale, y: y + layout.y[k] * scale, scale };
  }

  // The motion of one frame's nodes: a list of [element, keyframes], a
  // glide of each node drawn before and now, a fade of each new one or one
  // out of a fold; and where each gliding group starts on the canvas.
  function nodeMoves(was, now, groups) {
    const moves = [];
    const starts = new Map();
    const beside = new Map((now.state.loose ?? []).map((l) => [l.id, l.beside]));
    for (const [id, drawn] of groups) {
      const fresh = !was.shape.index.has(id);
      const from = placeIn(was, fresh ? beside.get(id) ?? null : id);
      const frames = from === null ? null : glide(from, placeIn(now, id));
      if (frames !== null) starts.set(drawn.group, from);
      if (fresh || from === null) {
        const [first, last] = frames ?? [{}, {}];
        moves.push([drawn.group, [{ ...first, opacity: 0 }, { ...last, opacity: 1 }]]);
      } else if (frames !== null) {
        moves.push([drawn.group, frames]);
      }
    }
    return { moves, starts };
  }

  // The keyframes that take a node's group from the place `from` on the
  // canvas to its place `to`, in the picture's units (the group's transform
  // is replaced while it runs, so both ends name the whole of it); null
  // when it stays put.
  function glide(from, to) {
    const dx = (from.x - to.x) / to.scale;
    const dy = (from.y - to.y) / to.scale;
    const grow = from.scale / to.scale;
    if (Math.abs(dx) < 0.5 && Math.abs(dy) < 0.5 && Math.abs(grow - 1) < 0.01) return null;
    const x = to.at.layout.x[to.k];
    const y = to.at.layout.y[to.k];
    return [
      { transform: `translate(${x + dx}px, ${y + dy}px) scale(${grow})` },
      { transform: `translate(${x}px, ${y}px) scale(1)` },
    ];
  }

  // The left edge of cell `slot` of entry `k` of `layout`, in its node.
  const cellX = (layout, k, slot) => (slot === 0 ? 0 : layout.first[k]);

  // Where, in the frame `was`, the key in slot `slot` of node `id` stood:
  // the canvas place of its cell in the node itself, a child of it (a
  // separator comes up from one), or the node it split from, the first of
  // them that held it; null when it stood in none of them, or in the same
  // slot of the same node.
  function keyOrigin(was, now, id, slot) {
    const node = now.shape.nodes[now.shape.index.get(id)];
    const key = node.keys[slot];
    if (key === null) return null;
    const near = [id, ...vornal.slotWalk.children(node)];
    for (const loose of now.state.loose ?? []) if (loose.id === id) near.push(loose.beside);
    for (const other of near) {
      const from = other === null ? null : placeIn(was, other);
      const s = from === null ? -1 : was.shape.nodes[from.i].keys.indexOf(key);
      if (s === -1) continue;
      if (other === id && s === slot) return null;
      return { x: from.x + cellX(was.layout, from.k, s) * from.scale, y: from.y };
    }
    return null;
  }

  // The slides of the keys that the highlight marks and that came from
  // another cell: the cell's rectangle and texts start at the old cell's
  // place, in the node's own units where its group starts (`starts`).
  function keyMoves(was, now, groups, starts) {
    const moves = [];
    for (const slotKey of now.looks.keyRole.keys()) {
      const [id, slot] = slotKey.split(":").map(Number);
      const drawn = groups.get(id);
      const from = drawn === undefined ? null : keyOrigin(was, now, id, slot);
      if (from === null || drawn.cells[slot] === undefined) continue;
      const to = placeIn(now, id);
      const start = starts.get(drawn.group) ?? to;
      const dx = (from.x - start.x) / start.scale - cellX(now.layout, to.k, slot);
      const dy = (from.y - start.y) / start.scale;
      if (Math.abs(dx) < 0.5 && Math.abs(dy) < 0.5) continue;
      const slide = [{ transform: `translate(${dx}px, ${dy}px)` }, { transform: "none" }];
      let part = drawn.cells[slot];
      for (let n = 0; n < 4 && part !== null; n++, part = part.nextElementSibling) {
        if (n > 0 && part.tagName !== "text") break;
        moves.push([part, slide]);
      }
    }
    return moves;
  }

  // Sets the frame just drawn into motion: `was` is what before() gave,
  // `view` the view now drawn and `groups` its node groups by id.
  function play(was, view, groups, world) {
    const fading = changedMarkedEdges(world);
    if (was === null || groups === undefined || !wanted()) return;
    const now = { shape: view.shape, layout: view.layout, camera: view.camera, state: view.state,
      looks: view.looks };
    const { moves, starts } = nodeMoves(was, now, groups);
    moves.push(...keyMoves(was, now, groups, starts));
    if (moves.length === 0 || moves.length > mostMoving) return;
    for (const line of fading) moves.push([line, [{ opacity: 0 }, { opacity: 1 }]]);
    running = moves.map(([element, frames]) => element.animate(frames, timing));
  }

  // The marked edge lines of `world` (the path's, the chosen, placed and
  // moved child slots') that differ from the last frame's: they fade in.
  // The plain edges stand still, so an edge that stays never flashes.
  const edgesSeen = new WeakMap();
  function changedMarkedEdges(world) {
    const changed = [];
    for (const line of world.querySelectorAll(":scope > .edges > path.edge:not(:first-child)")) {
      const data = line.getAttribute("d") ?? "";
      if (edgesSeen.has(line) && edgesSeen.get(line) !== data && data !== "") changed.push(line);
      edgesSeen.set(line, data);
    }
    return changed;
  }

  vornal.motion = { before, play, mostMoving, paceFrom: (pace) => (replayPace = pace) };
})((globalThis.vornal ??= {}));
