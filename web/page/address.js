// The page's address holds its state: the start, the insertions made since
// and the step shown, as "start=samples&insert=KEY:INT,KEY:INT&step=N".
// Each key is percent-encoded from its UTF-8 bytes as encodeURIComponent
// does, so ":", "," and "&" inside a key are encoded; the step counts
// insertions and is left out when it is the last. Reading never throws: a
// part that cannot be read is named in `problems`, and what came before it
// still counts.
"use strict";
(function (vornal) {
  // The most records an address builds, as many as one fill makes.
  const most = 2000;
  const shownPart = 60; // characters of a bad part quoted in its problem
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // `part` as a problem quotes it: in quotes, cut short when long.
  function quoted(part) {
    return JSON.stringify(part.length > shownPart ? part.slice(0, shownPart) + "…" : part);
  }

  // The integer that `text` writes in decimal (an optional minus sign and
  // digits) within 32 bits, or null.
  function integerOf(text) {
    if (!/^-?[0-9]+$/.test(text)) return null;
    const value = Number(text);
    return value >= -2147483648 && value <= 2147483647 ? value : null;
  }

  // One record "KEY:INT", or the reason it cannot be read.
  function recordOf(part) {
    const colon = part.lastIndexOf(":");
    if (colon < 0) return { problem: "no \":\" between the key and the integer" };
    let key;
    try {
      key = decodeURIComponent(part.slice(0, colon));
    } catch {
      return { problem: "the key is not percent-encoded UTF-8" };
    }
    if (key === "") return { problem: "the key is empty" };
    const data = integerOf(part.slice(colon + 1));
    if (data === null) {
      return { problem: "the integer is not a decimal number from -2147483648 to 2147483647" };
    }
    return { record: { key, data } };
  }

  // The records of the insert part, up to the first that cannot be read.
  function readRecords(value, problems) {
    const records = [];
    if (value === "") return records;
    const parts = value.split(",");
    for (const [index, part] of parts.entries()) {
      const place = `record ${index + 1} ${quoted(part)}`;
      if (index === most) {
        const after = parts.length - most - 1;
        problems.push(`${place}${after > 0 ? ` and the ${after} after it` : ""}: ` +
          `an address builds at most ${most} records; not built`);
        break;
      }
      const { record, problem } = recordOf(part);
      if (problem !== undefined) {
        problems.push(`${place}: ${problem}; it and the records after it are not built`);
        break;
      }
      records.push(record);
    }
    return records;
  }

  // The step of the step part for `count` records, or null for the last.
  function readStep(value, count, problems) {
    const step = /^[0-9]+$/.test(value) ? Number(value) : NaN;
    if (Number.isNaN(step)) {
      problems.push(`step ${quoted(value)}: not a number of insertions; showing the last`);
      return null;
    }
    if (step > count) {
      problems.push(`step ${step}: past the last of the ${count} records built; showing the last`);
      return null;
    }
    return step;
  }

  // The start of the start part: "samples" or "empty".
  function readStart(value, problems) {
    if (value === "samples" || value === "empty") return value;
    problems.push(
      `start ${quoted(value)}: neither "samples" nor "empty"; starting from the samples`);
    return "samples";
  }

  // Whether the code part shows the code panel: "code=1" shows it, "code=0"
  // or no code part hides it.
  function readCode(value, problems) {
    if (value === "1" || value === "0") return value === "1";
    problems.push(`code ${quoted(value)}: neither 1 nor 0; the code panel is hidden`);
    return false;
  }

  // The state that `hash` (location.hash, with or without its "#") holds:
  // {start: "samples"|"empty", records: [{key, data}], step: n|null, code: true|false,
  // problems: [text]}.
  function read(hash) {
    const found = { start: "samples", records: [], step: null, code: false, problems: [] };
    let stepText = null;
    for (const part of hash.replace(/^#/, "").split("&")) {
      if (part === "") continue;
      const equals = part.indexOf("=");
      const name = equals < 0 ? part : part.slice(0, equals);
      const value = equals < 0 ? "" : part.slice(equals + 1);
      if (name === "start") found.start = readStart(value, found.problems);
      else if (name === "insert") found.records = readRecords(value, found.problems);
      else if (name === "step") stepText = value;
      else if (name === "code") found.code = readCode(value, found.problems);
      else found.problems.push(`${quoted(part)}: not a part of an address; left out`);
    }
    if (stepText !== null) found.step = readStep(stepText, found.records.length, found.problems);
    return found;
  }

  // `key` percent-encoded from the UTF-8 bytes that the tree stores for it
  // (a lone surrogate, which has no UTF-8, is stored as U+FFFD).
  function encodedKey(key) {
    const wellFormed = /[\uD800-\uDFFF]/.test(key) ? decoder.decode(encoder.encode(key)) : key;
    return encodeURIComponent(wellFormed);
  }

  // Each record's part of the address ("KEY:INT"), by record object: the
  // records of the steps only grow at the end or are cut back, keeping
  // their objects, so a step encodes its new records and no others.
  const recordTexts = new WeakMap();
  function recordText(record) {
    let text = recordTexts.get(record);
    if (text === undefined) {
      text = `${encodedKey(record.key)}:${record.data}`;
      recordTexts.set(record, text);
    }
    return text;
  }

  // The hash text (without "#") of {start, records, step, code}; `step` null
  // or the last leaves the step out, and "code=1" stands when `code` is true.
  function write({ start, records, step, code }) {
    let hash = `start=${start === "empty" ? "empty" : "samples"}`;
    if (records.length > 0) {
      const parts = new Array(records.length);
      for (let i = 0; i < records.length; i++) parts[i] = recordText(records[i]);
      hash += "&insert=" + parts.join(",");
    }
    if (step !== null && step !== undefined && step !== records.length) hash += `&step=${step}`;
    if (code === true) hash += "&code=1";
    return hash;
  }

  // The address waiting to be put into the address bar, as write() takes
  // it, or null; and what the last one cost, for whoever measures: the
  // milliseconds to write it and to put it in, and its length.
  let waiting = null;
  const cost = { writeMs: 0, replaceMs: 0, length: 0, writes: 0 };

  // Puts the address of `shown` ({start, records, step}) into the address
  // bar once the browser has painted the frame, so that a long address
  // (a long key is in it whole) does not hold the frame back; of many
  // steps in a row, only the last is written. The timer behind it writes
  // it in a tab that paints no frames.
  function writeLater(shown) {
    const scheduled = waiting !== null;
    waiting = shown;
    if (scheduled) return;
    requestAnimationFrame(() => setTimeout(flush, 0));
    setTimeout(flush, 500);
  }

  // Puts the waiting address, if any, into the address bar now.
  function flush() {
    if (waiting === null) return;
    const started = performance.now();
    const hash = write(waiting);
    waiting = null;
    const written = performance.now();
    history.replaceState(null, "", "#" + hash);
    Object.assign(cost, { writeMs: written - started, replaceMs: performance.now() - written,
      length: hash.length + 1, writes: cost.writes + 1 });
  }

  vornal.address = { read, write, writeLater, flush, pending: () => waiting !== null, cost, most };
})((globalThis.vornal ??= {}));
