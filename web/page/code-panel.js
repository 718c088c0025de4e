// The code beside the picture: the function of tree/Tree.cpp that runs at
// the sub-step shown, with the statements that do its work marked. The text
// is Tree.cpp itself, which the build puts into tree-source.js
// (vornal.treeSource); each frame names the call of the tree it came from
// (its event) and, where it matters, which way the code went (its code
// case), and code-marks.js finds the lines of that work in the text, so
// that what the panel shows moves with the code. Shown or hidden by its
// toggle; the address keeps which (address.js).
"use strict";
(function (vornal) {
  let readText = null; // the text the lines were read from
  let lines = null; // the lines of Tree.cpp
  const places = new Map(); // by event and code case: what codeMarks.find gave
  let open = false;
  let event = null; // the event of the sub-step shown, null at a step's result
  let codeCase = ""; // its code case
  let drawn = null; // the place whose function the panel shows

  // The lines of Tree.cpp, read again only when the text changed.
  function sourceLines() {
    const now = vornal.treeSource ?? "";
    if (now !== readText) {
      readText = now;
      lines = now.replace(/\n$/, "").split("\n");
      places.clear();
      drawn = null;
    }
    return lines;
  }

  function placeOf(kind, way) {
    const all = sourceLines();
    const key = `${kind} ${way}`;
    if (!places.has(key)) places.set(key, vornal.codeMarks.find(all, kind, way));
    return places.get(key);
  }

  // Puts the lines of `place`'s function into the panel, numbered as in the file.
  function drawFunction(place) {
    const rows = [];
    for (let i = place.start; i <= place.end; i++) {
      const row = document.createElement("div");
      row.className = "code-line";
      row.dataset.line = String(i + 1);
      const number = document.createElement("span");
      number.className = "line-number";
      number.textContent = String(i + 1);
      const text = document.createElement("span");
      text.className = "line-text";
      text.textContent = lines[i];
      row.append(number, text);
      rows.push(row);
    }
    vornal.dom.$("code-lines").replaceChildren(...rows);
    vornal.dom.$("code-function").textContent = place.name;
    drawn = place;
  }

  // Scrolls the panel's lines, and nothing around them, so that the marked
  // lines stand in the middle: before the browser paints the frame, when
  // the page is laid out for it anyway. Read at once after the picture
  // changed, the lines' places would make the browser lay out the page
  // there and then, and once more for the frame.
  let scrollPending = false;
  function bringIntoSight() {
    if (scrollPending) return;
    scrollPending = true;
    requestAnimationFrame(() => {
      scrollPending = false;
      const box = vornal.dom.$("code-lines");
      const marked = box.querySelectorAll(".now");
      if (marked.length === 0) return;
      const top = marked[0].offsetTop;
      const last = marked[marked.length - 1];
      const height = last.offsetTop + last.offsetHeight - top;
      // The marked lines in the middle, or their first at the top when they do not fit.
      box.scrollTop = top - Math.max(0, (box.clientHeight - height) / 2);
    });
  }

  function note(text) {
    vornal.dom.$("code-note").textContent = text;
  }

  // Empties the panel but for `text`, which says why it shows no code.
  function showNone(text) {
    vornal.dom.$("code-lines").replaceChildren();
    vornal.dom.$("code-function").textContent = "";
    drawn = null;
    note(text);
  }

  // "Line 15" or "Lines 118, 124–141": the lines of `ranges`, numbered as in the file.
  function linesWord(ranges) {
    const parts = ranges.map(([first, last]) =>
      (first === last ? String(first + 1) : `${first + 1}\u2013${last + 1}`));
    const one = ranges.length === 1 && ranges[0][0] === ranges[0][1];
    return `${one ? "Line" : "Lines"} ${parts.join(", ")}`;
  }

  function noteOf(place) {
    const called = place.call === null ? "" :
      ` (${place.name}, called from line ${place.call + 1} in ${place.caller})`;
    return `${linesWord(place.ranges)}${called}: ${place.doing}.`;
  }

  // Shows the code of the event set last.
  function draw() {
    if (!open) return;
    if (event === null) {
      showNone("A step's result: no code of the tree runs now. Step back into its sub-steps to " +
        "see it.");
      return;
    }
    const place = placeOf(event, codeCase);
    if (place === null) {
      showNone(`No lines of the tree are marked for this sub-step (${event || "no event"}).`);
      return;
    }
    if (place.problem !== undefined) {
      showNone(`The lines of this sub-step (${event}) are not found in the embedded ` +
        `tree/Tree.cpp: ${place.problem}.`);
      return;
    }
    if (drawn !== place) drawFunction(place);
    const shown = vornal.dom.$("code-lines");
    for (const row of shown.querySelectorAll(".now")) row.classList.remove("now");
    for (const [first, last] of place.ranges) {
      for (let i = first; i <= last; i++) shown.children[i - place.start].classList.add("now");
    }
    note(noteOf(place));
    bringIntoSight();
  }

  // Shows the code of a sub-step's event and code case; null for a step's result.
  function show(shownEvent, shownCase) {
    event = shownEvent ?? null;
    codeCase = shownCase ?? "";
    draw();
  }

  // Shows or hides the panel.
  function setOpen(shown) {
    open = Boolean(shown);
    vornal.dom.$("code-panel").hidden = !open;
    vornal.dom.$("code-toggle").setAttribute("aria-pressed", String(open));
    draw();
  }

  // Wires the toggle: it opens or closes the panel, then calls `toggled()`.
  function wire(toggled) {
    vornal.dom.$("code-toggle").addEventListener("click", () => {
      setOpen(!open);
      toggled();
    });
  }

  vornal.codePanel = { show, setOpen, isOpen: () => open, wire };
})((globalThis.vornal ??= {}));
