// What every script of the page takes from its document: an element by its
// id, and the namespace of the SVG elements that the drawing and the export
// make.
"use strict";
(function (vornal) {
  vornal.dom = {
    $: (id) => document.getElementById(id),
    svgNs: "http://www.w3.org/2000/svg",
  };
})((globalThis.vornal ??= {}));
