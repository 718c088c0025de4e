// The overview strip: the outline of the whole tree (every node of the full
// drawing as a small bar, squeezed to the strip), the path to the focus,
// and a frame around what the canvas shows. Holds no keys, so a plain 2D
// canvas draws it, a few thousand bars in about a millisecond; the frame is
// an element over it that moves.
"use strict";
(function (vornal) {
  vornal.overview = {};

  // The palette's colours by name, read once: reading a style makes the
  // browser bring all styles up to date first.
  const colours = new Map();
  function colour(name) {
    if (!colours.has(name)) {
      colours.set(name, getComputedStyle(document.documentElement).getPropertyValue(name).trim());
    }
    return colours.get(name);
  }

  // The strip's scale: picture units to strip pixels, in each direction.
  function stripScale(full, width, height) {
    return { x: width / full.width, y: height / full.height };
  }

  // Writes the bar of entry `k` of the layout `at` on whole pixels (its
  // left, top, right and height) into `into` from `to`.
  function barOf(at, k, scale, into, to) {
    into[to] = Math.floor(at.x[k] * scale.x);
    into[to + 1] = Math.floor(at.y[k] * scale.y);
    into[to + 2] = into[to] + Math.max(1, Math.round(at.boxWidth[k] * scale.x));
    into[to + 3] = Math.max(1, Math.round(at.boxHeight[k] * scale.y));
  }

  // The bars of the entries `from` of the layout `at` (the path to the
  // focus), on whole pixels, as a path (runsOf).
  function bars(at, from, scale) {
    const pixels = new Int32Array(4 * from.length);
    from.forEach((k, n) => barOf(at, k, scale, pixels, 4 * n));
    return runsOf(pixels, from.length);
  }

  // The first `count` bars of `pixels` (four whole numbers each, as barOf
  // writes them) as a path; each bar that starts on the row of the one
  // before, within the run of bars it belongs to or a pixel past its end,
  // joins that run, so that a row of thousands of nodes costs a few hundred.
  function runsOf(pixels, count) {
    const path = new Path2D();
    let run = null;
    for (let to = 0; to < 4 * count; to += 4) {
      const x = pixels[to];
      const y = pixels[to + 1];
      const right = pixels[to + 2];
      if (run !== null && run.y === y && x >= run.x && x <= run.right + 1) {
        run.right = Math.max(run.right, right);
        continue;
      }
      if (run !== null) path.rect(run.x, run.y, run.right - run.x, run.height);
      run = { x, y, right, height: pixels[to + 3] };
    }
    if (run !== null) path.rect(run.x, run.y, run.right - run.x, run.height);
    return path;
  }

  // The bars of every entry of the full layout `at` of `shape`, as barOf
  // writes them, lowest height first and each height in the order of the
  // places (as vornal.layout.orderOf lists them): each written straight to
  // its place in that order, in one pass over the boxes in theirs, into an
  // array kept from one outline to the next (a tall tree's is ten
  // megabytes, which the browser clears on its first write when made
  // anew). Its boxes lie right of and below the margin, so the whole part
  // (`| 0`) of a bar's edge is its floor, and that of its size and a half is
  // its size rounded (but for a size a hair below a half, where the bar is
  // one pixel either way).
  let barPixels = new Int32Array(0);
  function barsByHeight(shape, at, scale) {
    const { heights, tallest } = shape;
    const next = new Int32Array(tallest + 2);
    for (let k = 0; k < at.count; k++) next[heights[k] + 1]++;
    for (let h = 0; h <= tallest; h++) next[h + 1] += next[h];
    if (barPixels.length < 4 * at.count) barPixels = new Int32Array(4 * at.count + (at.count >> 1));
    const { x, y, boxWidth, boxHeight } = at;
    const { x: sx, y: sy } = scale;
    for (let k = 0; k < at.count; k++) {
      const to = 4 * next[heights[k]]++;
      const left = (x[k] * sx) | 0;
      const across = (boxWidth[k] * sx + 0.5) | 0;
      const down = (boxHeight[k] * sy + 0.5) | 0;
      barPixels[to] = left;
      barPixels[to + 1] = (y[k] * sy) | 0;
      barPixels[to + 2] = left + (across > 1 ? across : 1);
      barPixels[to + 3] = down > 1 ? down : 1;
    }
    return barPixels;
  }

  // The bars of every node of the full drawing `full` on a strip of
  // `width` by `height` pixels, height by height, made once per drawing (by
  // its cacheKey, which drawings of the same tree share) and strip size.
  const outlines = new WeakMap();
  function outlineOf(view, width, height) {
    const full = view.full;
    const made = outlines.get(full.cacheKey);
    if (made !== undefined && made.width === width && made.height === height) return made.path;
    const scale = stripScale(full, width, height);
    const path = runsOf(barsByHeight(view.shape, full, scale), full.count);
    outlines.set(full.cacheKey, { width, height, path });
    return path;
  }

  // Draws the outline onto the strip's canvas of `width` by `height` pixels.
  function outline(view, strip, width, height) {
    if (strip.width !== width || strip.height !== height) {
      strip.width = width;
      strip.height = height;
    }
    const context = strip.getContext("2d");
    context.clearRect(0, 0, width, height);
    context.fillStyle = colour("--outline");
    context.fill(outlineOf(view, width, height));
    if (!view.focus && !view.looks.highlighted) return;
    context.fillStyle = colour("--path");
    const path = view.pathPlaces.map((place) => view.full.entryOf(place));
    context.fill(bars(view.full, path, stripScale(view.full, width, height)));
  }

  // What the canvas shows, in the full drawing's units: its visible part,
  // or in the focus view the span of the full drawing's boxes of the nodes
  // in sight.
  function shownPart(view, seen) {
    if (!view.focus) return seen;
    const part = { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity };
    const { layout, full } = view;
    for (let k = 0; k < layout.count; k++) {
      const x = layout.x[k];
      const y = layout.y[k];
      if (x > seen.right || x + layout.boxWidth[k] < seen.left || y > seen.bottom ||
        y + layout.boxHeight[k] < seen.top) continue;
      const e = full.entryOf(layout.place[k]);
      part.left = Math.min(part.left, full.x[e]);
      part.top = Math.min(part.top, full.y[e]);
      part.right = Math.max(part.right, full.x[e] + full.boxWidth[e]);
      part.bottom = Math.max(part.bottom, full.y[e] + full.boxHeight[e]);
    }
    return part;
  }

  // The part of `part` that lies on the drawing `full`.
  function within(part, full) {
    return {
      left: Math.max(part.left, 0),
      top: Math.max(part.top, 0),
      right: Math.min(part.right, full.width),
      bottom: Math.min(part.bottom, full.height),
    };
  }

  // Draws the strip for `view`, its outline only when the tree or its path
  // `changed` or the strip's size did, and moves the frame around `seen`
  // (the part of the canvas's drawing in sight); `shown` is the strip's
  // size on the page.
  vornal.overview.draw = function drawOverview(view, seen, shown, changed) {
    const strip = vornal.dom.$("overview");
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(shown.width * ratio));
    const height = Math.max(1, Math.round(shown.height * ratio));
    if (changed || strip.width !== width || strip.height !== height) {
      outline(view, strip, width, height);
    }
    const frame = vornal.dom.$("overview-frame");
    const part = within(shownPart(view, seen), view.full);
    frame.hidden = part.left > part.right || part.top > part.bottom;
    if (frame.hidden) return;
    const scale = stripScale(view.full, shown.width, shown.height);
    frame.style.transform = `translate(${part.left * scale.x}px, ${part.top * scale.y}px)`;
    frame.style.width = `${Math.max(3, (part.right - part.left) * scale.x)}px`;
    frame.style.height = `${Math.max(3, (part.bottom - part.top) * scale.y)}px`;
  };

  // The point of the full drawing under the strip's pixel (px, py) in CSS
  // pixels.
  vornal.overview.point = function overviewPoint(view, px, py) {
    const strip = vornal.dom.$("overview");
    const scale = stripScale(view.full, strip.clientWidth, strip.clientHeight);
    return { x: px / scale.x, y: py / scale.y };
  };

  // The place of the node of the full drawing nearest to (x, y): in the
  // nearest row, the nearest along it.
  vornal.overview.nearestPlace = function nearestPlace(full, x, y) {
    let best = -1;
    let bestRow = Infinity;
    let bestAlong = Infinity;
    const { margin, rowGap } = vornal.layout.size;
    const rowY = margin + Math.round((y - margin) / rowGap) * rowGap;
    for (let k = 0; k < full.count; k++) {
      const row = Math.abs(full.y[k] - rowY);
      const along = Math.abs(full.x[k] + full.boxWidth[k] / 2 - x);
      if (row < bestRow || (row === bestRow && along < bestAlong)) {
        best = full.place[k];
        bestRow = row;
        bestAlong = along;
      }
    }
    return best;
  };
})((globalThis.vornal ??= {}));
