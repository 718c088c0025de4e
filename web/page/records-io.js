// The share section of the page: copying the address, importing records in
// the text that vornal-dot reads, and exporting the picture as SVG and the
// tree as the DOT that vornal-dot writes. Reading records and writing DOT
// are vornal-dot's own code in the module; this script only carries the
// bytes there and the answers back.
"use strict";
(function (vornal) {
  const encoder = new TextEncoder();
  // What the share section works with, given when it is wired: the tree,
  // its start and records, the log, the building of many records as one
  // action, and the most records one import takes.
  let session = null;
  // The drawing's properties that the stylesheet sets, written onto every
  // element of an exported picture so that it looks the same standalone.
  const drawnProperties = [
    "display", "visibility", "opacity", "fill", "fill-opacity", "stroke", "stroke-width",
    "stroke-dasharray", "stroke-opacity", "paint-order", "font-family", "font-size",
    "font-style", "font-weight", "text-anchor", "dominant-baseline",
  ];

  // The milliseconds of one slice of the DOT's writing; between slices the
  // browser paints and answers.
  const dotSliceMs = 30;
  // The DOT's writing under way (tree.dotWriter), or null.
  let dotWriting = null;

  // Writes the DOT text that vornal-dot writes for the start and the
  // records of the step shown, in slices between paints, and offers it as
  // a file once whole; a tall tree's is tens of megabytes. Its progress is
  // said under the buttons when it takes more than one slice. A click while
  // one is written starts it again, for the step shown then.
  function exportDot() {
    const writer = session.tree().dotWriter(session.start() === "samples", session.records());
    dotWriting = writer;
    writeDotOn(writer, true);
  }

  // Writes on a slice of `writer`, unless a later one took its place.
  function writeDotOn(writer, first) {
    if (dotWriting !== writer) return;
    let whole;
    try {
      whole = writer.writeUntil(performance.now() + dotSliceMs);
    } catch (error) {
      dotWriting = null;
      say(vornal.words.dotNotWritten(error));
      return;
    }
    if (!whole) {
      say(vornal.words.dotProgress(writer.done()));
      vornal.dom.afterPaint(() => writeDotOn(writer, false));
      return;
    }
    dotWriting = null;
    vornal.dom.download("vornal-tree.dot", "text/vnd.graphviz", writer.parts());
    if (!first) say(vornal.words.dotWritten(writer.done().bytes));
  }

  // Writes onto `copy` the drawn properties that the page gives `shown`.
  function copyStyle(shown, copy) {
    const style = getComputedStyle(shown);
    copy.setAttribute("style", drawnProperties
      .map((name) => `${name}:${style.getPropertyValue(name)}`).join(";"));
  }

  // Writes onto each element of `copy`, a deep clone of `shown`, the style
  // that the stylesheet gives the same element of `shown`.
  function inlineStyles(shown, copy) {
    const from = shown.querySelectorAll("*");
    const to = copy.querySelectorAll("*");
    copyStyle(shown, copy);
    for (let i = 0; i < from.length; i++) copyStyle(from[i], to[i]);
  }

  // The picture as it is shown, as the text of a standalone SVG file.
  function svgText() {
    const shown = vornal.dom.$("tree");
    const copy = shown.cloneNode(true);
    inlineStyles(shown, copy);
    copy.setAttribute("xmlns", vornal.dom.svgNs);
    // The background that the picture is shown on.
    const background = document.createElementNS(vornal.dom.svgNs, "rect");
    const paper = getComputedStyle(shown.parentElement).backgroundColor;
    background.setAttribute("width", "100%");
    background.setAttribute("height", "100%");
    background.setAttribute("fill", paper === "rgba(0, 0, 0, 0)" ? "#ffffff" : paper);
    copy.prepend(background);
    return '<?xml version="1.0" encoding="UTF-8"?>\n' +
      new XMLSerializer().serializeToString(copy) + "\n";
  }

  // Shows `text` under the share section's buttons (a status, so that it is
  // announced too).
  function say(text) {
    vornal.dom.$("share-status").textContent = text;
  }

  // Says on the page and in the log that nothing of `source` was imported, and why.
  function refuse(source, problem, note = "") {
    say(vornal.words.notImported(source, problem) + note);
    session.log(vornal.words.notImportedLine(source, problem));
  }

  // Why the records `found` ({records, line, error}) are not imported, or null.
  function problemOf(found) {
    const most = session.mostImported;
    if (found.line !== 0) return vornal.words.badLine(found.line, found.error);
    if (found.records.length === 0) return vornal.words.noRecords;
    if (found.records.length > most) {
      return vornal.words.tooManyToImport(found.records.length, most);
    }
    return null;
  }

  // Whether `bytes` begin with the UTF-8 byte-order mark, EF BB BF.
  const startsWithMark = (bytes) =>
    bytes.length >= 3 && bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf;

  // Inserts the records of `bytes`, from `source`, as one action; inserts
  // nothing when a line is malformed or there are too many. Should memory
  // run out on the way, the records inserted before stay, and it says how
  // many. A UTF-8 byte-order mark at the start is dropped, with a note:
  // the records are bytes, and an editor's mark is no part of the first key.
  function importBytes(given, source) {
    const tree = session.tree();
    const marked = startsWithMark(given);
    const bytes = marked ? given.subarray(3) : given;
    const note = marked ? vornal.words.markDropped : "";
    const tooBig = tree.tooBigToCopy(bytes.length);
    if (tooBig !== null) return refuse(source, tooBig);
    let found;
    try {
      found = tree.readRecords(bytes);
    } catch (error) {
      return refuse(source, error.message, note);
    }
    const problem = problemOf(found);
    if (problem !== null) return refuse(source, problem, note);
    const count = found.records.length;
    const records = vornal.words.importedCount(count);
    // Said once the records are in: a long import runs in chunks (build.js).
    const imported = (done) => say(vornal.words.imported(done, records, source) + note);
    if (session.insertAll(`import: ${records} from ${source}`, found.records, imported) ===
      undefined) {
      say(vornal.words.notImported(source, null));
    }
  }

  // Imports the records of a chosen or dropped file; one too big to copy
  // into the tree is refused by its size, unread.
  async function importFile(file) {
    const source = `the file ${file.name}`;
    const tooBig = session.tree().tooBigToCopy(file.size);
    if (tooBig !== null) return refuse(source, tooBig);
    try {
      importBytes(new Uint8Array(await file.arrayBuffer()), source);
    } catch (error) {
      say(vornal.words.fileUnread(file.name, error));
    }
  }

  // Imports the pasted text; one too long to copy into the tree is refused
  // by its length (each character is at least one byte of UTF-8), unencoded.
  function importText() {
    const text = vornal.dom.$("import-text").value;
    const source = "the pasted text";
    const tooBig = session.tree().tooBigToCopy(text.length);
    if (tooBig !== null) return refuse(source, tooBig);
    importBytes(encoder.encode(text), source);
  }

  // Copies the address of the tree shown, or shows it to copy by hand; while
  // the address holds an older tree, says so rather than "this tree".
  async function copyLink() {
    vornal.address.flush(); // the address of the step shown, should it wait for a frame
    vornal.dom.$("share-link").value = location.href;
    try {
      await navigator.clipboard.writeText(location.href);
      say(vornal.addressHeld.holdsOlder() ? vornal.words.copiedOlder : vornal.words.copied);
    } catch (error) {
      vornal.dom.$("share-link").hidden = false;
      vornal.dom.$("share-link").select();
      say(vornal.words.notCopied(error));
    }
  }

  // `act` as the handler of an event, once the tree is loaded.
  const whenReady = (act) => (event) => {
    if (document.body.dataset.ready === "true") act(event);
  };

  // Connects the share section's controls to `given` (see `session` above).
  function wire(given) {
    session = given;
    vornal.dom.$("copy-link").addEventListener("click", whenReady(copyLink));
    vornal.dom.$("import-text-button").addEventListener("click", whenReady(importText));
    vornal.dom.$("import-file").addEventListener("change", whenReady((event) => {
      if (event.target.files.length > 0) importFile(event.target.files[0]);
      event.target.value = "";
    }));
    const drop = vornal.dom.$("share");
    drop.addEventListener("dragover", (event) => {
      event.preventDefault();
      drop.classList.add("dropping");
    });
    drop.addEventListener("dragleave", () => drop.classList.remove("dropping"));
    drop.addEventListener("drop", (event) => {
      event.preventDefault();
      drop.classList.remove("dropping");
      const file = event.dataTransfer.files[0];
      if (file !== undefined) whenReady(() => importFile(file))(event);
    });
    vornal.dom.$("export-svg").addEventListener("click", whenReady(() =>
      vornal.dom.download("vornal-tree.svg", "image/svg+xml", svgText())));
    vornal.dom.$("export-dot").addEventListener("click", whenReady(() => {
      try {
        exportDot();
      } catch (error) {
        say(vornal.words.dotNotWritten(error));
      }
    }));
  }

  vornal.recordsIo = { wire };
})((globalThis.vornal ??= {}));
