// Draws a tree state with the page's drawing, until view.js stands in its
// place: vornal.view.show(state, highlight) and vornal.view.fit(). The
// highlight's node roles become the drawing's marks ("new" as made,
// "split" and "changed" as changed), its path the outlined descent, and a
// matched or placed key slot the filled slot.
"use strict";
(function (vornal) {
  if (vornal.view !== undefined) return;
  const $ = (id) => document.getElementById(id);
  const looks = { new: "made", split: "changed", changed: "changed" };
  let layout = null;
  let drawn = null; // {state, lookup} last shown
  let wired = false;

  const zoom = () => Number($("zoom").value);

  // The part of the picture that the canvas shows, in the picture's units,
  // with a margin so that a short scroll finds its nodes drawn.
  function visiblePart() {
    const canvas = $("canvas");
    const margin = 300;
    return {
      shownLeft: canvas.scrollLeft / zoom(),
      left: canvas.scrollLeft / zoom() - margin,
      top: canvas.scrollTop / zoom() - margin,
      right: (canvas.scrollLeft + canvas.clientWidth) / zoom() + margin,
      bottom: (canvas.scrollTop + canvas.clientHeight) / zoom() + margin,
    };
  }

  // Scrolls the canvas to the first of `ids` that has a box when none of
  // them is in sight.
  function reveal(ids) {
    const canvas = $("canvas");
    const boxes = ids.map((id) => layout.boxes.get(id)).filter((box) => box !== undefined);
    const inSight = (box) =>
      box.x * zoom() >= canvas.scrollLeft &&
      (box.x + box.width) * zoom() <= canvas.scrollLeft + canvas.clientWidth &&
      box.y * zoom() >= canvas.scrollTop &&
      (box.y + box.height) * zoom() <= canvas.scrollTop + canvas.clientHeight;
    if (boxes.length === 0 || boxes.some(inSight)) return;
    const box = boxes[0];
    canvas.scrollLeft = (box.x + box.width / 2) * zoom() - canvas.clientWidth / 2;
    canvas.scrollTop = (box.y + box.height / 2) * zoom() - canvas.clientHeight / 2;
  }

  function paint() {
    vornal.drawTree($("tree"), drawn.state, layout, drawn.lookup, zoom(), visiblePart());
  }

  // The state with the highlight's roles as marks, and the look-up the drawing outlines.
  function marked(state, highlight) {
    if (highlight === null) return { state, lookup: null };
    const nodes = state.nodes.map((node) => {
      const mark = looks[highlight.nodes[node.id]] ?? "";
      return mark === node.mark ? node : { ...node, mark };
    });
    const slot = highlight.slots.find(
      (s) => s.kind === "key" && (s.role === "matched" || s.role === "placed"),
    );
    const lookup = {
      path: highlight.path,
      leaf: slot === undefined ? null : slot.id,
      slot: slot === undefined ? -1 : slot.slot,
    };
    return { state: { ...state, nodes }, lookup };
  }

  function draw() {
    layout = vornal.layoutTree(drawn.state);
    vornal.sizePicture($("tree"), layout, zoom());
    paint();
  }

  function wire() {
    wired = true;
    $("zoom").addEventListener("input", () => drawn !== null && draw());
    let pending = false;
    $("canvas").addEventListener("scroll", () => {
      if (pending || layout === null) return;
      pending = true;
      requestAnimationFrame(() => {
        pending = false;
        paint();
      });
    });
  }

  vornal.view = {
    show(state, highlight) {
      if (!wired) wire();
      drawn = marked(state, highlight);
      layout = vornal.layoutTree(drawn.state);
      vornal.sizePicture($("tree"), layout, zoom());
      const focus =
        highlight !== null
          ? [highlight.focus]
          : drawn.state.nodes
              .filter((node) => node.mark !== "")
              .sort((a, b) => a.height - b.height)
              .map((node) => node.id);
      reveal(focus);
      paint();
    },
    fit() {},
  };
})((globalThis.vornal ??= {}));
