"""The code panel of the explorer page: the function of tree/Tree.cpp that
runs at each sub-step, with the statements that do its work marked.

The embedded text is checked against the Tree.cpp that this build compiled
(VORNAL_TREE_SOURCE, else the one beside this test), every mark that the
page knows against the text, and at every sub-step of a few insertions and
look-ups the marked lines against this test's own table of the statements
that do the work of the frame's event (and its code case). Then a text in
which a mark no longer stands once, the toggle, the address's code part and
the panel's own scrolling.

browser_test.py calls run(page, checks, url, where, out_dir) with the page's
address, from disk and over HTTP; from disk (with out_dir) it saves the
screenshot explorer-code.png there: a leaf split with the panel open,
marking the branch of the split that ran.
"""

import os
from pathlib import Path

from browser_driver import each_part

# Each frame event and code case, the function of Tree.cpp that the panel
# shows and the runs of marked lines there, each run written as some of its
# lines in order, the first and the last of them its first and last line.
# A descent shows ChildFor, which FindNode's line calls.
CHILD_FOR_CALL = ("Tree::FindNode", "const int32_t child = ChildFor(*node, key);")
CLIMB = "Node* node = FindNode(depth, separator);"
WRITE = ("node->SetValue(i, std::move(key), data);", "node->SetPtr(i, left);",
         "node->SetPtr(i + 1, right);")
MARKED = {
    ("descended", ""): ("ChildFor", [("if (key <= value || value.empty()) {",)]),
    ("climbed", ""): ("Tree::InsertUp", [(CLIMB,)]),
    ("climbed", "parent"): ("Tree::InsertUp", [(CLIMB,), ("if (node->FreeSlots != 0) {",)]),
    ("reached", "leaf"): ("Tree::Insert", [("if (leaf->FreeSlots != 0) {",)]),
    ("reached", "parent"): ("Tree::InsertUp", [("if (node->FreeSlots != 0) {",)]),
    ("reached", "lookUp"): ("Tree::Search", [("const Node* leaf = FindNode(0, key);",)]),
    ("placed", ""): ("Tree::InsertIntoNode", [WRITE]),
    ("placed", "shifted"): ("Tree::InsertIntoNode", [
        ("if (key <= value) {", "node->SetValue(1, std::move(moved), movedData);",
         "node->SetPtr(2, node->GetPtr(1));", "node->SetPtr(1, node->GetPtr(0));", "}"), WRITE]),
    ("placed", "firstRecord"): ("Tree::Insert", [
        ("if (Root == nullptr) {", "Root = nodes_.Make(nullptr);", "Root->IsLeaf = true;",
         "InsertIntoNode(Root, std::move(key), data, nullptr, nullptr);", "return;", "}")]),
    ("split", "incomingLargest"): ("Tree::SplitNode", [
        ("if (node->GetValueRef(1) < key) {", "fresh->SetValue(0, std::move(key), data);",
         "fresh->FreeSlots = 1;"), ("separator = node->GetValue(1);",)]),
    ("split", "largerMoves"): ("Tree::SplitNode", [
        ("if (node->GetValueRef(1) < key) {",),
        ("} else {", "fresh->SetValue(0, std::move(moved), movedData);",
         "InsertIntoNode(node, std::move(key), data, right, left);",
         "separator = node->GetValue(1);")]),
    ("grew", ""): ("Tree::InsertUp", [
        ("Node* root = nodes_.Make(nullptr);", "Root = root;", "++Levels;",
         '*levelText_ << "Level is increased to " << Levels;')]),
    ("searched", ""): ("Tree::Search", [
        ("if (!value.empty() && value == key) {", "leaf->GetValueAndData(i, found, data);",
         "return data;")]),
    ("missed", ""): ("Tree::Search", [("if (!value.empty() && value == key) {",),
                                     ("return 0;",)]),
    ("emptyTree", ""): ("Tree::Search", [
        ("const Node* leaf = FindNode(0, key);", "if (leaf == nullptr) {", "return 0;", "}")]),
}
# A sub-step that shows a full node before its split marks the room test
# that fails; the module need not send it.
OPTIONAL = {
    ("full", "leaf"): MARKED[("reached", "leaf")],
    ("full", "parent"): MARKED[("reached", "parent")],
}

# The panel as it is now: the sub-step's event and code case, the function
# named, the numbers of the marked lines, and every line shown with its
# number.
PANEL = """
    const $ = (id) => document.getElementById(id);
    const rows = [...document.querySelectorAll('#code-lines .code-line')];
    const shown = vornal.session.shown();
    return {
      event: shown.event ?? null,
      codeCase: shown.codeCase ?? '',
      hidden: $('code-panel').hidden,
      pressed: $('code-toggle').getAttribute('aria-pressed'),
      name: $('code-function').textContent,
      note: $('code-note').textContent,
      marked: [...document.querySelectorAll('#code-lines .code-line.now')].map(
        (r) => Number(r.querySelector('.line-number').textContent)),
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
    found = page.js("""
        const lines = vornal.treeSource.replace(/\\n$/, '').split('\\n');
        return Object.entries(vornal.codeMarks.marks).flatMap(([event, cases]) =>
          Object.keys(cases).map((codeCase) => {
            const place = vornal.codeMarks.find(lines, event, codeCase);
            return [event, codeCase, place.problem ?? null, place.name ?? null,
                    (place.ranges ?? []).flatMap(([a, b]) =>
                      Array.from({length: b - a + 1}, (_, i) => a + i + 1))];
          }));
    """)
    checks.equal("the page has a mark for each event and code case of the tree",
                 sorted((event, case) for event, case, *_ in found),
                 sorted({**MARKED, **OPTIONAL}))
    lines = source.split("\n")
    wrong = []
    for event, case, problem, name, marked in found:
        function, runs = {**MARKED, **OPTIONAL}.get((event, case), ("?", []))
        problem = problem or (None if name == function else f"in {name}, not {function}") \
            or runs_wrong(marked, runs, lines)
        if problem is not None:
            wrong.append(f"{event} {case}: {problem}")
    checks.equal("each mark finds its statements in Tree.cpp", wrong, [])


def runs_wrong(marked, runs, lines):
    """What is wrong with the marked line numbers against the expected runs,
    each given as some of its lines' texts, or None."""
    found = []
    for number in marked:
        if found and found[-1][-1] + 1 == number:
            found[-1].append(number)
        else:
            found.append([number])
    if len(found) != len(runs):
        return f"{len(found)} runs of lines marked, not {len(runs)}: {marked}"
    for numbers, texts in zip(found, runs):
        held = [lines[number - 1].strip() for number in numbers]
        inner = iter(held[1:-1])
        if held[0] != texts[0] or held[-1] != texts[-1] or \
                not all(any(text == line for line in inner) for text in texts[1:-1]):
            return f"lines {numbers[0]} to {numbers[-1]} do not hold {texts}: {held}"
    return None


def first_difference(a, b):
    lines_a, lines_b = a.split("\n"), b.split("\n")
    for i, (x, y) in enumerate(zip(lines_a, lines_b)):
        if x != y:
            return (i + 1, x, y)
    return None if len(lines_a) == len(lines_b) else ("lines", len(lines_a), len(lines_b))


def panel(page):
    return page.js(PANEL)


def line_holding(lines, text):
    return next(i + 1 for i, line in enumerate(lines) if text in line)


def wrong_at(shown, lines):
    """What the panel shows wrong for its sub-step's event, or None."""
    kind = (shown["event"], shown["codeCase"])
    if kind not in MARKED and kind not in OPTIONAL:
        return f"an event the test does not know: {kind!r}"
    function, runs = {**MARKED, **OPTIONAL}[kind]
    if shown["name"] != function:
        return f"the function {shown['name']!r}, not {function}"
    problem = runs_wrong(shown["marked"], runs, lines)
    if problem is not None:
        return problem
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
    first = f"Line{'s' if len(shown['marked']) > 1 else ''} {shown['marked'][0]}"
    if not shown["note"].startswith(first):
        return f"the note {shown['note']!r} does not start with {first!r}"
    if shown["event"] == "descended":
        caller, call = CHILD_FOR_CALL
        said = f"called from line {line_holding(lines, call)} in {caller}"
        if said not in shown["note"]:
            return f"the note {shown['note']!r} does not say {said!r}"
    return None


def walk(page, checks, what, lines, button, done, seen, most=100):
    """Checks the panel at the sub-step shown and at each one that clicks of
    `button` reach until the script `done` says so (at most `most`); a
    step's result, which has no event, is passed over."""
    wrong = []
    for _ in range(most):
        shown = panel(page)
        if shown["event"] is not None:
            seen.add((shown["event"], shown["codeCase"]))
            problem = wrong_at(shown, lines)
            if problem is not None:
                wrong.append(f"{shown['event']} {shown['codeCase']}: {problem}")
        if page.js(done):
            break
        page.click(button)
    else:
        wrong.append(f"not done after {most} clicks of {button}")
    checks.equal(f"{what}: at each sub-step the panel marks the statements that do its work",
                 wrong, [])


AT_END = "return document.getElementById('forward').disabled"
OUT_OF_LOOKUP = "return !vornal.session.shown().lookup"


def check_each_event(page, checks, url, lines):
    seen = set()
    # Five keys from empty: the first record, a root split and growth, a
    # descent, and a split whose climb ends at once at Root.
    page.open(url + "#start=empty&insert=A:1,B:2,C:3,D:4,E:5&step=0")
    page.click("code-toggle")
    walk(page, checks, "A to E from empty", lines, "forward", AT_END, seen)
    # A climb that descends from Root, one that climbs two levels, splits
    # where the incoming key stays and a placement that shifts a key.
    page.open(url + "#start=samples&insert=Zed:7,Hz:8&step=0&code=1")
    walk(page, checks, "Zed and Hz in the sample tree", lines, "forward", AT_END, seen)
    for key in ["IBM", "ibm"]:
        page.look_up(key)
        walk(page, checks, f"the look-up of {key}", lines, "back", OUT_OF_LOOKUP, seen)
    page.click("start-empty")
    page.look_up("A")
    walk(page, checks, "the look-up in the empty tree", lines, "back", OUT_OF_LOOKUP, seen)
    checks.equal("the cases met every event and code case of the table",
                 sorted(seen - set(OPTIONAL)), sorted(MARKED))


# Texts of Tree.cpp in which a mark no longer stands once: its statement
# doubled or changed, or the last statement of its range gone; each with
# the sub-step whose mark it breaks (in the order of the step of E below,
# from its end) and what the panel says.
BROKEN = [
    ("the last statement of a placement changed",
     lambda text: text.replace("node->SetPtr(i + 1, right);", "node->SetPtr(1 + i, right);"),
     ("placed", ""), '"node->SetPtr(i + 1, right);" does not follow'),
    ("the split's test changed",
     lambda text: text.replace("node->GetValueRef(1) < key", "key > node->GetValueRef(1)"),
     ("split", "incomingLargest"),
     '"if (node->GetValueRef(1) < key) {" stands on 0 lines, not on one'),
    ("the child choice's comparison doubled in a comment",
     lambda text: text.replace("int32_t Tree::Search(",
                               "// if (key <= value || value.empty())\nint32_t Tree::Search("),
     ("descended", ""), '"if (key <= value || value.empty())" stands on 2 lines, not on one'),
]


def check_broken_marks(page, checks, url, source):
    page.open(url + "#start=empty&insert=A:1,B:2,C:3,D:4,E:5&code=1")
    wrong = []
    for what, change, (event, case), problem in BROKEN:
        broken = change(source)
        found = page.js("return vornal.codeMarks.find(arguments[0].replace(/\\n$/, '')"
                        ".split('\\n'), arguments[1], arguments[2])", broken, event, case)
        if broken == source or found != {"problem": problem}:
            wrong.append(f"{what}: the mark finds {found}")
        for _ in range(8):
            if (panel(page)["event"], panel(page)["codeCase"]) == (event, case):
                break
            page.click("back")
        page.js("vornal.treeSource = arguments[0]; vornal.codePanel.setOpen(true)", broken)
        shown = panel(page)
        if shown["marked"] != [] or shown["rows"] != [] or problem not in shown["note"]:
            wrong.append(f"{what}: the panel shows {shown['marked']}, {shown['note']!r}")
        page.js("vornal.treeSource = arguments[0]; vornal.codePanel.setOpen(true)", source)
        if wrong_at(panel(page), source.split("\n")) is not None:
            wrong.append(f"{what}: with the text put back, "
                         f"{wrong_at(panel(page), source.split(chr(10)))}")
    checks.equal("a mark that no longer stands once in Tree.cpp marks nothing and says why",
                 wrong, [])
    # An event that the page has no mark for, as a newer module may send.
    page.js("vornal.codePanel.show('unheardOf', '')")
    shown = panel(page)
    checks.true("a sub-step of an event the page has no mark for marks nothing and says so",
                shown["marked"] == [] and shown["rows"] == [] and
                shown["note"].startswith("No lines of the tree are marked"), shown["note"])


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
    marked lines are out of the panel's sight, or the page or the controls
    scrolled."""
    # A box a few lines tall, so that the marked lines must be scrolled to.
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
            const marked = document.querySelectorAll('#code-lines .code-line.now');
            if (marked.length === 0) return null;
            const top = marked[0].getBoundingClientRect().top;
            const bottom = marked[marked.length - 1].getBoundingClientRect().bottom;
            // All of the marked lines where they fit, else their first at the top.
            const inside = bottom - top <= box.height
              ? top >= box.top - 1 && bottom <= box.bottom + 1
              : top >= box.top - 1 && top <= box.top + 2;
            return {inside, line: marked[0].dataset.line, scrolled: [
                    document.scrollingElement.scrollTop,
                    document.getElementById('controls').scrollTop]};
        """)
        if seen is not None and (not seen["inside"] or seen["scrolled"] != start):
            wrong.append(seen)
    page.js("document.getElementById('code-lines').removeAttribute('style')")
    return wrong


def check_own_scrolling(page, checks, url):
    address = url + "#start=samples&insert=A5:1,A4:2&code=1"
    page.open(address)
    checks.equal("the marked lines are scrolled into the panel's sight, the page and the "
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
              (check_broken_marks, page, checks, url, source),
              (check_toggle_and_address, page, checks, url, lines),
              (check_own_scrolling, page, checks, url),
              *([(save_split, page, url, out_dir)] if out_dir is not None else []))
