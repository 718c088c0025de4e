// The gate of a build of many records (an address, an import, a fill,
// which vornal.session runs in chunks): while one runs, the module's tree
// is half-built, so nothing else may call into it. A click, a submitted
// form, a dropped file or a shortcut of the page's key map (controls.js)
// aimed at the controls (or at the code panel's toggle) is refused, and
// the log says so. Only Start and a new address go ahead: they first stop
// the build, which then ends as a build that stopped at its next record
// does, keeping the records made so far. What touches only the picture
// (zoom, pan, Fit, the choice of drawing, the overview, folds, the log's
// lists) goes on as ever, on the tree shown before the build.
"use strict";
(function (vornal) {
  // What a refused action was, in words: the key, or the button's or the form's text.
  function actionOf(event) {
    const target = event.target instanceof Element ? event.target : null;
    if (event.type === "keydown") return `the key ${event.key === " " ? "Space" : event.key}`;
    if (event.type === "drop") return "the dropped file";
    const control = target?.closest("button, form, input, select, summary, label");
    const words = (control?.textContent ?? "").trim().replace(/\s+/g, " ");
    return words === "" ? "this action" : `"${words.slice(0, 40)}"`;
  }

  // Whether `event` is an action that calls into the tree.
  function reachesTree(event) {
    const target = event.target instanceof Element ? event.target : null;
    if (event.type === "keydown") {
      // Enter in a field submits its form, but in the import box it types a line end.
      const field = target?.closest("input, select, [contenteditable]");
      if (event.key === "Enter") return field !== null;
      return vornal.controls.shortcutOf(event) !== null;
    }
    if (target === null) return false;
    if (event.type === "change") return target.matches("input[type=file]");
    if (target.closest("#start-samples, #start-empty, #log") !== null) return false;
    return target.closest("#controls, #code-toggle") !== null;
  }

  // Refuses an action that would call into the half-built tree; Start and
  // a new address stop the build first.
  function gate(event) {
    const count = vornal.session?.buildCount();
    if (count === null || count === undefined) return;
    if (event.type === "hashchange") {
      vornal.session.stopBuild();
      return;
    }
    const target = event.target instanceof Element ? event.target : null;
    if (event.type === "click" && target !== null &&
      target.closest("#start-samples, #start-empty") !== null) {
      vornal.session.stopBuild();
      return;
    }
    if (!reachesTree(event)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (event.repeat || event.type === "submit") return; // its click said it already
    vornal.log.action(vornal.words.refusedWhileBuilding(actionOf(event), count.made, count.total));
  }

  for (const type of ["click", "submit", "keydown", "drop", "change", "hashchange"]) {
    window.addEventListener(type, gate, true);
  }
})((globalThis.vornal ??= {}));
