// Keys for filling the tree with many records at once. Only the keys are
// made here; where each one goes is the tree's business. Random keys come
// from a seeded generator, so that the address can hold a fill as its order,
// count and seed and a reload draws the same keys again.
"use strict";
(function (vornal) {
  vornal.fill = {};
  const letters = "abcdefghijklmnopqrstuvwxyz";

  // `count` numbered keys "n0001", ... with as many digits as the largest needs.
  function numbered(count) {
    const width = String(count).length;
    return Array.from({ length: count }, (_, i) => "n" + String(i + 1).padStart(width, "0"));
  }

  // Mulberry32, a small 32-bit generator: from the same seed the same
  // numbers in [0, 1), in every browser.
  function generator(seed) {
    let state = seed >>> 0;
    return () => {
      state = (state + 0x6d2b79f5) >>> 0;
      let t = state;
      t = Math.imul(t ^ (t >>> 15), t | 1);
      t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
      return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
  }

  function randomKey(next) {
    let key = "";
    for (let i = 0; i < 6; i++) key += letters[Math.floor(next() * letters.length)];
    return key;
  }

  // Distinct, so that a fill of N random records shows N: of a repeated key
  // the older record may lie where no descent reaches, and "repeated" is the
  // order for that. The first k keys of a seed are the same for any count
  // of at least k.
  function randomKeys(count, seed) {
    const next = generator(seed);
    const keys = new Set();
    while (keys.size < count) keys.add(randomKey(next));
    return Array.from(keys);
  }

  // The orders a fill takes, as the address writes them.
  vornal.fill.orders = ["random", "ascending", "descending", "repeated"];

  // The keys of a fill: order is "random", "ascending", "descending" or
  // "repeated"; `seed` (0 to 2^32 - 1) chooses the random keys.
  vornal.fill.keys = function fillKeys(order, count, seed = 0) {
    switch (order) {
      case "ascending":
        return numbered(count);
      case "descending":
        return numbered(count).reverse();
      case "repeated":
        return Array(count).fill("same");
      default:
        return randomKeys(count, seed);
    }
  };

  // The records of a fill, {key, data, fill, fillAt} each: the data counts
  // from 1 in fill order, `fill` ({order, count, seed}) is one object for all
  // of them, and `fillAt` is each one's place in it, from 0. The address
  // writes a fill's records that follow each other from its first as the
  // fill itself.
  vornal.fill.records = function fillRecords(order, count, seed) {
    const fill = { order, count, seed: order === "random" ? seed : 0 };
    const keys = vornal.fill.keys(order, count, seed);
    return keys.map((key, i) => ({ key, data: i + 1, fill, fillAt: i }));
  };

  // A new seed for a random fill.
  vornal.fill.seed = () => crypto.getRandomValues(new Uint32Array(1))[0];

  // Whether a fill in this order lands every key in the leftmost leaf, where
  // each second insertion adds a level.
  vornal.fill.growsTall = (order) => order === "descending" || order === "repeated";

  // The most records one fill makes, and one tall fill. Each step takes a
  // view of the whole tree, so a fill costs about the square of its size,
  // and in a tall fill every insertion splits each node of the left edge, so
  // that n keys make about n * n / 4 nodes. (The fill form's count field
  // takes its max from here when it is wired.)
  vornal.fill.most = 2000;
  const mostTall = 300;

  // The most records one fill in this order makes.
  vornal.fill.limit = (order) => (vornal.fill.growsTall(order) ? mostTall : vornal.fill.most);
})((globalThis.vornal ??= {}));
