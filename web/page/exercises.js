// The built-in exercises of ask mode: one short history for each case of
// a split and of the climb, taken from the histories of the sub-steps'
// cases; a split's name says where the key coming in (the record's key at
// a leaf, the separator from below at an inner node) stands among the
// node's keys. Each is a start and its keys, inserted in order with their place
// in the list as their integer; the page builds all but the last, then
// asks the learner through the last one.
"use strict";
(function (vornal) {
  const aToF = ["A", "B", "C", "D", "E", "F"];
  const list = [
    { name: "Leaf split: the key the largest", start: "samples", keys: ["Zed"] },
    { name: "Leaf split: in the middle", start: "samples", keys: ["Mo"] },
    { name: "Leaf split: the smallest", start: "samples", keys: ["Hz"] },
    { name: "Inner split: the largest", start: "empty",
      keys: [...aToF, "G"] },
    { name: "Inner split: in the middle", start: "empty",
      keys: [...aToF, "Ca"] },
    { name: "Inner split: the smallest", start: "empty",
      keys: [...aToF, "Aa"] },
    { name: "A repeated key", start: "empty", keys: ["A", "B", "C", "B"] },
    { name: "Equal separators", start: "empty", keys: ["A", "A", "A", "A", "A"] },
    { name: "The root grows", start: "empty", keys: ["A", "B", "C"] },
  ];

  // The address of `exercise` in ask mode, with the tally `ask` ({right,
  // asked, missed}; null for none): its last step shown, so that the page
  // opens at that insertion's first question.
  function address(exercise, ask) {
    const records = exercise.keys.map((key, i) => ({ key, data: i + 1 }));
    return vornal.addressText.write({ start: exercise.start, records, step: null, code: false,
      ask: { right: 0, asked: 0, missed: {}, ...ask, on: true } });
  }

  vornal.exercises = { list, address };
})((globalThis.vornal ??= {}));
