// The address bar: puts the address of the step shown (address-text.js
// writes its text) into it once the frame is painted, of many steps in a
// row only the last, and a long one once the steps pause; an address longer
// than the browser keeps is held back, and address-held.js says so. While
// a build runs, the address bar holds the tree it makes: an address opened
// is kept as opened, and the address of a fill's or an import's tree is
// written as it starts, so that a reload meanwhile builds it all again.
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
  // Whether a build runs whose tree the bar holds: nothing is written
  // meanwhile. The state ({start, records, step, code}) that the bar holds
  // without the page's last write: an address opened, once its tree is
  // the tree shown, or a build's tree written as it starts; else null.
  let building = false;
  let barHolds = null;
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
  // pause, held back as too long, or kept as the bar holds it.
  function attempt(now) {
    if (building || waiting === null || (!now && pauseTimer !== null)) return;
    if (sameState(waiting, barHolds)) {
      keepHeld();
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
      replaceMs = put(waiting, hash);
      waiting = null;
    }
    tellCost(performance.now() - started - replaceMs, replaceMs, length, outcome);
  }

  // Puts `hash`, the address of `shown`, into the address bar; the
  // milliseconds it took.
  function put(shown, hash) {
    const before = performance.now();
    if (pushNext) history.pushState(null, "", "#" + hash);
    else history.replaceState(null, "", "#" + hash);
    pushNext = false;
    const replaceMs = performance.now() - before;
    vornal.addressHeld.hide();
    written = { start: shown.start, step: shown.step, steps: shown.records.length };
    barHolds = null; // the bar holds what the page wrote
    writes++;
    return replaceMs;
  }

  // Tells whoever listens for "vornal:address" what a try cost.
  function tellCost(writeMs, replaceMs, length, outcome) {
    document.dispatchEvent(new CustomEvent("vornal:address",
      { detail: { writeMs, replaceMs, length, outcome, writes } }));
  }

  // Whether the states `a` and `b` ({start, records, step, code, ask}; `b`
  // may be null) hold the same tree, step and modes: the records of the steps only
  // grow at the end or are cut back, keeping their objects, so the same
  // objects are the same records.
  function sameState(a, b) {
    if (b === null || a.start !== b.start || a.code !== b.code) return false;
    if (vornal.addressText.askText(a.ask) !== vornal.addressText.askText(b.ask)) return false;
    if (a.records.length !== b.records.length) return false;
    const stepOf = (state) => state.step ?? state.records.length;
    return stepOf(a) === stepOf(b) && a.records.every((record, i) => record === b.records[i]);
  }

  // From an address opened until openedBuilt(): the address bar keeps the
  // address as opened while its tree is built (a reload then builds it
  // again), whatever the steps shown meanwhile write.
  function opening() {
    building = true;
    barHolds = null;
    written = null;
  }

  // The tree of the address opened is built: the address of the step shown
  // is written, unless `holdsShown` says that the address as opened holds
  // the tree shown (every record it holds built, the step it names shown):
  // the bar then keeps it as given, of any length up to what the browser
  // took, until the page shows another tree or step.
  function openedBuilt(holdsShown) {
    if (!building) return;
    if (holdsShown && waiting !== null) {
      barHolds = waiting;
      written = { start: waiting.start, step: waiting.step, steps: waiting.records.length };
    }
    buildEnded();
  }

  // A build of many records (a fill, an import, the later steps brought
  // back) starts, to make the tree of `goal` ({start, records, step,
  // code}): its address is written now, and held until buildEnded(), so
  // that a reload during the build builds it all. A goal whose address is
  // too long to write leaves the address to the steps, as ever.
  function buildStarted(goal) {
    const started = performance.now();
    urlBefore ??= location.href.length - location.hash.length;
    const address = vornal.addressText.addressOf(goal);
    if (urlBefore + 1 + address.length() > longest) return;
    const hash = address.text();
    const length = urlBefore + 1 + hash.length;
    if (length > longest) return;
    clearTimeout(pauseTimer);
    pauseTimer = null;
    const replaceMs = put(goal, hash);
    barHolds = goal;
    waiting = null; // the step shown before the build, which the goal holds too
    building = true;
    tellCost(performance.now() - started - replaceMs, replaceMs, length, "written");
  }

  // The build ends: the address of the step then shown is written, unless
  // the bar holds it already.
  function buildEnded() {
    if (!building) return;
    building = false;
    if (waiting !== null) vornal.dom.afterPaint(() => attempt(false), writeFallbackMs);
  }

  // The waiting address is the one the address bar holds (as opened, in
  // the words it was given, or as written for a build): it stays.
  function keepHeld() {
    waiting = null;
    vornal.addressHeld.hide();
    tellCost(0, 0, location.href.length, "kept");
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
    opening, openedBuilt, buildStarted, buildEnded,
  };
})((globalThis.vornal ??= {}));
