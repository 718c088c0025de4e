// The address bar: puts the address of the step shown (address-text.js
// writes its text) into it once the frame is painted, of many steps in a
// row only the last, and a long one once the steps pause; an address longer
// than the browser keeps is held back, and address-held.js says so. While
// an address opened builds its tree, the address bar keeps it as opened.
"use strict";
(function (vornal) {
  // The longest address the page writes, counting the whole URL. Chromium
  // takes addresses of up to 2 MiB, but keeps one over a reload only up to
  // a little over 1 MiB: a reload of a longer one opens the address written
  // before it.
  const longest = 1 << 20;
  // Putting an address into the address bar costs about 60 ms per MiB, so
  // an address up to this length is written after each step's frame (a few
  // milliseconds), a longer one once the steps pause for `pauseMs`.
  const quickLength = 64 * 1024;
  const pauseMs = 1000;
  const writeFallbackMs = 500; // a tab that paints no frames still writes it

  // The address waiting to be put into the address bar, as
  // vornal.addressText.write() takes it, or null; the last address put in,
  // as {start, step, steps}, null while the bar holds the address opened;
  // how many were written.
  let waiting = null;
  let written = null;
  // Whether an address opened is building its tree: the bar keeps it and
  // nothing is written meanwhile; once built, the state it holds
  // ({start, records, step, code}) when that is the tree shown, else null.
  let building = false;
  let openedHolds = null;
  let pauseTimer = null;
  let urlBefore = null; // the length of the URL before "#"
  let writes = 0;
  let pushNext = false; // the next address written is a new entry of the history

  // Puts the address of `shown` ({start, records, step}) into the address
  // bar once the browser has painted the frame, so that writing it does not
  // hold the frame back; of many steps in a row, only the last is written.
  // The timer behind it writes it in a tab that paints no frames.
  function writeLater(shown) {
    const scheduled = waiting !== null && pauseTimer === null;
    waiting = shown;
    if (scheduled) return;
    clearTimeout(pauseTimer);
    pauseTimer = null;
    vornal.dom.afterPaint(() => attempt(false), writeFallbackMs);
  }

  // Writes the waiting address, if any; unless `now`, one longer than
  // quickLength waits for the steps to pause. An address longer than the
  // browser keeps is not written: a note says so and offers the records.
  // What the try cost goes to whoever listens for "vornal:address" on the
  // document: the milliseconds to make it and to put it in, its length
  // (with the URL before "#"; at most that when it was not encoded), the
  // addresses written so far, and whether it was written, left for the
  // pause, held back as too long, or kept as opened.
  function attempt(now) {
    if (building || waiting === null || (!now && pauseTimer !== null)) return;
    if (sameState(waiting, openedHolds)) {
      keepOpened();
      return;
    }
    const started = performance.now();
    urlBefore ??= location.href.length - location.hash.length;
    const address = vornal.addressText.addressOf(waiting);
    // A short address, or one to write now that may fit, is made whole.
    let length = urlBefore + 1 + address.length();
    const hash = length <= quickLength || (now && length <= longest) ? address.text() : null;
    const exact = hash !== null;
    if (exact) length = urlBefore + 1 + hash.length;
    let replaceMs = 0;
    let outcome = "written";
    if (length > longest) {
      outcome = "too long";
      vornal.addressHeld.show(waiting, { length, exact, longest }, written);
      waiting = null;
    } else if (!now && length > quickLength) {
      outcome = "left for the pause";
      pauseTimer = setTimeout(() => {
        pauseTimer = null;
        attempt(true);
      }, pauseMs);
    } else {
      const before = performance.now();
      if (pushNext) history.pushState(null, "", "#" + hash);
      else history.replaceState(null, "", "#" + hash);
      pushNext = false;
      replaceMs = performance.now() - before;
      vornal.addressHeld.hide();
      written = { start: waiting.start, step: waiting.step, steps: waiting.records.length };
      openedHolds = null; // the bar holds what the page wrote
      waiting = null;
    }
    if (outcome === "written") writes++;
    const writeMs = performance.now() - started - replaceMs;
    document.dispatchEvent(new CustomEvent("vornal:address",
      { detail: { writeMs, replaceMs, length, outcome, writes } }));
  }

  // Whether the states `a` and `b` ({start, records, step, code}; `b` may
  // be null) hold the same tree and step: the records of the steps only
  // grow at the end or are cut back, keeping their objects, so the same
  // objects are the same records.
  function sameState(a, b) {
    if (b === null || a.start !== b.start || a.code !== b.code) return false;
    if (a.records.length !== b.records.length) return false;
    const stepOf = (state) => state.step ?? state.records.length;
    return stepOf(a) === stepOf(b) && a.records.every((record, i) => record === b.records[i]);
  }

  // From an address opened until openedBuilt(): the address bar keeps the
  // address as opened while its tree is built (a reload then builds it
  // again), whatever the steps shown meanwhile write.
  function opening() {
    building = true;
    openedHolds = null;
    written = null;
  }

  // The tree of the address opened is built: the address of the step shown
  // is written, unless `holdsShown` says that the address as opened holds
  // the tree shown (every record it holds built, the step it names shown):
  // the bar then keeps it as given, of any length up to what the browser
  // took, until the page shows another tree or step.
  function openedBuilt(holdsShown) {
    if (!building) return;
    building = false;
    if (holdsShown && waiting !== null) {
      openedHolds = waiting;
      written = { start: waiting.start, step: waiting.step, steps: waiting.records.length };
    }
    if (waiting !== null) vornal.dom.afterPaint(() => attempt(false), writeFallbackMs);
  }

  // The waiting address is the one the address bar holds as opened, in the
  // words it was given: it stays, and so does the count of writes.
  function keepOpened() {
    waiting = null;
    vornal.addressHeld.hide();
    document.dispatchEvent(new CustomEvent("vornal:address", { detail: { writeMs: 0,
      replaceMs: 0, length: location.href.length, outcome: "kept as opened", writes } }));
  }

  // Puts the waiting address, if any, into the address bar now.
  function flush() {
    clearTimeout(pauseTimer);
    pauseTimer = null;
    attempt(true);
  }

  // Keeps the address that the page was given in the browser's history, one
  // step back from the page's rewrite of it (a part left out, a record past
  // the cap): the given entry is marked, and the next address written is a
  // new entry after it. An entry so marked, when the page comes back to it
  // (Back, a reload), is opened and rewritten in place, as any address: a
  // new entry then would come after it at every Back, and Back could never
  // pass it.
  function keepGiven() {
    history.replaceState({ given: true }, "");
    pushNext = true;
  }

  // Whether the address in the bar is one kept by keepGiven.
  const isKeptGiven = () => history.state?.given === true;

  vornal.address = {
    writeLater, flush, pending: () => waiting !== null, longest, keepGiven, isKeptGiven,
    opening, openedBuilt,
  };
})((globalThis.vornal ??= {}));
