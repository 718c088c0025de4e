// What the browser test reads of the explorer page beyond what a reader
// sees: the browser runs this before the page's own scripts in every
// document it opens (browser_test.py), and it gathers, from the events
// that the page sends on its document, the figures of the frames and of
// the address's writing.
//   vornal.hooks.timings: the last frames' figures, each {action, records,
//     nodes, treeMs, drawMs} and, once it is on screen, shownMs ("vornal:frame").
//   vornal.hooks.addressCost: what the last try to write the address cost
//     ("vornal:address").
//   vornal.hooks.buildChunkMs: set by a test to the length of a build's
//     chunks (Infinity: a build in one run); unset, the page's own.
//   vornal.hooks.limitBudget(nodes, work): lowers the module's budget
//     (web/Budget.h) to `nodes` nodes and `work` units of a build's work,
//     each left as built when negative or not given, so that a build stops
//     at a few hundred records; limitBudget() puts it back.
"use strict";
(function (vornal) {
  const kept = 100;
  const hooks = {
    timings: [],
    addressCost: { writeMs: 0, replaceMs: 0, length: 0, writes: 0, outcome: "" },
    limitBudget: (nodes = -1, work = -1) =>
      vornal.session.tree().module._explorer_limit_budget(nodes, work),
  };
  vornal.hooks = hooks;
  document.addEventListener("vornal:frame", (event) => {
    hooks.timings.push(event.detail);
    if (hooks.timings.length > kept) hooks.timings.shift();
  });
  document.addEventListener("vornal:address", (event) => (hooks.addressCost = event.detail));
})((globalThis.vornal ??= {}));
