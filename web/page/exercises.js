// The built-in exercises of ask mode: one short history for each case of
// a split and of the climb, taken from the histories of the sub-steps'
// cases. Each is a start and its keys, inserted in order with their place
// in the list as their integer; the page builds all but the last, then
// asks the learner through the last one.
"use strict";
(function (vornal) {
  const aToF = ["A", "B", "C", "D", "E", "F"];
  const list = [
    { name: "A leaf splits: the incoming key is the largest", start: "samples", keys: ["Zed"] },
    { name: "A leaf splits: the incoming key is in the middle", start: "samples", keys: ["Mo"] },
    { name: "A leaf splits: the incoming key is the smallest", start: "samples", keys: ["Hz"] },
    { name: "An inner node splits: the separator coming up is the largest", start: "empty",
      keys: [...aToF, "G"] },
    { name: "An inner node splits: the separator coming up is in the middle", start: "empty",
      keys: [...aToF, "Ca"] },
    { name: "An inner node splits: the separator coming up is the smallest", start: "empty",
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
