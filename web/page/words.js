// The page's own words, as the module's sentences are its: counts, the
// progress of a build, refusals, notes, the fill warning, the result of a
// step and the status lines. Every count the page writes goes through
// number(), the one thousands formatter of the page.
"use strict";
(function (vornal) {
  // `n` with a comma between each three digits: 1234567 as "1,234,567".
  const number = (n) => String(n).replace(/\B(?=(\d{3})+$)/g, ",");

  // How many of something: "1 leaf", "2 leaves", "1,234 nodes".
  const counted = (n, one, many = one + "s") => (n === 1 ? `1 ${one}` : `${number(n)} ${many}`);

  const nodes = (n) => (n === 0 ? "no node" : counted(n, "node"));

  const capitalized = (text) => text.charAt(0).toUpperCase() + text.slice(1);

  // The progress line of a build of `total` records with `made` made, and
  // once all are made, of the reading of its last step.
  function progress(made, total) {
    const reading = made === total
      ? "; reading the tree with the sub-steps of its last insertion" : "";
    return `Building the tree: ${number(made)} of ${number(total)} records${reading}`;
  }

  // Why a build's last step, step `n`, was not shown: reading its state failed.
  const lastStepUnread = (n, error) => `the reading of step ${number(n)}: ${error.message ?? error}`;

  // The log line of an action refused while a build runs.
  function refusedWhileBuilding(action, made, total) {
    return `not done: ${action}: the tree is being built (${number(made)} of ` +
      `${number(total)} records); Start or a new address stops the build, keeping the records made`;
  }

  // What an action that drops the later steps says of them, in the log's
  // line ("" when it drops none).
  const dropNote = (n) => (n === 0 ? "" : ` (drops the ${counted(n, "later step")})`);

  // The note beside a form whose action dropped `n` later steps, and its button.
  const droppedNote = (n) => `This dropped the ${counted(n, "later step")}.`;
  const undoDrop = (n) => `Undo: bring back the ${counted(n, "later step")}`;

  // Why a text of `length` bytes is not copied into the tree, which takes
  // at most `most` bytes at once.
  const tooBigToCopy = (length, most) =>
    `it is ${number(length)} bytes long; the page copies texts of up to ${number(most)} bytes ` +
    `(${most / (1 << 20)} MiB) into its tree`;

  // Why the key is refused, by its length: in bytes, or in characters when
  // it is told before being encoded.
  const keyTooLong = (length, most, unit = "bytes") =>
    `the key is ${number(length)} ${unit} long; the page takes keys of up to ${number(most)} bytes ` +
    `(${most / (1 << 20)} MiB)`;

  // What a record (`subject`) would pass of the budget that the module
  // holds the tree to, from its "overBudget" outcome ({what, would, most}).
  // `ahead` says that `would` is the plan's estimate, told before the build.
  function overBudget({ what, would, most, ahead }, subject = "the next") {
    const past = (can) => `, more than the ${number(most)} that the page can ${can}`;
    const about = ahead === true ? "about " : "";
    if (what === "nodes") {
      return `${subject} would make the tree ${about}${nodes(would)}${past("hold")}`;
    }
    if (what === "stepFrames") {
      return `${subject} would be a step of ${about}${counted(would, "sub-step")}${past("show")}`;
    }
    if (what === "stateBytes") {
      return `${subject} would make the tree's state ${about}${counted(would, "byte")}` +
        past("read");
    }
    if (what === "keyBytes") {
      return `${subject} would make the records' keys ${counted(would, "byte")}${past("hold")}`;
    }
    return `${subject} would make the build take more than a minute: ${about}${number(would)} ` +
      `units of work (node visits, long equal keys counting more)${past("do in one")}`;
  }

  // A build that the budget stopped after `kept` of its `total` records,
  // the next refused by `outcome`.
  const keptOf = (kept, total, outcome) =>
    `kept ${number(kept)} of ${counted(total, "record")}: ${overBudget(outcome)}`;

  // The record of a build (numbered from 1) that stopped it, and why.
  const stoppedRecord = (n, problem) => `record ${number(n)}: ${problem}`;

  // Why the module refused an insertion, by its outcome's kind:
  // "emptyKey", "keyTooLong", "outOfMemory" or "overBudget".
  function notStored(outcome) {
    const kind = outcome.kind;
    if (kind === "overBudget") return overBudget(outcome, "this record");
    if (kind === "outOfMemory") {
      return "the tree ran out of memory; the tree shown is the one before it";
    }
    if (kind === "keyTooLong") return `the key is too long: ${outcome.reason}`;
    return "the empty key marks an empty slot and cannot be stored";
  }

  // The warning before a fill that grows one level each second insertion.
  function tallFill(order, count) {
    const what = order === "descending" ? "Descending keys" : "One key repeated";
    return `${what} all land in the leftmost leaf: from the third insertion on, each one ` +
      `adds a level every second insertion, so ${number(count)} of them build a tree about ` +
      `${number(Math.floor(count / 2))} levels tall, one row per level.`;
  }

  // The note that an address built a tree grown tall.
  const grownTall = (levels) => `These records build a tree ${number(levels)} levels tall: keys ` +
    "that descend or repeat all land in the leftmost leaf, where each second insertion adds a " +
    "level.";

  // The note of an address whose build stopped after `added` records.
  function addressStopped(failure, added) {
    const before = added === 1 ? "the record before it is" : `the ${number(added)} records before it are`;
    return `address: stopped at ${failure}; ${before} built`;
  }

  // The result of a build: its summary, as the log and the result say it.
  function built(added, levelsBefore, levelsAfter, made) {
    return `added ${counted(added, "record")}, levels ${levelsBefore} → ${levelsAfter}, ` +
      `made ${nodes(made)}`;
  }

  // What a build stopped for a new start or address made: its records are
  // not shown, since what stopped it replaces the tree.
  const builtReplaced = (added) =>
    `added ${counted(added, "record")}, not shown: what stopped the build replaces the tree`;

  const stepsOf = (first, last) => (first === last ? `step ${first}` : `steps ${first} to ${last}`);

  // The sentence of a step's result: `start` "samples" or "empty" for the
  // start; the record it inserted ({shownKey, data}) or null; `batch` the
  // words of the build that made it, or null.
  function result({ step, start, made, changed, record, batch }) {
    if (step === 0) {
      return start === "samples" ? "The start: the ten sample records."
        : "The start: an empty tree.";
    }
    const what = `it made ${nodes(made)} and changed ${nodes(changed)}`;
    if (batch !== null) {
      return `${batch} Shown is the tree after its last insertion, step ${step}: ${what}.`;
    }
    if (record === null) return `After step ${step}: ${what}.`;
    return `After step ${step}, the insertion of "${record.shownKey}" with ${record.data}: ` +
      `${what}.`;
  }

  // The note's words for an address of `length` characters (at least that
  // unless `exact`), past `longest`, with `written` ({start, step, steps},
  // or null) the last one written.
  function addressHeld({ length, exact, longest }, written) {
    const kept = written === null ? "the address that was opened"
      : `the last one that held its tree: step ${number(written.step ?? written.steps)} of ` +
        `${number(written.steps)} from ${written.start === "empty" ? "an empty tree" : "the samples"}`;
    return "The address no longer holds this tree: it would be " +
      `${exact ? "" : "at least "}${number(length)} characters long, ` +
      `past the ${number(longest)} that the browser keeps. The address bar keeps ${kept}. ` +
      "To share this tree, save its records as a text file: ";
  }

  // The note of the records saved to `fileName`: `count` of them, `left`
  // left out; `start` the start they are built on.
  // `most` is the most records one import takes: a file of more is said to
  // be imported in parts.
  function recordsSaved(fileName, count, left, start, most) {
    const from = start === "empty" ? "Start empty" : "Start from the samples";
    const how = count <= most ? "import it" : `import it in parts of up to ${number(most)} records`;
    return ` Saved ${fileName}: ${counted(count, "record")}; ${from} and ${how} ` +
      "to build this tree." + (left === 0 ? "" : ` ${number(left)} record${left === 1 ? " is" : "s are"} ` +
      "left out: a key with a blank, a tab or a line end cannot be written in that text.");
  }

  // What the text beside Copy link says of the address.
  const linkHoldsThis = "the address holds this tree";
  const linkHoldsOlder = "the address holds an older tree (see below)";

  const addressFailed = (error) => `address: building its tree failed: ${error}`;

  // The share section's words: an import refused or made, the link copied
  // or not, the DOT not written.
  const importedCount = (n) => counted(n, "record");
  const notImported = (source, problem) => (problem === null
    ? `Not imported from ${source}: the page failed (see the log).`
    : `Not imported from ${source}: ${problem}. Nothing was inserted.`);
  const notImportedLine = (source, problem) =>
    `not imported from ${source}: ${problem}; nothing inserted`;
  const badLine = (line, error) => `line ${line}: ${error}`;
  const noRecords = "no records in it";
  const tooManyToImport = (n, most) =>
    `${number(n)} records, more than the ${number(most)} one import takes (as many as an address builds)`;
  const imported = (done, records, source) => (done.failure === null
    ? `Imported ${records} from ${source}.`
    : `Imported ${number(done.added)} of the ${records} from ${source}: stopped at ${done.failure}.`);
  const fileUnread = (name, error) =>
    `The file ${name} could not be read: ${error.message}. Nothing was inserted.`;
  const copied = "Copied the link to this tree.";
  // Said after an import whose text began with a UTF-8 byte-order mark.
  const markDropped = " Its first three bytes, EF BB BF (a UTF-8 byte-order mark), were " +
    "dropped: the records are bytes, read as they are, and the mark is no part of the first key.";
  // Said by Copy link while the address holds an older tree (the held note).
  const copiedOlder = "Copied the link, but it holds an older tree: this one needs a longer " +
    "address than the browser keeps. Save the records (below) to keep the tree shown.";
  const notCopied = (error) =>
    `The browser did not let the page copy (${error.message}): copy the link above.`;
  const dotNotWritten = (error) => `The DOT was not written: ${error.message}.`;
  // Said while a tall tree's DOT is written in slices, and once it is whole.
  const dotProgress = ({ added, records, bytes }) => (added < records
    ? `Writing the DOT: ${number(added)} of ${counted(records, "record")} put into the tree to export.`
    : `Writing the DOT: ${number(bytes)} bytes so far.`);
  const dotWritten = (bytes) => `Wrote the DOT, ${number(bytes)} bytes, as vornal-tree.dot.`;

  const stepStatus = (step, steps) => `step ${step} of ${steps}`;

  // Which sub-step is shown: of a look-up, of a step, or the result.
  function subStepStatus({ lookupAt, lookupFrames, position, frames, step }) {
    if (lookupFrames !== null) return `look-up, sub-step ${lookupAt + 1} of ${lookupFrames}`;
    if (position < frames) return `sub-step ${position + 1} of ${frames}`;
    return step === 0 ? "the start" : `its result, after ${counted(frames, "sub-step")}`;
  }

  // The place that the steps' scrubber stands at, as it reads it out.
  const historyPlace = (step, steps) => (step === 0 ? `the start, of ${counted(steps, "step")}`
    : `step ${number(step)} of ${number(steps)}`);

  // The words of the Replay button of `scope` ("all" or "insertion") while
  // the replay `now` ({scope, playing, paused}) plays, is paused or is none.
  function replayButton(scope, now) {
    if (now.scope === scope) return now.paused ? "Resume" : "Pause";
    return scope === "all" ? "Replay all" : "Replay this insertion";
  }

  // What the status line says of the replay `now` after the place shown.
  function replayStatus(now) {
    if (now.scope === null) return "";
    const what = now.scope === "all" ? "every sub-step" : "this insertion";
    return now.paused ? `; the replay of ${what} is paused here, Resume goes on`
      : `; replaying ${what}`;
  }

  const treeStatus = (counts, treeMs, drawMs) =>
    `${counts}. Last action: ${treeMs.toFixed(1)} ms in the tree, ${drawMs.toFixed(1)} ms to draw.`;

  const failed = (error) => `Something failed: ${error.message ?? error}`;

  // Ask mode's words (ask.js): its questions, their options, the reply to
  // an answer and the tally. `node` is a node of the picture; `key` the
  // key shown as text, null for the empty key.
  const nodeName = (node) => `${node.leaf ? "leaf" : "node"} ${node.id}`;
  const keyName = (key) => (key === null ? "the empty key" : key);
  const ask = {
    nodeName,
    child: (node, key) => `Your turn. ${capitalized(nodeName(node))}, height ${node.height}: ` +
      `which child slot does the descent for ${keyName(key)} take?`,
    room: (node, key) => `Your turn. The descent for ${keyName(key)} ends at ${nodeName(node)}. ` +
      `Has it room for ${keyName(key)}, or is it full, so that it splits?`,
    slot: (node, key) => `Your turn. ${keyName(key)} goes into ${nodeName(node)}: ` +
      "which key slot does it take?",
    new: (node, key) => `Your turn. ${capitalized(nodeName(node))} is full and splits in two, ` +
      `with ${keyName(key)} coming in: which key goes to the new ${node.leaf ? "leaf" : "node"}? ` +
      "The other two stay.",
    up: (node) => `Your turn. A copy of one key goes up from the split of ${nodeName(node)} as ` +
      "the separator: which key?",
    climb: (node, key) => `Your turn. ${capitalized(nodeName(node))} split, and a copy of ` +
      `${keyName(key)} must go up: into the node above it, or is there none, so that the tree ` +
      "grows a new root?",
    lookup: (node, key) => `Your turn. The descent for ${keyName(key)} ends at ` +
      `${nodeName(node)}: which slot holds ${keyName(key)}, if any?`,
    childOption: (slot, child) => `child slot ${slot}` +
      (child === null ? ", a pointer no descent follows" : `, to ${nodeName(child)}`),
    roomOption: "it has room: the key takes a slot",
    splitOption: "it is full: it splits",
    slotOption: (slot, key) => `key slot ${slot} (${key === null ? "empty" : key})`,
    keyOption: (key, data, incoming) => (incoming ? "the incoming " : "") + keyName(key) +
      (data === null ? "" : ` (${data})`),
    parentOption: "into the node above it",
    rootOption: "into a new root: the tree grows",
    noneOption: "no slot: the answer is 0",
    right: (trees) => `Right: ${trees}.`,
    wrong: (yours, trees) => `Not this time: you chose ${yours}; the tree's choice is ${trees}.`,
    why: "The sentence above says why.",
    yoursMarked: "Your choice has a dashed orange edge on the picture.",
    // What each kind of question asks, for the tally's most missed.
    kinds: {
      child: "which child a descent takes", room: "room or a split",
      slot: "which slot the key takes", new: "which key goes to the new node",
      up: "which key goes up", climb: "whether the tree grows", lookup: "which slot matches",
    },
    // The tally: right at the first try of those asked, in the insertion
    // or look-up shown (`here`, null before any) and in the session, and
    // the kind most often missed (null for none).
    tally: (here, all, missed) => [
      here === null ? "" : `${here.lookup ? "This look-up" : "This insertion"}: ` +
        `${number(here.right)} of ${number(here.asked)} right at the first try.`,
      `This session: ${number(all.right)} of ${number(all.asked)} right at the first try` +
        (missed === null ? "." : `; most often missed: ${ask.kinds[missed] ?? missed}.`),
    ].filter((text) => text !== "").join(" "),
    keysHint: (n, onPicture) => `Keys: 1 to ${n} answer, → skips the question.` +
      (onPicture ? " Or click a slot with a dashed blue edge on the picture." : ""),
  };

  vornal.words = {
    ask,
    number, counted, capitalized, addressHeld, recordsSaved, linkHoldsThis, linkHoldsOlder,
    addressFailed, importedCount, notImported, notImportedLine, badLine, noRecords,
    tooManyToImport, imported, fileUnread, copied, copiedOlder, markDropped, notCopied,
    dotNotWritten, dotProgress, dotWritten, progress, lastStepUnread, refusedWhileBuilding,
    dropNote, droppedNote, undoDrop, tooBigToCopy, keyTooLong, notStored, overBudget, keptOf,
    stoppedRecord, tallFill, grownTall, addressStopped, built, builtReplaced, stepsOf, result,
    stepStatus, subStepStatus, treeStatus, failed, historyPlace, replayButton, replayStatus,
  };
})((globalThis.vornal ??= {}));
