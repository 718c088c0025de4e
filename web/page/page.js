// Wires the controls of the page to the tree: the steps and their
// sub-steps, navigation through them, the log and the keys. Drawing is the
// view's (vornal.view.show).
"use strict";
(function (vornal) {
  const mostKeyBytes = 1 << 20; // the longest key the page takes: 1 MiB
  let tree = null;
  let state = null; // the step shown, with its sub-steps
  let position = 0; // the sub-step shown: a frame of state, or frames.length for the result
  let lookup = null; // the last look-up, shown until the next move
  let lookupAt = 0;
  let startSamples = true;
  let records = []; // the records of every step made, as {key, data}
  // What the last run of many insertions (a fill, an import, an address)
  // did, said as the result while its last step is shown: {step, text}.
  let batch = null;
  let replayTimer = null;
  // Moves merge: a press or click only moves where the moves point
  // (position, lookupAt, and `aim` for a step not yet made in the tree), and
  // one move goes there after the presses already queued are read, or once
  // the frame being painted is on screen, however many came.
  let aim = null; // {step, at}: the step to go to and its sub-step at(state)
  let painting = false; // a frame drawn and not yet on screen
  let waiting = null; // the action of the last move not yet shown
  // The last actions' times in the tree (the calls into the module and
  // reading their answer) and in the drawing, in milliseconds, and once the
  // browser has painted the frame after it, the time from the action's start
  // to then (shownMs), for whoever measures; the oldest go past the hundredth.
  const timings = [];
  const timingsKept = 100;

  // The counts of a picture (vornal.treeStatus.treeCounts), once per
  // picture: the result's from the records the state stores, a sub-step's
  // from those stored at that moment.
  const counts = new WeakMap();
  function countsOf(picture) {
    if (!counts.has(picture)) {
      const stored = picture === state ? state.stored : picture.records;
      counts.set(picture, vornal.treeStatus.treeCounts(picture, stored));
    }
    return counts.get(picture);
  }

  // What is shown now: the picture, its highlight (null for a step's
  // result, whose nodes carry their marks) and its sentence.
  function current() {
    if (lookup !== null) {
      const frame = lookup.frames[lookupAt];
      return { picture: state, highlight: frame.highlight, sentence: frame.sentence,
        event: frame.event };
    }
    if (position < state.frames.length) {
      const frame = state.frames[position];
      const sentence = frame.sentence;
      return { picture: vornal.pictureOf(state, frame.picture), highlight: frame.highlight, sentence,
        event: frame.event };
    }
    return { picture: state, highlight: null, sentence: resultSentence() };
  }

  const nodes = (n) => (n === 0 ? "no node" : vornal.treeStatus.counted(n, "node"));

  function resultSentence() {
    if (state.step === 0) {
      return startSamples ? "The start: the ten sample records." : "The start: an empty tree.";
    }
    const marks = Object.values(state.marks);
    const made = marks.filter((mark) => mark === "made").length;
    const changed = marks.filter((mark) => mark === "changed").length;
    const what = `it made ${nodes(made)} and changed ${nodes(changed)}`;
    if (batch !== null && batch.step === state.step) {
      return `${batch.text} Shown is the tree after its last insertion, step ${state.step}: ${what}.`;
    }
    const record = records[state.step - 1];
    if (record === undefined) return `After step ${state.step}: ${what}.`;
    return `After step ${state.step}, the insertion of "${tree.shownKey(tree.keyBytes(record.key))}" ` +
      `with ${record.data}: ${what}.`;
  }

  // Shows the current sub-step; `treeMs` is the time the action took in
  // the tree, which started at `actionStart`.
  function show(action, treeMs, actionStart) {
    const started = performance.now();
    const { picture, highlight, sentence, event } = current();
    vornal.view.show(picture, highlight);
    vornal.codePanel.show(event);
    vornal.dom.$("step-sentence").textContent = sentence;
    const drawMs = performance.now() - started;
    const { records: count, words } = countsOf(picture);
    const timing = { action, records: count, nodes: picture.nodes.length, treeMs, drawMs };
    timings.push(timing);
    if (timings.length > timingsKept) timings.shift();
    waiting = null; // drawn with this frame
    painting = true;
    requestAnimationFrame(() => setTimeout(loggingFailure(() => painted(timing, actionStart)), 0));
    vornal.dom.$("tree-status").textContent = `${words}. Last action: ${treeMs.toFixed(1)} ms ` +
      `in the tree, ${drawMs.toFixed(1)} ms to draw.`;
    vornal.dom.$("step-status").textContent = `step ${state.step} of ${state.steps}`;
    vornal.dom.$("substep-status").textContent =
      lookup !== null
        ? `look-up, sub-step ${lookupAt + 1} of ${lookup.frames.length}`
        : position < state.frames.length
          ? `sub-step ${position + 1} of ${state.frames.length}`
          : state.step === 0
            ? "the start"
            : `its result, after ${vornal.treeStatus.counted(state.frames.length, "sub-step")}`;
    const atStart = lookup === null && state.step === 0 && position === state.frames.length;
    const atEnd = lookup === null && state.step === state.steps && position === state.frames.length;
    vornal.dom.$("back").disabled = atStart;
    vornal.dom.$("back-step").disabled = state.step === 0;
    vornal.dom.$("forward").disabled = atEnd;
    vornal.dom.$("forward-step").disabled = state.step === state.steps;
    writeAddress();
  }

  // Writes the address of the step that the moves point at, after the next
  // frame; nothing while the tree is still loading (a click on the code
  // toggle may come then).
  function writeAddress() {
    if (state !== null) {
      vornal.address.writeLater({ start: vornal.page.start(), records, step: aimedStep(),
        code: vornal.codePanel.isOpen() });
    }
  }

  // The frame of `timing` is on screen: the moves that came meanwhile go
  // where they point, unless a later frame is on its way.
  function painted(timing, actionStart) {
    timing.shownMs = performance.now() - actionStart;
    if (timings[timings.length - 1] !== timing) return;
    painting = false;
    arrive();
  }

  // Runs `change` on the tree, reads the new state and shows sub-step
  // `at(state)` of it.
  function step(action, change, at = (s) => s.frames.length) {
    const started = performance.now();
    const result = remake(change, at);
    show(action, performance.now() - started, started);
    return result;
  }

  // Runs `change` on the tree and reads the new state, at sub-step
  // `at(state)`, without drawing it.
  function remake(change, at) {
    aim = null;
    const result = change();
    if (result?.stored !== false) state = tree.state(); // a refused insertion changed nothing
    lookup = null;
    position = at(state);
    vornal.dom.$("answer").textContent = "–";
    forgetShareNote();
    return result;
  }

  // Makes the step that the moves point at in the tree, not drawn yet; the
  // milliseconds it took.
  function reach() {
    if (aim === null) return 0;
    const started = performance.now();
    const { step: target, at } = aim;
    remake(() => tree.goTo(target), at);
    return performance.now() - started;
  }

  // Shows where the moves point once the presses already queued are read,
  // or once the frame being painted is on screen.
  function moveTo(action) {
    waiting = action;
    if (aim !== null) writeAddress(); // so that Copy link at once copies where the moves point
    if (!painting) setTimeout(loggingFailure(arrive), 0);
  }

  // Makes and shows the moves not yet shown, unless a frame is on its way.
  function arrive() {
    if (painting || waiting === null) return;
    const action = waiting;
    const started = performance.now();
    const treeMs = reach();
    show(action, treeMs, started);
  }

  // The step that the moves point at.
  function aimedStep() {
    return aim === null ? state.step : aim.step;
  }

  // What the share section said ("Copied the link to this tree.") was said
  // of the tree before: it goes, and so does a link shown to copy by hand.
  function forgetShareNote() {
    vornal.dom.$("share-status").textContent = "";
    vornal.dom.$("share-link").hidden = true;
  }

  // Once a step is made from a form, the focus leaves its fields, so that
  // the arrow keys step through it at once.
  function leaveField(form) {
    const field = document.activeElement;
    if (field instanceof HTMLElement && field !== form && form.contains(field)) field.blur();
  }

  function start(samples) {
    stopReplay();
    vornal.dom.$("fill-warning").hidden = true;
    step(samples ? "start" : "start empty", () => {
      tree.reset(samples); // with no room for it, throws and changes nothing
      startSamples = samples;
      records = [];
      batch = null;
    });
    vornal.view.fit(); // a new tree opens fitted
    vornal.dom.$("address-notes").replaceChildren(); // the notes of an address opened before
    vornal.log.action(samples ? "start: the ten sample records" : "start: an empty tree",
      state.texts);
  }

  // The note that an action after going back drops the later steps, or "".
  function dropNote() {
    const dropped = state.steps - state.step;
    if (dropped === 0) return "";
    return dropped === 1 ? " (drops the 1 later step)" : ` (drops the ${dropped} later steps)`;
  }

  // Why a record cannot be inserted, or null when it can.
  function refusal(bytes) {
    if (bytes.length > mostKeyBytes) {
      return `the key is ${bytes.length} bytes long; the page takes keys of up to ` +
        `${mostKeyBytes} bytes (1 MiB)`;
    }
    return null;
  }

  // The key typed into the field `id` as its UTF-8 bytes, or null when it is
  // too long: that is told by its length alone (a character is at least a
  // byte), before it is encoded, and the field is cleared, since the page's
  // layout with a key of megabytes in a field takes seconds.
  function typedKey(id, refused) {
    const text = vornal.dom.$(id).value;
    if (text.length <= mostKeyBytes) return tree.keyBytes(text);
    vornal.dom.$(id).value = "";
    vornal.log.action(`${refused}: the key is ${text.length} characters long; the page takes ` +
      `keys of up to ${mostKeyBytes} bytes (1 MiB); the field is cleared`);
    return null;
  }

  function refusedBy(outcome) {
    switch (outcome.kind) {
      case "outOfMemory": return "the tree ran out of memory; the tree shown is the one before it";
      case "keyTooLong":
        return `the key is longer than ${mostKeyBytes} bytes (1 MiB), the most the tree takes`;
      default: return "the empty key marks an empty slot and cannot be stored";
    }
  }

  // Inserts the typed record as the next step.
  function insert(event) {
    event.preventDefault();
    stopReplay();
    reach();
    const text = vornal.dom.$("insert-key").value;
    const bytes = typedKey("insert-key", "not inserted");
    if (bytes === null) return;
    const data = vornal.address.integerOf(vornal.dom.$("insert-data").value.trim());
    if (data === null) {
      vornal.log.action(`not inserted: the integer is ${vornal.address.notInteger()}`);
      return;
    }
    const refused = refusal(bytes);
    if (refused !== null) {
      vornal.log.action(`not inserted: ${refused}`);
      return;
    }
    const note = dropNote();
    batch = null;
    const outcome = step("insert", () => {
      const made = tree.insert(bytes, data);
      if (made.stored) records = records.slice(0, state.step).concat([{ key: text, data }]);
      return made;
    });
    if (!outcome.stored) {
      vornal.log.action(`not inserted: ${refusedBy(outcome)}`);
      return;
    }
    vornal.dom.$("insert-key").value = "";
    leaveField(vornal.dom.$("insert-form"));
    vornal.log.action(`insert "${tree.shownKey(bytes)}" with ${data}${note}`,
      outcome.texts, state.frames.map((frame) => frame.sentence));
  }

  // A chunk of a build this short takes its last record too.
  const shortMs = 10;

  const capitalized = (text) => text.charAt(0).toUpperCase() + text.slice(1);

  // Inserts `list` ({key, data} each) as one step each, showing only the
  // last; logs `action` with how many it added and the levels before and
  // after, then calls `then({added, failure})`: the failure that stopped it,
  // or null. It runs in chunks (build.js), the first now; one asked for
  // while another runs waits for it.
  function insertMany(action, list, then = () => {}) {
    if (vornal.build.running()) {
      vornal.build.idle(loggingFailure(() => insertMany(action, list, then)));
      return true;
    }
    stopReplay();
    reach();
    waiting = null; // the frame that the build ends with shows what it made
    vornal.dom.$("fill-warning").hidden = true;
    const build = { action, list, then, note: dropNote(), levels: state.levels,
      numbered: state.numbered, before: state.step, texts: [], added: 0, failure: null };
    batch = null;
    const job = {
      total: list.length,
      made: () => build.added,
      // The records, the last with its sub-steps, which costs the most in a
      // tall tree: in a chunk of its own unless the chunk before it was short.
      chunk: (until) => {
        const from = build.added;
        const started = performance.now();
        while (build.added < list.length && build.failure === null) {
          const last = build.added === list.length - 1;
          if (last && build.added > from && performance.now() - started > shortMs) break;
          insertOne(build, last ? tree.insert : tree.append);
          if (performance.now() > until) break;
        }
        return build.failure === null && build.added < list.length;
      },
      finish: loggingFailure(() => finishMany(build, job.stopped())),
    };
    vornal.build.run(job);
    return true;
  }

  // Inserts record `build.added` of `build.list` by `insertion` (the
  // tree's insert or append), counting it in `build`, or else notes the
  // failure that stopped it.
  function insertOne(build, insertion) {
    const i = build.added;
    const bytes = tree.keyBytes(build.list[i].key);
    let problem = refusal(bytes);
    let outcome = null;
    try {
      if (problem === null) outcome = insertion(bytes, build.list[i].data);
      if (outcome !== null && !outcome.stored) problem = refusedBy(outcome);
    } catch (error) {
      problem = error.message; // the key's copy found no memory in the module
    }
    if (problem !== null) {
      build.failure = `record ${i + 1}: ${problem}`;
      return;
    }
    build.added++;
    build.texts.push(...outcome.texts);
  }

  // Shows the last step of `build`, made by insertion with its sub-steps,
  // or else (when it failed or was `stopped` before) by a move to it; logs it.
  function finishMany(build, stopped) {
    const { action, list, before } = build;
    if (stopped && build.failure === null && build.added < list.length) {
      build.failure = `record ${build.added + 1}: the build was stopped`;
    }
    step(action, () => {
      // Only a step made drops the steps after it, in the tree and here.
      if (build.added > 0) records = records.slice(0, before).concat(list.slice(0, build.added));
      if (build.failure === null) return;
      try {
        tree.goTo(before + build.added); // shows the last step made
      } catch (error) {
        build.failure += `; then ${error.message}`; // the state read next tells the step shown
      }
    });
    const { added, failure } = build;
    const summary = `added ${vornal.treeStatus.counted(added, "record")}, levels ${build.levels} → ` +
      `${state.levels}, made ${nodes(state.numbered - build.numbered)}`;
    if (added > 0) {
      const steps = added === 1 ? `step ${before + 1}` : `steps ${before + 1} to ${before + added}`;
      batch = { step: before + added, text: `${capitalized(action)}: ${summary} (${steps}).` };
      // Shown before the sum was known.
      vornal.dom.$("step-sentence").textContent = current().sentence;
    }
    vornal.log.action(`${action}: ${summary}${build.note}` +
      (failure === null ? "" : `; stopped at ${failure}`), build.texts);
    build.then({ added, failure });
  }

  function showLookup(event) {
    event.preventDefault();
    stopReplay();
    reach();
    const bytes = typedKey("lookup-key", "not looked up");
    if (bytes === null) return;
    if (bytes.length > mostKeyBytes) {
      vornal.log.action(`not looked up: ${refusal(bytes)}`);
      return;
    }
    const started = performance.now();
    lookup = tree.lookup(bytes);
    lookupAt = lookup.frames.length - 1;
    const treeMs = performance.now() - started;
    vornal.dom.$("answer").textContent = String(lookup.answer);
    show("look up", treeMs, started);
    leaveField(vornal.dom.$("lookup-form"));
    const named = bytes.length === 0 ? "the empty key" : `"${tree.shownKey(bytes)}"`;
    vornal.log.action(`look up ${named}: ${lookup.answer}`, [],
      lookup.frames.map((frame) => frame.sentence));
  }

  // Moves to sub-step `at(state)` of step `target` (its result by default).
  function goTo(target, at = (s) => s.frames.length) {
    aim = { step: Math.min(Math.max(target, 0), state.steps), at };
    moveTo("go to");
  }

  // One sub-step forward: within the look-up, within the step, or to the
  // first of the next step. Whether there was one. (A step that the moves
  // point at is made first: its sub-steps are counted through.)
  function forward() {
    reach();
    if (lookup !== null) {
      if (lookupAt < lookup.frames.length - 1) lookupAt++;
      else lookup = null;
    } else if (position < state.frames.length) {
      position++;
    } else if (state.step === state.steps) {
      return false;
    } else {
      goTo(state.step + 1, () => 0);
      return true;
    }
    moveTo("forward");
    return true;
  }

  // One sub-step back, the same way.
  function back() {
    reach();
    if (lookup !== null) {
      if (lookupAt > 0) lookupAt--;
      else lookup = null;
    } else if (position > 0) {
      position--;
    } else {
      if (state.step > 0) goTo(state.step - 1);
      return;
    }
    moveTo("back");
  }

  // The next or the previous step's result, whole, from the step the moves
  // point at.
  function forwardStep() {
    if (aimedStep() < state.steps) goTo(aimedStep() + 1);
  }

  function backStep() {
    if (aimedStep() > 0) goTo(aimedStep() - 1);
  }

  function stopReplay() {
    if (replayTimer !== null) {
      clearTimeout(replayTimer);
      replayTimer = null;
      vornal.dom.$("replay").textContent = "Replay";
    }
  }

  function replayNext() {
    if (!forward()) {
      stopReplay();
      return;
    }
    replayTimer = setTimeout(replayNext, Number(vornal.dom.$("speed").value));
  }

  // Plays the sub-steps at the chosen pace: from the start, or with
  // `fromHere` from the one shown (from the start when that is the last);
  // stops a play already going.
  function replay(fromHere = false) {
    if (replayTimer !== null) {
      stopReplay();
      return;
    }
    reach();
    const atEnd = lookup === null && state.step === state.steps && position === state.frames.length;
    if (!fromHere || atEnd) goTo(0);
    vornal.dom.$("replay").textContent = "Stop";
    replayTimer = setTimeout(replayNext, Number(vornal.dom.$("speed").value));
  }

  function fill(count, order) {
    insertMany(`fill with ${order} keys`, vornal.fill.records(order, count, vornal.fill.seed()));
  }

  function askFill(event) {
    event.preventDefault();
    const order = vornal.dom.$("fill-order").value;
    const most = vornal.fill.limit(order);
    const count = vornal.address.integerOf(vornal.dom.$("fill-count").value.trim(), 1, most);
    if (count === null) {
      vornal.log.action(`not filled: for ${order} keys, the number of records is ` +
        vornal.address.notInteger(1, most));
      return;
    }
    if (!vornal.fill.growsTall(order)) {
      fill(count, order);
      return;
    }
    const what = order === "descending" ? "Descending keys" : "One key repeated";
    vornal.dom.$("fill-warning-text").textContent =
      `${what} all land in the leftmost leaf: from the third insertion on, each one ` +
      `adds a level every second insertion, so ${count} of them build a tree about ` +
      `${Math.floor(count / 2)} levels tall, one row per level.`;
    vornal.dom.$("fill-warning").hidden = false;
    vornal.dom.$("fill-confirm").onclick = loggingFailure(() => {
      vornal.dom.$("fill-warning").hidden = true;
      fill(count, order);
    });
  }

  // Whether a key press is meant for a field rather than for the page.
  function typing(event) {
    const target = event.target;
    return target instanceof HTMLElement &&
      (target.isContentEditable || ["INPUT", "TEXTAREA", "SELECT"].includes(target.tagName));
  }

  function onKey(event) {
    if (typing(event) || event.altKey || event.ctrlKey || event.metaKey) return;
    const actions = {
      ArrowLeft: () => (event.shiftKey ? backStep() : (stopReplay(), back())),
      ArrowRight: () => (event.shiftKey ? forwardStep() : (stopReplay(), forward())),
      " ": () => replay(true),
    };
    const action = actions[event.key];
    if (action === undefined) return;
    event.preventDefault();
    action();
  }

  // `handler` with any failure it throws shown in the status line and the
  // log, not only in the console; Replay stops. (A failure to draw shows
  // above the picture instead: view.js.)
  function loggingFailure(handler) {
    return (...args) => {
      try {
        return handler(...args);
      } catch (error) {
        stopReplay();
        vornal.dom.$("tree-status").textContent = `Something failed: ${error.message ?? error}`;
        vornal.log.action(`failed: ${error.message ?? error}`);
        return undefined;
      }
    };
  }

  function wire() {
    const on = (id, type, handler) =>
      vornal.dom.$(id).addEventListener(type, loggingFailure(handler));
    on("start-samples", "click", () => start(true));
    on("start-empty", "click", () => start(false));
    on("insert-form", "submit", insert);
    on("lookup-form", "submit", showLookup);
    on("back", "click", () => (stopReplay(), back()));
    on("forward", "click", () => (stopReplay(), forward()));
    on("back-step", "click", () => (stopReplay(), backStep()));
    on("forward-step", "click", () => (stopReplay(), forwardStep()));
    on("replay", "click", () => replay());
    on("fill-form", "submit", askFill);
    on("fill-cancel", "click", () => (vornal.dom.$("fill-warning").hidden = true));
    document.addEventListener("keydown", loggingFailure(onKey));
  }

  // Adds the lines of `notes` to the address notes on the page and, unless
  // `logged` already, to the log.
  function noteAddress(notes, logged = false) {
    for (const note of notes) {
      const item = document.createElement("li");
      item.textContent = note;
      vornal.dom.$("address-notes").append(item);
      if (!logged) vornal.log.action(note);
    }
  }

  // Whether the tree stands taller than three times the binary logarithm of
  // its records, plus two: many keys that descend or repeat make it so (a
  // level every second one), random or ascending ones not (2,000 random
  // keys make about 23 levels, ascending 9).
  function grownTall() {
    return state.levels > 2 + 3 * Math.log2(Math.max(countsOf(state).records, 1));
  }

  // Builds the tree that the address `hash` holds and names what it could
  // not read, or the failure that stopped it.
  function openAddress(hash) {
    const failed = (error) => noteAddress([`address: building its tree failed: ${error}`]);
    try {
      buildAddress(hash, failed);
    } catch (error) {
      failed(error);
    }
  }

  // Builds the tree that the address `hash` holds and names what it could
  // not read, once built; `failed(error)` names a failure after the build.
  function buildAddress(hash, failed) {
    const found = vornal.address.read(hash);
    vornal.codePanel.setOpen(found.code);
    start(found.start === "samples");
    const built = (done) => {
      try {
        addressBuilt(found, done);
      } catch (error) {
        failed(error);
      }
    };
    if (found.records.length > 0) insertMany("open address", found.records, built);
    else built(null);
  }

  // Goes to the step of the address `found` once its records `done` (null
  // for none) are built, and names what it could not read.
  function addressBuilt(found, done) {
    if (found.step !== null && found.step !== state.step) {
      step("go to", () => tree.goTo(found.step));
    }
    const notes = found.problems.map((problem) => `address: ${problem}`);
    if (grownTall()) {
      notes.push(`These records build a tree ${state.levels} levels tall: keys that descend ` +
        "or repeat all land in the leftmost leaf, where each second insertion adds a level.");
    }
    noteAddress(notes);
    // The log's line of the build names it already.
    if (done !== null && done.failure !== null) {
      const before = done.added === 1 ? "the record before it is" : `the ${done.added} records ` +
        "before it are";
      noteAddress([`address: stopped at ${done.failure}; ${before} built`], true);
    }
  }

  // What other parts of the page use (records-io.js): the records up to the
  // step shown, the start, the tree, the log, and insertion of many records
  // as one action.
  vornal.page = {
    // The last actions' times (see `timings` above), for whoever measures.
    timings,
    records: () => (reach(), records.slice(0, state.step)),
    start: () => (startSamples ? "samples" : "empty"),
    // The milliseconds between Replay's frames while it plays, else null.
    replayPace: () => (replayTimer === null ? null : Number(vornal.dom.$("speed").value)),
    tree: () => tree,
    log: (action) => vornal.log.action(action),
    insertAll: loggingFailure(insertMany),
    // Shows the result of step `n` (0 the start; past the last, the last).
    goTo: loggingFailure((n) => goTo(n)),
    // Puts the address of what is shown into the address bar (address.js).
    writeAddress,
    // Whether moves made are not drawn yet (they are, once the presses
    // queued with them are read and the frame before is on screen), or a
    // build of many records runs.
    waits: () => waiting !== null || vornal.build.running(),
    // The step and sub-step shown, for tests and whoever draws.
    shown: () => ({ step: state.step, steps: state.steps, position, lookup: lookup !== null,
      ...current() }),
  };

  // Loads the tree once every script of the page has run, then wires the
  // controls and opens the address or the start.
  new Promise((ran) => document.addEventListener("DOMContentLoaded", ran))
    .then(() => vornal.loadTree())
    .then((loaded) => {
      tree = loaded;
      wire();
      if (location.hash.length > 1) openAddress(location.hash);
      else loggingFailure(start)(true);
      // The address opened (a step's own write, should it come first, puts
      // another into the address bar).
      window.addEventListener("hashchange", (event) => openAddress(new URL(event.newURL).hash));
      vornal.build.idle(() => (document.body.dataset.ready = "true")); // once the address is built
    })
    .catch((error) => {
      vornal.dom.$("tree-status").textContent = `The tree module could not be loaded: ${error}`;
    });
})((globalThis.vornal ??= {}));
