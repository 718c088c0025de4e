// Builds of many records (an address, an import, a fill) run in chunks of
// about chunkMs of calls into the tree, and between chunks the browser
// paints the progress line and answers the page's input.
//
// While a build runs, the module's tree is half-built, so nothing else may
// call into it: a click, a submitted form, a dropped file or a step key
// aimed at the controls (or at the code panel's toggle) is refused, and the
// log says so. Only Start and a new address go ahead: they first stop the
// build, which then ends as a build that stopped at its next record does,
// keeping the records made so far. What touches only the picture (zoom,
// pan, Fit, the choice of drawing, the overview, folds, the log's lists)
// goes on as ever, on the tree shown before the build.
"use strict";
(function (vornal) {
  // The time each chunk of a build may take before the browser gets its
  // turn; `budget.ms` is Infinity for a build in one run (for measuring).
  const budget = { ms: 50 };
  const fallbackMs = 100; // a tab that paints no frames still goes on
  let running = null; // the build that runs: its job and whether it is stopped
  let whenIdle = []; // what waits for the builds to end

  // The progress line of `job`, in the tree's status line.
  function progress(job) {
    const done = job.made().toLocaleString("en-US");
    const total = job.total.toLocaleString("en-US");
    const reading = job.made() === job.total ? "; reading the tree with the sub-steps of its last" +
      " insertion" : "";
    vornal.dom.$("tree-status").textContent = `Building the tree: ${done} of ${total} records${reading}`;
  }

  // Runs `next` once the browser has painted the frame after now, or after
  // fallbackMs in a tab that paints none.
  function afterPaint(next) {
    let ran = false;
    const once = () => {
      if (ran) return;
      ran = true;
      next();
    };
    requestAnimationFrame(() => setTimeout(once, 0));
    setTimeout(once, fallbackMs);
  }

  // Runs `job`: job.chunk(until) makes records until performance.now()
  // passes `until` and says whether any are left; job.made() counts those
  // made; job.finish() makes the last step and shows it, once none are left
  // or the build was stopped (job.stopped() tells). The first chunk runs
  // now, so a build that fits in it ends before run() returns.
  function run(job) {
    const build = { job, stopped: false, chunks: 0 };
    job.stopped = () => build.stopped;
    running = build;
    document.body.dataset.building = "true";
    chunkOf(build);
  }

  // Runs the next chunk of `build`, if it still runs; once none are left,
  // the line says that the tree is read, which takes one call, and the
  // build ends after the frame that shows it (at once when the first chunk
  // made it all).
  function chunkOf(build) {
    if (running !== build) return;
    const first = build.chunks === 0;
    build.chunks++;
    let more;
    try {
      more = build.job.chunk(performance.now() + budget.ms);
    } catch (error) {
      end(build);
      throw error;
    }
    if (!more && first) {
      end(build);
      return;
    }
    progress(build.job);
    afterPaint(() => {
      if (running !== build) return;
      if (more) chunkOf(build);
      else end(build);
    });
  }

  // Ends `build` with its last step, then runs what waited for it.
  function end(build) {
    running = null;
    delete document.body.dataset.building;
    try {
      build.job.finish();
    } finally {
      const waited = whenIdle;
      whenIdle = [];
      for (const then of waited) then();
    }
  }

  // Stops the build that runs, if any: it ends now, keeping what it made.
  function stop() {
    if (running === null) return;
    running.stopped = true;
    end(running);
  }

  // Runs `then` once no build runs: now, or when the build ends.
  function idle(then) {
    if (running === null) then();
    else whenIdle.push(then);
  }

  // What a refused action was, in words: the button's or the form's text.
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
      const field = target?.closest("input, textarea, select, [contenteditable]");
      return event.key === "Enter" ? field !== null : field === null &&
        ["ArrowLeft", "ArrowRight", " "].includes(event.key);
    }
    if (target === null) return false;
    if (event.type === "change") return target.matches("input[type=file]");
    if (target.closest("#start-samples, #start-empty, #log") !== null) return false;
    return target.closest("#controls, #code-toggle") !== null;
  }

  // Refuses an action that would call into the half-built tree; Start and
  // a new address stop the build first.
  function gate(event) {
    if (running === null) return;
    if (event.type === "hashchange") {
      stop();
      return;
    }
    const target = event.target instanceof Element ? event.target : null;
    if (event.type === "click" && target !== null &&
      target.closest("#start-samples, #start-empty") !== null) {
      stop();
      return;
    }
    if (!reachesTree(event)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (event.repeat || event.type === "submit") return; // its click said it already
    const job = running.job;
    const done = job.made().toLocaleString("en-US");
    vornal.log.action(`not done: ${actionOf(event)}: the tree is being built (${done} of ` +
      `${job.total.toLocaleString("en-US")} records); Start or a new address stops the build, ` +
      "keeping the records made");
  }

  for (const type of ["click", "submit", "keydown", "drop", "change", "hashchange"]) {
    window.addEventListener(type, gate, true);
  }

  vornal.build = { run, stop, idle, running: () => running !== null, budget };
})((globalThis.vornal ??= {}));
