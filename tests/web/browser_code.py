"""The code panel of the explorer page: the function of tree/Tree.cpp that
runs at each sub-step, with the line of its call marked.

The embedded text is checked against the Tree.cpp that this build compiled
(VORNAL_TREE_SOURCE, else the one beside this test), every event that the
page knows against a call site found once in it, and at every sub-step of a
few insertions and look-ups the marked line against the call that the
frame's event names, in the function that holds that call. Then the toggle,
the address's code part and the panel's own scrolling.

browser_test.py calls run(page, checks, url, where, out_dir) with the page's
address, from disk and over HTTP; from disk (with out_dir) it saves the
screenshot explorer-code.png there: a leaf split with the panel open.
"""

import os
from pathlib import Path

from browser_driver import each_part

# Each event, the function of Tree.cpp that makes it and the text that its
# line holds: the observer call, or for a climb's fresh descent the call of
# FindNode in InsertUp.
EVENTS = {
    "descended": ("Tree::FindNode", "observer_->Descended("),
    "climbed": ("Tree::InsertUp", "FindNode(depth, separator)"),
    "reached": ("Tree::FindNode", "observer_->Reached("),
    "placed": ("Tree::InsertIntoNode", "observer_->Placed("),
    "split": ("Tree::SplitNode", "observer_->Split("),
    "grew": ("Tree::InsertUp", "observer_->Grew("),
    "searched": ("Tree::Search", "observer_->Searched(*leaf, i)"),
    "missed": ("Tree::Search", "observer_->Searched(*leaf, -1)"),
}

# The panel as it is now: the sub-step's event, the function named, the
# marked line's number and text, and every line shown with its number.
PANEL = """
    const $ = (id) => document.getElementById(id);
    const now = document.querySelector('#code-lines .code-line.now');
    const rows = [...document.querySelectorAll('#code-lines .code-line')];
    return {
      event: vornal.session.shown().event ?? null,
      hidden: $('code-panel').hidden,
      pressed: $('code-toggle').getAttribute('aria-pressed'),
      name: $('code-function').textContent,
      note: $('code-note').textContent,
      marked: document.querySelectorAll('#code-lines .code-line.now').length,
      line: now && Number(now.querySelector('.line-number').textContent),
      text: now && now.querySelector('.line-text').textContent,
      rows: rows.map((r) => [Number(r.querySelector('.line-number').textContent),
                             r.querySelector('.line-text').textContent]),
    };
"""


def built_source():
    path = os.environ.get("VORNAL_TREE_SOURCE") or (
        Path(__file__).resolve().parents[2] / "tree" / "Tree.cpp")
    return Path(path).read_bytes().decode("utf-8")


def check_embedded_text(page, checks, source):
    embedded = page.js("return vornal.treeSource")
    # Compared by length and then by the first line that differs, so that a
    # failure does not print the whole file.
    checks.equal("the embedded text is tree/Tree.cpp as built, byte for byte",
                 (len(embedded), first_difference(embedded, source)), (len(source), None))
    known = page.js("return Object.keys(vornal.codePanel.events)")
    checks.equal("the page knows a call site for each event of the tree",
                 sorted(known), sorted(EVENTS))
    for kind in known:
        site = page.js("return vornal.codePanel.events[arguments[0]].site", kind)
        found = [i for i, line in enumerate(source.split("\n")) if site in line]
        checks.equal(f"the call site of {kind} stands once in Tree.cpp", len(found), 1)


def first_difference(a, b):
    lines_a, lines_b = a.split("\n"), b.split("\n")
    for i, (x, y) in enumerate(zip(lines_a, lines_b)):
        if x != y:
            return (i + 1, x, y)
    return None if len(lines_a) == len(lines_b) else ("lines", len(lines_a), len(lines_b))


def panel(page):
    return page.js(PANEL)


def wrong_at(shown, lines):
    """What the panel shows wrong for its sub-step's event, or None."""
    kind = shown["event"]
    if kind not in EVENTS:
        return f"an event the test does not know: {kind!r}"
    function, call = EVENTS[kind]
    if shown["marked"] != 1:
        return f"{shown['marked']} lines marked"
    if shown["name"] != function:
        return f"the function {shown['name']!r}, not {function}"
    if call not in shown["text"]:
        return f"line {shown['line']} {shown['text']!r} does not hold {call}"
    numbers = [number for number, _ in shown["rows"]]
    if numbers != list(range(numbers[0], numbers[0] + len(numbers))):
        return "the lines shown are not numbered one after another"
    for number, text in shown["rows"]:
        if lines[number - 1] != text:
            return f"line {number} shows {text!r}, the file has {lines[number - 1]!r}"
    if not any(f"{function}(" in text for _, text in shown["rows"][:4]):
        return f"the lines shown do not start at {function}"
    if shown["rows"][-1][1] != "}":
        return "the lines shown do not end with the function"
    return None


def walk(page, checks, what, lines, button, done, seen, most=100):
    """Checks the panel at the sub-step shown and at each one that clicks of
    `button` reach until the script `done` says so (at most `most`); a
    step's result, which has no event, is passed over."""
    wrong = []
    for _ in range(most):
        shown = panel(page)
        if shown["event"] is not None:
            seen.add(shown["event"])
            problem = wrong_at(shown, lines)
            if problem is not None:
                wrong.append(f"{shown['event']}: {problem}")
        if page.js(done):
            break
        page.click(button)
    else:
        wrong.append(f"not done after {most} clicks of {button}")
    checks.equal(f"{what}: at each sub-step the panel marks its call in its function", wrong, [])


AT_END = "return document.getElementById('forward').disabled"
OUT_OF_LOOKUP = "return !vornal.session.shown().lookup"


def check_each_event(page, checks, url, lines):
    seen = set()
    # Five keys from empty: the first placement, a root split and growth, a
    # descent, and a split whose climb ends at once at Root.
    page.open(url + "#start=empty&insert=A:1,B:2,C:3,D:4,E:5&step=0")
    page.click("code-toggle")
    walk(page, checks, "A to E from empty", lines, "forward", AT_END, seen)
    # A climb that descends from Root, and one that climbs two levels.
    page.open(url + "#start=samples&insert=Zed:7,Hz:8&step=0&code=1")
    walk(page, checks, "Zed and Hz in the sample tree", lines, "forward", AT_END, seen)
    for key in ["IBM", "ibm"]:
        page.look_up(key)
        walk(page, checks, f"the look-up of {key}", lines, "back", OUT_OF_LOOKUP, seen)
    checks.equal("the cases met every event the page knows", sorted(seen), sorted(EVENTS))
    page.click("start-empty")
    page.look_up("A")
    empty = panel(page)
    checks.true("a look-up in the empty tree says that no call of the tree made it",
                empty["event"] == "" and empty["rows"] == [] and "No call" in empty["note"],
                empty["note"])


def check_toggle_and_address(page, checks, url, lines):
    page.open(url + "#start=samples&insert=Zed:7")
    at = panel(page)
    checks.true("an address without the code part opens with the panel hidden",
                at["hidden"] and at["pressed"] == "false")
    page.js("vornal.address.flush()")
    before = page.js("return location.hash")
    page.click("back")  # the new leaf's separator placed in node 11
    page.click("code-toggle")
    at = panel(page)
    checks.true("the toggle shows the panel at the sub-step shown", not at["hidden"] and
                at["pressed"] == "true" and at["event"] == "placed" and
                wrong_at(at, lines) is None, str(wrong_at(at, lines)))
    page.js("vornal.address.flush()")
    opened = page.js("return location.hash")
    checks.equal("and puts the code part into the address", opened, before + "&code=1")
    page.click("forward")
    result = panel(page)
    checks.true("at a step's result the panel says that no code runs and marks no line",
                result["rows"] == [] and result["note"].startswith("A step's result"),
                result["note"])
    page.driver.get("about:blank")  # a new page, not only a new hash
    page.open(url + opened)
    at = panel(page)
    checks.true("the address with the code part opens with the panel shown",
                not at["hidden"] and at["pressed"] == "true", opened)
    page.click("code-toggle")
    page.js("vornal.address.flush()")
    checks.equal("the toggle hides it again and takes the part out of the address",
                 (panel(page)["hidden"], page.js("return location.hash")), (True, before))
    read = page.js("return ['code=1', 'code=0', 'code=yes'].map((h) => {"
                   " const f = vornal.addressText.read('start=empty&' + h);"
                   " return [f.code, f.problems]; })")
    checks.equal("the address reads code=1 and code=0, and names any other value", read, [
        [True, []], [False, []],
        [False, ['code "yes": neither 1 nor 0; the code panel is hidden']]])


def painted(page):
    """Waits until the browser has painted the frame after the last change."""
    page.driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "requestAnimationFrame(() => setTimeout(done, 0));")


def scrolled_wrong(page):
    """Steps back through the sub-steps of the insertion shown; where the
    marked line is out of the panel's sight, or the page or the controls
    scrolled."""
    # A box a few lines tall, so that the marked line must be scrolled to.
    page.js("const box = document.getElementById('code-lines');"
            "box.style.flex = 'none'; box.style.height = '60px';")
    start = page.js("return [document.scrollingElement.scrollTop,"
                    " document.getElementById('controls').scrollTop]")
    wrong = []
    for _ in range(16):
        page.click("back")
        painted(page)  # the panel scrolls before the frame is painted
        seen = page.js("""
            const box = document.getElementById('code-lines').getBoundingClientRect();
            const now = document.querySelector('#code-lines .code-line.now');
            if (now === null) return null;
            const row = now.getBoundingClientRect();
            return {inside: row.top >= box.top - 1 && row.bottom <= box.bottom + 1,
                    line: now.dataset.line, scrolled: [document.scrollingElement.scrollTop,
                    document.getElementById('controls').scrollTop]};
        """)
        if seen is not None and (not seen["inside"] or seen["scrolled"] != start):
            wrong.append(seen)
    page.js("document.getElementById('code-lines').removeAttribute('style')")
    return wrong


def check_own_scrolling(page, checks, url):
    address = url + "#start=samples&insert=A5:1,A4:2&code=1"
    page.open(address)
    checks.equal("the marked line is scrolled into the panel's sight, the page and the "
                 "controls not at all", scrolled_wrong(page), [])
    # A narrow window, where the page itself scrolls and the panel stands below.
    size = page.driver.get_window_size()
    page.driver.set_window_size(700, 900)
    try:
        page.driver.get("about:blank")
        page.open(address)
        page.js("document.scrollingElement.scrollTop = 300")
        checks.equal("and so in a narrow window, where the page scrolls", scrolled_wrong(page), [])
    finally:
        page.driver.set_window_size(size["width"], size["height"])


class Where:
    """The checks, each named with where the page was opened."""

    def __init__(self, checks, where):
        self.checks = checks
        self.where = where

    def equal(self, what, seen, expected):
        self.checks.equal(f"{self.where}: {what}", seen, expected)

    def true(self, what, condition, detail=""):
        self.checks.true(f"{self.where}: {what}", condition, detail)

    def raised(self, what, error):
        self.checks.raised(f"{self.where}: {what}", error)


def save_split(page, url, out_dir):
    page.driver.get("about:blank")
    page.open(url + "#start=samples&insert=Zed:7&code=1")
    for _ in range(5):
        page.click("back")  # to the split of leaf 13
    page.driver.save_screenshot(str(out_dir / "explorer-code.png"))
    print(f"screenshot: {out_dir / 'explorer-code.png'}")


def run(page, checks, url, where, out_dir=None):
    checks = Where(checks, where)
    source = built_source()
    lines = source.split("\n")
    page.open(url)
    each_part(page, checks,
              (check_embedded_text, page, checks, source),
              (check_each_event, page, checks, url, lines),
              (check_toggle_and_address, page, checks, url, lines),
              (check_own_scrolling, page, checks, url),
              *([(save_split, page, url, out_dir)] if out_dir is not None else []))
