"""A move in a tall tree draws what a fresh open of the same step draws.

run(page, checks, url) builds the address of 400 descending keys (40,000
nodes over 199 levels; keys and integers of many lengths, so that the
cells' widths differ from step to step), makes moves (back and forward by an insertion, a
jump with the Steps scrubber) in the focus view and in the full drawing,
and after each compares the picture with the one that the same address at
the same step draws in a fresh page: the nodes drawn (ids, classes and
places), the outlines, edges and folds, the camera, the note over the
canvas and the overview strip's pixels. The page keeps what it read of
each node from one state to the next, and a move lays out from that; a
node it failed to read again, or one it placed from an older state, shows
as a node missing, moved or misdrawn. The fresh page opens the address of
only the records up to that step, so that the step is the first picture
it lays out.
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


def address(url, records, step=None):
    """The address of the first `records` of the descending keys, at `step`
    (None: the last)."""
    keys = range(COUNT, COUNT - records, -1)
    listed = ",".join(f"m{i:05d}{'x' * (i % 9)}:{i ** (i % 4)}" for i in keys)
    at = "" if step is None else f"&step={step}"
    return f"{url}#start=empty&insert={listed}{at}"


def open_built(page, url, view):
    """Opens `url` in a fresh page and waits for its build; shows `view`
    ("view-focus" or "view-full")."""
    page.driver.get("about:blank")
    page.open(url)
    page.settle()
    page.click(view)


def jump(page, step):
    page.js("const s = document.getElementById('step-scrub'); s.value = arguments[0];"
            "s.dispatchEvent(new Event('input', { bubbles: true }));", str(step))
    page.settle()


# Each move: its name, the step it starts from (None: the last), what it
# does, and the step it ends at.
MOVES = [
    ("back by an insertion", None, lambda page: page.click("back-step"), COUNT - 1),
    ("back and forward by an insertion", None,
     lambda page: (page.click("back-step"), page.click("forward-step")), COUNT),
    ("a jump to step 200 with the Steps scrubber", None, lambda page: jump(page, 200), 200),
    ("a jump to step 200 and back to the last", None,
     lambda page: (jump(page, 200), jump(page, COUNT)), COUNT),
    ("from step 200, a jump to the last", 200, lambda page: jump(page, COUNT), COUNT),
    ("from step 200, forward by an insertion", 200, lambda page: page.click("forward-step"), 201),
]


def check_moves(page, checks, url, view):
    for what, start, move, step in MOVES:
        # The tree of the first `step` records, at its last step: the first
        # picture its page lays out (a page opened at a step before the last
        # draws the last first).
        open_built(page, address(url, step), view)
        fresh = page.js(PICTURE)
        open_built(page, address(url, COUNT, start), view)
        move(page)
        checks.equal(f"{view}: {what}: the step shown",
                     page.js("return vornal.session.shown().step"), step)
        moved = page.js(PICTURE)
        checks.true(f"{view}: {what}: the picture draws nodes, in full or in outline",
                    len(moved["nodes"]) > 0 or any(moved["outline"]))
        for part in ["view", "camera", "nodes", "folds", "focusFolds", "outline", "edges", "note",
                     "overview"]:
            checks.equal(f"{view}: {what}: {part} as a fresh open of step {step} draws it",
                         moved[part], fresh[part])


def run(page, checks, url):
    each_part(page, checks,
              (check_moves, page, checks, url, "view-focus"),
              (check_moves, page, checks, url, "view-full"))
