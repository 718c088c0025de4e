// What the hand does to the picture: Ctrl+wheel or a pinch zooms around the
// pointer, the wheel or a drag pans, a click opens a fold, the buttons fit,
// zoom and choose between the focus view and the full tree, and a click on
// the overview strip moves the view there. The keys do the same while the
// picture has focus: + (or =) and − zoom, 0 fits, W A S D pan (Shift a
// bigger jump), Enter opens the fold nearest the middle; on the overview
// strip the arrows move the view. The arrows and Space on the picture are
// the page's steps (the key map in controls.js), not the picture's.
"use strict";
(function (vornal) {
  const pointers = new Map(); // the pointers down on the canvas, by id
  const press = { target: null, travel: 0 };

  function canvasPoint(event) {
    const rect = vornal.dom.$("canvas").getBoundingClientRect();
    return { x: event.clientX - rect.left, y: event.clientY - rect.top };
  }

  function wheel(event) {
    event.preventDefault();
    const at = canvasPoint(event);
    const lines = event.deltaMode === 1 ? 16 : 1;
    if (event.ctrlKey) vornal.view.zoomAt(Math.exp(-event.deltaY * lines * 0.002), at.x, at.y);
    else vornal.view.panBy(-event.deltaX * lines, -event.deltaY * lines);
  }

  // The middle of the pointers down and their spread.
  function spanOf() {
    const points = Array.from(pointers.values());
    const mid = { x: 0, y: 0 };
    for (const p of points) {
      mid.x += p.x / points.length;
      mid.y += p.y / points.length;
    }
    const spread =
      points.length < 2 ? 0 : Math.hypot(points[0].x - points[1].x, points[0].y - points[1].y);
    return { mid, spread };
  }

  function pointerDown(event) {
    if (event.button !== 0 && event.pointerType === "mouse") return;
    if (pointers.size === 0) {
      press.target = event.target;
      press.travel = 0;
    }
    pointers.set(event.pointerId, canvasPoint(event));
    try {
      vornal.dom.$("canvas").setPointerCapture(event.pointerId);
    } catch {
      // A pointer the browser does not track (a made-up event) pans all the same.
    }
  }

  function pointerMove(event) {
    if (!pointers.has(event.pointerId)) return;
    const before = spanOf();
    pointers.set(event.pointerId, canvasPoint(event));
    const after = spanOf();
    press.travel += Math.hypot(after.mid.x - before.mid.x, after.mid.y - before.mid.y);
    if (press.travel < 4 && pointers.size === 1) return;
    vornal.dom.$("canvas").classList.add("dragging");
    vornal.view.panBy(after.mid.x - before.mid.x, after.mid.y - before.mid.y);
    if (pointers.size === 2 && before.spread > 0) {
      vornal.view.zoomAt(after.spread / before.spread, after.mid.x, after.mid.y);
    }
  }

  function pointerUp(event) {
    if (!pointers.delete(event.pointerId)) return;
    if (pointers.size > 0) return;
    vornal.dom.$("canvas").classList.remove("dragging");
    if (press.travel < 4 && event.type === "pointerup" && press.target !== null) {
      vornal.view.clicked(press.target);
    }
    press.target = null;
  }

  function overviewClick(event) {
    const rect = vornal.dom.$("overview").getBoundingClientRect();
    vornal.view.pickedOnStrip(event.clientX - rect.left, event.clientY - rect.top);
  }

  function zoomButton(factor) {
    vornal.view.zoomBy(factor);
  }

  // The pan of each key, in canvas pixels the view moves by: a step, or
  // with Shift a jump.
  const panKeys = { w: [0, -1], a: [-1, 0], s: [0, 1], d: [1, 0] };
  const panStep = 60;
  const panJump = 240;

  // A key on the picture: its zoom, fit, pan and fold keys; any other key
  // (the steps' arrows and Space among them) goes on to the page.
  function pictureKey(event) {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const key = event.key.toLowerCase();
    const pan = panKeys[key];
    if (pan !== undefined) {
      const by = event.shiftKey ? panJump : panStep;
      vornal.view.moveView(pan[0] * by, pan[1] * by);
    } else if (key === "+" || key === "=") {
      zoomButton(1.25);
    } else if (key === "-" || key === "_") {
      zoomButton(0.8);
    } else if (key === "0") {
      vornal.view.fit();
    } else if (key === "enter") {
      vornal.view.openNearestFold();
    } else {
      return;
    }
    event.preventDefault();
  }

  // An arrow on the overview strip moves the view along it (Shift a
  // bigger jump); the arrows step nowhere else from here.
  const stripKeys = { ArrowUp: [0, -1], ArrowDown: [0, 1], ArrowLeft: [-1, 0], ArrowRight: [1, 0] };
  function stripKey(event) {
    const along = stripKeys[event.key];
    if (along === undefined || event.altKey || event.ctrlKey || event.metaKey) return;
    const { width, height } = vornal.view.canvasSize();
    const part = event.shiftKey ? 1 : 0.25;
    vornal.view.moveView(along[0] * width * part, along[1] * height * part);
    event.preventDefault();
    event.stopPropagation();
  }

  function wire() {
    const canvas = vornal.dom.$("canvas");
    canvas.addEventListener("wheel", wheel, { passive: false });
    canvas.addEventListener("pointerdown", pointerDown);
    canvas.addEventListener("pointermove", pointerMove);
    canvas.addEventListener("pointerup", pointerUp);
    canvas.addEventListener("pointercancel", pointerUp);
    canvas.addEventListener("keydown", pictureKey);
    vornal.dom.$("overview").addEventListener("click", overviewClick);
    vornal.dom.$("overview-box").addEventListener("keydown", stripKey);
    vornal.dom.$("view-text").addEventListener("click", () => vornal.textView.toggle());
    vornal.dom.$("fit").addEventListener("click", () => vornal.view.fit());
    vornal.dom.$("zoom-in").addEventListener("click", () => zoomButton(1.25));
    vornal.dom.$("zoom-out").addEventListener("click", () => zoomButton(0.8));
    vornal.dom.$("zoom").addEventListener("input", () =>
      zoomButton(Number(vornal.dom.$("zoom").value) / vornal.view.scale()),
    );
    vornal.dom.$("view-full").addEventListener("click", () => vornal.view.choose("full"));
    vornal.dom.$("view-focus").addEventListener("click", () => vornal.view.choose("focus"));
    vornal.dom.$("view-note-focus").addEventListener("click", () => vornal.view.choose("focus"));
  }

  // Once every script of the page has run.
  document.addEventListener("DOMContentLoaded", wire);
})((globalThis.vornal ??= {}));
