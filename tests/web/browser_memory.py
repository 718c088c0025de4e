"""The explorer page when its module runs short of memory, in the browser of browser_test.py.

run(page, checks, url) opens the page at `url` (index.html from disk)
and checks that a key or a file too big to copy into the module is refused
by its length, before any copy; that an import whose copy finds no memory
(the module's _malloc made to answer 0 once, from the test) and one that runs
out inside the module (the module's heap filled from the test) say so,
change nothing, and that the next action works; that an import with a key
over 1 MiB on any line is refused whole, with that line; and that the
address of 2,000 descending keys, opened in a page of its own, builds its
tree or says that memory ran out, and typed into an open page whose
module's limit is lowered from the test, runs out of memory: either way it
keeps the records before and says how many, as the look-ups find them.
Every limit lowered and every block of the filled heap is given back
whatever the check meets.

run_tall_addresses(page, checks, url) runs the checks of the address of
2,000 descending keys, run(page, checks, url) the others.
"""

import contextlib
import time

from browser_driver import each_part, wait_until
from browser_share import SharePage, address

MOST_KEY = 1 << 20  # the page takes keys of up to 1 MiB
TOO_LONG = "k" * (MOST_KEY + 1)
LONG_KEY_REASON = (f"the key is {MOST_KEY + 1:,} bytes long; the page takes keys of up to "
                   f"{MOST_KEY:,} bytes (1 MiB)")
# The same refusal as the module's record reader words it, for a line of an import.
LONG_KEY_LINE_REASON = (f"the key is {MOST_KEY + 1} bytes long; the page takes keys of up to "
                        f"{MOST_KEY} bytes (1 MiB)")

# Makes the module's next _malloc, and only it, answer 0.
# Lets the next _malloc through and makes the one after it return 0: the
# import's copy of its text goes in, its first key's copy finds no memory.
FAIL_SECOND_MALLOC = """
const module = vornal.session.tree().module;
const malloc = module._malloc;
module._malloc = (size) => {
  module._malloc = () => { module._malloc = malloc; return 0; };
  return malloc(size);
};
"""

FAIL_NEXT_MALLOC = """
const module = vornal.session.tree().module;
const malloc = module._malloc;
module._malloc = () => { module._malloc = malloc; return 0; };
"""

# Takes every block of the module's heap that _malloc gives, from large to
# 16 bytes, so that the module's own allocations find none; keeps them in
# window.filling to give back. Returns the heap's size in MiB.
FILL_HEAP = """
const module = vornal.session.tree().module;
window.filling = [];
for (let size = 1 << 28; size >= 16; size = Math.floor(size / 4)) {
  for (let block = module._malloc(size); block !== 0; block = module._malloc(size)) {
    window.filling.push(block);
  }
}
return module.HEAPU8.length / 1048576;
"""

GIVE_BACK = """
const module = vornal.session.tree().module;
for (const block of window.filling) module._free(block);
window.filling = [];
"""

# Sets the insert field to a key of arguments[0] characters and submits it;
# returns the milliseconds until the log has its line, and that line.
INSERT_LONG_KEY = """
const field = document.getElementById('insert-key');
field.value = 'k'.repeat(arguments[0]);
document.getElementById('insert-data').value = '1';
const lines = document.querySelectorAll('#log > li').length;
const started = performance.now();
document.querySelector('#insert-form button').click();
const ms = performance.now() - started;
field.value = '';
const log = [...document.querySelectorAll('#log > li')];
return {ms, added: log.length - lines, line: log[log.length - 1].textContent};
"""


@contextlib.contextmanager
def memory_limit(page, mib):
    """The module's memory limit set to `mib` MiB (from the test) while the
    block runs, and the page's own again after it, whatever it meets."""
    own = page.js("return vornal.session.tree().module._explorer_limit_memory(arguments[0])", mib)
    try:
        yield
    finally:
        page.js("vornal.session.tree().module._explorer_limit_memory(arguments[0])", own)


def heap_mib(page):
    return page.js("return vornal.session.tree().module.HEAPU8.length / 1048576")


def log_line(page):
    return page.js("const l = document.querySelectorAll('#log > li'); "
                   "return l[l.length - 1].textContent")


# Makes a file of arguments[0] bytes to drop.
MAKE_BIG_FILE = """
window.bigFile = new File([new Uint8Array(arguments[0])], 'big.txt', {type: 'text/plain'});
"""

# Drops that file onto the share section; returns the milliseconds until
# the drop's handler returned, and what the section says.
DROP_BIG_FILE = """
const status = document.getElementById('share-status');
status.textContent = '';
const files = new DataTransfer();
files.items.add(window.bigFile);
window.bigFile = null;
const started = performance.now();
document.getElementById('share').dispatchEvent(
    new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));
return {ms: performance.now() - started, said: status.textContent};
"""


def check_too_big_to_copy(share, checks):
    """A 20 MB key and a 100 MB file are refused by their length, before any copy."""
    page = share.page
    share.open_at("start=samples")
    before = share.state()
    heap = heap_mib(page)
    typed = page.js(INSERT_LONG_KEY, 20_000_000)
    checks.equal("a typed key of 20 MB is refused with its length", typed["line"],
                 "not inserted: the key is 20,000,000 characters long; the page takes keys of up "
                 "to 1,048,576 bytes (1 MiB); the field is cleared")
    checks.equal("in one line of the log", typed["added"], 1)
    page.js(MAKE_BIG_FILE, 100_000_000)
    dropped = page.js(DROP_BIG_FILE)
    checks.equal("a file of 100 MB is refused by its size, unread", dropped["said"],
                 "Not imported from the file big.txt: it is 100,000,000 bytes long; the page "
                 "copies texts of up to 16,777,216 bytes (16 MiB) into its tree. "
                 "Nothing was inserted.")
    checks.equal("neither changed the tree", share.state(), before)
    checks.equal("nor took memory in the module (MiB)", heap_mib(page), heap)
    print(f"figure: a typed key of 20 MB refused in {typed['ms']:.1f} ms; a file of 100 MB "
          f"in {dropped['ms']:.1f} ms")


def check_copy_finds_no_memory(share, checks):
    """An import whose copy into the module finds no memory changes nothing."""
    page = share.page
    share.open_at("start=samples")
    before = share.state()
    page.js(FAIL_NEXT_MALLOC)
    said = share.import_text("Nokia 1865\n")
    checks.equal("an import whose copy finds no memory says so", said,
                 "Not imported from the pasted text: out of memory: the tree module had no room "
                 "for a copy of 11 bytes; nothing was changed. Nothing was inserted.")
    checks.equal("and changes nothing", share.state(), before)
    checks.equal("the next import works", share.import_text("Nokia 1865\n"),
                 "Imported 1 record from the pasted text.")
    page.js(FAIL_NEXT_MALLOC)
    page.click("export-dot")
    checks.equal("a DOT export whose copy finds no memory says so", page.text("share-status"),
                 "The DOT was not written: out of memory: the tree module had no room for a "
                 "copy of 5 bytes; nothing was changed.")


def check_first_record_runs_out(share, checks):
    """An import whose first record finds no memory, while steps wait ahead
    of the step shown, inserts nothing and keeps those steps."""
    page = share.page
    records = [("A", 1), ("B", 2), ("C", 3)]
    share.open_at(address("samples", records, step=1))
    page.js(FAIL_SECOND_MALLOC)
    said = share.import_text("D 4\n")
    checks.equal("an import whose first key finds no memory says that none went in", said,
                 "Imported 0 of the 1 record from the pasted text: stopped at record 1: out of "
                 "memory: the tree module had no room for a copy of 1 bytes; nothing was changed.")
    checks.equal("and the steps ahead stay, in the tree and in the address",
                 [share.steps(), share.hash()], [[1, 3], address("samples", records, step=1)])
    page.click("forward-step")
    checks.equal("a step forward shows the next of them",
                 page.js("const s = vornal.session.shown(); return [s.step, s.steps]"), [2, 3])


def check_start_runs_out(share, checks):
    """A start with no room under the page's limit (set to 0 from the test) changes nothing."""
    page = share.page
    share.open_at(address("samples", [("Nokia", 1865)]))
    before = share.state()
    with memory_limit(page, 0):
        page.click("start-empty")
        line = log_line(page)
    checks.equal("a start that runs out of memory says so", line,
                 "failed: out of memory: the tree module had no room for a new start; "
                 "nothing was changed")
    checks.equal("and changes nothing", share.state(), before)
    checks.equal("nor the address", share.hash(), address("samples", [("Nokia", 1865)]))
    page.click("start-empty")
    checks.equal("the next start works", share.state()["nodes"], [])


def check_module_runs_out(share, checks):
    """An import, an insertion and a look-up that run out inside the module
    change nothing; once memory is free again, each works."""
    page = share.page
    share.open_at("start=samples")
    before = share.state()
    steps = page.js("const s = vornal.session.shown(); return [s.step, s.steps]")
    try:
        heap = page.js(FILL_HEAP)
        # Room for the import's copy of its text, and no more.
        page.js("const m = vornal.session.tree().module; m._free(window.filling.pop());")
        said = share.import_text("Nokia 1865\n")
        page.insert("Sega", 1960)
        inserted = log_line(page)
        looked = page.look_up("IBM")
        looked_line = log_line(page)
    finally:
        page.js(GIVE_BACK)
    print(f"figure: the module's heap filled at {heap:.0f} MiB")
    checks.equal("an import that runs out inside the module says so", said,
                 "Not imported from the pasted text: out of memory: the tree module had no room "
                 "for reading the records; nothing was changed. Nothing was inserted.")
    checks.equal("an insertion that does says so", inserted,
                 "not inserted: the tree ran out of memory; the tree shown is the one before it")
    checks.true("a look-up that does says so",
                looked_line.startswith("failed: out of memory") and looked == "–", looked_line)
    checks.equal("none changed the tree", share.state(), before)
    checks.equal("nor the steps", page.js(
        "const s = vornal.session.shown(); return [s.step, s.steps]"), steps)
    checks.equal("with memory back, the import works", share.import_text("Nokia 1865\n"),
                 "Imported 1 record from the pasted text.")
    checks.equal("and the look-up", page.look_up("Nokia"), "1865")


def check_over_long_key(share, checks):
    """An import with a key over 1 MiB on any line inserts nothing and names the line."""
    page = share.page
    share.open_at("start=samples")
    before = share.state()
    for text, line in [(f"{TOO_LONG} 1\nx 2\ny 3\n", 1), (f"x 1\n{TOO_LONG} 2\ny 3\n", 2),
                       (f"x 1\ny 2\n{TOO_LONG} 3", 3)]:
        checks.equal(f"a key over 1 MiB on line {line} of {line if line < 3 else 'the last'} "
                     "refuses the import by its line", share.import_text(text),
                     f"Not imported from the pasted text: line {line}: {LONG_KEY_LINE_REASON}. "
                     "Nothing was inserted.")
        checks.equal(f"and inserts nothing (line {line})", share.state(), before)


TALL_RECORDS = [(f"m{i:04d}", i) for i in range(2000, 0, -1)]

# The address of TALL_RECORDS, each way it is built: what the case is, the
# module's memory limit in MiB while it builds (None: the page's own, which
# keeps 3.5 GiB), and whether it must run out of memory.
TALL_ADDRESS_CASES = [
    ("opened in a page of its own", None, False),
    ("typed into an open page whose limit is 128 MiB", 128, True),
]

# Whether the build of the address arguments[0] records long has ended:
# the page ready, no move waiting, and the address's notes written (a tree
# this tall always has one) or every record built.
TALL_BUILT = """
return document.body.dataset.ready === 'true' && window.vornal?.session !== undefined &&
  !vornal.session.waits() && (document.querySelectorAll('#address-notes li').length > 0 ||
                           vornal.session.shown().steps === arguments[0]);
"""


def check_tall_address(share, checks, what, limit, runs_out):
    """The address of 2,000 descending keys builds its tree, or says that
    memory ran out and keeps every record before; the look-ups find what is
    drawn, and an insertion after it is a step of its own."""
    page = share.page
    count = len(TALL_RECORDS)
    hash_text = address("empty", TALL_RECORDS)
    page.driver.set_script_timeout(600)  # the page answers no script while it builds
    if limit is None:
        page.driver.get("about:blank")
    else:
        share.open_at("start=samples")
    with memory_limit(page, limit) if limit is not None else contextlib.nullcontext():
        started = time.monotonic()
        if limit is None:
            page.driver.get(f"{share.url}#{hash_text}")
        else:
            page.js("location.hash = arguments[0]", hash_text)
        wait_until(lambda: page.js(TALL_BUILT, count), 600, f"the tall address {what} built",
                   every=0.2)
        built_s = time.monotonic() - started
        notes = share.notes()
        steps = page.js("const s = vornal.session.shown(); return [s.step, s.steps]")
        drawn = page.js("return document.getElementById('tree-status').textContent")
        kept = steps[1]
        print(f"figure: the address of 2,000 descending keys {what}: {kept} records built, on "
              f"screen after {built_s:.1f} s, module memory {heap_mib(page):.0f} MiB; {drawn}")
        ran_out = 0 < kept < count and steps[0] == kept and any(
            note.startswith(f"address: stopped at record {kept + 1:,}: the tree ran out of memory")
            and note.endswith(f"the {kept:,} records before it are built") for note in notes)
        if runs_out:
            checks.true(f"the tall address {what} runs out of memory, and says how many records "
                        "it built", ran_out, (steps, notes))
        else:
            checks.true(f"the tall address {what} is built whole, or its note says memory ran out",
                        steps == [count, count] or ran_out, (steps, notes))
        checks.true(f"{what}: the records drawn are those built",
                    drawn.startswith(f"{kept:,} records in "), drawn)
        if kept > 0:
            last_key, last_data = TALL_RECORDS[kept - 1]
            checks.equal(f"{what}: the last record built is found", page.look_up(last_key),
                         str(last_data))
        if kept < count:
            checks.equal(f"{what}: the first not built is not",
                         page.look_up(TALL_RECORDS[kept][0]), "0")
    page.insert("zz", 5)
    checks.equal(f"{what}: with the page's limit an insertion after it is a step of its own",
                 page.js("const s = vornal.session.shown(); return [s.step, s.steps]"),
                 [kept + 1, kept + 1])
    checks.equal(f"{what}: and is found", page.look_up("zz"), "5")


def check_import_runs_out(share, checks):
    """An import that runs out of memory part way keeps the records before and says how many."""
    page = share.page
    share.open_at("start=empty")
    page.driver.set_script_timeout(600)  # the page answers no script while it imports
    with memory_limit(page, 128):
        said = share.import_text("".join(f"m{i:04d} {i}\n" for i in range(2000, 0, -1)))
    kept = page.js("return vornal.session.shown().steps")
    checks.equal("an import that runs out of memory part way says how many records went in",
                 said, f"Imported {kept:,} of the 2,000 records from the pasted text: stopped at "
                 f"record {kept + 1:,}: the tree ran out of memory; the tree shown is the one "
                 "before it.")
    checks.true("and keeps them", 0 < kept < 2000 and share.hash() == address(
        "empty", [(f"m{i:04d}", i) for i in range(2000, 2000 - kept, -1)]), kept)


def run(page, checks, url):
    share = SharePage(page, url)
    each_part(page, checks,
              (check_too_big_to_copy, share, checks),
              (check_copy_finds_no_memory, share, checks),
              (check_first_record_runs_out, share, checks),
              (check_module_runs_out, share, checks),
              (check_start_runs_out, share, checks),
              (check_over_long_key, share, checks),
              (check_import_runs_out, share, checks))


def run_tall_addresses(page, checks, url):
    share = SharePage(page, url)
    each_part(page, checks, *[(check_tall_address, share, checks, *case)
                              for case in TALL_ADDRESS_CASES])
    page.driver.get("about:blank")  # gives the tall tree's memory back
