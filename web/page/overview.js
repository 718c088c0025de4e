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
  // focus), on whole pixels, as a path; bars of one row that touch become
  // one.
  function bars(at, from, scale) {
    const pixels = new Int32Array(4);
    const path = new Path2D();
    let run = null;
    for (const k of from) {
      barOf(at, k, scale, pixels, 0);
      const x = pixels[0];
      const y = pixels[1];
      const right = pixels[2];
      if (run !== null && run.y === y && x >= run.x && x <= run.right + 1) {
        run.right = Math.max(run.right, right);
        continue;
      }
      if (run !== null) path.rect(run.x, run.y, run.right - run.x, run.height);
      run = { x, y, right, height: pixels[3] };
    }
    if (run !== null) path.rect(run.x, run.y, run.right - run.x, run.height);
    return path;
  }

  // The bars of every node of the full drawing `full` on a strip of
  // `width` by `height` pixels, as a path, made once per drawing (by its
  // cacheKey, which drawings of the same tree share) and strip size. Each
  // bar covers whole pixels, so their union is what the strip shows: the
  // pixels they cover are marked first in one pass over the boxes in their
  // order, then each row's runs of marked pixels become one rectangle (a
  // tall tree's hundreds of thousands of nodes cover a few thousand).
  const outlines = new WeakMap();
  function outlineOf(view, width, height) {
    const full = view.full;
    const made = outlines.get(full.cacheKey);
    if (made !== undefined && made.width === width && made.height === height) return made.path;
    const path = runsOf(coveredBy(full, stripScale(full, width, height), width, height), width,
      height);
    outlines.set(full.cacheKey, { width, height, path });
    return path;
  }

  // The pixels of a strip `width` by `height` that the bars of the entries
  // of the full layout `at` cover (on `scale`, as barOf puts them), a byte
  // each, row by row. Its boxes lie right of and below the margin, so the
  // whole part (`| 0`) of a bar's edge is its floor, and that of its size
  // and a half is its size rounded (but for a size a hair below a half,
  // where the bar is one pixel either way).
  function coveredBy(at, scale, width, height) {
    const covered = new Uint8Array(width * height);
    const { x, y, boxWidth, boxHeight } = at;
    const { x: sx, y: sy } = scale;
    for (let k = 0; k < at.count; k++) {
      const left = (x[k] * sx) | 0;
      const top = (y[k] * sy) | 0;
      const across = (boxWidth[k] * sx + 0.5) | 0;
      const down = (boxHeight[k] * sy + 0.5) | 0;
      if (across <= 1 && down <= 1) {
        // One pixel, as most bars of a tall tree are.
        if (left < width && top < height) covered[top * width + left] = 1;
        continue;
      }
      const right = Math.min(width, left + (across > 1 ? across : 1));
      const bottom = Math.min(height, top + (down > 1 ? down : 1));
      for (let row = top; row < bottom; row++) {
        const end = row * width + right;
        for (let pixel = row * width + left; pixel < end; pixel++) covered[pixel] = 1;
      }
    }
    return covered;
  }

  // The runs of `covered` pixels of each row as rectangles of a path.
  function runsOf(covered, width, height) {
    const path = new Path2D();
    for (let y = 0; y < height; y++) {
      const row = y * width;
      for (let x = 0; x < width; x++) {
        if (covered[row + x] === 0) continue;
        let end = x + 1;
        while (end < width && covered[row + end] === 1) end++;
        path.rect(x, y, end - x, 1);
        x = end;
      }
    }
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
