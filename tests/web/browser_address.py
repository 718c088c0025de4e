"""The address bar while the page builds, in the browser of browser_test.py.

run(page, checks, url) makes builds take many chunks (the test hook
vornal.hooks.buildChunkMs set to 0, a record a chunk) and checks that the
address bar keeps an address opened as it was opened all through its
build, and holds the tree that a fill, an import or the later steps
brought back make while they build, a reload in the middle of a build
giving back all of it; that an address between 1 and 2 MiB, longer than
the page writes, stays in the bar and holds the tree over a reload, Copy
link saying so, until the tree shown is another; that each address the
page rewrites leaves the one given one step back in the history, and one
it need not rewrite stays as given; and that Start or a new address
during a build stops it at once, without making, reading or drawing the
half-built tree's last step, the page and the tree agreeing after it.
"""
import re

from browser_driver import each_part, wait_until
from browser_share import SharePage, address

# Counts the calls into the tree that a build's end makes (the move to its
# last step, the reader of its state) from now until the next new start.
COUNT_END_CALLS = """
const tree = vornal.session.tree();
const probe = { goTo: 0, reader: 0, atReset: null, timings: vornal.hooks.timings.length };
window.probe = probe;
for (const [name, counter] of [['goTo', 'goTo'], ['stateReader', 'reader']]) {
  const call = tree[name];
  tree[name] = (...args) => (probe[counter]++, call(...args));
}
const reset = tree.reset;
tree.reset = (...args) => {
  probe.atReset ??= { goTo: probe.goTo, reader: probe.reader };
  return reset(...args);
};
"""

# The records made so far by the build under way, or null when none runs.
MADE = "const count = vornal.session.buildCount(); return count === null ? null : count.made"


# Reloads the page if a build runs, at once; the records it had made, or null.
RELOAD_IF_BUILDING = """
const count = vornal.session.buildCount();
if (count === null) return null;
window.beforeReload = true;
location.reload();
return count.made;
"""


def reload_mid_build(page, checks, what):
    """Reloads the page while its build still runs, and waits for it to be
    ready again."""
    made = page.js(RELOAD_IF_BUILDING)
    checks.true(f"{what}: reloaded while still building", made is not None, made)
    wait_until(lambda: page.js("return window.beforeReload !== true && "
                               "document.body.dataset.ready === 'true'"), 60,
               "the page ready after a reload")


def records(count, prefix="r", width=0):
    """`count` ascending records, keys `prefix` and a number padded to `width`."""
    return [(f"{prefix}{i:05d}" + "x" * max(width - len(prefix) - 5, 0), i) for i in range(count)]


def descending(count):
    """`count` descending keys: each splits the left edge, a tall tree."""
    return [(f"m{i:05d}", i) for i in range(count, 0, -1)]


def open_building(share, hash_text):
    """Opens the page empty, then the address `hash_text` in it with a build
    of one record a chunk; returns once the build has made a record."""
    page = share.page
    share.open_at("start=empty")
    page.js("vornal.hooks.buildChunkMs = 0; location.hash = arguments[0]", hash_text)
    wait_until(lambda: (page.js(MADE) or 0) > 0, 30, "the build's first records")


# Addresses that build in many chunks: [what, address, steps once built].
DURING_BUILD = [
    ["an address of 200 records", address("empty", records(200)), [200, 200]],
    ["one that shows an earlier step", address("empty", records(200), 150), [150, 200]],
    ["one with a bad record after its 200", address("empty", records(200) + [("c", "1e3")]),
     [200, 200]],
]


def check_during_build(share, checks):
    """The address bar keeps the address as opened while it builds, and a
    reload in the middle of the build gives back all of it."""
    page = share.page
    for what, given, steps in DURING_BUILD:
        open_building(share, given)
        seen = []
        for _ in range(3):  # the bar at three moments of the build
            made = page.js(MADE)
            seen.append([made is not None, page.js("return location.hash.slice(1)") == given])
            wait_until(lambda: page.js(MADE) != made, 30, "more records made")
        checks.equal(f"{what}: the address bar keeps it as opened during the build", seen,
                     [[True, True]] * 3)
        reload_mid_build(page, checks, what)
        checks.equal(f"{what}: a reload in the middle of the build gives back all its records",
                     share.steps(), steps)


# Builds started on the page, one record a chunk: [what, the address to
# open first, a script that starts the build, the address the bar holds
# during it, the steps once built again].
IMPORT_TEXT = "".join(f"{key} {data}\n" for key, data in records(200))
BY_HAND = [
    ["a fill of 300 ascending keys", "start=empty",
     "document.getElementById('fill-count').value = '300';"
     "document.getElementById('fill-order').value = 'ascending';"
     "document.querySelector('#fill-form button').click()",
     "start=empty&fill=0:ascending:300", [300, 300]],
    ["an import of 200 records", "start=empty",
     f"document.getElementById('import-text').value = {IMPORT_TEXT!r};"
     "document.getElementById('import-text-button').click()",
     address("empty", records(200)), [200, 200]],
    ["the later steps brought back", address("empty", records(200)),
     "document.getElementById('back-step').click();"
     "document.getElementById('insert-key').value = 'late';"
     "document.getElementById('insert-data').value = '1';"
     "document.querySelector('#insert-form button').click();"
     "document.getElementById('drop-undo').click()",
     address("empty", records(200)), [200, 200]],
]


def check_builds_by_hand(share, checks):
    """A fill, an import or the later steps brought back write the address
    of the tree they make as they start: the bar holds it during the build,
    and a reload in the middle of it builds it all."""
    page = share.page
    for what, first, act, holds, steps in BY_HAND:
        share.open_at(first)
        share.hash()
        page.js("vornal.hooks.buildChunkMs = 0;" + act)
        wait_until(lambda: (page.js(MADE) or 0) > 0, 30, "the build's first records")
        bar = page.js("return location.hash.slice(1)")
        checks.true(f"{what}: the address bar holds the tree it makes during the build",
                    bar == holds, bar[:80])
        reload_mid_build(page, checks, what)
        checks.equal(f"{what}: a reload in the middle of the build gives back all it makes",
                     share.steps(), steps)


def check_long_opened_address(share, checks):
    """An address over the 1 MiB that the page writes, opened, stays in the
    bar and holds the tree over a reload; once the tree shown is another, the
    held note and Copy link say that the bar holds an older tree."""
    page = share.page
    longest = page.js("return vornal.address.longest")
    given = address("empty", records(1500, "k", 700))
    length = len(share.url) + 1 + len(given)
    share.open_at(given)
    checks.true(f"an address of {length} characters, past the {longest} the page writes, "
                "stays in the bar as opened, with no note",
                length > longest and share.hash() == given and share.notes() == [],
                [length, share.notes()])
    checks.equal("and Copy link copies it as the link to this tree",
                 [share.copied_link() == f"{share.url}#{given}", page.text("share-status")],
                 [True, "Copied the link to this tree."])
    share.reload()
    checks.equal("a reload keeps it and builds its tree", [share.hash() == given, share.steps()],
                 [True, [1500, 1500]])
    page.click("back-step")
    notes = share.notes()
    checks.true("a step back, whose address is too long to write, keeps it in the bar, and the "
                "note says it holds the last tree it held",
                share.hash() == given and len(notes) == 1 and notes[0].startswith(
                    "The address no longer holds this tree") and "the last one that held its "
                "tree: step 1,500 of 1,500 from an empty tree" in notes[0], str(notes)[:300])
    share.copied_link()
    said = page.text("share-status")
    checks.true("and Copy link says the link holds an older tree, not this one",
                said.startswith("Copied the link, but it holds an older tree")
                and "this tree" not in said, said)
    page.click("forward-step")
    checks.equal("back at the step it holds, the note goes and Copy link says this tree",
                 [share.hash() == given, share.notes(), share.copied_link() ==
                  f"{share.url}#{given}", page.text("share-status")],
                 [True, [], True, "Copied the link to this tree."])


# Addresses given and what the page makes of them: [what, given, written].
REWRITES = [
    ["a step past the last", "start=empty&insert=a:1&step=7", "start=empty&insert=a:1"],
    ["a key over the key limit, which stops the build",
     address("empty", [("x", 1), ("k" * ((1 << 20) + 1), 2), ("y", 3)]), "start=empty&insert=x:1"],
    ["an address in other words than the page's", "start=empty&insert=%61:1,b:2&step=2",
     "start=empty&insert=%61:1,b:2&step=2"],
]

# Goes one step back in the history; the address it then holds.
BACK = """
const done = arguments[arguments.length - 1];
window.addEventListener('hashchange', (event) => done(new URL(event.newURL).hash.slice(1)),
  { once: true });
history.back();
"""


def check_rewrites_in_history(share, checks):
    """An address that the page rewrites stays one step back in the history;
    one that holds the tree shown is kept as given, with no entry added."""
    page = share.page
    for what, given, written in REWRITES:
        page.driver.get("about:blank")
        before = page.js("return history.length")
        page.open(f"{share.url}#{given}")
        rewritten = share.hash()
        entries = page.js("return history.length")
        if written == given:
            checks.equal(f"{what}: holding the tree shown, it stays as given, no entry added",
                         [rewritten == given, entries - before], [True, 1])
            continue
        checks.equal(f"{what}: the rewrite is a new entry after the address given",
                     [rewritten, entries - before], [written, 2])
        if entries - before != 2:
            continue
        back = page.driver.execute_async_script(BACK)
        checks.equal(f"{what}: one step back is the address given", back == given, True)
        wait_until(lambda: page.js("return location.hash.slice(1)") == written, 30,
                   "the given address rebuilt and rewritten")
        checks.equal(f"{what}: opened there again, it is rewritten in place",
                     page.js("return history.length"), entries)


# What stops a build: [what, the action (a script), the steps after it, the address].
STOPS = [
    ["Start", "document.getElementById('start-empty').click()", [0, 0], "start=empty"],
    ["a new address", "location.hash = 'start=empty&insert=q:1'", [1, 1],
     "start=empty&insert=q:1"],
]
STOPPED = re.compile(r"open address: added ([\d,]+) records, not shown: what stopped the build "
                     r"replaces the tree; stopped at record (\d+): the build was stopped$")


def check_stopped_at_once(share, checks):
    """Start or a new address during the build of a tall tree stops the
    build before the new start, without a move to its last step or a read
    of its state; the log says how many records it made, and the page and
    the tree agree after it."""
    page = share.page
    log = "return [...document.querySelectorAll('#log > li')].map((li) => li.firstChild.textContent)"
    for what, act, steps, hash_text in STOPS:
        open_building(share, address("empty", descending(300)))
        wait_until(lambda: (page.js(MADE) or 0) > 20, 30, "twenty records made")
        page.js(COUNT_END_CALLS)
        acted = page.js("const began = performance.now();" + act +
                        "; return performance.now() - began")
        wait_until(lambda: page.js("return window.probe.atReset !== null && "
                                   "vornal.session.buildCount() === null"), 30, "the new start")
        page.settle()
        probe = page.js("return window.probe")
        checks.equal(f"{what} during a build stops it with no move to its last step or read of "
                     "its state", probe["atReset"], {"goTo": 0, "reader": 0})
        drawn = page.js("return vornal.hooks.timings.slice(arguments[0]).map((t) => t.records)",
                        probe["timings"])
        checks.true(f"{what}: no frame draws the half-built tree", set(drawn) <= {0, 1}, drawn)
        lines = [text for text in page.js(log) if "the build was stopped" in text]
        line = lines[-1] if lines else ""
        made = STOPPED.match(line)
        checks.true(f"{what}: the log says how many records the build made",
                    made and 20 < int(made[1].replace(",", "")) < 300 and
                    int(made[2]) == int(made[1].replace(",", "")) + 1, line)
        checks.equal(f"{what}: the page goes ahead, and its address with it",
                     [share.steps(), share.hash()], [steps, hash_text])
        page.insert("zz", 5)
        checks.equal(f"{what}: an insertion after it makes the next step", share.steps(),
                     [steps[0] + 1, steps[0] + 1])
        print(f"figure: {what} during the build of 300 descending keys: "
              f"{acted:.1f} ms in the script that did it")


def run(page, checks, url):
    share = SharePage(page, url)
    each_part(page, checks,
              (check_during_build, share, checks),
              (check_builds_by_hand, share, checks),
              (check_long_opened_address, share, checks),
              (check_rewrites_in_history, share, checks),
              (check_stopped_at_once, share, checks))
