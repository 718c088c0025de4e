// What a child slot of an inner node is, in plain words, for its tooltip.
"use strict";
(function (vornal) {
  // The keys that the child choice sends to child `index` of `node`.
  function keysOf(node, index) {
    const [low, high] = [node.keys[index - 1] ?? null, node.keys[index] ?? null];
    if (index === 0) return `keys at or below ${high}`;
    if (high === null) return `keys above ${low}`;
    return `keys above ${low} and at or below ${high}`;
  }

  // The tooltip of child slot `index` of the inner node `node` (a node of
  // the state's JSON): which kind of slot it is and where it leads.
  vornal.slotWords = function slotWords(node, index) {
    const child = vornal.slotWalk.child(node, index);
    const name = `Child slot ${index}`;
    if (child !== null) {
      return `${name}: a child that descents follow, node ${child}, for ${keysOf(node, index)}.`;
    }
    switch (node.slots[index]) {
      case "empty":
        return `${name}: empty, it holds no child and no descent comes here.`;
      case "unselected":
        return `${name}: a pointer that no descent follows, left behind by a split or lying ` +
          `between two equal separators.`;
      default:
        return `${name}: a descent would go here, but it holds no child.`;
    }
  };
})((globalThis.vornal ??= {}));
