// Wires the controls of the page to the tree and redraws after every step.
"use strict";
(function (vornal) {
  const $ = (id) => document.getElementById(id);
  let tree = null;
  let state = null;
  let lookup = null; // the last look-up, until the next step
  let replayTimer = null;
  // Every action's time in the tree (the calls into the module and reading
  // their answer) and in the drawing, in milliseconds, and once the browser
  // has painted the frame after it, the time from the action's start to
  // then (shownMs), for whoever measures: the last 100 actions.
  vornal.timings = [];

  function log(action, written) {
    const item = document.createElement("li");
    item.append(document.createTextNode(action));
    if (written) {
      const text = document.createElement("samp");
      text.className = "tree-text";
      text.textContent = written;
      item.append(text);
    }
    $("log").append(item);
    item.scrollIntoView({ block: "nearest" });
  }

  // What the view highlights for the last look-up: its path, the leaf at
  // its end and the slot that matched, beside the marks of the last step.
  function highlightOf(found) {
    if (found === null) return null;
    const nodes = {};
    for (const node of state.nodes) if (node.mark !== "") nodes[node.id] = node.mark;
    for (const id of found.path) nodes[id] ??= "path";
    const matched = { id: found.leaf, slot: found.slot, kind: "key", role: "matched" };
    const slots = found.slot >= 0 ? [matched] : [];
    return { path: found.path, nodes, slots, focus: found.leaf };
  }

  function recordCount() {
    return state.nodes
      .filter((node) => node.leaf)
      .reduce((count, node) => count + node.keys.filter((k) => k !== null).length, 0);
  }

  // Draws the tree and shows its figures; `treeMs` is the time the action
  // took in the tree, which started at `actionStart`.
  function redraw(action, treeMs, actionStart) {
    const started = performance.now();
    vornal.view.show(state, highlightOf(lookup));
    const drawMs = performance.now() - started;
    const timing = { action, records: recordCount(), nodes: state.nodes.length, treeMs, drawMs };
    vornal.timings.push(timing);
    if (vornal.timings.length > 100) vornal.timings.shift();
    requestAnimationFrame(() =>
      setTimeout(() => (timing.shownMs = performance.now() - actionStart), 0),
    );
    const leaves = state.nodes.filter((node) => node.leaf).length;
    $("tree-status").textContent =
      `${timing.records} records in ${leaves} leaves, ${state.nodes.length} nodes, ` +
      `levels ${state.levels}. Last action: ${treeMs.toFixed(1)} ms in the tree, ` +
      `${drawMs.toFixed(1)} ms to draw.`;
    $("step-status").textContent = `step ${state.step} of ${state.steps}`;
    $("back").disabled = state.step === 0;
    $("forward").disabled = state.step === state.steps;
  }

  // Runs `change` on the tree, reads the new state and redraws.
  function step(action, change) {
    const started = performance.now();
    const result = change();
    state = tree.state();
    const treeMs = performance.now() - started;
    lookup = null;
    $("answer").textContent = "–";
    redraw(action, treeMs, started);
    shareAddress();
    return result;
  }

  // ---- The address and the records (address.js, records-io.js) ----------
  // The start and every insertion of the history (also those after the step
  // shown), as the tree holds them, for the address and the export.
  const made = { start: "samples", records: [] };

  // Puts the state into the address, so that copying it shares the tree.
  function shareAddress() {
    const hash = vornal.address.write({ ...made, step: state.step });
    history.replaceState(null, "", "#" + hash);
  }

  // Adds the lines of `notes` to the address notes on the page and to the log.
  function noteAddress(notes) {
    for (const note of notes) {
      const item = document.createElement("li");
      item.textContent = note;
      $("address-notes").append(item);
      log(note);
    }
  }

  // Inserts `records` ({key, data}, none with the empty key) after the step
  // shown, one step each, as one action; returns the level texts written.
  function insertAll(action, records) {
    stopReplay();
    let written = "";
    step(action, () => {
      made.records.splice(state.step, Infinity, ...records);
      for (const { key, data } of records) written += tree.insert(tree.keyBytes(key), data) ?? "";
    });
    return written;
  }

  // Whether the tree stands taller than three times the binary logarithm of
  // its records, plus two: many keys that descend or repeat make it so (a
  // level every second one), random or ascending ones not (2,000 random
  // keys make about 23 levels, ascending 9).
  function grownTall() {
    return state.levels > 2 + 3 * Math.log2(Math.max(recordCount(), 1));
  }

  // Builds the tree that the address `hash` holds and names what it could
  // not read, or the failure that stopped it.
  function openAddress(hash) {
    try {
      buildAddress(hash);
    } catch (error) {
      noteAddress([`address: building its tree failed: ${error}`]);
    }
  }

  // Builds the tree that the address `hash` holds and names what it could not read.
  function buildAddress(hash) {
    const found = vornal.address.read(hash);
    start(found.start === "samples");
    if (found.records.length > 0) {
      const written = insertAll("open address", found.records);
      log(`the address: ${found.records.length} records inserted`, written);
    }
    if (found.step !== null && found.step !== state.step) goTo(found.step);
    const notes = found.problems.map((problem) => `address: ${problem}`);
    if (grownTall()) {
      notes.push(`These records build a tree ${state.levels} levels tall: keys that descend ` +
        "or repeat all land in the leftmost leaf, where each second insertion adds a level.");
    }
    noteAddress(notes);
  }

  // What records-io.js uses of the page.
  vornal.page = {
    start: () => made.start,
    records: () => made.records.slice(0, state.step),
    tree: () => tree,
    log,
    insertAll: (action, records) => log(action, insertAll(action, records)),
  };
  // ---- end of the address and the records ----------------------------------

  function start(samples) {
    stopReplay();
    step(samples ? "start" : "start empty", () => {
      tree.reset(samples);
      made.start = samples ? "samples" : "empty"; // the address
      made.records = [];
    });
    vornal.view.fit();
    $("address-notes").replaceChildren(); // the notes of an address opened before
    log(samples ? "start: the ten sample records" : "start: an empty tree", state.text);
  }

  function parseInteger(text) {
    const value = Number(text);
    const fits = text.trim() !== "" && Number.isInteger(value);
    return fits && value >= -2147483648 && value <= 2147483647 ? value : null;
  }

  function insert(event) {
    event.preventDefault();
    stopReplay();
    const key = $("insert-key").value;
    const bytes = tree.keyBytes(key);
    const data = parseInteger($("insert-data").value);
    if (data === null) {
      log("not inserted: the integer must be a whole number from -2147483648 to 2147483647");
      return;
    }
    const written = step("insert", () => {
      const text = tree.insert(bytes, data);
      if (text !== null) made.records.splice(state.step, Infinity, { key, data }); // the address
      return text;
    });
    if (written === null) {
      log("not inserted: the empty key marks an empty slot and cannot be stored");
      return;
    }
    log(`insert "${tree.shownKey(bytes)}" with ${data}`, written);
  }

  function findKey(event) {
    event.preventDefault();
    const bytes = tree.keyBytes($("lookup-key").value);
    const started = performance.now();
    lookup = tree.lookup(bytes);
    lookup.leaf = lookup.path.length > 0 ? lookup.path[lookup.path.length - 1] : null;
    const treeMs = performance.now() - started;
    $("answer").textContent = String(lookup.answer);
    redraw("look up", treeMs, started);
    log(`look up "${tree.shownKey(bytes)}": ${lookup.answer}`);
  }

  function goTo(target) {
    step("go to", () => tree.goTo(target));
  }

  function back() {
    stopReplay();
    goTo(state.step - 1);
    log(`back to step ${state.step}`);
  }

  function forward() {
    goTo(state.step + 1);
    log(`forward to step ${state.step}`, state.text);
  }

  function stopReplay() {
    if (replayTimer !== null) {
      clearTimeout(replayTimer);
      replayTimer = null;
      $("replay").textContent = "Replay";
    }
  }

  function replayNext() {
    if (state.step >= state.steps) {
      stopReplay();
      return;
    }
    forward();
    replayTimer = setTimeout(replayNext, Number($("speed").value));
  }

  function replay() {
    if (replayTimer !== null) {
      stopReplay();
      return;
    }
    goTo(0);
    log(`replay ${state.steps} steps from the start`, state.text);
    $("replay").textContent = "Stop";
    replayTimer = setTimeout(replayNext, Number($("speed").value));
  }

  function fill(count, order) {
    stopReplay();
    const keys = vornal.fillKeys(order, count);
    const written = insertAll("fill", keys.map((key, i) => ({ key, data: i + 1 })));
    log(`fill: ${count} records, ${order} keys`, written);
  }

  function askFill(event) {
    event.preventDefault();
    const count = parseInteger($("fill-count").value);
    const order = $("fill-order").value;
    const most = vornal.fillLimit(order);
    if (count === null || count < 1 || count > most) {
      log(`not filled: the number of records must be from 1 to ${most} for ${order} keys`);
      return;
    }
    if (!vornal.fillGrowsTall(order)) {
      fill(count, order);
      return;
    }
    const what = order === "descending" ? "Descending keys" : "One key repeated";
    $("fill-warning-text").textContent =
      `${what} all land in the leftmost leaf: from the third insertion on, each one ` +
      `adds a level every second insertion, so ${count} of them build a tree about ` +
      `${Math.floor(count / 2)} levels tall, one row per level.`;
    $("fill-warning").hidden = false;
    $("fill-confirm").onclick = () => {
      $("fill-warning").hidden = true;
      fill(count, order);
    };
  }

  function wire() {
    $("start-samples").addEventListener("click", () => start(true));
    $("start-empty").addEventListener("click", () => start(false));
    $("insert-form").addEventListener("submit", insert);
    $("lookup-form").addEventListener("submit", findKey);
    $("back").addEventListener("click", back);
    $("forward").addEventListener("click", () => {
      stopReplay();
      forward();
    });
    $("replay").addEventListener("click", replay);
    $("fill-form").addEventListener("submit", askFill);
    $("fill-cancel").addEventListener("click", () => ($("fill-warning").hidden = true));
  }

  vornal
    .loadTree()
    .then((loaded) => {
      tree = loaded;
      wire();
      if (location.hash.length > 1) openAddress(location.hash);
      else start(true);
      window.addEventListener("hashchange", () => openAddress(location.hash));
      document.body.dataset.ready = "true";
    })
    .catch((error) => {
      $("tree-status").textContent = `The tree module could not be loaded: ${error}`;
    });
})((globalThis.vornal ??= {}));
