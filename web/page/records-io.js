// The share section of the page: copying the address, importing records in
// the text that vornal-dot reads, and exporting the picture as SVG and the
// tree as the DOT that vornal-dot writes. Reading records and writing DOT
// are vornal-dot's own code in the module; this script only carries the
// bytes there and the answers back.
"use strict";
(function (vornal) {
  const $ = (id) => document.getElementById(id);
  const svgNs = "http://www.w3.org/2000/svg";
  const encoder = new TextEncoder();
  // The drawing's properties that the stylesheet sets, written onto every
  // element of an exported picture so that it looks the same standalone.
  const drawnProperties = [
    "display", "visibility", "opacity", "fill", "fill-opacity", "stroke", "stroke-width",
    "stroke-dasharray", "stroke-opacity", "paint-order", "font-family", "font-size",
    "font-style", "font-weight", "text-anchor", "dominant-baseline",
  ];

  // Calls `fn` with a pointer to a copy of `bytes` in the module's memory and
  // the byte count; returns what it returns.
  function withBytes(module, bytes, fn) {
    const pointer = module._malloc(Math.max(bytes.length, 1));
    try {
      module.HEAPU8.set(bytes, pointer);
      return fn(pointer, bytes.length);
    } finally {
      module._free(pointer);
    }
  }

  // The records of `bytes` as vornal-dot reads them: {records, line, error}.
  function readRecords(bytes) {
    const module = vornal.page.tree().module;
    const json = withBytes(module, bytes, (p, n) => module._explorer_read_records(p, n));
    return JSON.parse(module.UTF8ToString(json));
  }

  // The DOT text that vornal-dot writes for the start and the records of the step shown.
  function dotText() {
    const module = vornal.page.tree().module;
    module._explorer_export_start(vornal.page.start() === "samples" ? 1 : 0);
    for (const { key, data } of vornal.page.records()) {
      withBytes(module, encoder.encode(key), (p, n) => module._explorer_export_add(p, n, data));
    }
    return module.UTF8ToString(module._explorer_export_dot());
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
    const shown = $("tree");
    const copy = shown.cloneNode(true);
    inlineStyles(shown, copy);
    copy.setAttribute("xmlns", svgNs);
    // The background that the picture is shown on.
    const background = document.createElementNS(svgNs, "rect");
    const paper = getComputedStyle(shown.parentElement).backgroundColor;
    background.setAttribute("width", "100%");
    background.setAttribute("height", "100%");
    background.setAttribute("fill", paper === "rgba(0, 0, 0, 0)" ? "#ffffff" : paper);
    copy.prepend(background);
    return '<?xml version="1.0" encoding="UTF-8"?>\n' +
      new XMLSerializer().serializeToString(copy) + "\n";
  }

  // Offers `text` as a file named `name` to download.
  function download(name, type, text) {
    const url = URL.createObjectURL(new Blob([text], { type }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // Shows `text` under the share section's buttons.
  function say(text) {
    $("share-status").textContent = text;
  }

  // Inserts the records of `bytes`, from `source`, as one action; inserts
  // nothing when a line is malformed or there are too many.
  function importBytes(bytes, source) {
    const found = readRecords(bytes);
    const most = vornal.address.most;
    let problem = null;
    if (found.line !== 0) problem = `line ${found.line}: ${found.error}`;
    else if (found.records.length === 0) problem = "no records in it";
    else if (found.records.length > most) {
      problem = `${found.records.length} records, more than the ${most} one import takes`;
    }
    if (problem !== null) {
      say(`Not imported from ${source}: ${problem}. Nothing was inserted.`);
      vornal.page.log(`not imported from ${source}: ${problem}; nothing inserted`);
      return;
    }
    const count = found.records.length;
    const records = `${count} record${count === 1 ? "" : "s"}`;
    vornal.page.insertAll(`import: ${records} from ${source}`, found.records);
    say(`Imported ${records} from ${source}.`);
  }

  // Imports the records of a chosen or dropped file.
  async function importFile(file) {
    try {
      importBytes(new Uint8Array(await file.arrayBuffer()), `the file ${file.name}`);
    } catch (error) {
      say(`The file ${file.name} could not be read: ${error.message}. Nothing was inserted.`);
    }
  }

  // Copies the address of the tree shown, or shows it to copy by hand.
  async function copyLink() {
    vornal.address.flush(); // the address of the step shown, should it wait for a frame
    $("share-link").value = location.href;
    try {
      await navigator.clipboard.writeText(location.href);
      say("Copied the link to this tree.");
    } catch (error) {
      $("share-link").hidden = false;
      $("share-link").select();
      say(`The browser did not let the page copy (${error.message}): copy the link above.`);
    }
  }

  // `act` as the handler of an event, once the tree is loaded.
  const whenReady = (act) => (event) => {
    if (document.body.dataset.ready === "true") act(event);
  };

  // Connects the share section's controls.
  function wire() {
    $("copy-link").addEventListener("click", whenReady(copyLink));
    $("import-text-button").addEventListener("click", whenReady(() =>
      importBytes(encoder.encode($("import-text").value), "the pasted text")));
    $("import-file").addEventListener("change", whenReady((event) => {
      if (event.target.files.length > 0) importFile(event.target.files[0]);
      event.target.value = "";
    }));
    const drop = $("share");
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
    $("export-svg").addEventListener("click", whenReady(() =>
      download("vornal-tree.svg", "image/svg+xml", svgText())));
    $("export-dot").addEventListener("click", whenReady(() =>
      download("vornal-tree.dot", "text/vnd.graphviz", dotText())));
  }

  vornal.recordsIo = { dotText, svgText, importBytes, download };
  wire();
})((globalThis.vornal ??= {}));
