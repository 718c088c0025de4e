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
    return result;
  }

  function start(samples) {
    stopReplay();
    step(samples ? "start" : "start empty", () => tree.reset(samples));
    vornal.view.fit();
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
    const bytes = tree.keyBytes($("insert-key").value);
    const data = parseInteger($("insert-data").value);
    if (data === null) {
      log("not inserted: the integer must be a whole number from -2147483648 to 2147483647");
      return;
    }
    const written = step("insert", () => tree.insert(bytes, data));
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
    let written = "";
    step("fill", () => {
      keys.forEach((key, i) => {
        written += tree.insert(tree.keyBytes(key), i + 1) ?? "";
      });
    });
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
      start(true);
      document.body.dataset.ready = "true";
    })
    .catch((error) => {
      $("tree-status").textContent = `The tree module could not be loaded: ${error}`;
    });
})((globalThis.vornal ??= {}));
