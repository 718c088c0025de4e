"""A build's whole view of the tree made in parts, in the browser of browser_test.py.

run(page, checks, url) opens the page at `url` (index.html from disk) with
the address of 400 descending keys (200 levels, 40,000 nodes), in short
chunks, twice: as the page builds it, the module viewing the whole tree in
parts (explorer_view_part, the page's tree.viewUntil) after the appended
records and before the last insertion, and with those parts left out (the
page's tree.viewUntil answering at once that the views are current), so
that the last insertion views the tree whole itself. It checks that the
parts came after the last append and before the last insertion, more than
one, in chunks of their own, and that both builds end with the same step,
status line, log, notes, address and drawing.
"""

from browser_driver import each_part, wait_until
from browser_share import SharePage, address

COUNT = 400
RECORDS = [(f"m{i:05d}", i) for i in range(COUNT, 0, -1)]

# Notes each call of the module's view parts in window.watch.calls, with
# the animation frame it ran in; the watch scripts of the page's builds
# and jumps go on from it.
WATCH_VIEW_PARTS = """
const tree = vornal.session.tree();
const watch = window.watch = { calls: [], frame: 0 };
(function tick() { watch.frame++; requestAnimationFrame(tick); })();
tree.module._explorer_view_part(); // puts the module's own function in place
const part = tree.module._explorer_view_part;
tree.module._explorer_view_part = () => {
  const whole = part();
  watch.calls.push({ call: 'view', frame: watch.frame, whole });
  return whole;
};
"""

# Notes each call of the module's view parts and of the tree's append and
# insert, with the animation frame it ran in (a build's chunks run in
# frames of their own), then opens the address arguments[0] in chunks of
# 5 ms; with arguments[1], the page's view in parts answers at once.
WATCH = WATCH_VIEW_PARTS + """
for (const name of ['append', 'insert']) {
  const call = tree[name];
  tree[name] = (...args) => {
    watch.calls.push({ call: name, frame: watch.frame });
    return call(...args);
  };
}
if (arguments[1]) tree.viewUntil = () => true;
vornal.hooks.buildChunkMs = 5;
location.hash = arguments[0];
"""

# What the build ended with: the step, the status line's words of the
# tree, the log's last line of a build, the notes, the address and the
# drawing.
ENDING = """
delete vornal.hooks.buildChunkMs;
const s = vornal.session.shown();
const log = [...document.querySelectorAll('#log > li')].map((li) => li.firstChild.textContent);
return { steps: [s.step, s.steps, s.frames],
  tree: document.getElementById('tree-status').textContent.split('. Last action')[0],
  log: log.filter((line) => line.startsWith('open address')).slice(-1),
  notes: [...document.querySelectorAll('#address-notes li')].map((li) => li.textContent),
  address: location.hash.length,
  drawn: document.getElementById('tree').innerHTML };
"""


def build(share, skip_parts):
    """Opens the tall address, the view in parts left out when `skip_parts`;
    returns the calls noted and what the build ended with."""
    page = share.page
    share.open_at("start=empty")
    page.js(WATCH, address("empty", RECORDS), skip_parts)
    wait_until(lambda: page.js("return window.watch.calls.some((c) => c.call === 'insert') && "
                               "vornal.session.buildCount() === null && "
                               "!vornal.session.waits()"), 300, "the end of the build")
    share.hash()  # the address written
    return page.js("return window.watch.calls"), page.js(ENDING)


def check_view_in_parts(share, checks):
    """The whole view comes in parts between the appends and the last
    insertion, and the build ends as one whose last insertion views the
    tree whole."""
    calls, ending = build(share, False)
    kinds = [call["call"] for call in calls]
    views = [call for call in calls if call["call"] == "view"]
    appended = len(kinds) - 1 - kinds[::-1].index("append") if "append" in kinds else -1
    inserted = kinds.index("insert") if "insert" in kinds else -1
    between = kinds[appended + 1:inserted] if 0 <= appended < inserted else []
    checks.true("the build appends every record but the last, then inserts the last",
                kinds.count("append") == COUNT - 1 and kinds.count("insert") == 1 and
                inserted == len(kinds) - 1, (kinds.count("append"), kinds.count("insert")))
    checks.true("between the last append and the last insertion the module views the tree in "
                "parts, more than one, the last saying it is whole",
                len(views) >= 2 and between == ["view"] * len(views) and
                [view["whole"] for view in views] == [0] * (len(views) - 1) + [1],
                [view["whole"] for view in views])
    checks.true("the parts come in more than one chunk",
                len({view["frame"] for view in views}) >= 2,
                [view["frame"] for view in views])
    calls_whole, ending_whole = build(share, True)
    checks.equal("without the parts, no part is asked for",
                 [call["call"] for call in calls_whole if call["call"] == "view"], [])
    for field in ["steps", "tree", "log", "notes", "address"]:
        checks.equal(f"the build ends with the {field} of one whose last insertion views the "
                     "tree whole", ending[field], ending_whole[field])
    checks.true("and draws the same", ending["drawn"] == ending_whole["drawn"] and
                len(ending["drawn"]) > 1000, (len(ending["drawn"]), len(ending_whole["drawn"])))


def run(page, checks, url):
    share = SharePage(page, url)
    page.driver.set_script_timeout(600)
    each_part(page, checks, (check_view_in_parts, share, checks))
    page.driver.get("about:blank")  # gives the tall tree's memory back
