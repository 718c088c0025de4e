// What every script of the page takes from its document: an element by its
// id, the namespace of the SVG elements that the drawing and the export
// make, the making of one such element, a file offered to download, and
// the one way the page waits for a frame to be on screen.
"use strict";
(function (vornal) {
  vornal.dom = {
    $: (id) => document.getElementById(id),
    svgNs: "http://www.w3.org/2000/svg",
    // A new SVG element `name` with `attributes`, appended to `parent`.
    svgElement(name, attributes, parent) {
      const made = document.createElementNS(vornal.dom.svgNs, name);
      for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, value);
      parent.appendChild(made);
      return made;
    },
    // Runs `next` once, when the browser has painted the frame after now
    // (the task after the next animation frame), or after `fallbackMs` in a
    // tab that paints no frames.
    afterPaint(next, fallbackMs = 100) {
      let ran = false;
      const once = () => {
        if (ran) return;
        ran = true;
        next();
      };
      requestAnimationFrame(() => setTimeout(once, 0));
      setTimeout(once, fallbackMs);
    },
    // Offers `text` (a text, or a list of its parts: texts or Blobs) as a
    // file named `name` of MIME type `type` to download.
    download(name, type, text) {
      const url = URL.createObjectURL(new Blob([].concat(text), { type }));
      const link = document.createElement("a");
      link.href = url;
      link.download = name;
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    },
  };
})((globalThis.vornal ??= {}));
