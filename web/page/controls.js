// The page's controls and keys: the wiring of the buttons and forms to the
// session (session.js), the problems said beside their fields, the fill
// warning, the opening of an address, the one key map of the page, and the
// showing of what the session tells. Drawing is the view's
// (vornal.view.show).
"use strict";
(function (vornal) {
  const $ = (id) => vornal.dom.$(id);
  // The session (session.js) and its tree, once the page's scripts have run
  // and the tree is loaded.
  let session = null;
  let tree = null;
  let lastTiming = null; // the last frame's figures, until it is on screen
  let dropPlace = null; // the section of the action that the session runs now
  let addressOpening = false; // whether the tree of an address opened is being built
  let lastShown = null; // session.shown() of the frame drawn last

  // The page's shortcuts, by key, with Shift or not; each ends Replay but
  // Space, which plays every sub-step from the one shown, or pauses or
  // resumes the play under way, and Shift+Space, which does so for this
  // insertion (its Replay button).
  const shortcuts = {
    ArrowLeft: (shift) => (shift ? () => (session.stopReplay(), session.backStep())
      : () => (session.stopReplay(), session.back())),
    ArrowRight: (shift) => (shift ? () => (session.stopReplay(), session.forwardStep())
      : () => (session.stopReplay(), session.forward())),
    " ": (shift) => (shift ? () => session.replayInsertion() : () => session.replay()),
  };

  // What takes keys of its own: a focused one keeps them.
  const control = "button, input, select, textarea, summary, a[href], [contenteditable], " +
    "[role=button], [role=slider]";

  // Whether `target` is the picture region (#canvas, or what else is in
  // #stage but a control) or nothing (the page itself): only there the
  // page's shortcuts act.
  function onPicture(target) {
    if (!(target instanceof Element)) return true;
    if (target === document.body || target === document.documentElement) return true;
    return target.closest("#stage") !== null && target.closest(control) === null;
  }

  // The shortcut that the key press `event` asks for, or null: none with
  // Alt, Ctrl or Meta, none but on the picture or nothing. The build's gate
  // (build.js) reads it too.
  function shortcutOf(event) {
    if (event.altKey || event.ctrlKey || event.metaKey || !onPicture(event.target)) return null;
    const of = shortcuts[event.key];
    return of === undefined ? null : of(event.shiftKey);
  }

  function onKey(event) {
    if (event.key === "Escape" && !$("fill-warning").hidden) {
      closeFillWarning();
      return;
    }
    const action = shortcutOf(event);
    if (action === null) return;
    event.preventDefault();
    action();
  }

  // The picture region takes the focus, so that ← and → step at once.
  const focusPicture = () => $("canvas").focus({ preventScroll: true });

  // Says `text` as the problem of `field` beside it (or of the form, with
  // no field), marks the field invalid, and logs it.
  function refuse(form, field, text) {
    const problem = form.querySelector(".problem");
    problem.textContent = text;
    problem.hidden = false;
    if (field !== null) {
      field.setAttribute("aria-invalid", "true");
      field.setAttribute("aria-describedby", problem.id);
    }
    vornal.log.action(text);
  }

  // Takes back the problem said in `form`.
  function clearProblem(form) {
    const problem = form.querySelector(".problem");
    problem.hidden = true;
    problem.textContent = "";
    for (const field of form.querySelectorAll("[aria-invalid]")) {
      field.removeAttribute("aria-invalid");
      field.removeAttribute("aria-describedby");
    }
  }

  // The key typed into `field` as its UTF-8 bytes, or null when it is too
  // long: that is told by its length alone (a character is at least a
  // byte), before it is encoded, and the field is cleared, since the page's
  // layout with a key of megabytes in a field takes seconds.
  function typedKey(form, field, refused) {
    const text = field.value;
    if (text.length > tree.mostKeyBytes) {
      field.value = "";
      const tooLong = vornal.words.keyTooLong(text.length, tree.mostKeyBytes, "characters");
      refuse(form, field, `${refused}: ${tooLong}; the field is cleared`);
      return null;
    }
    const bytes = tree.keyBytes(text);
    const problem = session.keyRefusal(bytes);
    if (problem === null) return bytes;
    refuse(form, field, `${refused}: ${problem}`);
    return null;
  }

  // Inserts the typed record as the next step.
  function insert(event) {
    event.preventDefault();
    const form = $("insert-form");
    clearProblem(form);
    session.stopReplay();
    const key = $("insert-key");
    const text = key.value;
    const bytes = typedKey(form, key, "not inserted");
    if (bytes === null) return;
    const data = vornal.addressText.integerOf($("insert-data").value.trim());
    if (data === null) {
      refuse(form, $("insert-data"),
        `not inserted: the integer is ${vornal.addressText.notInteger()}`);
      return;
    }
    dropPlace = form.closest("section");
    const outcome = session.insert(text, bytes, data);
    if (!outcome.stored) {
      refuse(form, outcome.kind === "outOfMemory" ? null : key,
        `not inserted: ${vornal.words.notStored(outcome)}`);
      return;
    }
    key.value = "";
    focusPicture();
  }

  function lookUp(event) {
    event.preventDefault();
    const form = $("lookup-form");
    clearProblem(form);
    const bytes = typedKey(form, $("lookup-key"), "not looked up");
    if (bytes === null) return;
    const found = session.lookUp(bytes);
    // Ask mode shows the answer once the look-up's last sub-step shows (ask.js).
    $("answer").textContent = vornal.ask.isOn() ? "…" : String(found.answer);
    focusPicture();
  }

  function startTree(samples) {
    closeFillWarning(false);
    session.start(samples);
    vornal.view.fit(); // a new tree opens fitted
    $("address-notes").replaceChildren(); // the notes of an address opened before
  }

  // The records of a fill, built as one action.
  function fill(count, order) {
    dropPlace = $("fill-form").closest("section");
    session.insertMany(`fill with ${order} keys`,
      vornal.fill.records(order, count, vornal.fill.seed()));
  }

  function askFill(event) {
    event.preventDefault();
    const form = $("fill-form");
    clearProblem(form);
    const order = $("fill-order").value;
    const most = vornal.fill.limit(order);
    const count = vornal.addressText.integerOf($("fill-count").value.trim(), 1, most);
    if (count === null) {
      refuse(form, $("fill-count"), `not filled: for ${order} keys, the number of records is ` +
        vornal.addressText.notInteger(1, most));
      return;
    }
    if (!vornal.fill.growsTall(order)) {
      fill(count, order);
      return;
    }
    $("fill-warning-text").textContent = vornal.words.tallFill(order, count);
    $("fill-warning").hidden = false;
    $("fill-confirm").onclick = session.guarded(() => {
      closeFillWarning();
      fill(count, order);
    });
    $("fill-confirm").focus();
  }

  // Hides the fill warning; the focus, when it was in it, goes back to Fill
  // unless `refocus` is false.
  function closeFillWarning(refocus = true) {
    const warning = $("fill-warning");
    const inside = warning.contains(document.activeElement);
    warning.hidden = true;
    if (refocus && inside) $("fill-form").querySelector("button").focus();
  }

  // Adds the lines of `notes` to the address notes on the page and, unless
  // `logged` already, to the log.
  function noteAddress(notes, logged = false) {
    for (const note of notes) {
      const item = document.createElement("li");
      item.textContent = note;
      $("address-notes").append(item);
      if (!logged) vornal.log.action(note);
    }
  }

  // Builds the tree that the address `hash` holds and names what it could
  // not read, or the failure that stopped it. Until it is built, the
  // address bar keeps the address as opened.
  function openAddress(hash) {
    const failed = (error) => {
      openedBuilt(false);
      noteAddress([vornal.words.addressFailed(error)]);
    };
    addressOpening = true;
    vornal.address.opening();
    try {
      const found = vornal.addressText.read(hash);
      // Rewritten without what it could not read, the address as given
      // stays one step back in the history.
      if (found.problems.length > 0) keepGivenAddress();
      vornal.codePanel.setOpen(found.code);
      vornal.ask.fromAddress(found.ask);
      startTree(found.start === "samples");
      const built = (done) => {
        try {
          addressBuilt(found, done);
        } catch (error) {
          failed(error);
        }
      };
      dropPlace = null;
      if (found.records.length > 0) session.insertMany("open address", found.records, built);
      else built(null);
    } catch (error) {
      failed(error);
    }
  }

  // The tree of the address opened is built; `holdsShown`: see
  // vornal.address.openedBuilt.
  function openedBuilt(holdsShown) {
    addressOpening = false;
    vornal.address.openedBuilt(holdsShown);
  }

  // The address as given stays one step back from the page's rewrite of
  // it, unless the page came back to it from there.
  function keepGivenAddress() {
    if (!vornal.address.isKeptGiven()) vornal.address.keepGiven();
  }

  // Goes to the step of the address `found` once its records `done` (null
  // for none) are built, and names what it could not read. A build that
  // stopped short of its records leaves the address as given one step
  // back; one stopped for a new start or address does neither.
  function addressBuilt(found, done) {
    if (done?.replaced === true) {
      openedBuilt(false);
      return;
    }
    const short = done !== null && (done.failure !== null || done.added < found.records.length);
    if (short) keepGivenAddress();
    if (found.step !== null && found.step !== session.step()) session.showStep(found.step);
    openedBuilt(found.problems.length === 0 && !short);
    vornal.ask.opened();
    const notes = found.problems.map((problem) => `address: ${problem}`);
    if (session.grownTall()) notes.push(vornal.words.grownTall(session.levels()));
    noteAddress(notes);
    // The log's line of the build names it already.
    if (done !== null && done.failure !== null) {
      noteAddress([vornal.words.addressStopped(done.failure, done.added)], true);
    }
  }

  // While a build runs, the address bar holds the tree it makes (`goal`):
  // an address opened keeps itself as opened (openAddress), another build
  // has the address of its tree written as it starts.
  function addressWhileBuilding({ on, goal }) {
    if (addressOpening) return;
    if (on) vornal.address.buildStarted({ ...goal, code: vornal.codePanel.isOpen() });
    else vornal.address.buildEnded();
  }

  // Writes the address of the step that the moves point at, after the next
  // frame; nothing while the tree is still loading.
  function writeAddress() {
    const shown = session.addressState();
    if (shown !== null) {
      vornal.address.writeLater({ ...shown, code: vornal.codePanel.isOpen(),
        ask: vornal.ask.addressState() });
    }
  }

  // Disables `id` when `off`; should it hold the focus, its partner takes
  // it, or the picture when both are off.
  function disable(id, off, partner) {
    const button = $(id);
    const held = off && document.activeElement === button;
    button.disabled = off;
    if (!held) return;
    if (!$(partner).disabled) $(partner).focus();
    else focusPicture();
  }

  // Shows the current sub-step; `treeMs` is the time the action took in the
  // tree, which started at `started`.
  function draw({ action, treeMs }) {
    const drawStart = performance.now();
    const now = session.shown();
    const seen = vornal.ask.over(now); // while ask mode asks, the picture before the answer
    vornal.view.show(seen.picture, seen.highlight);
    vornal.codePanel.show(seen.event, seen.codeCase);
    $("step-sentence").textContent = seen.sentence;
    vornal.ask.drawn();
    const drawMs = performance.now() - drawStart;
    const { records, words } = session.counts(seen.picture);
    lastTiming = { action, records, nodes: seen.picture.nodes.length, treeMs, drawMs };
    document.dispatchEvent(new CustomEvent("vornal:frame", { detail: lastTiming }));
    $("tree-status").textContent = vornal.words.treeStatus(words, treeMs, drawMs);
    $("step-status").textContent = vornal.words.stepStatus(now.step, now.steps);
    $("substep-status").textContent = vornal.words.subStepStatus(now);
    const atResult = !now.lookup && now.position === now.frames;
    disable("back", atResult && now.step === 0, "forward");
    disable("forward", atResult && now.step === now.steps, "back");
    disable("back-step", now.step === 0, "forward-step");
    disable("forward-step", now.step === now.steps, "back-step");
    showScrubbers(now);
    writeAddress();
  }

  // The scrubbers stand where the frame `now` (session.shown()) is: the
  // steps' at its step, the sub-steps' at its sub-step (of the look-up
  // while one is shown, else of the step, its result last); each says its
  // place in words. While a build runs they are off, as the tree is
  // half-built (the build's gate refuses the clicks and keys of the
  // controls, but a range moves by its own input).
  function showScrubbers(now) {
    lastShown = now;
    const building = session.buildCount() !== null;
    const history = $("step-scrub");
    history.max = String(now.steps);
    history.value = String(now.step);
    history.setAttribute("aria-valuetext", vornal.words.historyPlace(now.step, now.steps));
    const subSteps = $("substep-scrub");
    subSteps.max = String(now.lookup ? now.lookupFrames - 1 : now.frames);
    subSteps.value = String(now.lookup ? now.lookupAt : now.position);
    subSteps.setAttribute("aria-valuetext", vornal.words.subStepStatus(now));
    disable("step-scrub", building || now.steps === 0, "substep-scrub");
    disable("substep-scrub", building || subSteps.max === "0", "step-scrub");
    disable("replay-step", now.frames === 0, "replay");
  }

  // A scrubber moved by pointer or key: it says at once the place it
  // points at, and the session goes there as a move that merges (a drag
  // across many steps calls the tree about once a frame).
  function scrubSteps() {
    const to = Number($("step-scrub").value);
    $("step-scrub").setAttribute("aria-valuetext", vornal.words.historyPlace(to, lastShown.steps));
    session.stopReplay();
    session.goTo(to);
  }

  function scrubSubSteps() {
    const to = Number($("substep-scrub").value);
    $("substep-scrub").setAttribute("aria-valuetext",
      vornal.words.subStepStatus({ ...lastShown, position: to, lookupAt: to }));
    session.stopReplay();
    session.toSubStep(to);
  }

  // The frame of the last timing is on screen: its figures, sent to
  // whoever listens for "vornal:frame" on the document, gain the time from
  // the action's start to then.
  function painted({ shownMs, last }) {
    if (!last || lastTiming === null) return;
    lastTiming.shownMs = shownMs;
    lastTiming = null;
  }

  // The Replay buttons say what a press does now (replay `now` is
  // {playing, paused, scope}). While Replay plays, the sentence and the
  // step's place are not announced at each frame: only where it pauses or
  // ends, with the replay's own state.
  function replaying(now) {
    const { playing } = now;
    $("replay").textContent = vornal.words.replayButton("all", now);
    $("replay-step").textContent = vornal.words.replayButton("insertion", now);
    const sentence = $("step-sentence");
    sentence.setAttribute("aria-live", playing ? "off" : "polite");
    $("step-status").parentElement.setAttribute("aria-live", playing ? "off" : "polite");
    $("replay-status").textContent = vornal.words.replayStatus(now);
    if (!playing) {
      const text = sentence.textContent;
      sentence.textContent = "";
      sentence.textContent = text;
    }
  }

  // Offers to bring back the `count` later steps that the action just done
  // dropped, in the section where it was done; none takes the offer away.
  function offerUndo(count) {
    const note = $("drop-note");
    if (count === 0) {
      if (note.contains(document.activeElement)) focusPicture(); // not <body>
      note.hidden = true;
      return;
    }
    (dropPlace ?? $("insert-form").closest("section")).append(note);
    $("drop-note-text").textContent = vornal.words.droppedNote(count);
    $("drop-undo").textContent = vornal.words.undoDrop(count);
    note.hidden = false;
  }

  // What the share section said ("Copied the link to this tree.") was said
  // of the tree before: it goes, and so does a link shown to copy by hand.
  function forgetShareNote() {
    $("share-status").textContent = "";
    if (document.activeElement === $("share-link")) $("copy-link").focus(); // not <body>
    $("share-link").hidden = true;
    $("answer").textContent = "–";
  }

  // Shows what the session tells.
  function heard(change) {
    switch (change.kind) {
      case "shown": return draw(change);
      case "painted": return painted(change);
      case "remade": return forgetShareNote();
      case "aimed": return writeAddress();
      case "sentence":
        $("step-sentence").textContent = session.shown().sentence;
        return undefined;
      case "log":
        return vornal.log.action(change.line, change.written,
          change.steps);
      case "progress":
        $("tree-status").textContent =
          vornal.words.progress(change.made, change.total);
        return undefined;
      case "building":
        if (change.on) closeFillWarning();
        if (change.on) document.body.dataset.building = "true";
        else delete document.body.dataset.building;
        if (lastShown !== null) showScrubbers(lastShown);
        return addressWhileBuilding(change);
      case "replay": return replaying(change);
      case "dropped": return offerUndo(change.count);
      case "failed":
        $("tree-status").textContent = vornal.words.failed(change.error);
        return vornal.log.action(`failed: ${change.error.message ?? change.error}`);
      default: return undefined;
    }
  }

  function wire() {
    const on = (id, type, handler) => $(id).addEventListener(type, session.guarded(handler));
    $("fill-count").max = String(vornal.fill.most);
    on("start-samples", "click", () => startTree(true));
    on("start-empty", "click", () => startTree(false));
    on("insert-form", "submit", insert);
    on("lookup-form", "submit", lookUp);
    on("back", "click", () => (session.stopReplay(), session.back()));
    on("forward", "click", () => (session.stopReplay(), session.forward()));
    on("back-step", "click", () => (session.stopReplay(), session.backStep()));
    on("forward-step", "click", () => (session.stopReplay(), session.forwardStep()));
    on("replay", "click", () => session.replayAll());
    on("replay-step", "click", () => session.replayInsertion());
    on("step-scrub", "input", scrubSteps);
    on("substep-scrub", "input", scrubSubSteps);
    on("fill-form", "submit", askFill);
    on("fill-cancel", "click", () => closeFillWarning());
    on("drop-undo", "click", () => {
      dropPlace = $("drop-note").closest("section");
      session.undoDrop();
      focusPicture();
    });
    for (const id of ["insert-form", "lookup-form", "fill-form"]) {
      $(id).addEventListener("input", () => clearProblem($(id)));
    }
    document.addEventListener("keydown", session.guarded(onKey));
    vornal.motion.paceFrom(session.replayPace);
    vornal.codePanel.wire(writeAddress);
    vornal.ask.wire(writeAddress);
    vornal.recordsIo.wire({
      tree: () => tree,
      start: session.startName,
      records: session.records,
      log: (line) => vornal.log.action(line),
      insertAll: session.guarded((action, list, then) => {
        dropPlace = $("share");
        return session.insertMany(action, list, then);
      }),
      mostImported: vornal.addressText.mostBuilt,
    });
  }

  vornal.controls = { shortcutOf };

  // Loads the tree once every script of the page has run, then wires the
  // controls and opens the address or the start.
  new Promise((ran) => document.addEventListener("DOMContentLoaded", ran))
    .then(() => vornal.loadTree())
    .then((loaded) => {
      session = vornal.session;
      tree = loaded;
      session.open(loaded, heard, () => Number($("speed").value));
      wire();
      if (location.hash.length > 1) openAddress(location.hash);
      else session.guarded(startTree)(true);
      // The address opened (a step's own write, should it come first, puts
      // another into the address bar).
      window.addEventListener("hashchange", (event) => openAddress(new URL(event.newURL).hash));
      // Ready once the address is built.
      session.whenIdle(() => (document.body.dataset.ready = "true"));
    })
    .catch((error) => {
      $("tree-status").textContent = `The tree module could not be loaded: ${error}`;
    });
})((globalThis.vornal ??= {}));
