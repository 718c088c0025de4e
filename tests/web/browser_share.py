"""The explorer's address, import and export, in the browser of browser_test.py.

run() opens the page at addresses that it builds itself, the way
encodeURIComponent percent-encodes keys, and checks that each builds the tree
that the same insertions make by clicks, that every step rewrites the address
(after its frame is painted, once for many steps in a row, at once for Copy link),
that a part which cannot be read is named and the records before it built, and
that a key which looks like markup stays text. It imports records with a
malformed line (nothing inserted, vornal-dot's reason shown) and without, and
compares the DOT and SVG that the page downloads with what the built
vornal-dot writes for the same records and with the picture on the page.

The vornal-dot to compare with is named by the environment variable
VORNAL_DOT (CTest sets it to the one of the same build).
"""

import os
import re
import subprocess
import tempfile
import urllib.parse
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from browser_driver import each_part, wait_until

# The sample records in the order the seeding inserts them, as vornal-dot reads them.
SAMPLE_LINES = ("Hevrik 1979\nHulpa 1972\nMillenium 2000\nAvrel 1975\nMetallica 1980\n"
                "Microsoft 1974\nDunmarsh 1998\nTBMM 1920\nIBM 1911\nIstanbul 1453\n")
# Keys with each character that the address must encode, UTF-8, and
# characters that vornal-dot's labels escape; none holds whitespace, so that
# vornal-dot can read them too.
KEYS = [("a:b", 1), ("c,d", -2), ("e&f=g", 3), ("100%", 4), ("Café", 5), ('q"\\', 6),
        ("A+B", 2147483647), ("Aa", -2147483648)]
MARKUP_KEY = "<img src=x onerror=alert(1)>"


def encoded(key):
    """The key as encodeURIComponent writes it."""
    return urllib.parse.quote(key, safe="-_.!~*'()")


def address(start, records, step=None):
    """The page's address (after "#") for a start, records [(key, data)] and a step."""
    hash_text = f"start={start}"
    if records:
        hash_text += "&insert=" + ",".join(f"{encoded(key)}:{data}" for key, data in records)
    if step is not None:
        hash_text += f"&step={step}"
    return hash_text


class SharePage:
    """The explorer page with the address and the share section."""

    def __init__(self, page, url):
        self.page = page
        self.url = url

    def open_at(self, hash_text):
        """Opens the page fresh at `hash_text`, so that it builds from the address."""
        self.page.driver.get("about:blank")
        self.page.open(f"{self.url}#{hash_text}")

    def hash(self):
        """The address after "#", once the page has written the step shown into it."""
        wait_until(lambda: not self.page.js("return vornal.address.pending()"), 10,
                   "the address written", every=0.01)
        return self.page.js("return location.hash.slice(1)")

    def reload(self):
        """Reloads the page, which builds its tree again from the address bar."""
        self.page.js("window.beforeReload = true")
        self.page.driver.refresh()
        wait_until(lambda: self.page.js("return window.beforeReload !== true && "
                                        "document.body.dataset.ready === 'true'"), 60,
                   "the page ready after a reload")

    def insert_long(self, key_script, data):
        """Inserts the key that `key_script` (an expression) makes, by the form."""
        self.page.js(f"document.getElementById('insert-key').value = {key_script};"
                     "document.getElementById('insert-data').value = arguments[0]", str(data))
        self.page.driver.find_element(self.page.by.CSS_SELECTOR, "#insert-form button").click()

    def drawn_records(self):
        """The record count that the page's status line gives first ("4,010 records ...")."""
        return int(self.page.text("tree-status").split(" record")[0].replace(",", ""))

    def state(self):
        return self.page.js("return vornal.session.tree().state()")

    def steps(self):
        """The step shown and the number of steps, as the tree holds them."""
        state = self.state()
        return [state["step"], state["steps"]]

    def leaves(self):
        """The keys of each leaf, in key order, as the tree holds them."""
        return [[k for k in node["keys"] if k is not None]
                for node in self.state()["nodes"] if node["leaf"]]

    def texts(self, root):
        """The texts drawn in the picture `root` (a selector), sorted."""
        return self.page.js("return [...document.querySelectorAll(arguments[0] + ' text')]"
                            ".map((t) => t.textContent).sort()", root)

    def fills(self, root):
        """The fill colour of every rectangle in the picture `root`, in order."""
        return self.page.js("return [...document.querySelectorAll(arguments[0] + ' rect')]"
                            ".map((r) => getComputedStyle(r).fill)", root)

    def notes(self):
        return self.page.js("return [...document.querySelectorAll('#address-notes li')]"
                            ".map((li) => li.textContent)")

    def copied_link(self):
        """Clicks Copy link and returns what the clipboard then holds."""
        self.page.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.page.js("navigator.clipboard.writeText('').catch(() => {})")
        self.page.click("copy-link")
        return wait_until(lambda: self.page.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0](null))"),
            10, "the link in the clipboard")

    def import_text(self, text):
        self.page.js("document.getElementById('import-text').value = arguments[0]", text)
        self.page.click("import-text-button")
        return self.page.text("share-status")

    def import_file(self, path):
        self.page.js("document.getElementById('share-status').textContent = ''")
        self.page.driver.find_element(self.page.by.ID, "import-file").send_keys(str(path))
        return self.wait_for_status()

    def drop_file(self, name, text):
        """Drops a file `name` holding `text` onto the share section; returns what it says."""
        self.page.js("""
            document.getElementById('share-status').textContent = '';
            const files = new DataTransfer();
            files.items.add(new File([arguments[1]], arguments[0], {type: 'text/plain'}));
            document.getElementById('share').dispatchEvent(
                new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));
        """, name, text)
        return self.wait_for_status()

    def wait_for_status(self):
        """What the share section says, once it says something."""
        return wait_until(lambda: self.page.text("share-status"), 10,
                          "a word in the share section")

    def download(self, button, folder, name):
        """Clicks `button` and returns the bytes of the file `name` it saved into `folder`."""
        target = Path(folder) / name
        if target.exists():
            target.unlink()
        self.page.click(button)

        def downloaded():
            partial = Path(str(target) + ".crdownload")
            return target.exists() and not partial.exists() and target.read_bytes()
        return wait_until(downloaded, 20, f"{name} downloaded")


def vornal_dot(text):
    """What the built vornal-dot writes for the records `text`: (exit code, stdout, stderr)."""
    program = os.environ.get("VORNAL_DOT", "")
    if not Path(program).is_file():
        raise RuntimeError(f"VORNAL_DOT names no built vornal-dot: {program!r}")
    run = subprocess.run([program], input=text.encode(), capture_output=True, timeout=60)
    return run.returncode, run.stdout, run.stderr.decode()


def check_round_trip(share, checks, where):
    """Clicks and the address build the same tree; every step rewrites the address."""
    page = share.page
    share.open_at("start=samples")
    for key, data in KEYS:
        page.insert(key, data)
    by_clicks = share.state()
    checks.equal(f"{where}: the insertions by clicks are in the address", share.hash(),
                 address("samples", KEYS))
    checks.equal(f"{where}: Copy link copies that address", share.copied_link(),
                 f"{share.url}#{address('samples', KEYS)}")
    share.open_at(address("samples", KEYS))
    checks.equal(f"{where}: the address builds the tree that the clicks built", share.state(),
                 by_clicks)
    checks.equal(f"{where}: and names no problem", share.notes(), [])
    page.click("back-step")
    page.click("back-step")
    checks.equal(f"{where}: two steps back write the step into the address", share.hash(),
                 address("samples", KEYS, len(KEYS) - 2))
    back = share.state()
    share.open_at(address("samples", KEYS, len(KEYS) - 2))
    checks.equal(f"{where}: an address with a step shows that step",
                 share.state(), back)
    page.click("forward-step")
    checks.equal(f"{where}: and Forward goes on through the later insertions", share.hash(),
                 address("samples", KEYS, len(KEYS) - 1))
    page.insert("late", 9)
    checks.equal(f"{where}: an insertion after Back drops the later ones from the address",
                 share.hash(), address("samples", KEYS[:-1] + [("late", 9)]))
    page.click("start-empty")
    checks.equal(f"{where}: starting over writes the empty start", share.hash(), "start=empty")


# Three steps back by an insertion in one go, counting the address's writes
# from then on.
THREE_BACK_SCRIPT = """
window.addressWrites = [];
const replace = history.replaceState.bind(history);
history.replaceState = (data, unused, url) => {
  window.addressWrites.push(String(url));
  replace(data, unused, url);
};
for (let i = 0; i < 3; i++) document.getElementById('back-step').click();
return { waiting: vornal.address.pending(), hash: location.hash.slice(1) };
"""

# One step back and Copy link at once: the link it offers, and whether the
# address still waited for a frame in between.
BACK_AND_COPY_SCRIPT = """
document.getElementById('back-step').click();
const waiting = vornal.address.pending();
document.getElementById('copy-link').click();
return { waiting, link: document.getElementById('share-link').value,
         after: vornal.address.pending() };
"""


def check_address_writes(share, checks, where):
    """The address of a step is written after its frame, once for many steps
    in a row, and at once for Copy link."""
    page = share.page
    share.open_at(address("samples", KEYS))
    seen = page.js(THREE_BACK_SCRIPT)
    checks.true(f"{where}: three steps in a row leave the address to write after the frame",
                seen["waiting"] and seen["hash"] == address("samples", KEYS), seen)
    checks.equal(f"{where}: which writes the last of them", share.hash(),
                 address("samples", KEYS, len(KEYS) - 3))
    checks.equal(f"{where}: once", len(page.js("return window.addressWrites")), 1)
    seen = page.js(BACK_AND_COPY_SCRIPT)
    checks.true(f"{where}: Copy link right after a step writes the address at once and offers it",
                seen["waiting"] and not seen["after"] and
                seen["link"] == f"{share.url}#{address('samples', KEYS, len(KEYS) - 4)}", seen)


def check_bad_parts(share, checks, where):
    """Each part that cannot be read is named, and what comes before it is built."""
    page = share.page
    cases = [
        ("c:2147483648", 'record 3 "c:2147483648": the integer is not a decimal number'),
        ("%E9t%C3%A9:3", 'record 3 "%E9t%C3%A9:3": the key is not percent-encoded UTF-8'),
        ("c%ZZ:3", 'record 3 "c%ZZ:3": the key is not percent-encoded UTF-8'),
        ("c3", 'record 3 "c3": no ":" between the key and the integer'),
        (":3", 'record 3 ":3": the key is empty'),
    ]
    for bad, named in cases:
        share.open_at(f"start=empty&insert=a:1,b:2,{bad},d:4")
        notes = share.notes()
        checks.true(f"{where}: a bad record {bad} is named on the page",
                    len(notes) == 1 and notes[0].startswith("address: " + named), notes)
        checks.equal(f"{where}: and the two records before it are built",
                     share.leaves(), [["a", "b"]])
    given = "start=empty&insert=a:1,b:2,c:2147483648,d:4"
    share.open_at(given)
    rewritten = share.hash()
    entries = page.js("return history.length")
    page.js("window.backTo = null; window.addEventListener('hashchange', (event) =>"
            " (window.backTo = new URL(event.newURL).hash.slice(1)), {once: true});"
            " history.back()")
    back = wait_until(lambda: page.js("return window.backTo"), 10, "Back")
    checks.equal(f"{where}: a rewritten address leaves the one given one step back",
                 [rewritten, back], ["start=empty&insert=a:1,b:2", given])
    wait_until(lambda: page.js("return location.hash.slice(1)") == rewritten, 10,
               "the given one rebuilt and rewritten")
    checks.equal(f"{where}: opened again there, it is rewritten in place, so Back can pass it",
                 page.js("return [history.length, location.hash.slice(1)]"),
                 [entries, "start=empty&insert=a:1,b:2"])
    share.open_at("start=sideways&insert=b:2&step=7&colour=red")
    checks.equal(f"{where}: a bad start, step and part are each named", share.notes(), [
        'address: start "sideways": neither "samples" nor "empty"; starting from the samples',
        'address: "colour=red": not a part of an address; left out',
        "address: step 7: past the last of the 1 records built; showing the last"])
    checks.equal(f"{where}: and the rest is built", share.steps(), [1, 1])
    records = [(f"k{i:04d}", i) for i in range(2001)]
    share.open_at(address("empty", records))
    checks.equal(f"{where}: an address of 2,001 records builds them all, with no note",
                 [share.steps(), share.notes()], [[2001, 2001], []])
    for what in ["first written", "written again after Back by an insertion"]:
        share.hash()  # the address written
        cost = page.js("return vornal.hooks.addressCost")
        print(f"figure: {where}: the address of 2,001 records ({cost['length']} characters), "
              f"{what}: {cost['writeMs']:.1f} ms to write, {cost['replaceMs']:.1f} ms to put "
              "into the address bar")
        page.click("back-step")
    tall = [(f"d{i:03d}", i) for i in range(60, 0, -1)]
    share.open_at(address("empty", tall))
    checks.true(f"{where}: a tall tree from the address is built and noted",
                share.steps() == [60, 60]
                and any("levels tall" in note for note in share.notes()), share.notes())


def check_parts_twice(share, checks, where):
    """A part given twice is named, and only the first is read."""
    cases = [
        ("start=empty&insert=a:1&insert=b:2", '"insert=b:2": a second "insert" part', [["a"]]),
        ("start=empty&start=samples&insert=a:1", '"start=samples": a second "start" part',
         [["a"]]),
        ("start=empty&insert=a:1,b:2&step=1&step=2", '"step=2": a second "step" part', [["a"]]),
        ("start=empty&fill=0:ascending:2&fill=0:ascending:3", '"fill=0:ascending:3": a second '
         '"fill" part', [["n1", "n2"]]),
    ]
    for hash_text, named, leaves in cases:
        share.open_at(hash_text)
        checks.equal(f"{where}: {hash_text} names the second part and builds the first",
                     [share.notes(), share.leaves()],
                     [[f"address: {named}; only the first is read"], leaves])


def check_integer_words(share, checks, where):
    """The address and the fields refuse "1e3" with the same words."""
    page = share.page
    last_log = "return document.querySelector('#log > li:last-child').textContent"
    share.open_at("start=empty&insert=a:1,b:1e3")
    words = "the integer is not a decimal number from -2147483648 to 2147483647"
    checks.equal(f"{where}: an address refuses the integer 1e3", share.notes(),
                 [f'address: record 2 "b:1e3": {words}; it and the records after it are not built'])
    page.insert("c", "1e3")
    checks.equal(f"{where}: and the insert field in the same words", page.js(last_log),
                 f"not inserted: {words}")
    page.fill("1e3", "random")
    checks.equal(f"{where}: and the fill field", page.js(last_log),
                 "not filled: for random keys, the number of records is not a decimal number "
                 "from 1 to 2000")
    checks.equal(f"{where}: none of them makes a step", share.steps(), [1, 1])


def check_most_built(share, checks, where):
    """An address builds at most 100,000 records: the fill past them is named."""
    fills = ",".join(f"{2000 * i}:random:2000:{i}" for i in range(51))
    seen = share.page.js("const found = vornal.addressText.read(arguments[0]);"
                         "return [found.records.length, found.problems]", f"fill={fills}")
    checks.equal(f"{where}: the 51st fill of 2,000 is named and not built", seen, [100000, [
        'fill 51 "100000:random:2000:50": past the 100000 records that an address builds at '
        'most; it and the fills after it are not built']])


def check_fills_reload(share, checks, where, folder):
    """Two fills of 2,000 random keys are held as fills: a reload builds the
    same records, and so does one after a fill cut short by Back."""
    page = share.page
    share.open_at("start=empty")
    page.fill(2000, "random")
    page.fill(2000, "random")
    hash_text = share.hash()
    checks.true(f"{where}: two random fills are written as their order, count and seed",
                re.fullmatch(r"start=empty&fill=0:random:2000:\d+,2000:random:2000:\d+",
                             hash_text), hash_text)
    count = share.drawn_records()
    dot = share.download("export-dot", folder, "vornal-tree.dot")
    share.reload()
    checks.true(f"{where}: a reload draws the same {count} records",
                count > 3990 and share.drawn_records() == count)
    checks.true(f"{where}: and exports the same DOT", share.download(
        "export-dot", folder, "vornal-tree.dot") == dot, f"{len(dot)} bytes")
    checks.equal(f"{where}: and writes the same address", share.hash(), hash_text)
    page.click("back-step")
    page.insert("late", 7)
    cut = share.hash()
    checks.true(f"{where}: an insertion after Back keeps the fill's first 1,999 records",
                re.fullmatch(r"start=empty&insert=late:7&fill=0:random:2000:\d+,"
                             r"2000:random:1999/2000:\d+", cut), cut)
    leaves = share.leaves()
    share.reload()
    checks.true(f"{where}: a reload of it builds the same records",
                share.steps() == [4000, 4000] and share.leaves() == leaves)


def check_long_key_in_address(share, checks, where):
    """A key over 1 MiB in an address is named under Copy link, and in the log."""
    long_key = "k" * ((1 << 20) + 1)
    share.open_at(address("empty", [("x", 1), (long_key, 2), ("y", 3)]))
    named = "address: stopped at record 2: the key is 1,048,577 bytes long"
    checks.true(f"{where}: an over-long key in an address is named in the notes",
                [note.startswith(named) and note.endswith("; the record before it is built")
                 for note in share.notes()] == [True], str(share.notes())[:300])
    log = share.page.js("return document.querySelector('#log > li:last-child').textContent")
    checks.true(f"{where}: and in the log", "stopped at record 2: the key is 1,048,577 bytes" in log,
                log[:300])
    checks.equal(f"{where}: and the record before it is built", share.leaves(), [["x"]])


# Each step's try to write the address and what it cost, once it has tried.
WRITE_COST_SCRIPT = """
const done = arguments[arguments.length - 1];
const wait = () => (vornal.address.pending() && vornal.hooks.addressCost.outcome !== 'left for the pause'
  ? setTimeout(wait, 5) : done({ ...vornal.hooks.addressCost }));
wait();
"""


def check_address_too_long(share, checks, where, folder):
    """An address past what the browser keeps over a reload is not written: a
    note says so and offers the records; the last address that fit stays."""
    page = share.page
    longest = page.js("return vornal.address.longest")
    first = "start=empty&insert=a:1,a%20b:0"  # a key that the records' text cannot hold
    share.open_at(first)
    base = len(share.url) + 1  # the URL before the hash, and "#"
    # A key that makes the address exactly as long as the page writes.
    fits = longest - base - len(first + ",") - len(":2")
    share.insert_long(f"'b'.repeat({fits})", 2)
    written = share.hash()
    checks.equal(f"{where}: an address of exactly {longest} characters is written",
                 base + len(written), longest)
    cost = page.js("return vornal.hooks.addressCost")
    print(f"figure: {where}: that address, written once the steps pause: "
          f"{cost['writeMs']:.1f} ms to write, {cost['replaceMs']:.1f} ms to put into the "
          "address bar")
    share.reload()
    checks.true(f"{where}: and a reload keeps it and builds its tree",
                share.hash() == written and share.steps() == [3, 3])
    costs = []
    for key, data in [(f"'c'.repeat({1 << 20})", 3), (f"'d'.repeat({1 << 20})", 4), ("'e'", 5),
                      ("'f'", 6)]:
        share.insert_long(key, data)
        costs.append(page.driver.execute_async_script(WRITE_COST_SCRIPT))
    checks.true(f"{where}: an address past it is not written, the last that fit is kept",
                [cost["outcome"] for cost in costs] == ["too long"] * 4
                and page.js("return location.hash.slice(1)") == written)
    notes = share.notes()
    checks.true(f"{where}: and the note says so", len(notes) == 1 and notes[0].startswith(
        "The address no longer holds this tree: it would be ") and "the last one that held its "
        "tree: step 3 of 3 from an empty tree" in notes[0], str(notes)[:300])
    page.js("document.getElementById('share-status').textContent = ''")
    checks.equal(f"{where}: Copy link copies that last address", share.copied_link(),
                 f"{share.url}#{written}")
    said = wait_until(lambda: page.text("share-status"), 10, "what Copy link says")
    checks.true(f"{where}: and says that it holds an older tree, not this one",
                said.startswith("Copied the link, but it holds an older tree")
                and "this tree" not in said, said)
    print(f"figure: {where}: a step's try to write the address of two 1 MiB keys "
          f"({costs[-1]['length']} characters or more, not written): "
          + ", ".join(f"{cost['writeMs'] + cost['replaceMs']:.1f} ms" for cost in costs)
          + " (the steps of the two keys, and two after them)")
    saved = share.download("save-records", folder, "vornal-records.txt")
    expected = "".join(f"{k} {d}\n" for k, d in [
        ("a", 1), ("b" * fits, 2), ("c" * (1 << 20), 3), ("d" * (1 << 20), 4), ("e", 5),
        ("f", 6)]).encode()
    checks.true(f"{where}: its button saves the records as vornal-dot reads them",
                saved == expected and vornal_dot(saved.decode())[0] == 0,
                f"{len(saved)} and {len(expected)} bytes")
    checks.true(f"{where}: but for the key with a blank, which the note names",
                share.notes()[0].endswith("1 record is left out: a key with a blank, a tab or a "
                                          "line end cannot be written in that text."),
                share.notes()[0][-200:])
    for _ in range(6):
        page.click("back-step")
    page.insert("g", 7)
    checks.equal(f"{where}: once the records fit again, the address is written, the note gone",
                 [share.hash(), share.notes()], ["start=empty&insert=a:1,g:7", []])
    page.js("document.getElementById('share-status').textContent = ''")
    share.copied_link()
    checks.equal(f"{where}: and Copy link says it holds this tree again",
                 wait_until(lambda: page.text("share-status"), 10, "what Copy link says"),
                 "Copied the link to this tree.")


def check_import_too_long(share, checks, where):
    """An import whose records fit the address is written as records; one
    past it leaves the address as it was, with the note."""
    share.open_at("start=empty")
    share.import_text("x 1\ny 2\n")
    checks.equal(f"{where}: an import that fits is written as its records", share.hash(),
                 "start=empty&insert=x:1,y:2")
    half = 600000
    share.page.js("document.getElementById('import-text').value = "
                  f"'v'.repeat({half}) + ' 3\\n' + 'w'.repeat({half}) + ' 4\\n'")
    share.page.click("import-text-button")
    share.hash()
    checks.true(f"{where}: an import past it keeps the address that held the tree before, "
                "and says so", share.page.js("return location.hash.slice(1)") ==
                "start=empty&insert=x:1,y:2" and any(note.startswith(
                    "The address no longer holds this tree") for note in share.notes()),
                str(share.notes())[:200])


def check_saved_imports_back(share, checks, where, folder):
    """More than 2,000 records whose address the bar cannot hold: the file
    that Save the records writes imports back whole into an empty tree."""
    page = share.page
    records = [(f"{i:05d}" + "s" * 515, i) for i in range(2100)]
    text = "".join(f"{key} {data}\n" for key, data in records)
    share.open_at("start=empty")
    share.import_text(text)
    wait_until(lambda: page.text("share-status").startswith("Imported"), 60, "the import")
    checks.true(f"{where}: 2,100 records, past the address's room, import whole and are held",
                share.steps() == [2100, 2100] and any(note.startswith(
                    "The address no longer holds this tree") for note in share.notes()),
                [share.steps(), str(share.notes())[:200]])
    saved = share.download("save-records", folder, "vornal-records.txt")
    checks.true(f"{where}: Save the records writes them all", saved == text.encode(),
                f"{len(saved)} and {len(text)} bytes")
    checks.true(f"{where}: and says to import it", "Saved vornal-records.txt: 2,100 records; "
                "Start empty and import it to build this tree." in share.notes()[0],
                share.notes()[0][-200:])
    checks.equal(f"{where}: a file of more records than one import takes is said to go in parts",
                 page.js("return vornal.words.recordsSaved('f.txt', 100001, 0, 'empty',"
                         " vornal.addressText.mostBuilt)"),
                 " Saved f.txt: 100,001 records; Start empty and import it in parts of up to "
                 "100,000 records to build this tree.")
    share.open_at("start=empty")
    said = share.import_file(Path(folder) / "vornal-records.txt")
    wait_until(lambda: page.text("share-status").startswith("Imported"), 60, "the import")
    checks.equal(f"{where}: and the saved file imports back whole",
                 [page.text("share-status"), share.steps(), share.drawn_records()],
                 ["Imported 2,100 records from the file vornal-records.txt.", [2100, 2100], 2100])


def check_markup_key(share, checks, where):
    """A key that looks like markup, in the address, stays text."""
    page = share.page
    share.open_at(address("empty", [(MARKUP_KEY, 7), ("z", 8)]))
    checks.true(f"{where}: a markup key in the address raises no dialog", not page.alert_raised())
    checks.equal(f"{where}: and makes no element", page.count("img"), 0)
    checks.true(f"{where}: it is shown as its text", MARKUP_KEY in share.texts("#tree"))
    share.open_at("start=empty&insert=" + MARKUP_KEY + ":1")
    checks.true(f"{where}: typed unencoded into the address, no dialog either",
                not page.alert_raised() and page.count("img") == 0, str(share.notes()))
    checks.equal(f"{where}: and the key is the markup's text", share.leaves(), [[MARKUP_KEY]])
    page.js("location.hash = arguments[0]", address("empty", [("y", 1), (MARKUP_KEY, 2)]))
    wait_until(lambda: share.steps() == [2, 2], 10, "the tree of the new address")
    checks.equal(f"{where}: a new address in the same tab builds its tree", share.leaves(),
                 [[MARKUP_KEY, "y"]])
    checks.true(f"{where}: with no dialog", not page.alert_raised())


def check_import(share, checks, where, folder):
    """Records with a malformed line are refused whole, with vornal-dot's reason."""
    page = share.page
    share.open_at("start=samples")
    before = share.state()
    bad = "Nokia 1865\nSony\nSega 1960\n"
    reason = vornal_dot(bad)[2].strip().removeprefix("vornal-dot: ")
    checks.equal(f"{where}: pasted records with a malformed line are refused with "
                 "vornal-dot's line and reason", share.import_text(bad),
                 f"Not imported from the pasted text: {reason}. Nothing was inserted.")
    checks.equal(f"{where}: and nothing is inserted", share.state(), before)
    bad_file = Path(folder) / (MARKUP_KEY + ".txt")  # a name that looks like markup too
    bad_file.write_bytes(b"Nokia 1865\r\nSega 1960\nSony 99999999999\n")
    reason = vornal_dot(bad_file.read_text())[2].strip().removeprefix("vornal-dot: ")
    checks.equal(f"{where}: a file with a malformed line is refused the same way",
                 share.import_file(bad_file),
                 f"Not imported from the file {bad_file.name}: {reason}. Nothing was inserted.")
    checks.equal(f"{where}: and nothing of it is inserted", share.state(), before)
    checks.true(f"{where}: its name is shown as text", not page.alert_raised()
                and page.count("img") == 0)
    good_file = Path(folder) / "records.txt"
    good_file.write_text("".join(f"{key}\t{data}\r\n" for key, data in KEYS), encoding="utf-8")
    checks.equal(f"{where}: a good file is imported", share.import_file(good_file),
                 f"Imported {len(KEYS):,} records from the file records.txt.")
    checks.equal(f"{where}: as the insertions it holds, in the address", share.hash(),
                 address("samples", KEYS))
    checks.equal(f"{where}: a file dropped onto the section is imported",
                 share.drop_file("more.txt", "Nokia 1865\n"),
                 "Imported 1 record from the file more.txt.")
    checks.equal(f"{where}: after the others", share.hash(),
                 address("samples", KEYS + [("Nokia", 1865)]))


def check_import_box_and_mark(share, checks, where, folder):
    """Enter types a line end in the import box even during a build; a
    UTF-8 byte-order mark at the start of an import is dropped, with a note."""
    page = share.page
    share.open_at("start=empty")
    page.js("vornal.hooks.buildChunkMs = 0.01")  # a record a chunk: a build of seconds
    try:
        page.type_into("fill-count", "300")
        page.js("document.getElementById('fill-order').value = 'random'")
        page.driver.find_element(page.by.CSS_SELECTOR, "#fill-form button").click()
        box = page.driver.find_element(page.by.ID, "import-text")
        box.clear()
        box.send_keys("a 1\nb 2")
        building = page.js("return vornal.session.buildCount() !== null")
        checks.equal(f"{where}: Enter in the import box during a build types a line end",
                     [building, box.get_property("value")], [True, "a 1\nb 2"])
        page.click("start-empty")
    finally:
        page.js("delete vornal.hooks.buildChunkMs")
    page.settle()
    marked = Path(folder) / "marked.txt"
    marked.write_bytes(b"\xef\xbb\xbfNokia 1865\nSega 1960\n")
    share.import_file(marked)
    wait_until(lambda: page.text("share-status").startswith("Imported"), 10, "the import")
    checks.equal(f"{where}: a byte-order mark at the start of an import is dropped and said",
                 [page.text("share-status"), share.hash()],
                 ["Imported 2 records from the file marked.txt. Its first three bytes, EF BB BF "
                  "(a UTF-8 byte-order mark), were dropped: the records are bytes, read as they "
                  "are, and the mark is no part of the first key.",
                  "start=empty&insert=Nokia:1865,Sega:1960"])


def check_export(share, checks, where, folder):
    """The downloaded DOT is vornal-dot's for the records of the step shown."""
    share.open_at(address("samples", KEYS))
    share.page.click("back-step")  # the export draws the step shown
    shown = KEYS[:-1]
    dot = share.download("export-dot", folder, "vornal-tree.dot")
    code, expected, _ = vornal_dot(SAMPLE_LINES + "".join(f"{k} {d}\n" for k, d in shown))
    checks.true(f"{where}: the exported DOT is vornal-dot's for the same records, byte for byte",
                code == 0 and dot == expected, f"{len(dot)} and {len(expected)} bytes")
    for start, records in [("samples", []), ("empty", KEYS)]:
        share.open_at(address(start, records))
        lines = "".join(f"{k} {d}\n" for k, d in records)
        checks.equal(f"{where}: and from the {start} start with {len(records)} records",
                     share.download("export-dot", folder, "vornal-tree.dot"), vornal_dot(lines)[1])
    check_svg(share, checks, where, folder)


def check_svg(share, checks, where, folder):
    """The downloaded SVG draws, on its own, what the page shows."""
    page = share.page
    page.insert("Nokia", 1865)  # marks made and changed nodes, in colours of their own
    shown_texts = share.texts("#tree")
    shown_fills = share.fills("#tree")
    svg = share.download("export-svg", folder, "vornal-tree.svg")
    root = ElementTree.fromstring(svg)
    checks.equal(f"{where}: the SVG file is an SVG picture", root.tag,
                 "{http://www.w3.org/2000/svg}svg")
    # Opened on its own, without the page's stylesheet, it draws the same.
    page.driver.get((Path(folder) / "vornal-tree.svg").as_uri())
    checks.true(f"{where}: opened on its own it holds the texts shown",
                "Nokia" in shown_texts and share.texts("svg") == shown_texts)
    checks.true(f"{where}: in the colours of the page, without its stylesheet",
                len(set(shown_fills)) > 2 and share.fills("svg")[1:] == shown_fills,
                f"{len(set(shown_fills))} colours")


def run(page, checks, url, where):
    """Runs the address, import and export checks on the page at `url`
    (index.html from disk or over HTTP); `where` names the way in the checks."""
    share = SharePage(page, url)
    with tempfile.TemporaryDirectory() as folder:
        page.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": folder})
        each_part(page, checks,
                  (check_round_trip, share, checks, where),
                  (check_address_writes, share, checks, where),
                  (check_bad_parts, share, checks, where),
                  (check_parts_twice, share, checks, where),
                  (check_fills_reload, share, checks, where, folder),
                  (check_most_built, share, checks, where),
                  (check_integer_words, share, checks, where),
                  (check_long_key_in_address, share, checks, where),
                  (check_address_too_long, share, checks, where, folder),
                  (check_import_too_long, share, checks, where),
                  (check_saved_imports_back, share, checks, where, folder),
                  (check_markup_key, share, checks, where),
                  (check_import, share, checks, where, folder),
                  (check_import_box_and_mark, share, checks, where, folder),
                  (check_export, share, checks, where, folder))
