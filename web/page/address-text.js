// The page's address holds its state: the start, the insertions made since
// and the step shown, as
//   start=samples&insert=KEY:INT,KEY:INT&fill=AT:ORDER:COUNT:SEED&step=N
// Each key is percent-encoded from its UTF-8 bytes as encodeURIComponent
// does, so ":", "," and "&" inside a key are encoded. A fill is written as
// itself: the step it comes after, its order, its count ("KEPT/COUNT" when
// only its first KEPT records were kept) and, for random keys, the seed they
// came from; the insert part holds the other records, in their order around
// the fills. The step counts insertions and is left out when it is the last.
// Reading never throws: a part that cannot be read, or given twice, is named
// in `problems`, and what came before it still counts.
//
// This script only reads and writes the text: no page, no timer
// (address.js puts the text into the address bar).
"use strict";
(function (vornal) {
  // The most records an address builds: fifty fills of 2,000, far more
  // than a history made by hand, so that an address of many fills cannot
  // hold the page for hours. An import takes as many, so that the records
  // saved when the address cannot hold the tree come back whole.
  const mostBuilt = 100000;
  const shownPart = 60; // characters of a bad part quoted in its problem
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // `part` as a problem quotes it: in quotes, cut short when long.
  function quoted(part) {
    return JSON.stringify(part.length > shownPart ? part.slice(0, shownPart) + "…" : part);
  }

  // The integer that `text` writes in decimal (an optional minus sign and
  // digits, nothing else) from `low` to `high`, or null. The page reads
  // every integer of the address and of its fields with it.
  function integerOf(text, low = -2147483648, high = 2147483647) {
    if (!/^-?[0-9]+$/.test(text)) return null;
    const value = Number(text);
    return value >= low && value <= high ? value : null;
  }

  // What is wrong with a text that integerOf(text, low, high) refuses.
  function notInteger(low = -2147483648, high = 2147483647) {
    return `not a decimal number from ${low} to ${high}`;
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
    if (data === null) return { problem: `the integer is ${notInteger()}` };
    return { item: { key, data } };
  }

  // The items of a list part ("A,B,..."), each read by `itemOf(text,
  // place)` into {item} or {problem}, up to the first that cannot be read;
  // `what` names one ("record") in the problem and in its place.
  function readItems(value, itemOf, what, problems) {
    const items = [];
    if (value === "") return items;
    for (const [index, text] of value.split(",").entries()) {
      const place = `${what} ${index + 1} ${quoted(text)}`;
      const { item, problem } = itemOf(text, place);
      if (problem !== undefined) {
        problems.push(`${place}: ${problem}; it and the ${what}s after it are not built`);
        break;
      }
      items.push(item);
    }
    return items;
  }

  // The count of a fill, "COUNT" or "KEPT/COUNT", as {count, kept}, or the
  // reason it cannot be read.
  function countOf(text, order) {
    const [keptText, countText = keptText, extra] = text.split("/");
    const count = integerOf(countText, 1, vornal.fill.limit(order));
    if (count === null || extra !== undefined) {
      return { problem: `the count is ${notInteger(1, vornal.fill.limit(order))}` };
    }
    const kept = integerOf(keptText, 1, count);
    if (kept === null) return { problem: `the records kept are ${notInteger(1, count)}` };
    return { count, kept };
  }

  // One fill "AT:ORDER:COUNT[:SEED]", found at `place`, or the reason it
  // cannot be read.
  function fillOf(item, place) {
    const fields = item.split(":");
    const at = integerOf(fields[0], 0);
    if (at === null) return { problem: `the step it comes after is ${notInteger(0)}` };
    const order = fields[1];
    if (!vornal.fill.orders.includes(order)) {
      return { problem: `the order is none of ${vornal.fill.orders.join(", ")}` };
    }
    const random = order === "random";
    if (fields.length !== (random ? 4 : 3)) {
      return { problem: random ? "a fill of random keys is its step, order, count and seed"
        : `a fill of ${order} keys is its step, order and count` };
    }
    const { count, kept, problem } = countOf(fields[2], order);
    if (problem !== undefined) return { problem };
    const seed = random ? integerOf(fields[3], 0, 4294967295) : 0;
    if (seed === null) return { problem: `the seed is ${notInteger(0, 4294967295)}` };
    return { item: { at, order, count, kept, seed, place } };
  }

  // The records of every step: those of the insert part with each fill's
  // records after the step it comes after; a fill that cannot go there
  // stops the fills.
  function merged(inserted, fills, problems) {
    const records = [];
    let next = 0; // the first record of `inserted` not placed yet
    for (const fill of fills) {
      const problem = fillProblem(fill, records.length, inserted.length - next);
      if (problem !== null) {
        problems.push(`${fill.place}: ${problem}; it and the fills after it are not built`);
        break;
      }
      while (records.length < fill.at) records.push(inserted[next++]);
      records.push(...vornal.fill.records(fill.order, fill.count, fill.seed).slice(0, fill.kept));
    }
    const left = Math.min(inserted.length - next, mostBuilt - records.length);
    if (left < inserted.length - next) {
      problems.push(`record ${next + left + 1}: past the ${mostBuilt} records that an address ` +
        "builds at most; it and the records after it are not built");
    }
    for (const end = next + left; next < end; next++) records.push(inserted[next]);
    return records;
  }

  // Why `fill` cannot come after `placed` records with `unplaced` records
  // of the insert part still to place, or null.
  function fillProblem(fill, placed, unplaced) {
    if (fill.at < placed) return `it comes after step ${fill.at}, inside the fill before it`;
    if (fill.at > placed + unplaced) {
      return `it comes after step ${fill.at}, past the ${placed + unplaced} steps before it`;
    }
    if (fill.at + fill.kept > mostBuilt) {
      return `past the ${mostBuilt} records that an address builds at most`;
    }
    return null;
  }

  // The step of the step part for `count` records, or null for the last.
  function readStep(value, count, problems) {
    const step = integerOf(value, 0);
    if (step === null) {
      problems.push(`step ${quoted(value)}: ${notInteger(0)}; showing the last`);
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

  // Ask mode's part (ask.js): "1" turns it on, "0" or none leaves it off;
  // after "1", the tally of the session may follow, comma-separated:
  // "RIGHT/ASKED", then "KIND:N" for each kind of question missed N times
  // ("ask=1,5/7,child:1,slot:1"). Read as {on, right, asked, missed}, or
  // null when the address holds no ask part.
  function readAsk(value, problems) {
    const [flag, counts, ...misses] = value.split(",");
    const tally = /^(\d{1,9})\/(\d{1,9})$/.exec(counts ?? "0/0");
    const missed = {};
    const readable = (flag === "1" || flag === "0") && tally !== null &&
      Number(tally[1]) <= Number(tally[2]) && misses.every((item) => {
        const miss = /^([a-z]{1,20}):(\d{1,9})$/.exec(item);
        if (miss !== null) missed[miss[1]] = Number(miss[2]);
        return miss !== null;
      });
    if (!readable) {
      problems.push(`ask ${quoted(value)}: neither 1 nor 0 with a tally after it; ask mode is off`);
      return null;
    }
    return { on: flag === "1", right: Number(tally[1]), asked: Number(tally[2]), missed };
  }

  // The text of the ask part for `ask` ({on, right, asked, missed}), or ""
  // when ask mode is off.
  function askText(ask) {
    if (ask === null || ask === undefined || !ask.on) return "";
    const misses = Object.entries(ask.missed).map(([kind, n]) => `,${kind}:${n}`).join("");
    return ask.asked === 0 ? "&ask=1" : `&ask=1,${ask.right}/${ask.asked}${misses}`;
  }

  // The parts an address holds, each given at most once.
  const partNames = ["start", "insert", "fill", "step", "code", "ask"];

  // The state that `hash` (location.hash, with or without its "#") holds:
  // {start: "samples"|"empty", records: [{key, data}], step: n|null, code: true|false,
  // ask: {on, right, asked, missed}|null, problems: [text]};
  // a fill's records are those of vornal.fill.records.
  function read(hash) {
    const problems = [];
    const values = { start: "samples", insert: "", fill: "", step: null, code: null, ask: null };
    const given = new Set();
    for (const part of hash.replace(/^#/, "").split("&")) {
      if (part === "") continue;
      const equals = part.indexOf("=");
      const name = equals < 0 ? part : part.slice(0, equals);
      if (!partNames.includes(name)) {
        problems.push(`${quoted(part)}: not a part of an address; left out`);
      } else if (given.has(name)) {
        problems.push(`${quoted(part)}: a second "${name}" part; only the first is read`);
      } else {
        given.add(name);
        values[name] = equals < 0 ? "" : part.slice(equals + 1);
        if (name === "start") values.start = readStart(values.start, problems);
      }
    }
    const start = values.start;
    const records = merged(readItems(values.insert, recordOf, "record", problems),
      readItems(values.fill, fillOf, "fill", problems), problems);
    const step = values.step === null ? null : readStep(values.step, records.length, problems);
    const code = values.code === null ? false : readCode(values.code, problems);
    const ask = values.ask === null ? null : readAsk(values.ask, problems);
    return { start, records, step, code, ask, problems };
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

  // The fill item of the `kept` records of a fill that come after step `at`.
  function fillText(at, fill, kept) {
    const count = kept === fill.count ? `${kept}` : `${kept}/${fill.count}`;
    return `${at}:${fill.order}:${count}${fill.order === "random" ? `:${fill.seed}` : ""}`;
  }

  // The length of a record's part once it is encoded, or at most that
  // before (each UTF-16 unit of a key encodes to one character or more), so
  // that measuring encodes no long key.
  function recordLength(record) {
    const text = recordTexts.get(record);
    return text !== undefined ? text.length : record.key.length + 1 + String(record.data).length;
  }

  // The items of the insert and the fill parts for `records`: the records
  // of a fill that follow each other from its first make one fill item,
  // every other record an item of its own (the record itself).
  function itemsOf(records) {
    const inserted = [];
    const fills = [];
    for (let i = 0; i < records.length;) {
      const { fill, fillAt } = records[i];
      let end = i + 1;
      if (fill !== undefined && fillAt === 0) {
        const follows = (record, at) => record.fill === fill && record.fillAt === at;
        while (end < records.length && follows(records[end], end - i)) end++;
        fills.push(fillText(i, fill, end - i));
      } else {
        inserted.push(records[i]);
      }
      i = end;
    }
    return { inserted, fills };
  }

  // The length of `items` joined by ",", each as long as `lengthOf` says.
  function joinedLength(items, lengthOf) {
    let length = Math.max(items.length - 1, 0);
    for (const item of items) length += lengthOf(item);
    return length;
  }

  // The address of {start, records, step, code, ask} ("step" null or the last
  // leaves the step out, "code=1" stands when `code` is true, "ask=1…"
  // while ask mode is on), as
  // `length()`, at most its length (exact once its keys are encoded), and
  // its `text()` without "#": the length comes without joining the text.
  function addressOf({ start, records, step, code, ask }) {
    const head = `start=${start === "empty" ? "empty" : "samples"}`;
    const { inserted, fills } = itemsOf(records);
    const last = step === null || step === undefined || step === records.length;
    const tail = (last ? "" : `&step=${step}`) + (code === true ? "&code=1" : "") +
      askText(ask);
    const length = () => head.length + tail.length +
      (inserted.length > 0 ? "&insert=".length + joinedLength(inserted, recordLength) : 0) +
      (fills.length > 0 ? "&fill=".length + joinedLength(fills, (fill) => fill.length) : 0);
    const text = () => head +
      (inserted.length > 0 ? "&insert=" + inserted.map(recordText).join(",") : "") +
      (fills.length > 0 ? "&fill=" + fills.join(",") : "") + tail;
    return { length, text };
  }

  // The hash text (without "#") of {start, records, step, code}.
  function write(shown) {
    return addressOf(shown).text();
  }

  vornal.addressText = { read, write, addressOf, askText, integerOf, notInteger, mostBuilt };
})((globalThis.vornal ??= {}));
