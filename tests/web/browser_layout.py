"""A move in a tall tree draws what a fresh open of the same step draws.

run(page, checks, url) builds the address of 400 descending keys (40,000
nodes over 199 levels; keys and integers of many lengths, so that the
cells' widths differ from step to step), makes moves (back and forward by an insertion, a
jump with the Steps scrubber) in the focus view and in the full drawing,
and after each compares the picture with the one that the same address at
the same step draws in a fresh page: the nodes drawn (ids, classes and
places), the outlines, edges and folds, the camera, the note over the
canvas and the overview strip's pixels. The page keeps what it read of
each node from one state to the next, and a move lays out from that, in
arrays that the layouts of trees no longer shown leave behind; a node it
failed to read again, one it placed from an older state, or an array
left holding another tree's numbers, shows as a node missing, moved or
misdrawn. The fresh page opens the address of only the records up to that
step, so that the step is the first picture it lays out. Some moves end
with sub-steps back into the insertion (its pictures of split nodes not
yet linked, and of a new root before its first key), taken the same way
in the fresh page.
"""

from browser_driver import each_part

COUNT = 400

# The picture drawn: the world's camera, each node group (id, class,
# place), the outline and edge paths, the folds of either view, the note
# over the canvas and the overview strip, as pixels.
PICTURE = """
const world = document.getElementById('world');
const attr = (selector, name) => [...world.querySelectorAll(selector)]
  .map((e) => e.getAttribute(name) ?? '');
const nodes = [...world.querySelectorAll('g.node')]
  .map((g) => [g.dataset.id, g.getAttribute('class'), g.getAttribute('transform')]).sort();
const folds = [...world.querySelectorAll('g.full-fold')].map((g) => {
  const r = g.querySelector('rect');
  return [g.dataset.id, g.dataset.nodes, g.dataset.records,
    ...['x', 'y', 'width', 'height'].map((n) => r.getAttribute(n))].join(' ');
}).sort();
return {
  view: document.getElementById('canvas').dataset.view,
  camera: world.getAttribute('transform'),
  nodes, folds,
  focusFolds: [...world.querySelectorAll('g.fold')].map((g) => g.dataset.nodes + '/' +
    g.dataset.records).sort(),
  outline: attr('path.outline', 'd'),
  edges: attr('path.edge', 'd'),
  note: document.getElementById('view-folds').textContent,
  overview: document.getElementById('overview').toDataURL(),
};
"""

# The frame shown: its step, its sub-step and how many nodes no slot leads
# to yet (loose), as the sub-steps inside an insertion show them.
FRAME = """
const shown = vornal.session.shown();
return [shown.step, shown.position, (shown.picture.loose ?? []).length];
"""


def address(url, records, step=None):
    """The address of the first `records` of the descending keys, at `step`
    (None: the last)."""
    keys = range(COUNT, COUNT - records, -1)
    listed = ",".join(f"m{i:05d}{'x' * (i % 9)}:{i ** (i % 4)}" for i in keys)
    at = "" if step is None else f"&step={step}"
    return f"{url}#start=empty&insert={listed}{at}"


def open_built(page, url, view, kept=None):
    """Opens `url` in a fresh page and waits for its build; shows `view`
    ("view-focus" or "view-full"). With `kept`, the page keeps the layouts
    of at most that many nodes besides the latest from then on."""
    page.driver.get("about:blank")
    page.open(url)
    page.settle()
    if kept is not None:
        page.js("vornal.view.keepLaidOut(arguments[0])", kept)
    page.click(view)


def jump(page, step):
    page.js("const s = document.getElementById('step-scrub'); s.value = arguments[0];"
            "s.dispatchEvent(new Event('input', { bubbles: true }));", str(step))
    page.settle()


def sub_steps(page, button, count):
    """Clicks `button` ("back" or "forward", a sub-step each) `count` times."""
    for _ in range(count):
        page.click(button)
        page.settle()


# Each move: its name, the step it starts from (None: the last), what it
# does, the step it ends at, and what both pages do then (None: nothing).
MOVES = [
    ("back by an insertion", None, lambda page: page.click("back-step"), COUNT - 1, None),
    ("back and forward by an insertion", None,
     lambda page: (page.click("back-step"), page.click("forward-step")), COUNT, None),
    ("a jump to step 200 with the Steps scrubber", None, lambda page: jump(page, 200), 200, None),
    ("a jump to step 200 and back to the last", None,
     lambda page: (jump(page, 200), jump(page, COUNT)), COUNT, None),
    ("from step 200, a jump to the last", 200, lambda page: jump(page, COUNT), COUNT, None),
    ("from step 200, forward by an insertion", 200, lambda page: page.click("forward-step"), 201,
     None),
    # More pictures than the page keeps laid out: the later ones are laid
    # out in the arrays of those it let go.
    ("back by sub-steps into the last insertion and forward to its end", None,
     lambda page: (sub_steps(page, "back", 12), sub_steps(page, "forward", 12)), COUNT, None),
    ("a jump to step 200 and back to the last, then sub-steps back into its insertion", None,
     lambda page: (jump(page, 200), jump(page, COUNT)), COUNT,
     lambda page: sub_steps(page, "back", 3)),
    ("back by an insertion, then sub-steps back into the one before", None,
     lambda page: page.click("back-step"), COUNT - 1, lambda page: sub_steps(page, "back", 2)),
]


def check_moves(page, checks, url, view, kept=None):
    """Makes each move of MOVES in `view` and compares its picture with a
    fresh page's; with `kept`, the moving page keeps the layouts of at most
    that many nodes besides the latest (0: each move lays out in the arrays
    of layouts let go)."""
    loose = 0
    for what, start, move, step, then in MOVES:
        # The tree of the first `step` records, at its last step: the first
        # picture its page lays out (a page opened at a step before the last
        # draws the last first).
        open_built(page, address(url, step), view)
        if then is not None:
            then(page)
        fresh = page.js(PICTURE)
        fresh_frame = page.js(FRAME)
        open_built(page, address(url, COUNT, start), view, kept)
        move(page)
        what = what if kept is None else f"{what}, keeping {kept} nodes laid out"
        checks.equal(f"{view}: {what}: the step shown",
                     page.js("return vornal.session.shown().step"), step)
        if then is not None:
            then(page)
        checks.equal(f"{view}: {what}: the sub-step shown", page.js(FRAME), fresh_frame)
        loose = max(loose, fresh_frame[2])
        moved = page.js(PICTURE)
        checks.true(f"{view}: {what}: the picture draws nodes, in full or in outline",
                    len(moved["nodes"]) > 0 or any(moved["outline"]))
        for part in ["view", "camera", "nodes", "folds", "focusFolds", "outline", "edges", "note",
                     "overview"]:
            checks.equal(f"{view}: {what}: {part} as a fresh open of step {step} draws it",
                         moved[part], fresh[part])
    checks.true(f"{view}: some move ends on a picture with nodes no slot leads to yet", loose > 0)


def run(page, checks, url):
    each_part(page, checks,
              (check_moves, page, checks, url, "view-focus"),
              (check_moves, page, checks, url, "view-full"),
              (check_moves, page, checks, url, "view-focus", 0),
              (check_moves, page, checks, url, "view-full", 0))
