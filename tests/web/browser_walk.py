"""The drawing-order walk after each move: the list it makes equals a plain
walk over the same nodes, and the picture equals that of a fresh open.

run(page, checks, url) opens a table of histories (descending keys, whose
tree is tall and splits and grows a new root at each insertion; keys in a
scattered order, whose splits fall in the middle of the drawing's order;
one repeated key, which leaves loose nodes; sub-steps shown between the
moves, whose pictures read nodes as they were before the step) and makes
the moves of each. After every move it checks, in the page, that the
state's nodes, and what the walk hands the layout of them (the ids, the
place of each id and of each child slot's node, the leaves and records),
are those that a walk node by node over the nodes the page holds finds
(vornal.slotWalk.walk: depth first in slot order, each loose node after
the subtree of the node it split from); and whether the walk copied the
subtrees that no change touched from the walk before, as it does after a
move by an insertion, loose nodes or none (the loose nodes of both walks
and the nodes they are drawn beside read one by one). After the last move
of a history the picture is compared with the one a fresh page opened at
the same step draws (browser_layout.py's PICTURE), so that what the walk
hands the layout by place, copied from the walk before, draws the same.
A state whose nodes are nearly all new (as at a build's end) is walked in
parts between paints: read in slices of no time at all, its walk takes
many slices, and its list is still a plain walk's.
"""

from browser_driver import each_part
from browser_layout import PICTURE

# Defines plainOrder(byId, state): the nodes of `state` (its root and loose
# nodes) in the order of the drawing, found by the plain walk over the nodes
# by id, each loose node after the subtree of the node it split from.
PLAIN_ORDER = """
const plainOrder = (byId, state) => {
  const after = new Map();
  const starts = state.root === null ? [] : [state.root];
  for (const { id, beside } of state.loose) {
    if (beside === null) starts.push(id);
    else after.set(beside, (after.get(beside) ?? []).concat(id));
  }
  for (const { id } of state.loose) starts.push(id);
  const order = [];
  vornal.slotWalk.walk(byId, starts, (node) => order.push(node), vornal.slotWalk.idSet(), after);
  return order;
};
"""

# The picture shown against a plain walk over the nodes the page holds:
# the first difference found in each of the walk's lists, or null, and
# whether the walk copied from the walk before. A step's result is its
# state, which this keeps (walkState) for its sub-steps; a sub-step's
# picture holds those nodes with the nodes of each later picture's
# "earlier" put back and those of its "added" taken away.
WALK = PLAIN_ORDER + """
const shown = vornal.session.shown();
const state = shown.picture;
const sw = vornal.slotWalk;
let byId = state.known;
if (shown.position < shown.frames) {
  const whole = window.walkState;
  const index = whole.frame(shown.position).picture;
  const over = new Map();
  for (let k = whole.pictures.length - 1; k > index; k--) {
    for (const id of whole.pictures[k].added) over.set(id, undefined);
    for (const node of whole.pictures[k].earlier) over.set(node.id, node);
  }
  byId = { get: (id) => (over.has(id) ? over.get(id) : whole.known.get(id)) };
} else {
  window.walkState = state;
}
const order = plainOrder(byId, state);
const placeOf = new Map(order.map((node, i) => [node.id, i]));
const first = (count, differs) => {
  for (let i = 0; i < count; i++) if (differs(i)) return i;
  return null;
};
const walk = sw.walkOf(state.nodes);
const counts = sw.countsOf(state.nodes);
let leaves = 0;
let records = 0;
for (const node of order) {
  leaves += node.leaf ? 1 : 0;
  records += node.leaf ? (node.keys[0] !== null) + (node.keys[1] !== null) : 0;
}
const nodes = state.nodes;
return {
  nodes: nodes.length, drawn: order.length, loose: state.loose.length,
  node: first(Math.max(nodes.length, order.length), (i) => nodes[i] !== order[i] &&
    (nodes[i]?.id !== order[i]?.id || nodes[i]?.mark === undefined)),
  walk: walk !== null,
  ids: walk === null ? null : first(order.length, (i) => walk.ids[i] !== order[i].id),
  places: walk === null ? null : first(order.length, (i) => walk.places[order[i].id] !== i),
  placed: walk === null ? null : walk.places.filter((place) => place !== -1).length,
  slotChild: walk === null ? null : first(3 * order.length, (k) => {
    const below = sw.child(order[Math.floor(k / 3)], k % 3);
    return walk.slotChild[k] !== (below === null ? -1 : placeOf.get(below) ?? -1);
  }),
  counts: counts === null ? null : [counts.leaves, counts.records],
  counted: [leaves, records],
  copied: walk === null ? null : walk.copied,
  step: state.step,
};
"""


# The status line's counts of the sub-step shown, from what the walk found
# of the picture's nodes and from the nodes themselves (a copy of the list,
# which the walk did not make), and whether the picture has loose nodes.
SUB_STEP_COUNTS = """
const picture = vornal.session.shown().picture;
const counts = vornal.treeStatus.treeCounts;
return [counts(picture, picture.records).words,
  counts({ ...picture, nodes: picture.nodes.slice() }, picture.records).words,
  (picture.loose ?? []).length > 0];
"""


def descending(count):
    return [(f"m{i:05d}{'x' * (i % 7)}", i ** (i % 3)) for i in range(count, 0, -1)]


def scattered(count):
    # 919 and 1,000 share no factor: each i gives another of 1,000 keys.
    return [(f"k{(i * 919) % 1000:04d}{'y' * (i % 5)}", i) for i in range(count)]


def repeated(count):
    return [("same", i) for i in range(1, count + 1)]


def mixed(count):
    # Every third record the repeated key, which sorts among the others.
    return [("k0500", i) if i % 3 == 0 else key_data for i, key_data in
            enumerate(scattered(count))]


def address(url, records, step=None):
    listed = ",".join(f"{key}:{data}" for key, data in records)
    return f"{url}#start=empty&insert={listed}" + ("" if step is None else f"&step={step}")


def jump(page, step):
    page.js("const s = document.getElementById('step-scrub'); s.value = arguments[0];"
            "s.dispatchEvent(new Event('input', { bubbles: true }));", str(step))


# Each history: its name, its records, the step it opens at (None: the
# last), and its moves, each a button to click, ("jump", step) or
# ("sub", n): n sub-steps back from the result, then Forward until the
# result again; whether the walk after each move by an insertion
# copies (None: not checked; "some": some walk of the history copies, as
# a move back in a small tree of one repeated key changes more than a
# quarter of its nodes, which the walk then reads whole); and whether
# some state shown has loose nodes.
HISTORIES = [
    ("descending keys: back and forward by an insertion", descending(300), None,
     ["back-step", "back-step", "forward-step", "back-step", "forward-step", "forward-step"],
     True, False),
    ("descending keys: sub-steps shown between the moves", descending(300), None,
     [("sub", 3), "back-step", ("sub", 40), "back-step", "forward-step", ("sub", 2),
      "forward-step"], True, False),
    ("descending keys: a jump far back and to the last again", descending(300), None,
     [("jump", 20), "forward-step", "forward-step", ("jump", 300), "back-step"], None, False),
    ("scattered keys: splits in the middle of the order", scattered(400), None,
     ["back-step", "back-step", "back-step", "forward-step", ("jump", 200), "forward-step",
      "back-step"], True, False),
    # A step's sub-steps show its nodes as they were before it; the next
    # step leaves some of them as the step made them, to copy.
    ("scattered keys: sub-steps shown, then forward", scattered(400), 200,
     [("sub", 4), "forward-step", ("sub", 3), "forward-step", ("sub", 2), "forward-step"],
     True, False),
    ("one repeated key: loose nodes", repeated(60), None,
     ["back-step", "back-step", "forward-step", ("sub", 5), "back-step", ("jump", 30),
      "forward-step"], "some", True),
    # Loose nodes come with the first records of the repeated key and go
    # again going back before them: a walk copies from one that drew
    # loose nodes where the tree now has none.
    ("loose nodes come and go: descending keys, then one repeated key",
     descending(40) + repeated(30), None,
     [("jump", 45), "back-step", "back-step", "back-step", "back-step", "back-step",
      "forward-step", "forward-step", "forward-step", ("sub", 4), "forward-step", "forward-step",
      ("jump", 70), "back-step"], True, True),
    # The repeated key in the middle of the others: its loose nodes are
    # drawn after a subtree that others follow, inside the places of the
    # subtrees above it.
    ("a repeated key among scattered ones", mixed(120), None,
     ["back-step", "back-step", "forward-step", ("sub", 3), "back-step", ("jump", 60),
      "forward-step", "forward-step"], True, True),
]


def move(page, what):
    """Makes the move `what`; for sub-steps, what WALK and SUB_STEP_COUNTS
    see of each sub-step shown, by its number."""
    sub_steps = []
    if isinstance(what, str):
        page.click(what)
    elif what[0] == "jump":
        jump(page, what[1])
    else:
        page.js(WALK)  # keeps the step's state
        for _ in range(what[1]):
            page.click("back")
            page.settle()
            sub_steps.append((page.js("return vornal.session.shown().position"),
                              page.js(WALK), page.js(SUB_STEP_COUNTS)))
        while page.js("const s = vornal.session.shown(); return s.position < s.frames"):
            page.click("forward")
            page.settle()
            sub_steps.append((page.js("return vornal.session.shown().position"),
                              page.js(WALK), page.js(SUB_STEP_COUNTS)))
    page.settle()
    return sub_steps


def check_walk(checks, where, seen):
    """The checks of WALK's answer `seen`, but for whether it copied. A
    list the walk no longer knows (it knows its last two: a picture walked
    before others) is drawn from its nodes, and only their order counts."""
    checks.equal(f"{where}: the nodes are those of a plain walk, in its order",
                 [seen["node"], seen["nodes"]], [None, seen["drawn"]])
    if not seen["walk"]:
        return
    for part in ["ids", "places", "slotChild"]:
        checks.equal(f"{where}: the walk's {part} agree with the plain walk", seen[part], None)
    checks.equal(f"{where}: the walk places every node drawn and no other", seen["placed"],
                 seen["drawn"])
    checks.equal(f"{where}: the walk's leaves and records", seen["counts"], seen["counted"])


def said(what):
    return what if isinstance(what, str) else f"{what[0]} {what[1]}"


def check_history(page, checks, url, name, records, start, moves, copies, loose):
    page.driver.get("about:blank")
    page.open(address(url, records, start))
    page.settle()
    copied_seen = False
    loose_seen = False
    pictures_copied = 0
    for n, what in enumerate(moves):
        sub_steps = move(page, what)
        seen = page.js(WALK)
        where = f"{name}: move {n + 1} ({said(what)}), step {seen['step']}"
        for position, walked, (by_walk, by_nodes, _) in sub_steps:
            at = f"{where}: sub-step {position}"
            checks.equal(f"{at}: the counts by the walk are those counted node by node",
                         by_walk, by_nodes)
            check_walk(checks, at, walked)
            pictures_copied += 1 if walked["copied"] else 0
        check_walk(checks, where, seen)
        if not seen["walk"] and what[0] == "sub":
            continue  # the sub-steps' pictures were walked after the state
        checks.true(f"{where}: the walk knows the state's list", seen["walk"])
        if copies is True and what in ("back-step", "forward-step"):
            checks.equal(f"{where}: the walk copies what the step did not change",
                         seen["copied"], copies)
        copied_seen = copied_seen or seen["copied"]
        loose_seen = loose_seen or seen["loose"] > 0
    checks.equal(f"{name}: some state shown has loose nodes", loose_seen, loose)
    if copies:
        checks.true(f"{name}: some walk copied", copied_seen)
    if copies and any(not isinstance(what, str) and what[0] == "sub" for what in moves):
        checks.true(f"{name}: some sub-step's picture copied from the state's walk",
                    pictures_copied > 0)
    step = page.js("return vornal.session.shown().step")
    moved = page.js(PICTURE)
    page.driver.get("about:blank")
    page.open(address(url, records[:step]))
    page.settle()
    fresh = page.js(PICTURE)
    for part in ["nodes", "outline", "edges", "folds", "focusFolds", "note", "overview"]:
        checks.equal(f"{name}: after the moves, {part} as a fresh open of step {step} draws it",
                     moved[part], fresh[part])


# Reads the state of step arguments[0] as a build's end does, in slices of
# no time at all (readUntil(0): each slice does one part, or walks a few
# thousand nodes), after the module alone moved there from the step the
# page shows: nearly every node comes new. Returns the slices taken, the
# nodes drawn, and the first place where they differ from a plain walk over
# the nodes the page holds (null for none).
SLICED_READ = PLAIN_ORDER + """
const tree = vornal.session.tree();
tree.goTo(arguments[0]);
const reader = tree.stateReader();
let slices = 1;
while (!reader.readUntil(0)) slices++;
const state = reader.state();
const order = plainOrder(state.known, state);
let differs = null;
for (let i = 0; i < Math.max(order.length, state.nodes.length) && differs === null; i++) {
  if (state.nodes[i]?.id !== order[i]?.id) differs = i;
}
const counts = vornal.slotWalk.countsOf(state.nodes);
return { slices, nodes: state.nodes.length, drawn: order.length, differs,
  counted: counts === null ? null : [counts.leaves, counts.records],
  step: state.step, walk: vornal.slotWalk.walkOf(state.nodes) !== null };
"""


def check_sliced_read(page, checks, url):
    """A state walked in slices: opened at step 20 of 300 descending keys
    (some 100 nodes), the module moves to the last step (some 22,000)
    and the page reads it as a build's end does. The page is left out of
    step with the module, and is opened afresh after."""
    records = descending(300)
    page.driver.get("about:blank")
    page.open(address(url, records, 20))
    page.settle()
    seen = page.js(SLICED_READ, 300)
    checks.equal("a state read in slices: its step, and its nodes those of a plain walk",
                 [seen["step"], seen["differs"], seen["nodes"]], [300, None, seen["drawn"]])
    # Read whole, the answer and the nodes that came take some four slices.
    checks.true("a state read in slices: the walk took a slice for every few thousand nodes",
                seen["slices"] > seen["drawn"] // 4096, f"{seen['slices']} slices of "
                f"{seen['drawn']} nodes")
    checks.equal("a state read in slices: the walk knows its list and counts all its records",
                 [seen["walk"], seen["counted"] and seen["counted"][1]], [True, 300])
    page.driver.get("about:blank")


def run(page, checks, url):
    each_part(page, checks, *[(check_history, page, checks, url, *history)
                              for history in HISTORIES], (check_sliced_read, page, checks, url))
