"""The explorer's picture in the browser: fitting, the row labels' gutter,
panning and zooming, the marks of two frames of one tree, the focus view
with its folds and overview strip, long keys, a narrow window, a tree far
taller and larger than a full drawing can hold, a real one built from an
address past the size that once broke it, failures shown on the page, and
the time each frame takes to reach the screen at 2,000 records.

browser_test.py calls run() with its page (browser_driver.Page), its checks, the
sample keys, the folder for the screenshots and the page's address.
"""

import statistics

from browser_driver import each_part

# Runs `action` (a script's body), then calls back with the milliseconds
# from its start until the browser has painted the frame after it.
FRAME_SCRIPT = """
const done = arguments[arguments.length - 1];
const started = performance.now();
(function () { %s }).apply(null, arguments);
requestAnimationFrame(() => setTimeout(() => done(performance.now() - started), 0));
"""

# The boxes of the row labels and the parts of the node boxes that the
# canvas shows (a node panned out of the canvas is clipped away there), and
# the pairs of them that overlap.
OVERLAPS_SCRIPT = """
const canvas = document.getElementById('canvas').getBoundingClientRect();
const clip = (r) => ({ left: Math.max(r.left, canvas.left), right: Math.min(r.right, canvas.right),
  top: Math.max(r.top, canvas.top), bottom: Math.min(r.bottom, canvas.bottom) });
const shown = [...document.querySelectorAll('#tree g.node')]
  .map((g) => clip(g.getBoundingClientRect()))
  .filter((r) => r.left < r.right && r.top < r.bottom);
const labels = [...document.querySelectorAll('.row-label')].map((t) => t.getBoundingClientRect());
const meet = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
let overlaps = 0;
for (const label of labels) for (const box of shown) if (meet(label, box)) overlaps++;
return { labels: labels.length, nodes: shown.length, overlaps };
"""

# The keys of the leaves whose text lies wholly inside the canvas.
KEYS_IN_SIGHT_SCRIPT = """
const canvas = document.getElementById('canvas').getBoundingClientRect();
return [...document.querySelectorAll('#tree g.leaf text.key')].filter((t) => {
  const r = t.getBoundingClientRect();
  return r.left >= canvas.left && r.right <= canvas.right && r.top >= canvas.top &&
    r.bottom <= canvas.bottom;
}).map((t) => t.textContent).sort();
"""

# The drawn nodes and what the folds hold.
FOLDS_SCRIPT = """
const folds = [...document.querySelectorAll('#tree g.fold')];
return {
  drawn: document.querySelectorAll('#tree g.node').length,
  folds: folds.length,
  folded: folds.reduce((sum, f) => sum + Number(f.dataset.nodes), 0),
  total: vornal.view.shown().state.nodes.length,
  view: document.getElementById('canvas').dataset.view,
};
"""

# A state of `count` or more nodes over `levels` heights: a spine from the
# root to the leftmost leaf and, while there are fewer nodes than `count`,
# two complete binary subtrees of up to nine heights beside it at each
# height. Built in the page, so that no half million nodes go over the wire.
TALL_STATE_SCRIPT = """
const [levels, count] = arguments;
const nodes = [];
const made = (height, slots) => {
  const node = { id: nodes.length, height, leaf: height === 0, keys: ['k' + nodes.length, null],
    data: [1, 0], slots: [0, 1, 2].map((s) => slots[s] ?? 'empty'), mark: '' };
  nodes.push(node);
  return node.id;
};
const subtree = (height) => {
  let row = Array.from({ length: 2 ** height }, () => made(0, []));
  for (let h = 1; h <= height; h++) {
    const up = [];
    for (let i = 0; i < row.length; i += 2) up.push(made(h, [row[i], row[i + 1]]));
    row = up;
  }
  return row[0];
};
let spine = made(0, []);
for (let h = 1; h <= levels; h++) {
  const below = Math.min(h - 1, 9);
  const side = nodes.length < count ? [subtree(below), subtree(below)] : [];
  spine = made(h, [spine, ...side]);
}
nodes.reverse();
window.tallState = { levels, step: 0, steps: 0, text: '', nodes };
return nodes.length;
"""


def error_line(page):
    """The page's error line, or "" while it is hidden."""
    return page.js("const e = document.getElementById('view-error');"
                   "return e.hidden ? '' : e.textContent")


def frame(page, action, *args):
    """Milliseconds from `action` until the frame after it was painted."""
    return page.driver.execute_async_script(FRAME_SCRIPT % action, *args)


def ctrl_wheel(dy, x=400, y=250):
    return ("const c = document.getElementById('canvas'); const r = c.getBoundingClientRect();"
            f"c.dispatchEvent(new WheelEvent('wheel', {{deltaY: {dy}, ctrlKey: true, bubbles: true,"
            f" cancelable: true, clientX: r.left + {x}, clientY: r.top + {y}}}));")


def drag(dx, dy):
    """A mouse drag on the canvas by (dx, dy) in three moves."""
    return ("const c = document.getElementById('canvas'); const r = c.getBoundingClientRect();"
            "const at = (type, x, y) => c.dispatchEvent(new PointerEvent(type, {pointerId: 7,"
            " pointerType: 'mouse', button: 0, buttons: 1, bubbles: true, isPrimary: true,"
            " clientX: r.left + 300 + x, clientY: r.top + 200 + y}));"
            f"at('pointerdown', 0, 0); at('pointermove', {dx / 3}, {dy / 3});"
            f"at('pointermove', {2 * dx / 3}, {2 * dy / 3}); at('pointermove', {dx}, {dy});"
            f"at('pointerup', {dx}, {dy});")


def check_fitted_samples(page, checks, sample_keys, out_dir):
    page.click("start-samples")
    checks.equal("the sample tree opens in the full drawing",
                 page.js("return document.getElementById('canvas').dataset.view"), "full")
    checks.equal("fitted, every sample key is wholly in sight", page.js(KEYS_IN_SIGHT_SCRIPT),
                 sorted(sample_keys))
    page.driver.save_screenshot(str(out_dir / "explorer-fitted.png"))
    print(f"screenshot: {out_dir / 'explorer-fitted.png'}")
    seen = page.js(OVERLAPS_SCRIPT)
    checks.true("fitted, four row labels and no overlap with a node", seen["labels"] == 4 and
                seen["overlaps"] == 0, seen)
    # Zoomed in at the left edge and dragged right, the leftmost nodes pass
    # the place where the labels stand.
    for dx in [0, 150, 300, 450]:
        page.click("fit")
        frame(page, ctrl_wheel(-300, 10, 300))
        frame(page, drag(dx, 0))
        seen = page.js(OVERLAPS_SCRIPT)
        checks.true(f"zoomed in and dragged by {dx}: row labels cover no node",
                    seen["overlaps"] == 0 and seen["labels"] > 0 and seen["nodes"] > 0, seen)
    page.click("fit")
    frame(page, "document.getElementById('canvas').dispatchEvent(new WheelEvent('wheel',"
                " {deltaX: 250, deltaY: 40, bubbles: true, cancelable: true}))")
    seen = page.js(OVERLAPS_SCRIPT)
    checks.true("wheeled sideways: row labels cover no node", seen["overlaps"] == 0 and
                seen["nodes"] > 0, seen)
    page.click("fit")
    checks.equal("Fit brings every key back into sight", page.js(KEYS_IN_SIGHT_SCRIPT),
                 sorted(sample_keys))
    check_zoom_at_pointer(page, checks)


# The box on the screen of the leaf that holds IBM, relative to the canvas.
IBM_BOX_SCRIPT = """
const canvas = document.getElementById('canvas').getBoundingClientRect();
const leaf = [...document.querySelectorAll('#tree g.leaf')].find((g) =>
  [...g.querySelectorAll('text.key')].some((t) => t.textContent === 'IBM'));
const r = leaf.querySelector('rect.frame').getBoundingClientRect();
return { x: r.left - canvas.left, y: r.top - canvas.top, width: r.width };
"""


def pinch(spread):
    """Two touches 100 pixels apart moving to `spread` apart, about (400, 250)."""
    return ("const c = document.getElementById('canvas'); const r = c.getBoundingClientRect();"
            "const at = (type, id, x) => c.dispatchEvent(new PointerEvent(type, {pointerId: id,"
            " pointerType: 'touch', bubbles: true, clientX: r.left + 400 + x, clientY: r.top + 250}));"
            "at('pointerdown', 11, -50); at('pointerdown', 12, 50);"
            f"at('pointermove', 12, {spread - 50}); at('pointerup', 11, -50);"
            f"at('pointerup', 12, {spread - 50});")


def check_zoom_at_pointer(page, checks):
    before = page.js(IBM_BOX_SCRIPT)
    pointer = (before["x"] + 10, before["y"] + 10)  # inside the leaf
    frame(page, ctrl_wheel(-200, *pointer))
    after = page.js(IBM_BOX_SCRIPT)
    grown = after["width"] / before["width"]
    # Where the leaf's corner goes if the point under the pointer stays put.
    corner = (pointer[0] - 10 * grown, pointer[1] - 10 * grown)
    checks.true("Ctrl+wheel zooms in around the pointer: the point under it stays",
                grown > 1.2 and abs(after["x"] - corner[0]) < 0.5 and
                abs(after["y"] - corner[1]) < 0.5, f"{before} -> {after}")
    page.click("fit")
    scale = float(page.js("return document.getElementById('zoom').value"))
    frame(page, pinch(200))
    pinched = float(page.js("return document.getElementById('zoom').value"))
    checks.true("spreading two fingers apart to twice the distance zooms in twice",
                abs(pinched / scale - 2) < 0.05, f"{scale} -> {pinched}")
    page.click("fit")


# Each drawn node: its id, classes and place.
DRAWN_NODES_SCRIPT = """
return [...document.querySelectorAll('#tree g.node')].map((g) =>
  [Number(g.dataset.id), g.getAttribute('class'), g.getAttribute('transform')]);
"""


def check_marks_of_one_tree(page, checks):
    """A step's result and its last sub-step hold the same tree with other
    marks, and the view lays it out once for both: each is drawn with its own."""
    page.click("start-samples")
    page.insert("Zed", 7)
    result = {node: rest for node, *rest in page.js(DRAWN_NODES_SCRIPT)}
    page.click("back")
    last = {node: rest for node, *rest in page.js(DRAWN_NODES_SCRIPT)}
    page.click("forward")
    again = {node: rest for node, *rest in page.js(DRAWN_NODES_SCRIPT)}
    checks.true("a result marks the nodes its insertion made and changed",
                any("mark-made" in c for c, _ in result.values()) and
                any("mark-changed" in c for c, _ in result.values()), result)
    checks.true("its last sub-step draws the same nodes in the same places",
                {n: w for n, (_, w) in last.items()} == {n: w for n, (_, w) in result.items()},
                last)
    checks.true("with the sub-step's roles and none of the result's marks",
                not any("mark-" in c for c, _ in last.values()) and
                any("role-" in c for c, _ in last.values()), last)
    checks.equal("Forward draws the result with its marks again", again, result)
    page.click("start-samples")  # the sample tree again, as the checks after this take it


def check_long_key(page, checks):
    page.insert("x" * 300, 5)
    width = page.js("""
        const g = [...document.querySelectorAll('#tree g.node.leaf')].find((n) =>
          [...n.querySelectorAll('text.key')].some((t) => t.textContent.startsWith('xxx')));
        const size = vornal.layout.size;
        return { width: g.getBBox().width, text: g.querySelector('text.key').textContent,
                 cap: 2 * (size.keyChars * size.char + size.cellPad) };
    """)
    checks.true("a 300-character key's leaf is no wider than two capped cells",
                width["width"] <= width["cap"], width)
    checks.true("and its cell shows the key cut off behind an ellipsis",
                width["text"] == "x" * 31 + "…", width["text"])


def check_narrow(page, checks):
    size = page.driver.get_window_size()
    page.driver.set_window_size(760, 900)
    try:
        order = page.js("""
            const c = document.getElementById('controls').getBoundingClientRect();
            const p = document.getElementById('picture').getBoundingClientRect();
            return { controlsBottom: c.bottom, pictureTop: p.top, pictureWidth: p.width };
        """)
        checks.true("a window 760 pixels wide has the controls above the picture",
                    order["controlsBottom"] <= order["pictureTop"] + 1 and
                    order["pictureWidth"] > 600, order)
    finally:
        page.driver.set_window_size(size["width"], size["height"])


def check_focus(page, checks, out_dir):
    page.click("start-empty")
    page.fill(1000, "random")
    page.insert("mfocus", 42)
    checks.equal("1,001 records open in the focus view",
                 page.js("return document.getElementById('canvas').dataset.view"), "focus")
    checks.equal("the look-up finds its key in the focus view", page.look_up("mfocus"), "42")
    levels = page.js("return vornal.view.shown().state.levels")
    checks.equal("the focus view draws the whole path of the look-up",
                 page.count("#tree g.node.on-path"), levels + 1)
    checks.equal("with the slot that matched", page.count("#tree rect.cell.matched"), 1)
    seen = page.js(FOLDS_SCRIPT)
    checks.true("the drawn nodes and the folds' counts add up to the tree's nodes",
                seen["folds"] > 0 and seen["drawn"] + seen["folded"] == seen["total"], seen)
    checks.true("the focus view draws a small part of the tree",
                seen["drawn"] < seen["total"] / 10, seen)
    page.driver.save_screenshot(str(out_dir / "explorer-focus.png"))
    print(f"screenshot: {out_dir / 'explorer-focus.png'}")
    page.js("document.querySelector('#tree g.fold').dispatchEvent(new PointerEvent('pointerdown',"
            " {pointerId: 3, pointerType: 'mouse', button: 0, bubbles: true}));"
            "document.getElementById('canvas').dispatchEvent(new PointerEvent('pointerup',"
            " {pointerId: 3, pointerType: 'mouse', button: 0, bubbles: true}))")
    opened = page.js(FOLDS_SCRIPT)
    checks.true("a click opens a fold, and the counts still add up",
                opened["drawn"] > seen["drawn"] and
                opened["drawn"] + opened["folded"] == opened["total"],
                opened)
    rightmost = page.js("const leaves = vornal.view.shown().state.nodes.filter((n) => n.leaf);"
                        "return leaves[leaves.length - 1].id")
    page.js("const o = document.getElementById('overview'); const r = o.getBoundingClientRect();"
            "o.dispatchEvent(new MouseEvent('click', {bubbles: true, clientX: r.right - 2,"
            " clientY: r.bottom - 2}))")
    drawn = page.js("return [...document.querySelectorAll('#tree g.node.leaf')]"
                    ".map((g) => Number(g.dataset.id))")
    checks.true("a click at the right end of the overview brings the rightmost leaf into the view",
                rightmost in drawn, f"{rightmost} in {drawn}")
    page.click("view-full")
    full = page.js("return document.querySelector('#tree .outline').getAttribute('d')"
                   ".split('M').length - 1")
    folded = page.js("return [...document.querySelectorAll('#tree g.full-fold')]"
                     ".reduce((sum, f) => sum + Number(f.dataset.nodes), 0)")
    checks.true("Full tree draws every node, zoomed out as outlines or in the folds of the "
                "subtrees too narrow to see", full + folded == seen["total"], (full, folded))
    page.click("view-focus")


def check_tall_tree(page, checks):
    page.click("view-focus")
    nodes = page.js(TALL_STATE_SCRIPT, 400, 500000)
    # The focus on the leaf at the spine's end, 400 nodes below the root.
    took = frame(page, "vornal.view.show(window.tallState,"
                       " {path: [], nodes: {}, slots: [], focus: 0})")
    seen = page.js(FOLDS_SCRIPT)
    error = error_line(page)
    checks.true(f"a tree of {nodes} nodes over 401 heights draws its deepest path, with no error",
                error == "" and page.count("#tree g.node.leaf[data-id='0']") == 1 and
                seen["drawn"] + seen["folded"] == seen["total"], f"{seen} {error}")
    print(f"figure: a tree of {nodes} nodes and 401 heights: on screen after {took:.0f} ms "
          f"(focus view, {seen['drawn']} nodes drawn)")
    took = frame(page, "document.getElementById('view-full').click()")
    error = error_line(page)
    checks.true("and its full drawing too", error == "" and page.js(
        "return document.getElementById('canvas').dataset.view") == "full", error)
    print(f"figure: its full drawing: on screen after {took:.0f} ms")
    page.click("view-focus")
    page.js("window.tallState = null")


def check_real_tall_tree(page, checks, url):
    """A tree built by the page past the height where the drawing once threw:
    descending keys all land in the leftmost leaf, each second one adding a
    level (703 of them after a fill of 300 made 351 levels and 123,904 nodes).
    Every climb of the last insertion descends again from the root, so it
    has tens of thousands of sub-steps."""
    count = 761
    keys = [f"m{i:04d}" for i in range(count, 0, -1)]
    page.driver.get("about:blank")
    page.open(url + "#start=empty&insert=" + ",".join(f"{key}:{i + 1}" for i, key in enumerate(keys)))
    timing = page.last_timing()
    seen = page.js("const s = vornal.view.shown().state; return { levels: s.levels,"
                   " nodes: s.nodes.length, frames: s.frames.length, records: s.nodes"
                   ".filter((n) => n.leaf).reduce((sum, n) => sum + n.keys.filter((k) => k !== null)"
                   ".length, 0) }")
    error = error_line(page)
    checks.true(f"an address of {count} descending keys is built and drawn with no error, "
                "the last insertion with all its sub-steps",
                error == "" and timing["records"] == count and seen["records"] == count and
                seen["levels"] > 351 and seen["nodes"] > 123904 and seen["frames"] > 70000,
                f"{timing} {seen} {error}")
    print(f"figure: an address of {count} descending keys ({seen['levels']} levels, "
          f"{seen['nodes']} nodes, {seen['frames']} sub-steps in the last insertion): "
          f"{timing['treeMs']:.0f} ms in the tree, {timing['drawMs']:.0f} ms to draw, "
          f"on screen after {timing['shownMs']:.0f} ms")
    took = frame(page, "document.getElementById('back').click()")
    error = error_line(page)
    checks.true("and Back by a sub-step of its last insertion is drawn with no error",
                error == "", error)
    print(f"figure: Back by a sub-step in that tree: on screen after {took:.0f} ms")
    took = frame(page, "document.getElementById('back-step').click()")
    error = error_line(page)
    checks.true("and Back by an insertion too", error == "" and
                page.js("return vornal.view.shown().state.step") == count - 1, error)
    print(f"figure: Back by an insertion in that tree: on screen after {took:.0f} ms")


def check_failures_shown(page, checks):
    errors = [e["message"] for e in page.driver.get_log("browser") if e["level"] == "SEVERE"]
    checks.equal("no errors in the browser console before the ones made on purpose", errors, [])
    page.js("vornal.view.show({ levels: 1, nodes: [{ id: 1 }] }, null)")
    line = error_line(page)
    checks.true("a state the view cannot draw is named on the page", line.startswith(
        "The picture could not be drawn"), line)
    page.driver.execute_async_script(
        "const done = arguments[0]; setTimeout(() => { throw new Error('thrown on purpose'); }, 0);"
        "setTimeout(done, 50)")
    line = page.text("view-error")
    # From a page opened from disk, the browser hides an error's text from
    # the page's own handler ("Script error."), but not that there was one.
    checks.true("an error anywhere in the page is shown on it",
                line.startswith("Error in the page"), line)
    errors = [e["message"] for e in page.driver.get_log("browser") if e["level"] == "SEVERE"]
    checks.true("and the console has that error alone",
                len(errors) == 1 and "thrown on purpose" in errors[0], errors)


def frame_figures(page, what):
    """Median and slowest of sub-step, zoom and pan frames, printed."""
    looks = page.js("""
        const state = vornal.view.shown().state;
        const byId = new Map(state.nodes.map((n) => [n.id, n]));
        const parent = new Map();
        for (const n of state.nodes) {
          for (const s of n.slots) if (typeof s === 'number') parent.set(s, n.id);
        }
        const leaves = state.nodes.filter((n) => n.leaf);
        return Array.from({ length: 20 }, (_, i) => {
          const leaf = leaves[Math.floor((i * leaves.length) / 20)];
          const path = [leaf.id];
          while (parent.has(path[0])) path.unshift(parent.get(path[0]));
          const nodes = Object.fromEntries(path.map((id) => [id, 'path']));
          nodes[leaf.id] = 'current';
          return { path, nodes, slots: [{ id: leaf.id, slot: 0, kind: 'key', role: 'placed' }],
                   focus: leaf.id };
        });
    """)
    # Each sub-step on a new copy of the state, as a step that changed the
    # tree brings one, read from JSON as the page reads it just before.
    page.js("window.stateText = JSON.stringify(vornal.view.shown().state)")
    steps = []
    for highlight in looks:
        page.js("window.nextState = JSON.parse(window.stateText)")
        steps.append(frame(page, "vornal.view.show(window.nextState, arguments[0])", highlight))
    page.js("window.stateText = null; window.nextState = null")
    zooms = [frame(page, ctrl_wheel(-120 if i % 2 else 120)) for i in range(20)]
    pans = [frame(page, drag(60 if i % 2 else -60, 25 if i % 2 else -25)) for i in range(20)]
    for name, times in [("sub-step", steps), ("zoom", zooms), ("pan", pans)]:
        print(f"figure: 2,000 records, {what}, {name} frame: "
              f"median {statistics.median(times):.1f} ms, slowest {max(times):.1f} ms (20 frames)")


def measure_frames(page, checks):
    page.click("start-empty")
    page.fill(2000, "random")
    nodes = page.js("return vornal.view.shown().state.nodes.length")
    print(f"figure: 2,000 random records make {nodes} nodes")
    checks.equal("2,000 records open in the focus view",
                 page.js("return document.getElementById('canvas').dataset.view"), "focus")
    frame_figures(page, "focus view")
    page.click("view-full")
    frame_figures(page, "full drawing")


def run(page, checks, sample_keys, out_dir, url):
    page.open(url)  # a fresh page: nothing chosen, nothing zoomed
    each_part(page, checks,
              (check_fitted_samples, page, checks, sample_keys, out_dir),
              (check_marks_of_one_tree, page, checks),
              (check_long_key, page, checks),
              (check_narrow, page, checks),
              (check_focus, page, checks, out_dir),
              (measure_frames, page, checks),
              (check_tall_tree, page, checks),
              (check_real_tall_tree, page, checks, url),
              (check_failures_shown, page, checks))
