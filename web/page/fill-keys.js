// Keys for filling the tree with many records at once. Only the keys are
// made here; where each one goes is the tree's business.
"use strict";
(function (vornal) {
  const letters = "abcdefghijklmnopqrstuvwxyz";

  // `count` numbered keys "n0001", ... with as many digits as the largest needs.
  function numbered(count) {
    const width = String(count).length;
    return Array.from({ length: count }, (_, i) => "n" + String(i + 1).padStart(width, "0"));
  }

  function randomKey() {
    let key = "";
    for (let i = 0; i < 6; i++) key += letters[Math.floor(Math.random() * letters.length)];
    return key;
  }

  // The keys of a fill: order is "random", "ascending", "descending" or "repeated".
  vornal.fillKeys = function fillKeys(order, count) {
    switch (order) {
      case "ascending":
        return numbered(count);
      case "descending":
        return numbered(count).reverse();
      case "repeated":
        return Array(count).fill("same");
      default: {
        // Distinct, so that a fill of N random records shows N: of a repeated
        // key the older record may lie where no descent reaches, and "repeated"
        // is the order for that.
        const keys = new Set();
        while (keys.size < count) keys.add(randomKey());
        return Array.from(keys);
      }
    }
  };

  // Whether a fill in this order lands every key in the leftmost leaf, where
  // each second insertion adds a level.
  vornal.fillGrowsTall = (order) => order === "descending" || order === "repeated";

  // The most records one fill in this order makes. Each step takes a view of
  // the whole tree, so a fill costs about the square of its size, and in a
  // tall fill every insertion splits each node of the left edge, so that n
  // keys make about n * n / 4 nodes.
  vornal.fillLimit = (order) => (vornal.fillGrowsTall(order) ? 300 : 2000);
})((globalThis.vornal ??= {}));
