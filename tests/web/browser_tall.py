"""The tree of 1,600 descending keys (640,000 nodes over 799 levels) in the
browser of browser_test.py.

run(page, checks, url) opens the page at `url` (index.html from disk) and
checks that the build from its address shows its progress and answers the
page between chunks, refusing an action on the half-built tree; that it
reads of its last step the state and no more of its frames than the
state's first part, in parts between paints, and lays out its first
drawing ahead in parts too, so that no task holds the page much longer
than the longest call it cannot cut (the watched last insertion, the
state's answer, the walk over its nodes) and the frame the build ends
with draws within 200 ms, as the build in one run draws it; that a part of the state that fails
mid-read leaves the page and the tree agreeing; that Start
or a new address stops the build, which keeps the records made so far; that
the build ends as a build in one run does; that Tree as DOT writes the tall
tree's DOT whole in slices while the page answers; that a move reads only
the part of the step's frames it shows, each as the whole state holds it;
and that the full drawing folds the subtrees too narrow to see, says what
it folded, and unfolds them as it zooms in. Prints the build's time in
chunks and in one run, its long tasks, the DOT's time and long tasks, and
the full drawing's frames with and without its folds, side by side.
"""

import re
import statistics
import tempfile
from pathlib import Path

from browser_driver import each_part, wait_until
from browser_share import SharePage, address, vornal_dot
from browser_view import ctrl_wheel, drag, frame

COUNT = 1600
RECORDS = [(f"m{i:04d}", i) for i in range(COUNT, 0, -1)]
PROGRESS = re.compile(r"Building the tree: (\d{1,3}(?:,\d{3})*) of 1,600 records$")
READING = "Building the tree: 1,600 of 1,600 records; reading the tree with the sub-steps of its " \
    "last insertion"

# Watches the build that the address arguments[0] starts: the progress
# lines of the tree's status line, the ticks of a timer of 10 ms while the
# build runs, its milliseconds from the address to its end, the long tasks
# (over 50 ms) the browser saw until the end was drawn, how long the call
# into the tree of the watched last insertion took, and the first read of
# its state (the state's answer: one call into the tree and its parse),
# and how many parts of the frames the build read besides the state's.
WATCH_BUILD = """
const status = document.getElementById('tree-status');
window.watch = { lines: [], ticks: [], ms: null, tasks: [], insertMs: null, answerMs: null,
  parts: 0, walkMs: 0, layoutParts: 0, layoutsAtOnce: 0 };
const watch = window.watch;
const building = () => watch.ms === null;
const drawnNodes = vornal.slotWalk.drawnNodes;
vornal.slotWalk.drawnNodes = (...args) => {
  const began = performance.now();
  try { return drawnNodes(...args); } finally {
    if (building()) watch.walkMs = Math.max(watch.walkMs, performance.now() - began);
  }
};
const shapeOf = vornal.layout.shapeOf;
vornal.layout.shapeOf = (...args) => {
  if (building()) watch.layoutsAtOnce++;
  return shapeOf(...args);
};
const laidOutInParts = vornal.layout.laidOutInParts;
vornal.layout.laidOutInParts = (...args) => {
  const making = laidOutInParts(...args);
  const workUntil = making.workUntil;
  making.workUntil = (until) => {
    if (building()) watch.layoutParts++;
    return workUntil(until);
  };
  return making;
};
const tree = vornal.session.tree();
const insert = tree.insert;
tree.insert = (...args) => {
  const began = performance.now();
  try { return insert(...args); } finally { watch.insertMs = performance.now() - began; }
};
const stateReader = tree.stateReader;
tree.stateReader = () => {
  const reader = stateReader();
  const readUntil = reader.readUntil;
  reader.readUntil = (until) => {
    const began = performance.now();
    try { return readUntil(until); } finally { watch.answerMs ??= performance.now() - began; }
  };
  return reader;
};
for (const name of ['_explorer_frames', '_explorer_frames_at']) {
  tree.module[name](0); // the first call puts the module's own function in place
  const part = tree.module[name];
  tree.module[name] = (from) => {
    if (vornal.session.buildCount() !== null) watch.parts++;
    return part(from);
  };
}
new PerformanceObserver((list) => {
  for (const task of list.getEntries()) watch.tasks.push(task.duration);
}).observe({ type: 'longtask' });
new MutationObserver(() => {
  if (status.textContent.startsWith('Building')) watch.lines.push(status.textContent);
}).observe(status, { childList: true, characterData: true, subtree: true });
const timer = setInterval(() => {
  if (vornal.session.buildCount() !== null) watch.ticks.push(performance.now());
}, 10);
const started = performance.now();
watch.start = started;
window.addEventListener('hashchange', () => {
  const ended = () => {
    if (vornal.session.buildCount() !== null) return setTimeout(ended, 5);
    watch.ms = performance.now() - started;
    clearInterval(timer);
    tree.insert = insert;
  };
  ended();
}, { once: true });
location.hash = arguments[0];
"""

# The last line of the log, without the texts below it.
LAST_LOG = ("const l = document.querySelectorAll('#log > li');"
            "return l[l.length - 1].firstChild.textContent")

# What a build ends with: its steps, the status line's words of the tree,
# the log's last line of a build, the notes, the picture (the node groups
# drawn, the camera, the overview strip's pixels: every node of the full
# drawing) and the address.
ENDING = """
const s = vornal.session.shown();
const log = [...document.querySelectorAll('#log > li')].map((li) => li.firstChild.textContent);
return { steps: [s.step, s.steps],
  tree: document.getElementById('tree-status').textContent.split('. Last action')[0],
  log: log.filter((line) => line.startsWith('open address')).slice(-1),
  notes: [...document.querySelectorAll('#address-notes li')].map((li) => li.textContent),
  nodes: [...document.querySelectorAll('#world g.node')]
    .map((g) => [g.dataset.id, g.getAttribute('class'), g.getAttribute('transform')]).sort(),
  camera: document.getElementById('world').getAttribute('transform'),
  overview: document.getElementById('overview').toDataURL() };
"""

# What the full drawing draws: its boxes (in outline, one part of the
# outline path each), the boxes drawn in full, the folds and the nodes they
# hold, the tree's nodes, and the note over the canvas.
DRAWN = """
const d = document.querySelector('#tree .outline').getAttribute('d') || '';
const folds = [...document.querySelectorAll('#tree g.full-fold')];
return { outlined: d.split('M').length - 1, full: document.querySelectorAll('#tree g.node').length,
  folds: folds.length, folded: folds.reduce((sum, f) => sum + Number(f.dataset.nodes), 0),
  nodes: vornal.view.shown().state.nodes.length,
  note: document.getElementById('view-folds').textContent };
"""


def check_build_stopped(share, checks):
    """Start, or a new address, while the tall address builds: the build
    stops, keeping the records made so far, and the action goes ahead."""
    page = share.page
    for what, act, steps in [
            ("Start", lambda: page.js("document.getElementById('start-empty').click()"), [0, 0]),
            ("a new address", lambda: page.js("location.hash = 'start=samples'"), [0, 0])]:
        share.open_at("start=empty")
        page.js(WATCH_BUILD, address("empty", RECORDS))
        wait_until(lambda: page.js("return window.watch.lines.length > 0"), 600,
                   "a progress line")
        act()
        wait_until(lambda: page.js("return vornal.session.buildCount() === null"), 30,
                   "the end of the build")
        stopped = [line for line in page.js(ENDING)["log"] if "stopped" in line]
        made = re.match(r"open address: added ([\d,]+) records.*; stopped at record (\d+): "
                        r"the build was stopped$", stopped[0] if stopped else "")
        kept = int(made[1].replace(",", "")) if made else 0
        checks.true(f"{what} while the tall address builds stops the build, and the log says "
                    "how many records it made", made and 0 < kept < COUNT and
                    int(made[2]) == kept + 1, stopped)
        checks.equal(f"and {what} goes ahead", share.steps(), steps)
        page.insert("zz", 5)
        checks.equal(f"and the next insertion after {what} works", share.steps(), [1, 1])


def check_build_answers(share, checks):
    """The tall address builds in chunks: its progress is painted, timers
    run and a click is answered (refused) before it ends, which it does as
    the same build in one run."""
    page = share.page
    share.open_at("start=empty")
    page.js(WATCH_BUILD, address("empty", RECORDS))
    wait_until(lambda: page.js("return window.watch.lines.length > 0"), 600,
               "a progress line")
    # Clicked from a script, which the page runs between two chunks.
    refused = page.js("document.getElementById('insert-key').value = 'zz';"
                      "document.querySelector('#insert-form button').click();" + LAST_LOG)
    wait_until(lambda: page.js("return window.watch.ms !== null"), 600, "the end of the build")
    watch = page.js("return window.watch")
    number = lambda text: int(text.replace(",", ""))
    built = [line for line in watch["lines"] if "; reading" not in line]
    counts = [number(PROGRESS.match(line)[1]) if PROGRESS.match(line) else -1 for line in built]
    checks.true("the tall address shows its progress, in lines of growing counts",
                len(counts) >= 2 and counts == sorted(set(counts)) and counts[0] > 0 and
                any(1000 <= n < COUNT for n in counts), built[:3])
    reading = watch["lines"][len(built):]
    checks.true("then it reads the tree with the sub-steps of its last insertion",
                reading[:1] == [READING] and set(reading) == {READING}, reading[:3])
    # Of the last insertion's 1,599 splits' worth of sub-steps, it reads
    # the count and the state's first part: a later part is read (and
    # made in the module) only when the page shows a frame of it.
    frames = page.js("return vornal.session.shown().frames")
    checks.true("and of its sub-steps no part besides the state's first, all of them counted",
                watch["parts"] == 0 and frames > 300_000, (watch["parts"], frames))
    # The watched insertion is one call into the tree, the state's answer
    # one call and its parse, and the drawing-order walk over the state's
    # nodes one pass; none is cut. No task holds the page much longer than
    # the longest of them: the state's nodes, the whole view of the tree
    # before the last insertion and the layout of its first drawing come in
    # tasks of their own. The layout is made ahead, in parts between paints,
    # so that the frame the build ends with (the page's own figure of its
    # drawing) makes none and stays within the page's 200 ms for a task.
    longest = max(watch["tasks"] or [0])
    drawn = page.js("const t = vornal.hooks.timings; return t.length ? t[t.length - 1].drawMs "
                    ": null")
    uncut = max(watch["insertMs"] or 0, watch["answerMs"] or 0, watch["walkMs"])
    checks.true("no task holds the page much longer than the call of the watched last "
                "insertion, the state's answer or the walk over its nodes",
                watch["insertMs"] is not None and watch["answerMs"] is not None and
                longest <= 1.5 * uncut + 100,
                f"{longest:.0f} ms, the insertion {watch['insertMs'] or 0:.0f} ms, the answer "
                f"{watch['answerMs'] or 0:.0f} ms, the walk {watch['walkMs']:.0f} ms")
    checks.true("the tall tree's first drawing is laid out ahead in parts between paints, and "
                "the frame that shows it lays out nothing and draws within 200 ms",
                watch["layoutParts"] >= 2 and watch["layoutsAtOnce"] == 0 and drawn is not None
                and drawn <= 200, (watch["layoutParts"], watch["layoutsAtOnce"], drawn))
    checks.true("timers run while it builds", len(watch["ticks"]) >= 2, len(watch["ticks"]))
    checks.true("a click on Insert while it builds is answered at once: refused, with the "
                "records made so far", re.fullmatch(
                    r'not done: "Insert": the tree is being built \(\d{1,3}(,\d{3})* of 1,600 '
                    r"records\); Start or a new address stops the build, keeping the records "
                    "made", refused), refused)
    chunked = page.js(ENDING)
    checks.equal("the build ends with every record", chunked["steps"], [COUNT, COUNT])
    checks.true("and the status counts them",
                chunked["tree"].startswith("1,600 records in "), chunked["tree"])
    checks.equal("the look-ups find the first and the last", [page.look_up("m1600"),
                 page.look_up("m0001"), page.look_up("zz")], ["1600", "1", "0"])
    chunked["hash"] = share.hash()
    ticks = watch["ticks"]
    gaps = sorted(b - a for a, b in zip(ticks, ticks[1:]))
    # The same build in one run, with no chunks, in a page of its own.
    share.open_at("start=empty")
    page.js("vornal.hooks.buildChunkMs = Infinity")
    page.js(WATCH_BUILD, address("empty", RECORDS))
    wait_until(lambda: page.js("return window.watch.ms !== null"), 600, "the build in one run")
    whole = page.js("return window.watch")
    once = page.js(ENDING)
    once["hash"] = share.hash()
    page.js("delete vornal.hooks.buildChunkMs")
    checks.equal("and it ends as the build in one run does: the same steps, tree, log line, "
                 "notes, picture and address", chunked, once)
    print(f"figure: the address of 1,600 descending keys built in chunks in "
          f"{watch['ms'] / 1000:.1f} s ({len(watch['lines'])} progress lines, {len(ticks)} timer "
          f"ticks, the waits between two: median {statistics.median(gaps or [0]):.0f} ms, the "
          f"two longest {', '.join(f'{g:.0f}' for g in gaps[-2:])} ms, then "
          f"{watch['start'] + watch['ms'] - (ticks or [watch['start']])[-1]:.0f} ms from the last "
          f"to the end); in one "
          f"run in {whole['ms'] / 1000:.1f} s ({len(whole['ticks'])} timer ticks)")
    tasks = sorted(watch["tasks"], reverse=True)
    print(f"figure: its long tasks: {len(tasks)} over 50 ms, {sum(t > 200 for t in tasks)} over "
          f"200 ms, the longest {', '.join(f'{t:.0f}' for t in tasks[:4])} ms; the call of the "
          f"watched last insertion {watch['insertMs']:.0f} ms, the walk over the state's nodes "
          f"{watch['walkMs']:.0f} ms; its first drawing laid out in {watch['layoutParts']} parts, "
          f"its frame drawn in {drawn or 0:.0f} ms")


# Makes the fifth part of a state's frames that the page asks for fail, as
# a part that finds no memory in the module does.
# Makes the state's answer fail once the build has made its last step: the
# first of the two parts of its reading (the answer, then its nodes).
FAIL_A_PART = """
const module = vornal.session.tree().module;
module._explorer_state(); // the first call puts the module's own function in place
const state = module._explorer_state;
module._explorer_state = () => {
  const count = vornal.session.buildCount();
  if (count !== null && count.made === count.total) throw new Error("the state's answer failed");
  return state();
};
window.restoreFrames = () => (module._explorer_state = state);
"""


def check_read_fails(share, checks):
    """A part of the last step's state that fails mid-read ends the build,
    said as a failure, at the step before it; the moves point at the step
    made, which the next action reads first, so that the page and the tree
    agree on it."""
    page = share.page
    share.open_at("start=empty")
    page.js(FAIL_A_PART)
    try:
        page.js(WATCH_BUILD, address("empty", RECORDS))
        wait_until(lambda: page.js("return window.watch.ms !== null"), 600, "the end of the build")
    finally:
        page.js("window.restoreFrames()")
    log = page.js("return [...document.querySelectorAll('#log > li')]"
                  ".map((li) => li.firstChild.textContent)")
    notes = page.js(ENDING)["notes"]
    checks.true("a part that fails mid-read ends the build, said as a failure in the log and "
                "the address's notes", "failed: the state's answer failed" in log and
                "address: stopped at the reading of step 1,600: the state's answer failed; the "
                "1,600 records before it are built" in notes, (log[-3:], notes))
    shown = page.js("return { step: vornal.session.shown().step, "
                    "aimed: vornal.session.addressState().step, "
                    "status: document.getElementById('tree-status').textContent }")
    checks.equal("the page shows the step before the build, with the failure, the moves "
                 "pointing at the step made", shown,
                 {"step": 0, "aimed": COUNT,
                  "status": "Something failed: the state's answer failed"})
    checks.equal("the next action reads that step first: a look-up finds the last record, and "
                 "the page and the tree agree on the step",
                 [page.look_up("m0001"), page.js("return vornal.session.shown().step"),
                  page.js("const s = vornal.session.tree().state(); return [s.step, s.steps]")],
                 ["1", COUNT, [COUNT, COUNT]])


# Watches the DOT export that a click on "Tree as DOT" starts: the long
# tasks (over 50 ms) the browser sees, the share status's lines, and the
# milliseconds until the file is offered (the download's link clicked).
WATCH_DOT = """
const status = document.getElementById('share-status');
window.dotWatch = { tasks: [], lines: [], ms: null, scaleBefore: vornal.view.scale() };
const watch = window.dotWatch;
new PerformanceObserver((list) => {
  for (const task of list.getEntries()) watch.tasks.push(task.duration);
}).observe({ type: 'longtask' });
new MutationObserver(() => watch.lines.push(status.textContent))
  .observe(status, { childList: true, characterData: true, subtree: true });
const offer = HTMLAnchorElement.prototype.click;
const started = performance.now();
HTMLAnchorElement.prototype.click = function () {
  if (this.download === 'vornal-tree.dot') watch.ms = performance.now() - started;
  HTMLAnchorElement.prototype.click = offer;
  return offer.call(this);
};
document.getElementById('export-dot').click();
return { writing: status.textContent, scale: vornal.view.scale() };
"""


def check_dot_in_parts(share, checks, folder):
    """Tree as DOT of the tall tree is written in slices between paints: the
    page says how far it is and answers a key press meanwhile, and the file
    that comes is vornal-dot's for the same records, byte for byte. Prints
    its time and long tasks."""
    page = share.page
    target = Path(folder) / "vornal-tree.dot"
    if target.exists():
        target.unlink()
    page.js("document.getElementById('canvas').focus()")
    began = page.js(WATCH_DOT)
    # A zoom by the keyboard while the DOT is written: answered at once.
    page.driver.switch_to.active_element.send_keys("+")
    meanwhile = page.js("return { scale: vornal.view.scale(), "
                        "whole: window.dotWatch.ms !== null }")
    wait_until(lambda: page.js("return window.dotWatch.ms !== null"), 300, "the DOT offered")

    def downloaded():
        partial = Path(str(target) + ".crdownload")
        return target.exists() and not partial.exists() and target.read_bytes()
    dot = wait_until(downloaded, 120, "vornal-tree.dot downloaded")
    watch = page.js("return window.dotWatch")
    checks.true("Tree as DOT of the tall tree says at once that it writes the DOT",
                began["writing"].startswith("Writing the DOT: "), began["writing"])
    checks.true("and a key press meanwhile is answered before the file comes: + zooms in",
                not meanwhile["whole"] and meanwhile["scale"] > began["scale"], meanwhile)
    checks.true("its progress lines count the records put in, then the bytes written",
                any(re.fullmatch(r"Writing the DOT: [\d,]+ bytes so far\.", line)
                    for line in watch["lines"]) and
                watch["lines"][-1] == f"Wrote the DOT, {len(dot):,} bytes, as vornal-tree.dot.",
                watch["lines"][-2:])
    lines = "".join(f"{key} {data}\n" for key, data in RECORDS)
    code, expected, _ = vornal_dot(lines)
    checks.true("the file is whole: vornal-dot's DOT for the same records, byte for byte",
                code == 0 and dot == expected, f"{len(dot):,} and {len(expected):,} bytes")
    mib = page.js("return vornal.session.tree().module.HEAPU8.length / 1048576")
    tasks = sorted(watch["tasks"], reverse=True)
    print(f"figure: Tree as DOT of the 1,600 descending keys: {len(dot) / 1e6:.1f} MB offered "
          f"after {watch['ms']:.0f} ms in {len(watch['lines'])} status lines; long tasks "
          f"{len(tasks)} over 50 ms, {sum(t > 200 for t in tasks)} over 200 ms, the longest "
          f"{', '.join(f'{t:.0f}' for t in tasks[:3])} ms; module memory after {mib:.0f} MiB")


# What a frame shows, as the view takes it, to compare two reads of it
# (FRAME is replaced by the expression that gives the frame).
FRAME_OF = """
const frame = FRAME;
const h = frame.highlight;
return JSON.stringify([frame.sentence, frame.text, frame.picture, frame.event,
  h.path, h.nodes, h.slots, h.focus, h.named]);
"""

def check_move_reads_parts(share, checks):
    """A move in the tall tree reads the step's nodes and only the part of
    its frames it shows: the result of the step before reads one part of
    its 320,000 frames, a sub-step back the part that holds it. Each frame
    read in parts is the one the whole state holds, and a state the tree
    has moved on from reads no more of its parts."""
    page = share.page
    page.js("vornal.session.backStep()")
    page.settle()
    moved = page.js("const s = vornal.session.shown(); return { step: s.step, frames: s.frames,"
                    " position: s.position, read: s.picture.frames.reduce((n) => n + 1, 0) }")
    checks.true("Back by an insertion in the tall tree reads one part of the step's frames",
                moved["step"] == COUNT - 1 and moved["position"] == moved["frames"] > 300_000
                and 0 < moved["read"] <= 4096, moved)
    page.js("window.partsState = vornal.session.shown().picture")
    page.js("vornal.session.back()")
    page.settle()
    last = moved["frames"] - 1
    read = page.js("return window.partsState.frames.reduce((n) => n + 1, 0)")
    checks.true("a sub-step back reads the part that holds the step's last frame",
                page.js("return vornal.session.shown().position") == last and
                read <= 2 * 4096 and page.js("return window.partsState.frames[arguments[0]] "
                                              "!== undefined", last), read)
    picked = [0, 4096 * 20, 4096 * 20 + 1234, last]
    in_parts = [page.js(FRAME_OF.replace("FRAME", f"window.partsState.frame({i})"))
                for i in picked]
    page.js("window.wholeState = vornal.session.tree().state()")
    whole = [page.js(FRAME_OF.replace("FRAME", f"window.wholeState.frames[{i}]"))
             for i in picked]
    checks.true("each frame read in parts is the one the whole state holds: its sentence, "
                "event, picture and highlight", in_parts == whole and
                page.js("return window.wholeState.frames.length") == moved["frames"],
                [len(f) for f in in_parts])
    page.js("vornal.session.goTo(arguments[0])", COUNT)
    page.settle()
    refused = page.js("try { window.partsState.frame(4096 * 40); return 'read'; }"
                      " catch (error) { return error.message; }")
    checks.equal("a state the tree has moved on from reads no more of its parts", refused,
                 f"the tree has moved on from step {COUNT - 1}: its sub-steps are read again "
                 "with its state")
    page.js("delete window.partsState; delete window.wholeState")


def check_full_folds(page, checks):
    """The full drawing of the tall tree folds what is too narrow to see,
    says so, and draws a fold's boxes once zoomed in on it."""
    took = frame(page, "document.getElementById('view-full').click()")
    seen = page.js(DRAWN)
    print(f"figure: the full drawing of the tall tree: on screen after {took:.0f} ms, "
          f"{seen['outlined']} boxes and {seen['folds']} folds drawn")
    checks.true("the full drawing of the tall tree draws far fewer boxes than its nodes, "
                "its folds the rest", seen["folds"] > 0 and
                seen["outlined"] + seen["folded"] == seen["nodes"] and
                seen["outlined"] < seen["nodes"] / 100, seen)
    checks.true("and says what it folded", seen["note"].startswith(
        f"Folded: {seen['folds']:,} subtrees too narrow to see, holding {seen['folded']:,} "
        "nodes and "), seen["note"])
    # The widest fold, zoomed in at its top until its keys can be read.
    fold = page.js("""
        const canvas = document.getElementById('canvas').getBoundingClientRect();
        const folds = [...document.querySelectorAll('#tree g.full-fold')];
        const box = (f) => f.querySelector('rect').getBoundingClientRect();
        const widest = folds.reduce((a, b) => (box(b).width > box(a).width ? b : a));
        const r = box(widest);
        const id = Number(widest.dataset.id);
        const node = vornal.view.shown().state.nodes.find((n) => n.id === id);
        return { id, child: node.slots.find((s) => typeof s === 'number'),
                 x: r.left + r.width / 2 - canvas.left, y: r.top + 2 - canvas.top,
                 scale: vornal.view.scale() };
    """)
    frame(page, "vornal.view.zoomAt(arguments[0], arguments[1], arguments[2], true)",
          0.6 / fold["scale"], fold["x"], fold["y"])
    opened = page.js("""
        const [id, child] = arguments;
        return { fold: document.querySelectorAll(`#tree g.full-fold[data-id="${id}"]`).length,
          node: document.querySelectorAll(`#tree g.node[data-id="${id}"]`).length,
          child: document.querySelectorAll(`#tree g.node[data-id="${child}"]`).length };
    """, fold["id"], fold["child"])
    checks.equal(f"zoomed in on the fold of node {fold['id']}, its boxes are drawn in full",
                 opened, {"fold": 0, "node": 1, "child": 1})
    page.click("fit")


def frame_times(page, folds):
    """Fit, zoom and pan frames of the full drawing, with or without folds."""
    page.js("vornal.view.foldFull(arguments[0])", folds)
    frame(page, "vornal.view.fit()")  # the change from the drawing before, not counted
    zooms = [frame(page, ctrl_wheel(-120 if i % 2 else 120)) for i in range(4)]
    pans = [frame(page, drag(60 if i % 2 else -60, 25 if i % 2 else -25)) for i in range(4)]
    fits = [frame(page, "vornal.view.fit()")]  # back from the pans
    return {"fit": fits, "zoom": zooms, "pan": pans}


def measure_full_frames(page):
    """The full drawing's frames without folds and with, in the same tree."""
    without = frame_times(page, False)
    folded = frame_times(page, True)
    for name in ["fit", "zoom", "pan"]:
        a, b = without[name], folded[name]
        print(f"figure: the tall tree's full drawing, {name} frame ({len(a)} each): without "
              f"folds median {statistics.median(a):.0f} ms, slowest {max(a):.0f} ms; with "
              f"folds median {statistics.median(b):.0f} ms, slowest {max(b):.0f} ms")


def measure_memory(page, url):
    """Prints the module's memory once the tall tree is built from its
    address in a page of its own, beside the tree's own 64 bytes a node."""
    page.driver.get("about:blank")
    page.driver.get(f"{url}#{address('empty', RECORDS).lstrip('#')}")
    wait_until(lambda: page.js("return document.body.dataset.ready === 'true'"), 600,
               "the tall tree built in a page of its own")
    mib = page.js("return vornal.session.tree().module.HEAPU8.length / 1048576")
    nodes = page.js("return vornal.view.shown().state.numbered")
    own = (mib * 1048576 - 64 * nodes) / nodes
    print(f"figure: the address of 1,600 descending keys opened in a page of its own: module "
          f"memory {mib:.0f} MiB for {nodes:,} nodes, {own:.0f} bytes a node beside the tree's "
          f"own 64")


def run(page, checks, url):
    share = SharePage(page, url)
    page.driver.set_script_timeout(600)
    with tempfile.TemporaryDirectory() as folder:
        page.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": folder})
        each_part(page, checks,
                  (check_build_stopped, share, checks),
                  (check_build_answers, share, checks),
                  (check_read_fails, share, checks),
                  (check_dot_in_parts, share, checks, folder),
                  (check_move_reads_parts, share, checks),
                  (check_full_folds, page, checks),
                  (measure_full_frames, page),
                  (measure_memory, page, url))
    page.driver.get("about:blank")  # gives the tall tree's memory back
