// The log beside the picture: one line per action, each level text the
// tree wrote on a line of its own, and the sub-steps of an insertion or
// look-up folded under its line. Everything is set as text, never as markup.
"use strict";
(function (vornal) {
  vornal.log = {};
  const many = 6; // more level texts than this are folded too

  function textLine(text) {
    const line = document.createElement("samp");
    line.className = "tree-text";
    line.textContent = text;
    return line;
  }

  // The texts as lines, folded under a summary when there are many.
  function textLines(texts) {
    if (texts.length <= many) return texts.map(textLine);
    const folded = document.createElement("details");
    const summary = document.createElement("summary");
    summary.textContent = `${texts.length} level texts`;
    folded.append(summary, ...texts.map(textLine));
    return [folded];
  }

  // Adds a line for `action`; `texts` are the texts the tree wrote, as the
  // module cut them ("texts" of a state or an insertion's outcome), `steps`
  // the sentences of its sub-steps, listed when the fold is first opened
  // (a tall tree's insertion has tens of thousands of them).
  vornal.log.action = function logAction(action, texts = [], steps = []) {
    const item = document.createElement("li");
    if (steps.length > 0) {
      const folded = document.createElement("details");
      const summary = document.createElement("summary");
      summary.textContent = action;
      const list = document.createElement("ol");
      list.className = "sub-steps";
      // The sentences are listed a page at a time, the first page when the
      // fold is first opened, the next ones by the button under the list.
      const stepsListed = 200;
      const more = document.createElement("button");
      more.type = "button";
      more.className = "more-steps";
      const listMore = () => {
        const from = list.childElementCount;
        const to = Math.min(from + stepsListed, steps.length);
        for (let i = from; i < to; i++) {
          const line = document.createElement("li");
          line.textContent = steps[i];
          list.append(line);
        }
        const next = Math.min(to + stepsListed, steps.length);
        more.hidden = to === steps.length;
        const [first, last, all] = [to + 1, next, steps.length].map(vornal.words.number);
        more.textContent = `Show sub-steps ${first} to ${last} of ${all}`;
      };
      const listSteps = () => {
        if (list.childElementCount === 0) listMore();
      };
      summary.addEventListener("click", listSteps); // before it opens, by pointer or key
      folded.addEventListener("toggle", listSteps);
      more.addEventListener("click", listMore);
      more.hidden = true;
      folded.append(summary, list, more);
      item.append(folded);
    } else {
      item.append(document.createTextNode(action));
    }
    item.append(...textLines(texts.filter((text) => text !== "")));
    const log = vornal.dom.$("log");
    log.append(item);
    // The log scrolls within its own box, never the column around it.
    log.scrollTop = log.scrollHeight;
  };
})((globalThis.vornal ??= {}));
