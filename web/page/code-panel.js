// The code beside the picture: the function of tree/Tree.cpp that runs at
// the sub-step shown, with the line of that moment marked. The text is
// Tree.cpp itself, which the build puts into tree-source.js
// (vornal.treeSource); each frame names the call of the tree it came from
// (its event), and the panel finds that call in the text, so that what it
// shows moves with the code. Shown or hidden by its toggle; the address
// keeps which (address.js).
"use strict";
(function (vornal) {

  // Each event's call site, the text that marks its line in Tree.cpp (found
  // there once): the observer call that makes the frame, or for a climb's
  // fresh descent InsertUp's call of FindNode, whose first step or end the
  // frame shows; and what happens at that line, as the panel's note says it.
  const events = {
    descended: { site: "observer_->Descended(", doing: "a descent chooses the child to go on in" },
    climbed: { site: "= FindNode(depth, separator)",
      doing: "the separator goes up: a fresh descent from Root finds the node above the split" },
    reached: { site: "observer_->Reached(", doing: "the descent ends at the node it looks for" },
    placed: { site: "observer_->Placed(", doing: "the key takes its slot" },
    split: { site: "observer_->Split(", doing: "the full node has split" },
    grew: { site: "observer_->Grew(", doing: "the split reached the top: a new root stands above" },
    searched: { site: "observer_->Searched(*leaf, i)", doing: "a slot of the leaf holds the key" },
    missed: { site: "observer_->Searched(*leaf, -1)", doing: "no slot of the leaf holds the key" },
  };

  let lines = null; // the lines of Tree.cpp, read once
  const places = new Map(); // by event: {line, start, end, name} (indexes into lines)
  let open = false;
  let event = null; // the event of the sub-step shown, null at a step's result
  let drawn = null; // the place whose function the panel shows

  function sourceLines() {
    if (lines === null) lines = (vornal.treeSource ?? "").replace(/\n$/, "").split("\n");
    return lines;
  }

  // Whether a line starts a function: at the margin, a name that opens a
  // parameter list.
  const startsFunction = (text) => /^[A-Za-z_].*\(/.test(text);

  // The index of the one line that holds `site`, or -1 when not one does.
  function lineOf(site) {
    const all = sourceLines();
    const found = all.flatMap((text, i) => (text.includes(site) ? [i] : []));
    return found.length === 1 ? found[0] : -1;
  }

  // The line of event `kind`'s call site and the function around it (with
  // the comment above it), or null when the text has it not once.
  function placeOf(kind) {
    if (places.has(kind)) return places.get(kind);
    const line = Object.hasOwn(events, kind) ? lineOf(events[kind].site) : -1;
    let place = null;
    if (line >= 0) {
      const all = sourceLines();
      let start = line;
      while (start > 0 && !startsFunction(all[start])) start--;
      const name = (/([A-Za-z_][\w:]*)\s*\(/.exec(all[start]) ?? ["", "?"])[1];
      while (start > 0 && all[start - 1].startsWith("//")) start--;
      let end = line;
      while (end < all.length - 1 && all[end] !== "}") end++;
      place = { line, start, end, name };
    }
    places.set(kind, place);
    return place;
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
  // line stands in the middle: before the browser paints the frame, when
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
      const row = box.querySelector(".now");
      if (row !== null) box.scrollTop = row.offsetTop - (box.clientHeight - row.offsetHeight) / 2;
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

  // Shows the code of the event set last.
  function draw() {
    if (!open) return;
    if (event === null) {
      showNone("A step's result: no code of the tree runs now. Step back into its sub-steps to " +
        "see it.");
      return;
    }
    const place = placeOf(event);
    if (place === null) {
      showNone(event === ""
        ? "No call of the tree makes this sub-step."
        : `The call of this sub-step (${event}) is not in the embedded tree/Tree.cpp once.`);
      return;
    }
    if (drawn !== place) drawFunction(place);
    const shown = vornal.dom.$("code-lines");
    for (const row of shown.querySelectorAll(".now")) row.classList.remove("now");
    shown.children[place.line - place.start].classList.add("now");
    note(`Line ${place.line + 1}: ${events[event].doing}.`);
    bringIntoSight();
  }

  // Shows the code of a sub-step's event; null for a step's result.
  function show(shownEvent) {
    event = shownEvent ?? null;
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

  vornal.codePanel = { show, setOpen, isOpen: () => open, events, wire };
})((globalThis.vornal ??= {}));
