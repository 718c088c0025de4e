// The page's session: the tree it works on and what it shows of it, the
// moves through the steps and the builds of many records. It touches no
// element of the page: it tells the one listener (controls.js) what
// changed, as {kind, ...}, and the listener shows it.
//
// The rule that ties the state below:
// - `state` is the step the tree is at, as the module last gave it, with
//   its sub-steps; `position` is the sub-step of it shown, from 0 to
//   state.frames.length (its result).
// - `lookup` is a look-up made on `state`, shown at its sub-step `lookupAt`
//   until the next move or change, then null.
// - `records[i]` is the record that step i + 1 inserted, for each step the
//   tree holds; `samples` says what the start holds. A step made before
//   the last drops the later steps, in the tree and here; `dropped` keeps
//   them until the next change, to bring them back.
// - Moves merge: a move only changes where the moves point (`position`,
//   `lookupAt`, or `pendingStep`, a step the tree has not gone to yet) and
//   sets `unshownAction`; the listener hears of them all at once, after the
//   presses already queued are read or once the frame on its way to the
//   screen (`framePending`) is there. goToPendingStep() takes the tree to
//   `pendingStep` before anything reads `state`.
// - `build` is the build of many records under way (an address, an
//   import, a fill), or null. While one runs the module's tree is
//   half-built: nothing else calls into it (build.js refuses the page's
//   actions); Start and a new address stop it first. Its last step is read
//   in parts too, and only once it is whole does it become `state`: until
//   then the page shows the step before the build.
// - `batch` is what the last build did, said as the result while its last
//   step (batch.step) is shown.
"use strict";
(function (vornal) {
  // A build runs in chunks of about chunkMs of calls into the tree, and
  // between chunks the browser paints the progress line and answers the
  // page's input. Its last record, inserted with its sub-steps, costs the
  // most in a tall tree: it begins a chunk of its own unless the chunk
  // before it was shorter than shortMs. (A test's hook may set
  // vornal.hooks.buildChunkMs, Infinity for a build in one run.)
  const chunkMs = 50;
  const shortMs = 10;

  let tree = null;
  let tell = () => {}; // the listener
  let pace = () => 600; // the milliseconds between Replay's frames
  let state = null;
  let position = 0;
  let lookup = null;
  let lookupAt = 0;
  let samples = true;
  let records = [];
  let dropped = null; // {samples, records, step, count}
  let batch = null;
  let build = null;
  let whenIdle = []; // what waits for the build to end
  let replayTimer = null; // the next frame of a replay that plays
  let replaying = null; // the replay playing or paused: {scope, paused}
  let pendingStep = null; // {step, at}: the step to go to and its sub-step at(state)
  let framePending = false; // whether a frame told to the listener is not on screen yet
  let unshownAction = null; // the action of the moves not yet shown
  let jump = null; // the move whose whole view of the tree comes in parts (viewOn)
  let shows = 0; // the frames told to the listener

  // `handler` with any failure it throws told to the listener; Replay stops.
  function guarded(handler) {
    return (...args) => {
      try {
        return handler(...args);
      } catch (error) {
        stopReplay();
        tell({ kind: "failed", error });
        return undefined;
      }
    };
  }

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
        event: frame.event, codeCase: frame.codeCase };
    }
    if (position < state.frames.length) {
      const frame = state.frame(position);
      return { picture: vornal.subStepTree(state, frame.picture), highlight: frame.highlight,
        sentence: frame.sentence, event: frame.event, codeCase: frame.codeCase };
    }
    return { picture: state, highlight: null, sentence: resultSentence() };
  }

  function resultSentence() {
    const marks = Object.values(state.marks);
    const record = records[state.step - 1];
    return vornal.words.result({
      step: state.step, start: samples ? "samples" : "empty",
      made: marks.filter((mark) => mark === "made").length,
      changed: marks.filter((mark) => mark === "changed").length,
      record: record === undefined ? null
        : { shownKey: tree.shownKey(tree.keyBytes(record.key)), data: record.data },
      batch: batch !== null && batch.step === state.step ? batch.text : null,
    });
  }

  // Tells the listener to show the current sub-step; `treeMs` is the time
  // the action took in the tree, which started at `started`.
  function show(action, treeMs, started) {
    unshownAction = null; // drawn with this frame
    framePending = true;
    const shown = ++shows;
    tell({ kind: "shown", action, treeMs, started });
    vornal.dom.afterPaint(guarded(() => painted(shown, started)));
  }

  // Frame `shown` is on screen: the moves that came meanwhile go where they
  // point, unless a later frame is on its way.
  function painted(shown, started) {
    tell({ kind: "painted", shownMs: performance.now() - started, last: shown === shows });
    if (shown !== shows) return;
    framePending = false;
    showPendingMoves();
  }

  // Runs `change` on the tree, reads the new state and shows sub-step
  // `at(state)` of it.
  function step(action, change, at = (s) => s.frames.length) {
    const started = performance.now();
    const result = changeAndRead(change, at);
    show(action, performance.now() - started, started);
    return result;
  }

  // Runs `change` on the tree and reads the new state by `read` (whole by
  // default), at sub-step `at(state)`, without showing it.
  function changeAndRead(change, at, read = tree.state) {
    pendingStep = null;
    const result = change();
    if (result?.stored !== false) state = read(); // a refused insertion changed nothing
    lookup = null;
    position = at(state);
    tell({ kind: "remade" });
    return result;
  }

  // Takes the tree to the step that the moves point at, not shown yet; the
  // milliseconds it took. A move shows one frame of the step, so its state
  // reads the parts of its frames only when asked for them.
  function goToPendingStep() {
    if (pendingStep === null) return 0;
    const started = performance.now();
    const { step: target, at } = pendingStep;
    changeAndRead(() => tree.goTo(target), at, tree.stateOfParts);
    return performance.now() - started;
  }

  // Shows where the moves point once the presses already queued are read,
  // or once the frame being painted is on screen.
  function moveTo(action) {
    unshownAction = action;
    // So that Copy link at once copies where the moves point:
    if (pendingStep !== null) tell({ kind: "aimed" });
    if (!framePending) setTimeout(guarded(showPendingMoves), 0);
  }

  // Makes and shows the moves not yet shown, unless a frame is on its way
  // or a jump views the tree. A move whose step waits for a whole view of
  // the tree (a jump across many insertions) goes toward its step first
  // and views the tree for about a chunk of a build; should the view not
  // be whole by then (a tall tree's, which one call would make in hundreds
  // of milliseconds), the rest comes in parts between paints (viewOn)
  // before the step is shown.
  function showPendingMoves() {
    if (framePending || jump !== null || unshownAction === null) return;
    const started = performance.now();
    if (pendingStep !== null && !goneToward(pendingStep.step) &&
      !tree.viewUntil(started + chunkBudget())) {
      const running = { started, treeMs: performance.now() - started };
      jump = running;
      vornal.dom.afterPaint(guarded(() => viewOn(running)));
      return;
    }
    const towardMs = performance.now() - started;
    const treeMs = towardMs + goToPendingStep();
    show(unshownAction, treeMs, started);
  }

  // Takes the tree toward `target` (tree.goToward); whether its views are
  // current. A failure forgets the step, as goToPendingStep() does.
  function goneToward(target) {
    try {
      return tree.goToward(target);
    } catch (error) {
      pendingStep = null;
      throw error;
    }
  }

  // Views the tree of `running` in parts of about a chunk of a build each,
  // a paint between two, then goes to the step the moves point at and
  // reads its state in parts too (readJump), before it shows it. While it
  // runs, moves merge as while a frame is on its way; an action that reads
  // the state (goToPendingStep()) ends the jump at once, its step made and
  // read with the rest of the view in one call.
  function viewOn(running) {
    if (!jumpGoesOn(running)) return;
    const began = performance.now();
    const whole = tree.viewUntil(began + chunkBudget());
    running.treeMs += performance.now() - began;
    vornal.dom.afterPaint(guarded(() => (whole ? arrive(running) : viewOn(running))));
  }

  // Whether the jump of `running` goes on: it is the jump under way and no
  // other action went to the step the moves point at meanwhile (else the
  // jump ends, and the moves go on from where the tree is).
  function jumpGoesOn(running) {
    if (jump !== running) return false;
    if (pendingStep !== null) return true;
    jump = null;
    showPendingMoves();
    return false;
  }

  // Once the tree of `running` is viewed whole: goes to the step the moves
  // point at, and reads its state in parts.
  function arrive(running) {
    if (!jumpGoesOn(running)) return;
    const began = performance.now();
    running.target = pendingStep;
    try {
      tree.goTo(pendingStep.step);
    } catch (error) {
      jump = null;
      pendingStep = null;
      throw error;
    }
    running.reader = tree.stateReader();
    running.treeMs += performance.now() - began;
    vornal.dom.afterPaint(guarded(() => readJump(running)));
  }

  // Reads on in the state of the step that `running` went to, about a chunk
  // at a time, a paint between two, though the moves point elsewhere
  // meanwhile; once it is whole, shows it. Should a
  // part fail, the jump ends with the failure told, and the next action
  // reads the state whole first (the moves still point at the step).
  function readJump(running) {
    if (!jumpGoesOn(running)) return;
    const began = performance.now();
    let whole;
    try {
      whole = running.reader.readUntil(began + chunkBudget());
    } catch (error) {
      jump = null;
      throw error;
    } finally {
      running.treeMs += performance.now() - began;
    }
    // The step is shown in a task of its own, after the last part read.
    vornal.dom.afterPaint(guarded(() => (whole ? showJump(running) : readJump(running))));
  }

  // Shows the step that `running` went to, its state read whole (the
  // module counts it read): moves made since it went there go on after it.
  function showJump(running) {
    if (!jumpGoesOn(running)) return;
    jump = null;
    if (pendingStep === running.target) pendingStep = null;
    state = running.reader.state();
    lookup = null;
    position = running.target.at(state);
    tell({ kind: "remade" });
    show(unshownAction ?? "go to", running.treeMs, running.started);
  }

  const pointedStep = () => (pendingStep === null ? state.step : pendingStep.step);

  // Logs `line` with the texts the tree wrote (`written`, cut by the module
  // into its level texts) and the sentences of its sub-steps (`steps`).
  function log(line, written = [], steps = []) {
    tell({ kind: "log", line, written, steps });
  }

  // The later steps that a step made now drops, kept to bring back; the
  // listener hears how many (0: none to bring back).
  function keepDropped() {
    const count = state.steps - state.step;
    dropped = count === 0 ? null
      : { samples, records: records.slice(0, state.steps), step: state.step, count };
  }

  function forgetDropped() {
    dropped = null;
    tell({ kind: "dropped", count: 0 });
  }

  function start(withSamples) {
    stopReplay();
    forgetDropped();
    step(withSamples ? "start" : "start empty", () => {
      tree.reset(withSamples); // with no room for it, throws and changes nothing
      samples = withSamples;
      records = [];
      batch = null;
    });
    log(withSamples ? "start: the ten sample records" : "start: an empty tree", state.texts);
  }

  // Why a key of these bytes cannot be inserted or looked up, or null. The
  // module refuses such a key too; told here, by the module's own limit,
  // the key is not copied into the module (up to 16 MiB) to be refused.
  function keyRefusal(bytes) {
    const most = tree.mostKeyBytes;
    return bytes.length > most ? vornal.words.keyTooLong(bytes.length, most) : null;
  }

  // Inserts the record {key, data} (its key's UTF-8 `bytes`) as the next
  // step; the module's outcome ({stored, kind, reason, texts}).
  function insert(key, bytes, data) {
    stopReplay();
    goToPendingStep();
    const before = { step: state.step, steps: state.steps };
    const keep = dropped;
    keepDropped();
    batch = null;
    const outcome = step("insert", () => {
      const made = tree.insert(bytes, data);
      if (made.stored) records = records.slice(0, state.step).concat([{ key, data }]);
      return made;
    }, (s) => openingAt(s.frames.length));
    if (!outcome.stored) {
      dropped = keep;
      return outcome;
    }
    const note = vornal.words.dropNote(before.steps - before.step);
    log(`insert "${tree.shownKey(bytes)}" with ${data}${note}`,
      outcome.texts, state.frames.map((frame) => frame.sentence));
    tell({ kind: "dropped", count: dropped === null ? 0 : dropped.count });
    return outcome;
  }

  // Inserts `list` ({key, data} each) as one step each, showing only the
  // last; logs `action` with how many it added and the levels before and
  // after, then calls `then({added, failure, replaced})`: the failure that
  // stopped it, or null, and `replaced` true when a new start or address
  // stopped it (its tree is not shown, and nothing may call into it). It
  // runs in chunks, the first now; one asked for while another runs waits
  // for it.
  function insertMany(action, list, then = () => {}) {
    if (build !== null) {
      whenIdle.push(guarded(() => insertMany(action, list, then)));
      return true;
    }
    stopReplay();
    goToPendingStep();
    unshownAction = null; // the frame that the build ends with shows what it made
    const { fitting, cut } = withinBudget(list); // a plan without memory throws, changing nothing
    const dropping = state.steps - state.step;
    const keep = dropped;
    keepDropped();
    build = { action, list: fitting, cut, then, note: vornal.words.dropNote(dropping),
      levels: state.levels, numbered: state.numbered, before: state.step, texts: [], added: 0,
      failure: null, budgetStop: null, chunks: 0, keep, viewed: false };
    batch = null;
    tell({ kind: "building", on: true, goal: { start: samples ? "samples" : "empty",
      records: records.slice(0, build.before).concat(build.list), step: null } });
    chunkOf(build);
    return true;
  }

  // The records of `list` that a build can make within the module's budget,
  // told ahead by its plan: `fitting`, all of them or those before the
  // first that would pass it, and `cut`, null or {total, outcome, failure}:
  // how many records `list` has and the module's refusal of the first left
  // out, or the failure that stopped the plan there (memory for its copy).
  // Each insertion is checked again as it is made.
  function withinBudget(list) {
    const { fits, refusal, failure } = tree.plan(list);
    if (fits === list.length) return { fitting: list, cut: null };
    return { fitting: list.slice(0, fits),
      cut: { total: list.length, outcome: refusal, failure } };
  }

  // Notes that the budget stopped `running` at its record `kept` (from 0),
  // refused by `outcome`: the failure the build ends with and the words the
  // result and the log say.
  function stopByBudget(running, kept, outcome) {
    const total = running.cut?.total ?? running.list.length;
    running.budgetStop = vornal.words.keptOf(kept, total, outcome);
    running.failure = vornal.words.stoppedRecord(kept + 1, running.budgetStop);
  }

  // The milliseconds of calls into the tree that one chunk of a build runs.
  const chunkBudget = () => vornal.hooks?.buildChunkMs ?? chunkMs;

  // Runs the next chunk of `running`, if it still runs; once none are
  // left, the build reads its last step (at once when the first chunk made
  // it all).
  function chunkOf(running) {
    if (build !== running) return;
    const first = running.chunks === 0;
    const madeBefore = running.added;
    running.chunks++;
    let more;
    try {
      more = chunk(running, performance.now() + chunkBudget());
    } catch (error) {
      end(running, Infinity);
      throw error;
    }
    if (!more && first) {
      end(running, Infinity);
      return;
    }
    // A chunk that only viewed the tree leaves the progress line as it is.
    if (running.added !== madeBefore) {
      tell({ kind: "progress", made: running.added, total: running.list.length });
    }
    vornal.dom.afterPaint(guarded(() => {
      if (build !== running) return;
      if (more) chunkOf(running);
      else end(running, chunkBudget());
    }));
  }

  // Inserts records of `running` until performance.now() passes `until`,
  // the last in a chunk of its own unless this one is short; whether any
  // are left. Before the last, the tree is viewed whole in parts, which the
  // last insertion would otherwise do in one long call.
  function chunk(running, until) {
    const { list } = running;
    const from = running.added;
    const started = performance.now();
    let viewedHere = false;
    while (running.added < list.length && running.failure === null) {
      const last = running.added === list.length - 1;
      if (last && !running.viewed) {
        viewedHere = true;
        running.viewed = tree.viewUntil(until);
        if (!running.viewed) break;
      }
      const shortSoFar = performance.now() - started <= shortMs;
      if (last && (running.added > from || viewedHere) && !shortSoFar) break;
      insertOne(running, last ? tree.insert : tree.append);
      if (performance.now() > until) break;
    }
    return running.failure === null && running.added < list.length;
  }

  // Inserts record `running.added` by `insertion` (the tree's insert or
  // append), counting it, or else notes the failure that stopped it.
  function insertOne(running, insertion) {
    const i = running.added;
    const bytes = tree.keyBytes(running.list[i].key);
    let problem = keyRefusal(bytes);
    let outcome = null;
    try {
      if (problem === null) outcome = insertion(bytes, running.list[i].data);
      if (outcome !== null && !outcome.stored) problem = vornal.words.notStored(outcome);
    } catch (error) {
      problem = error.message; // the key's copy found no memory in the module
    }
    if (outcome?.kind === "overBudget") {
      stopByBudget(running, i, outcome);
      return;
    }
    if (problem !== null) {
      running.failure = vornal.words.stoppedRecord(i + 1, problem);
      return;
    }
    running.added++;
    running.texts.push(...outcome.texts);
  }

  // Ends the insertions of `running` and reads its last step, `readMs`
  // at a time.
  function end(running, readMs) {
    lastStep(running);
    running.reader = tree.stateReader();
    running.readStarted = performance.now();
    running.readMs = 0;
    readOn(running, readMs);
  }

  // Reads on for about `ms` in the state of the last step of `running`:
  // between two parts, the browser paints the progress line (the sub-steps
  // read) and answers; the build still runs, so the page shows the step
  // before it and nothing calls into the tree. Once the state is whole, it
  // is shown and the build ends. A part that fails ends the build too,
  // with the failure told and the step before it shown, the moves pointing
  // at the step made: the tree's state is read again, whole, before
  // anything reads `state` (goToPendingStep()), so that the page and the
  // tree agree.
  function readOn(running, ms) {
    const began = performance.now();
    let whole;
    try {
      whole = running.reader.readUntil(began + ms);
    } catch (error) {
      pendingStep = { step: running.before + running.added, at: (s) => s.frames.length };
      close(running, () => running.then({ added: running.added,
        failure: vornal.words.lastStepUnread(pendingStep.step, error) }));
      throw error;
    } finally {
      running.readMs += performance.now() - began;
    }
    if (whole && ms === Infinity) {
      close(running, () => finish(running));
      return;
    }
    tell({ kind: "progress", made: running.added, total: running.list.length });
    vornal.dom.afterPaint(guarded(() => {
      if (build !== running) return;
      if (whole) layOutAhead(running);
      else readOn(running, chunkBudget());
    }));
  }

  // Lays out the last step of `running`, read whole, for about a chunk's
  // time between paints (vornal.view.layOutAhead), the build still
  // running; once it is laid out, the step is shown in a task of its own.
  // A layout that fails is left to the frame, which makes it again and
  // shows its failure on the picture's error line.
  function layOutAhead(running) {
    let done = true;
    try {
      running.layout ??= vornal.view.layOutAhead(running.reader.state());
      done = running.layout.workUntil(performance.now() + chunkBudget());
    } catch {
      done = true;
    }
    vornal.dom.afterPaint(guarded(() => {
      if (build !== running) return;
      if (done) close(running, () => finish(running));
      else layOutAhead(running);
    }));
  }

  // Ends `running`: `then()`, then what waited for the build.
  function close(running, then) {
    build = null;
    tell({ kind: "building", on: false });
    try {
      then();
    } finally {
      const waited = whenIdle;
      whenIdle = [];
      for (const next of waited) next();
    }
  }

  // Stops the build that runs, if any, for a new start or address, which
  // replaces its tree at once: it ends now, keeping the records it made,
  // but its last step is not made with its sub-steps, read or drawn (in a
  // tall tree, seconds for a tree about to go). What it built is logged,
  // and its `then` hears that it was replaced.
  function stopBuild() {
    if (build === null) return;
    const running = build;
    const { list, before, added } = running;
    if (running.failure === null && added < list.length) {
      running.failure = vornal.words.stoppedRecord(added + 1, "the build was stopped");
    }
    keepRecordsMade(running);
    // Should anything read the state before the new start, the tree is
    // taken to the step made and read first.
    pendingStep = { step: before + added, at: (s) => s.frames.length };
    close(running, () => {
      log(`${running.action}: ${vornal.words.builtReplaced(added)}${running.note}` +
        (running.failure === null ? "" : `; stopped at ${running.failure}`), running.texts);
      running.then({ added, failure: running.failure, replaced: true });
    });
  }

  // The page's records follow the steps that `running` made. Only a step
  // made drops the steps after it, in the tree and here.
  function keepRecordsMade({ list, before, added }) {
    if (added > 0) records = records.slice(0, before).concat(list.slice(0, added));
  }

  // Makes the last step of `running`: made by insertion with its
  // sub-steps, or else (when it failed before) by a move to it. The page's
  // records follow.
  function lastStep(running) {
    const { before } = running;
    pendingStep = null;
    keepRecordsMade(running);
    if (running.failure === null) {
      // All that the plan let in are made, the last shown with its sub-steps.
      const { cut, added } = running;
      if (cut?.outcome) stopByBudget(running, added, cut.outcome);
      else if (cut?.failure) running.failure = vornal.words.stoppedRecord(added + 1, cut.failure);
      return;
    }
    try {
      tree.goTo(before + running.added); // shows the last step made
    } catch (error) {
      running.failure += `; then ${error.message}`; // the state read next tells the step shown
    }
  }

  // Shows the last step of `running`, its state read whole; logs it.
  function finish(running) {
    const { action, before } = running;
    state = running.reader.state();
    lookup = null;
    position = state.frames.length;
    tell({ kind: "remade" });
    show(action, running.readMs, running.readStarted);
    const { added, failure } = running;
    const summary = vornal.words.built(added, running.levels, state.levels,
      state.numbered - running.numbered);
    if (added > 0) {
      const steps = vornal.words.stepsOf(before + 1, before + added);
      const kept = running.budgetStop === null ? "" : `; ${running.budgetStop}`;
      const text = `${vornal.words.capitalized(action)}: ${summary} (${steps})${kept}.`;
      batch = { step: before + added, text };
      tell({ kind: "sentence" }); // shown before the sum was known
    } else {
      dropped = running.keep;
    }
    log(`${action}: ${summary}${running.note}` +
      (failure === null ? "" : `; stopped at ${failure}`), running.texts);
    tell({ kind: "dropped", count: dropped === null ? 0 : dropped.count });
    running.then({ added, failure });
  }

  // Brings back the steps that the last change dropped: the tree is built
  // again from its start with every record it held, and shows the step
  // shown before that change.
  function undoDrop() {
    if (dropped === null) return;
    const { samples: withSamples, records: all, step: shownStep } = dropped;
    start(withSamples);
    insertMany("bring back the later steps", all, ({ replaced }) => {
      if (replaced !== true && state.step !== shownStep) showStep(shownStep);
    });
  }

  // Shows the result of step `n` now, not as a move that merges.
  function showStep(n) {
    step("go to", () => tree.goTo(n));
  }

  // Looks up the key of these bytes; the look-up ({answer, frames}).
  function lookUp(bytes) {
    stopReplay();
    goToPendingStep();
    const started = performance.now();
    lookup = tree.lookup(bytes);
    lookupAt = openingAt(lookup.frames.length - 1);
    lookup.shownKey = bytes.length === 0 ? null : tree.shownKey(bytes);
    show("look up", performance.now() - started, started);
    const named = lookup.shownKey === null ? "the empty key" : `"${lookup.shownKey}"`;
    log(`look up ${named}: ${lookup.answer}`, [], lookup.frames.map((frame) => frame.sentence));
    return lookup;
  }

  // The sub-step that a new insertion or look-up opens at: its result
  // (`last`), or its first while ask mode asks (ask.js).
  const openingAt = (last) => (vornal.ask?.isOn() === true ? 0 : last);

  // Shows sub-step `at` of the look-up or the step shown now, not as a
  // move that merges: ask mode lifts a question, or opens an address at
  // its first one.
  function showSubStep(at) {
    goToPendingStep();
    if (lookup !== null) lookupAt = at;
    else position = at;
    show("go to", 0, performance.now());
  }

  // The sub-steps of what is shown (the look-up's, or the step's, every
  // part of them read: a move reads only the part it shows), the one
  // shown (`at`, frames.length at a step's result), the picture of each and
  // the key they are about, shown as text (null for the empty key), with
  // its integer for an insertion, or the answer of a look-up: what ask
  // mode (ask.js) reads its questions and their answers from.
  const shownKeys = new WeakMap(); // record -> its key as the tree shows it
  function subSteps() {
    goToPendingStep();
    if (lookup !== null) {
      return { frames: lookup.frames, at: lookupAt, lookup: true, key: lookup.shownKey,
        data: null, answer: lookup.answer, pictureOf: () => state };
    }
    const record = records[state.step - 1];
    if (record !== undefined && !shownKeys.has(record)) {
      shownKeys.set(record, tree.shownKey(tree.keyBytes(record.key)));
    }
    for (let i = 0; i < state.frames.length; i++) {
      if (state.frames[i] === undefined) state.frame(i); // reads the part that holds it
    }
    return { frames: state.frames, at: position, lookup: false,
      key: record === undefined ? null : shownKeys.get(record),
      data: record === undefined ? null : record.data,
      pictureOf: (i) => vornal.subStepTree(state, state.frames[i].picture) };
  }

  // Moves to sub-step `at(state)` of step `target` (its result by default).
  function goTo(target, at = (s) => s.frames.length) {
    pendingStep = { step: Math.min(Math.max(target, 0), state.steps), at };
    moveTo("go to");
  }

  // One sub-step forward: within the look-up, within the step, or to the
  // first of the next step. Whether there was one. (A step that the moves
  // point at is made first: its sub-steps are counted through.)
  function forward() {
    goToPendingStep();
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
    goToPendingStep();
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
    if (pointedStep() < state.steps) goTo(pointedStep() + 1);
  }

  function backStep() {
    if (pointedStep() > 0) goTo(pointedStep() - 1);
  }

  // Shows sub-step `k` of the step the moves point at (of the look-up
  // while one is shown), as a move that merges: a scrubber dragged across
  // the sub-steps calls nothing in the tree.
  function toSubStep(k) {
    goToPendingStep();
    if (lookup !== null) lookupAt = Math.min(Math.max(k, 0), lookup.frames.length - 1);
    else position = Math.min(Math.max(k, 0), state.frames.length);
    moveTo("scrub");
  }

  // Replay: `replaying` is the play under way or paused, {scope, paused},
  // or null. Its scope is "all" (every sub-step on to the last step) or
  // "insertion" (the shown step's sub-steps on to its result). While it
  // plays, `replayTimer` holds the next frame; a pause keeps `replaying`
  // and the place shown, so that a resume goes on from there. Any other
  // move or change of the page ends it (stopReplay()).
  function tellReplay() {
    tell({ kind: "replay", playing: replayTimer !== null, paused: replaying?.paused ?? false,
      scope: replaying?.scope ?? null });
  }

  // Ends the replay, playing or paused.
  function stopReplay() {
    if (replaying === null) return;
    clearTimeout(replayTimer);
    replayTimer = null;
    replaying = null;
    tellReplay();
  }

  function pauseReplay() {
    if (replayTimer === null) return;
    clearTimeout(replayTimer);
    replayTimer = null;
    replaying.paused = true;
    tellReplay();
  }

  // Plays `scope` on from the sub-step shown, the next frame after the pace.
  function play(scope) {
    replaying = { scope, paused: false };
    replayTimer = setTimeout(guarded(replayNext), pace());
    tellReplay();
  }

  // One sub-step forward within the shown step; whether there was one.
  function forwardInStep() {
    goToPendingStep();
    if (lookup !== null || position === state.frames.length) return false;
    position++;
    moveTo("forward");
    return true;
  }

  function replayNext() {
    const moved = replaying.scope === "insertion" ? forwardInStep() : forward();
    if (!moved) {
      stopReplay();
      return;
    }
    replayTimer = setTimeout(guarded(replayNext), pace());
  }

  // Pauses a play of `scope` or resumes it; whether it was one.
  function toggled(scope) {
    if (replaying === null || (scope !== null && replaying.scope !== scope)) return false;
    if (replaying.paused) play(replaying.scope);
    else pauseReplay();
    return true;
  }

  // Replay all: pauses or resumes its play, or else plays every sub-step
  // from the start.
  function replayAll() {
    if (toggled("all")) return;
    stopReplay();
    goTo(0);
    play("all");
  }

  // Replay this insertion: pauses or resumes its play, or else plays the
  // sub-steps of the step the moves point at from its first to its result
  // (nothing at the start, which has none).
  function replayInsertion() {
    if (toggled("insertion")) return;
    stopReplay();
    goToPendingStep();
    if (state.frames.length === 0) return;
    lookup = null;
    toSubStep(0);
    play("insertion");
  }

  // Space: pauses or resumes the play under way, or else plays every
  // sub-step from the one shown (from the start when that is the last).
  function replay() {
    if (toggled(null)) return;
    goToPendingStep();
    const atEnd = lookup === null && state.step === state.steps && position === state.frames.length;
    if (atEnd) goTo(0);
    play("all");
  }

  // Whether the tree stands taller than three times the binary logarithm of
  // its records, plus two: many keys that descend or repeat make it so (a
  // level every second one), random or ascending ones not (2,000 random
  // keys make about 23 levels, ascending 9).
  function grownTall() {
    return state.levels > 2 + 3 * Math.log2(Math.max(countsOf(state).records, 1));
  }

  // Starts the session on `loaded` (the tree module, vornal.loadTree),
  // telling `listener` what changes; `replayPace()` gives the milliseconds
  // between Replay's frames.
  function open(loaded, listener, replayPace) {
    tree = loaded;
    tell = listener;
    pace = replayPace;
  }

  vornal.session = {
    open, start, insert, insertMany, lookUp, goTo, showStep, forward, back, forwardStep, backStep,
    replay, replayAll, replayInsertion, stopReplay, toSubStep, stopBuild: guarded(stopBuild),
    undoDrop, guarded, grownTall, keyRefusal, showSubStep, subSteps,
    tree: () => tree,
    // What is shown: the step and sub-step, and current()'s picture,
    // highlight, sentence and event.
    shown: () => ({ step: state.step, steps: state.steps, position, frames: state.frames.length,
      lookup: lookup !== null, lookupAt,
      lookupFrames: lookup === null ? null : lookup.frames.length,
      ...current() }),
    counts: countsOf,
    // The records of the steps up to the step shown, and the start.
    records: () => (goToPendingStep(), records.slice(0, state.step)),
    startName: () => (samples ? "samples" : "empty"),
    // The address's state: the start, every step's record, the step the
    // moves point at; null before the tree is loaded.
    addressState: () => (state === null ? null
      : { start: samples ? "samples" : "empty", records, step: pointedStep() }),
    levels: () => state.levels,
    step: () => state.step,
    // Whether moves made are not shown yet (they are, once the presses
    // queued with them are read and the frame before is on screen), or a
    // build runs.
    waits: () => unshownAction !== null || build !== null,
    // The build's records made and in all, while one runs.
    buildCount: () => (build === null ? null : { made: build.added, total: build.list.length }),
    whenIdle: (then) => (build === null ? then() : whenIdle.push(then)),
    // The milliseconds between Replay's frames while it plays, else null.
    replayPace: () => (replayTimer === null ? null : pace()),
    // The replay playing or paused ({scope, paused}), or null.
    replaying: () => (replaying === null ? null : { ...replaying }),
  };
})((globalThis.vornal ??= {}));
