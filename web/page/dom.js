// What every script of the page takes from its document: an element by its
// id, the namespace of the SVG elements that the drawing and the export
// make, and the making of one such element.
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
  };
})((globalThis.vornal ??= {}));
