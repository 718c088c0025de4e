// What the hand does to the picture: Ctrl+wheel or a pinch zooms around the
// pointer, the wheel or a drag pans, a click opens a fold, the buttons fit,
// zoom and choose between the focus view and the full tree, and a click on
// the overview strip moves the view there.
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
    const { width, height } = vornal.view.canvasSize();
    vornal.view.zoomAt(factor, width / 2, height / 2, true);
  }

  function wire() {
    const canvas = vornal.dom.$("canvas");
    canvas.addEventListener("wheel", wheel, { passive: false });
    canvas.addEventListener("pointerdown", pointerDown);
    canvas.addEventListener("pointermove", pointerMove);
    canvas.addEventListener("pointerup", pointerUp);
    canvas.addEventListener("pointercancel", pointerUp);
    vornal.dom.$("overview").addEventListener("click", overviewClick);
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
