// What the page says when the tree shown needs an address longer than the
// browser keeps: a note under Copy link (and a line in the log) that the
// address no longer holds the tree and which one it still holds, with a
// button that saves the records as the text vornal-dot reads and the import
// takes back.
"use strict";
(function (vornal) {
  const fileName = "vornal-records.txt";
  // What vornal-dot's reader takes as the end of a key or of a line: a key
  // holding one cannot be written in its text.
  const breaksKey = /[ \t\n\r\v\f]/;
  let note = null; // the note on the page, while the address is held back
  let shown = null; // the state that the address cannot hold

  // The text beside Copy link, which tells whether the address holds the tree.
  const linkStatus = () => vornal.dom.$("copy-link").nextElementSibling;

  // The records of the step shown as vornal-dot reads them ("KEY INT" a
  // line), and how many were left out because their key breaks a line.
  function recordsText({ records, step }) {
    const lines = [];
    let left = 0;
    for (const { key, data } of records.slice(0, step ?? records.length)) {
      if (breaksKey.test(key)) left++;
      else lines.push(`${key} ${data}\n`);
    }
    return { text: lines.join(""), count: lines.length, left };
  }

  // Saves the records of the held state as a file, and says what it holds.
  function save() {
    const { text, count, left } = recordsText(shown);
    vornal.dom.download(fileName, "text/plain", text);
    note.querySelector(".saved").textContent = vornal.words.recordsSaved(fileName, count, left,
      shown.start, vornal.addressText.mostBuilt);
  }

  // Shows the note for `held` ({start, records, step}), whose address
  // would be too long ({length, exact, longest} as vornal.words.addressHeld takes them);
  // logs it when it is new.
  function show(held, size, written) {
    shown = held;
    const text = vornal.words.addressHeld(size, written);
    if (note === null || !note.isConnected) {
      note = document.createElement("li");
      note.className = "address-held";
      const button = document.createElement("button");
      button.type = "button";
      button.id = "save-records";
      button.textContent = "Save the records";
      button.addEventListener("click", save);
      note.append(document.createElement("span"), button, document.createElement("span"));
      note.lastChild.className = "saved";
      vornal.dom.$("address-notes").append(note);
      vornal.log.action(`address: ${text.slice(0, -2)}.`);
    }
    note.firstChild.textContent = text;
    note.lastChild.textContent = "";
    linkStatus().textContent = vornal.words.linkHoldsOlder;
  }

  // Takes the note away: the address holds the tree shown again.
  function hide() {
    if (note === null) return;
    if (note.contains(document.activeElement)) vornal.dom.$("copy-link").focus(); // not <body>
    note.remove();
    note = null;
    shown = null;
    linkStatus().textContent = vornal.words.linkHoldsThis;
  }

  // Whether the address bar holds an older tree than the one shown.
  const holdsOlder = () => note !== null;

  vornal.addressHeld = { show, hide, holdsOlder };
})((globalThis.vornal ??= {}));
