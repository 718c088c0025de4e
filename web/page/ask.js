// Ask mode: before each decision of an insertion or a look-up the page
// stops and asks, and the learner answers on the picture (a child slot's
// dot, a key slot) or with the buttons under the sentence, by pointer or
// by the keys 1 to 9. Each answer is checked against the sub-step the tree
// made next: its event and marks, as the module sent them (the frames of
// session.subSteps()); nothing here works out where a key goes. While a
// sub-step's question is open the page shows the picture before it
// (over()); once answered, the sub-step itself with its sentence, and a
// wrong answer's choice marked beside the tree's (drawn()). A tally counts
// the answers right at the first try, per insertion or look-up and for the
// session, and the address keeps the mode and the session's tally.
//
// Off, it costs nothing: over() hands back what it is given, drawn() does
// nothing, and no listener but the toggle's and the exercises' is there.
"use strict";
(function (vornal) {
  const $ = (id) => vornal.dom.$(id);
  const words = () => vornal.words.ask;

  let on = false;
  let writeAddress = () => {};
  // The question open, or null: {run, frame, question}, `run` the
  // sub-steps of what is shown (session.subSteps()), `frame` the one it is
  // asked before, and `question` {kind, text, options: [{value, label,
  // target, shown}], answer: [value], veil}: an option's `target` is the
  // slot that stands for it in the picture asked over, `shown` where it
  // stands once the sub-step shows (null for none, or for either).
  let open = null;
  let shownRun = null; // the sub-steps of what over() was last handed
  const questions = new WeakMap(); // frame -> its questions, made once
  const answered = new WeakMap(); // frame -> how many of its questions are answered
  const replies = new WeakMap(); // frame -> the replies to them, in order
  const session = { right: 0, asked: 0, missed: {} };
  const byRun = new WeakMap(); // a run's frames -> {right, asked, lookup}

  // The roles that frame `frame` gives key or child slots, by node and slot.
  const slotsOf = (frame, role, kind = "key") =>
    frame.highlight.slots.filter((slot) => slot.role === role && slot.kind === kind);
  const rolesAt = (frame, id, slot) => frame.highlight.slots
    .filter((s) => s.kind === "key" && s.id === id && s.slot === slot).map((s) => s.role);
  const nodeIn = (picture, id) => picture.nodes.find((node) => node.id === id) ?? null;
  const currentOf = (frame) => frame.highlight.path.at(-1);
  // An option's slot, where the sub-step shown after it draws it too.
  const slotOf = (target) => ({ target, shown: target });

  // The highlight of a question asked over a frame's own picture: its path
  // and current node, and nothing the frame did at them.
  function pathOnly(highlight) {
    const nodes = {};
    highlight.path.forEach((id, i) => (nodes[id] = i === highlight.path.length - 1
      ? "current" : "path"));
    return { path: highlight.path, nodes, slots: [], focus: highlight.focus, named: [] };
  }

  // What the page shows while the question of frame `k` is open: that
  // frame's picture without its marks, or (`before`, for a frame that
  // changes the tree) the frame before it whole.
  function veilOf(run, k, before) {
    const frame = run.frames[k];
    if (before) {
      const earlier = run.frames[k - 1];
      return { picture: run.pictureOf(k - 1), highlight: earlier.highlight,
        event: earlier.event, codeCase: earlier.codeCase };
    }
    const { event, codeCase } = run.lookup && k > 0 ? run.frames[k - 1] : frame;
    return { picture: run.pictureOf(k), highlight: pathOnly(frame.highlight), event, codeCase };
  }

  // The key the sub-steps before frame `k` are about: the separator of the
  // last split before it, or else the key inserted or looked up.
  function soughtKey(run, k) {
    for (let j = k - 1; j >= 0; j--) {
      if (run.frames[j].event !== "split") continue;
      const [up] = slotsOf(run.frames[j], "separator");
      const node = up === undefined ? null : nodeIn(run.pictureOf(j), up.id);
      return { key: node === null ? null : node.keys[up.slot], data: null, climbing: true };
    }
    return { key: run.key, data: run.data, climbing: false };
  }

  // Which child slot the descent at frame `k` takes: the slot it marks chosen.
  function childQuestion(run, k) {
    const frame = run.frames[k];
    const [chosen] = slotsOf(frame, "chosen", "child");
    const picture = run.pictureOf(k);
    const node = chosen === undefined ? null : nodeIn(picture, chosen.id);
    if (node === null) return null;
    const options = node.slots.flatMap((slot, i) => {
      if (slot === "empty") return [];
      const child = vornal.slotWalk.child(node, i);
      const childNode = child === null ? null : nodeIn(picture, child) ?? { id: child, leaf: false };
      return [{ value: i, label: words().childOption(i, childNode),
        ...slotOf({ id: node.id, slot: i, kind: "child" }) }];
    });
    return { kind: "child", text: words().child(node, soughtKey(run, k).key), options,
      answer: [chosen.slot], veil: veilOf(run, k, false) };
  }

  // Whether the node a descent ends at (frame `k`) has room: the frame
  // after it places the key, or else splits the node.
  function roomQuestion(run, k) {
    const next = run.frames[k + 1];
    if (run.lookup || next === undefined) return null;
    if (!["placed", "split", "full"].includes(next.event)) return null;
    const node = nodeIn(run.pictureOf(k), currentOf(run.frames[k]));
    if (node === null) return null;
    const options = [{ value: "room", label: words().roomOption, target: null },
      { value: "split", label: words().splitOption, target: null }];
    return { kind: "room", text: words().room(node, soughtKey(run, k).key), options,
      answer: [next.event === "placed" ? "room" : "split"], veil: veilOf(run, k, false) };
  }

  // Which key slot the key takes: the slot that frame `k` marks placed.
  function slotQuestion(run, k) {
    const [placed] = slotsOf(run.frames[k], "placed");
    const node = placed === undefined || k === 0 ? null : nodeIn(run.pictureOf(k - 1), placed.id);
    if (node === null) return null;
    const options = node.keys.map((key, slot) => ({ value: slot,
      label: words().slotOption(slot, key), ...slotOf({ id: node.id, slot, kind: "key" }) }));
    return { kind: "slot", text: words().slot(node, soughtKey(run, k).key), options,
      answer: [placed.slot], veil: veilOf(run, k, true) };
  }

  // The three keys of a split at frame `k` as options: the full node's two
  // (before the split) and the incoming one; null when not all are there.
  function splitKeys(run, k) {
    const frame = run.frames[k];
    const roles = Object.entries(frame.highlight.nodes);
    const splitId = Number(roles.find(([, role]) => role === "split")?.[0]);
    const newId = Number(roles.find(([, role]) => role === "new")?.[0]);
    const node = k === 0 ? null : nodeIn(run.pictureOf(k - 1), splitId);
    const fresh = nodeIn(run.pictureOf(k), newId);
    if (node === null || fresh === null) return null;
    const incoming = soughtKey(run, k);
    const data = (slot) => (node.leaf ? node.data[slot] : null);
    const options = node.keys.map((key, slot) => ({ value: slot, key, data: data(slot),
      label: words().keyOption(key, data(slot), false),
      target: { id: node.id, slot, kind: "key" }, shown: null }));
    const inData = node.leaf ? incoming.data : null;
    options.push({ value: "in", key: incoming.key, data: inData,
      label: words().keyOption(incoming.key, inData, true), target: null, shown: null });
    const split = { node, fresh, options, after: run.pictureOf(k), frame };
    const kept = nodeIn(split.after, splitId);
    for (const after of kept === null ? [fresh] : [kept, fresh]) {
      after.keys.forEach((_, slot) => {
        for (const value of holding(split, after, slot)) {
          const option = options.find((o) => o.value === value);
          option.shown ??= { id: after.id, slot, kind: "key" };
        }
      });
    }
    return split;
  }

  // The options that hold the key of slot `slot` of `node` after the split:
  // the incoming one when the frame marks it placed there, else each of
  // the full node's keys with the same bytes (and integer, in a leaf).
  function holding(split, node, slot) {
    const key = node.keys[slot];
    if (key === null) return [];
    if (rolesAt(split.frame, node.id, slot).includes("placed")) return ["in"];
    const data = node.leaf ? node.data[slot] : null;
    return split.options.filter((option) => option.value !== "in" && option.key === key &&
      option.data === data).map((option) => option.value);
  }

  // Which key goes to the new node, and which goes up as the separator:
  // the keys of the new node and the slot marked separator, at frame `k`.
  function splitQuestions(run, k) {
    const split = splitKeys(run, k);
    if (split === null) return [];
    const made = [];
    const toNew = split.fresh.keys.flatMap((_, slot) => holding(split, split.fresh, slot));
    if (toNew.length > 0) {
      made.push({ kind: "new", text: words().new(split.node, soughtKey(run, k).key),
        options: split.options, answer: toNew, veil: veilOf(run, k, true) });
    }
    const [up] = slotsOf(run.frames[k], "separator");
    const upNode = up === undefined ? null : nodeIn(split.after, up.id);
    const goesUp = upNode === null ? [] : holding(split, upNode, up.slot);
    if (goesUp.length > 0) {
      made.push({ kind: "up", text: words().up(split.node), options: split.options,
        answer: goesUp, veil: veilOf(run, k, true) });
    }
    return made;
  }

  // The events of the frames that a question is asked before or after;
  // a frame of any other kind (one that only shows a moment between them)
  // stands between a split and its climb without changing the question.
  const treeEvents = new Set(["descended", "climbed", "reached", "placed", "split", "full",
    "grew", "searched", "missed"]);

  // The index of the split that frame `k` climbs from: the frame of the
  // tree's own events before it, when that is a split; else -1.
  function splitBefore(run, k) {
    let j = k - 1;
    while (j >= 0 && !treeEvents.has(run.frames[j].event)) j--;
    return j >= 0 && run.frames[j].event === "split" ? j : -1;
  }

  // Whether the separator of the split just before frame `k` goes into the
  // node above or into a new root: frame `k` grows the tree, or climbs.
  function climbQuestion(run, k) {
    const split = run.frames[splitBefore(run, k)];
    const splitId = Number(Object.entries(split.highlight.nodes)
      .find(([, role]) => role === "split")?.[0]);
    const node = nodeIn(run.pictureOf(splitBefore(run, k)), splitId);
    if (node === null) return null;
    const options = [{ value: "parent", label: words().parentOption, target: null },
      { value: "root", label: words().rootOption, target: null }];
    return { kind: "climb", text: words().climb(node, soughtKey(run, k).key), options,
      answer: [run.frames[k].event === "grew" ? "root" : "parent"], veil: veilOf(run, k, true) };
  }

  // Which slot of the leaf holds the key looked up: the slot that frame `k`
  // marks matched, or none when the frame is a miss.
  function lookupQuestion(run, k) {
    const frame = run.frames[k];
    const node = nodeIn(run.pictureOf(k), currentOf(frame));
    if (node === null) return null;
    const [matched] = slotsOf(frame, "matched");
    if (frame.event === "searched" && matched === undefined) return null;
    const options = node.keys.flatMap((key, slot) => (key === null ? [] : [{ value: slot,
      label: words().slotOption(slot, key), ...slotOf({ id: node.id, slot, kind: "key" }) }]));
    options.push({ value: "none", label: words().noneOption, target: null, shown: null });
    return { kind: "lookup", text: words().lookup(node, run.key), options,
      answer: [frame.event === "missed" ? "none" : matched.slot], veil: veilOf(run, k, false) };
  }

  // The questions asked before frame `k` is shown, in order.
  function questionsAt(run, k) {
    const event = run.frames[k].event;
    const made = [];
    if (run.lookup) {
      if (event === "descended") made.push(childQuestion(run, k));
      if (event === "searched" || event === "missed") made.push(lookupQuestion(run, k));
      return made.filter((question) => question !== null);
    }
    const afterSplit = splitBefore(run, k) >= 0;
    if (afterSplit && (event === "climbed" || event === "grew")) made.push(climbQuestion(run, k));
    if (event === "descended" || event === "climbed") made.push(childQuestion(run, k));
    if (event === "reached") made.push(roomQuestion(run, k));
    if (event === "placed") made.push(slotQuestion(run, k));
    if (event === "split") made.push(...splitQuestions(run, k));
    return made.filter((question) => question !== null);
  }

  function questionsOf(run, k) {
    const frame = run.frames[k];
    if (!questions.has(frame)) questions.set(frame, questionsAt(run, k));
    return questions.get(frame);
  }

  // What the page shows of `now` (session.shown()): the same, or while a
  // question of the sub-step shown is open, the picture before it and the
  // question as its sentence.
  function over(now) {
    if (!on) return now;
    const run = vornal.session.subSteps();
    shownRun = run;
    open = null;
    if (run.at >= run.frames.length) {
      showPanel(null, run);
      return now;
    }
    const frame = run.frames[run.at];
    const list = questionsOf(run, run.at);
    const done = answered.get(frame) ?? 0;
    if (done >= list.length) {
      showPanel(null, run, frame);
      if (run.lookup && run.at === run.frames.length - 1) {
        $("answer").textContent = String(run.answer); // the frame that finds it shows
      }
      return now;
    }
    vornal.session.stopReplay();
    open = { run, frame, question: list[done] };
    if (run.lookup) $("answer").textContent = "…"; // the look-up's answer waits for it
    showPanel(open, run, frame);
    const { picture, highlight, event, codeCase } = open.question.veil;
    return { ...now, picture, highlight, event, codeCase, sentence: open.question.text };
  }

  // The drawn element of `target` ({id, slot, kind}), or null when the
  // picture does not draw it (a folded node).
  function elementOf(target) {
    const group = document.querySelector(`#tree g.node[data-id="${target.id}"]`);
    if (group === null) return null;
    const all = group.querySelectorAll(target.kind === "child" ? "circle.port" : "rect.cell");
    return all[target.slot] ?? null;
  }

  // After the picture is drawn: the slots a question offers are marked as
  // answers to click, or a wrong answer's choice is marked beside the
  // tree's once its sub-step shows.
  function drawn() {
    if (!on) return;
    if (open !== null) {
      for (const option of open.question.options) {
        if (option.target !== null) elementOf(option.target)?.classList.add("ask-target");
      }
      return;
    }
    const frame = shownRun.frames[shownRun.at];
    for (const reply of (frame === undefined ? [] : replies.get(frame) ?? [])) {
      const target = yoursTarget(reply);
      if (target !== null) elementOf(target)?.classList.add("ask-yours");
    }
  }

  // Where a wrong answer's choice stands on the sub-step shown after it,
  // or null.
  function yoursTarget(reply) {
    if (reply.right) return null;
    return reply.question.options.find((o) => o.value === reply.chosen)?.shown ?? null;
  }

  // The option labels of `values` in `question`, joined.
  const labelsOf = (question, values) => values.map((value) =>
    question.options.find((option) => option.value === value)?.label ?? String(value))
    .join(" or ");

  // The tally of the run shown ({right, asked, lookup}), made on first use.
  function runTally(run) {
    if (!byRun.has(run.frames)) byRun.set(run.frames, { right: 0, asked: 0, lookup: run.lookup });
    return byRun.get(run.frames);
  }

  // The kind of question missed most often in the session, or null.
  function mostMissed() {
    let most = null;
    for (const [kind, n] of Object.entries(session.missed)) {
      if (n > 0 && (most === null || n > session.missed[most])) most = kind;
    }
    return most;
  }

  // Answers the open question with the option of `value`: counts it, keeps
  // the reply, and shows the sub-step (or the frame's next question).
  function answer(value) {
    if (open === null) return;
    const { run, frame, question } = open;
    const right = question.answer.includes(value);
    const here = runTally(run);
    for (const tally of [session, here]) {
      tally.asked++;
      if (right) tally.right++;
    }
    if (!right) session.missed[question.kind] = (session.missed[question.kind] ?? 0) + 1;
    const reply = { question, chosen: value, right };
    replies.set(frame, [...(replies.get(frame) ?? []), reply]);
    answered.set(frame, (answered.get(frame) ?? 0) + 1);
    vornal.session.showSubStep(run.at); // the panel keeps the focus it had
    writeAddress();
  }

  // Puts the focus on the first answer of the open question, or on Go on.
  function focusPanel() {
    const first = $("ask-options").querySelector("button");
    (first ?? $("ask-go-on")).focus({ preventScroll: true });
  }

  // The reply line for the answers given at `frame`: each one's verdict,
  // and once the sub-step shows after a wrong one, where its why is.
  function replyText(frame, revealed) {
    const given = frame === undefined ? [] : replies.get(frame) ?? [];
    const texts = given.map(({ question, chosen, right }) => {
      const trees = labelsOf(question, question.answer);
      return right ? words().right(trees) : words().wrong(labelsOf(question, [chosen]), trees);
    });
    const wrong = given.filter((reply) => !reply.right);
    if (revealed && wrong.length > 0) texts.push(words().why);
    if (revealed && wrong.some((reply) => yoursTarget(reply) !== null)) {
      texts.push(words().yoursMarked);
    }
    return texts.join(" ");
  }

  // Shows the panel: the open question's answers (none when `asking` is
  // null), the replies given at `frame`, and the tally.
  function showPanel(asking, run, frame) {
    const focused = $("ask-panel").contains(document.activeElement);
    $("ask-panel").hidden = false;
    const options = $("ask-options");
    options.replaceChildren();
    if (asking !== null) {
      asking.question.options.forEach((option, i) => {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = `${i + 1}: ${option.label}`;
        button.addEventListener("click", vornal.session.guarded(() => answer(option.value)));
        options.append(button);
      });
    }
    options.hidden = asking === null;
    $("ask-keys").textContent = asking === null ? ""
      : words().keysHint(asking.question.options.length,
        asking.question.options.some((option) => option.target !== null));
    const reply = replyText(frame, asking === null);
    const replyLine = $("ask-reply");
    if (replyLine.textContent !== reply) replyLine.textContent = reply;
    const tally = words().tally(byRun.get(run.frames) ?? null, session, mostMissed());
    if ($("ask-tally").textContent !== tally) $("ask-tally").textContent = tally;
    const now = vornal.session.shown();
    const atLast = !now.lookup && now.step === now.steps && now.position === now.frames;
    $("ask-go-on").hidden = asking !== null || atLast;
    if (focused) focusPanel(); // its button went with the answers redrawn
  }

  // The option of the open question that the picture's element `target`
  // stands for, or null.
  function optionAt(target) {
    if (open === null || !(target instanceof Element)) return null;
    const group = target.closest("#tree g.node");
    if (group === null) return null;
    const id = Number(group.dataset.id);
    let kind = null;
    let slot = -1;
    if (target.matches("circle.port")) {
      kind = "child";
      slot = [...group.querySelectorAll("circle.port")].indexOf(target);
    } else {
      // A cell's texts follow its rectangle; the frame and the number do not.
      let cell = target;
      while (cell !== null && cell.matches("text.key, text.data, text.slot-letter, text.empty-key")) {
        cell = cell.previousElementSibling;
      }
      if (cell === null || !cell.matches("rect.cell")) return null;
      kind = "key";
      slot = [...group.querySelectorAll("rect.cell")].indexOf(cell);
    }
    return open.question.options.find(({ target: t }) => t !== null && t.id === id &&
      t.kind === kind && t.slot === slot) ?? null;
  }

  function onPictureClick(event) {
    const option = optionAt(event.target);
    if (option === null) return;
    event.preventDefault();
    event.stopPropagation();
    answer(option.value);
  }

  // The keys 1 to 9 answer the open question, wherever the focus is but in
  // a field.
  function onKey(event) {
    if (open === null || event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.target instanceof Element &&
      event.target.closest("input, textarea, select, [contenteditable]") !== null) return;
    const n = Number(event.key);
    if (!Number.isInteger(n) || n < 1 || n > open.question.options.length) return;
    event.preventDefault();
    answer(open.question.options[n - 1].value);
  }

  // The listeners that ask mode adds while it is on, and only then.
  const pictureClicks = (event) => vornal.session.guarded(onPictureClick)(event);
  const keys = (event) => vornal.session.guarded(onKey)(event);

  // Turns ask mode on or off; off, the sub-step shown shows whole again.
  function setOn(value) {
    if (on === value) return;
    on = value;
    $("ask-toggle").setAttribute("aria-pressed", String(on));
    // The legend names ask mode's two marks while the picture can draw them.
    for (const item of document.querySelectorAll(".legend .ask-mark")) item.hidden = !on;
    if (on) {
      $("canvas").addEventListener("click", pictureClicks, true);
      document.addEventListener("keydown", keys);
    } else {
      $("canvas").removeEventListener("click", pictureClicks, true);
      document.removeEventListener("keydown", keys);
      $("ask-panel").hidden = true;
      const wasOpen = open !== null;
      open = null;
      if (wasOpen) vornal.session.showSubStep(vornal.session.subSteps().at);
    }
  }

  // The address's ask part as address-text.js writes it, or null when off.
  const addressState = () => (on ? { on, ...session, missed: { ...session.missed } } : null);

  // Takes the ask part of an address opened ({on, right, asked, missed},
  // or null for none): the mode and the session's tally.
  function fromAddress(ask) {
    Object.assign(session, { right: ask?.right ?? 0, asked: ask?.asked ?? 0,
      missed: { ...(ask?.missed ?? {}) } });
    setOn(ask?.on === true);
  }

  // Once an address is built: in ask mode it opens at the first sub-step
  // of the step it shows, so at its first question.
  function opened() {
    if (on && vornal.session.subSteps().frames.length > 0) vornal.session.showSubStep(0);
  }

  // The exercises as links, each the address of its history in ask mode
  // with the session's tally, made when followed.
  function exerciseList() {
    const list = $("ask-exercises");
    for (const exercise of vornal.exercises.list) {
      const item = document.createElement("li");
      const link = document.createElement("a");
      link.textContent = exercise.name;
      link.href = `#${vornal.exercises.address(exercise, null)}`;
      link.addEventListener("click", vornal.session.guarded((event) => {
        event.preventDefault();
        const address = vornal.exercises.address(exercise, { ...session, on: true });
        // The address bar may hold that address already (the page wrote
        // it): the exercise opens afresh all the same.
        if (location.hash === `#${address}`) {
          window.dispatchEvent(new HashChangeEvent("hashchange", { newURL: location.href }));
        } else {
          location.hash = address;
        }
      }));
      item.append(link);
      list.append(item);
    }
  }

  function wire(write) {
    writeAddress = write;
    $("ask-toggle").addEventListener("click", vornal.session.guarded(() => {
      setOn(!on);
      if (on) showPanel(null, vornal.session.subSteps());
      writeAddress();
    }));
    $("ask-go-on").addEventListener("click", vornal.session.guarded(() => {
      vornal.session.stopReplay();
      vornal.session.forward();
    }));
    exerciseList();
  }

  vornal.ask = {
    isOn: () => on, over, drawn, wire, fromAddress, opened, addressState,
    // For the tests: the question open ({kind, options, answer}) or null.
    question: () => (open === null ? null : { kind: open.question.kind,
      options: open.question.options.map((o) => o.value), answer: open.question.answer,
      text: open.question.text }),
    tally: () => ({ ...session, missed: { ...session.missed } }),
  };
})((globalThis.vornal ??= {}));
