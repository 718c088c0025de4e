"""The motion between two sub-steps: in a leaf split a node that stays glides
from where it stood to where it stands, the new leaf fades in out of the leaf
it split from, and the separator slides up from its leaf into the node above;
no motion when the browser asks for reduced motion, while Replay plays at its
fastest pace, for a frame that comes while the one before still moves, or when
more boxes move than the motion moves at once; and the
time a sub-step frame takes at 2,000 records with and without motion.

browser_test.py calls run(page, checks, url) with its page and the page's address.
"""

import re
import statistics

from browser_driver import each_part

# A click on Back or Forward only aims the move: the page draws it once the
# clicks queued with it are read and the frame before is on screen. The
# scripts below await drawn() after each click, and hand their result to
# the last argument of execute_async_script (an error as {error}).
DRAWN = """
const done = arguments[arguments.length - 1];
const drawn = () => new Promise((resolve) => {
  const check = () => (vornal.session.waits() ? setTimeout(check, 0) : resolve());
  setTimeout(check, 0);
});
const run = (body) => body().then(done, (error) => done({ error: String(error) }));
"""

# Ends the motion of the step before, clicks the button arguments[0] and,
# once its frame is drawn, stops the motion it starts at its first moment; the frame boxes (left, top, width, height, from the canvas's
# corner, which moves on the page as the sentence above it takes more or
# fewer lines) of each node and of each key text before the click, at the
# motion's start, near its end and after it, with what each animation moves.
STEP_SCRIPT = DRAWN + """
const canvas = document.getElementById('canvas');
const box = (e) => {
  const r = e.getBoundingClientRect();
  const c = canvas.getBoundingClientRect();
  return [r.left - c.left, r.top - c.top, r.width, r.height];
};
const boxes = () => {
  const seen = {};
  for (const g of document.querySelectorAll('#tree g.node')) {
    seen[g.dataset.id] = { frame: box(g.querySelector('rect.frame')),
      keys: Object.fromEntries([...g.querySelectorAll('text.key')].map((t) => [t.textContent, box(t)])) };
  }
  return seen;
};
run(async () => {
for (const a of document.getAnimations()) a.finish();
const before = boxes();
document.getElementById(arguments[0]).click();
await drawn();
const animations = document.getAnimations();
for (const a of animations) { a.pause(); a.currentTime = 0; }
const start = boxes();
const moves = animations.map((a) => {
  const target = a.effect.target;
  const frames = a.effect.getKeyframes();
  return { id: target.closest?.('g.node')?.dataset.id ?? null,
    what: target.matches('g.node') ? 'node' : target.tagName + '.' + target.getAttribute('class'),
    first: frames[0], last: frames[frames.length - 1],
    place: target.getAttribute('transform') };
});
for (const a of animations) a.currentTime = a.effect.getComputedTiming().duration - 1;
const nearEnd = boxes();
for (const a of animations) a.cancel();
return { before, start, nearEnd, after: boxes(), moves,
         sentence: document.getElementById('step-sentence').textContent };
});
"""

# Ends the motion of the step before (the last insertion's, still running
# when Replay is clicked, until Replay's first frame is drawn), then plays
# Replay at the pace arguments[0] for arguments[1] ms; the most animations
# running at any frame and the sub-steps it showed.
REPLAY_SCRIPT = """
const [pace, lasting, done] = arguments;
for (const a of document.getAnimations()) a.finish();
document.getElementById('speed').value = pace;
const status = document.getElementById('substep-status');
const shown = new Set();
let most = 0;
const started = performance.now();
document.getElementById('replay').click();
(function tick() {
  most = Math.max(most, document.getAnimations().length);
  shown.add(document.getElementById('step-status').textContent + status.textContent);
  if (performance.now() - started < lasting) { requestAnimationFrame(tick); return; }
  if (vornal.session.replayPace() !== null) document.getElementById('replay').click();
  done({ most, shown: shown.size });
})();
"""

# Clicks the button arguments[0]; once its frame is drawn, its draw time
# as the page measured it, the time from the click until the frame after
# it was painted, the elements set in motion, and the longest gap between
# the browser's frames while they move.
TIMED_STEP_SCRIPT = DRAWN + """
run(async () => {
const started = performance.now();
document.getElementById(arguments[0]).click();
await drawn();
const drawMs = vornal.hooks.timings[vornal.hooks.timings.length - 1].drawMs;
const moving = document.getAnimations().length;
let last = performance.now();
let paintedMs = null;
let longest = 0;
return new Promise((resolve) => requestAnimationFrame(function tick(now) {
  if (paintedMs === null) paintedMs = performance.now() - started;
  else longest = Math.max(longest, now - last);
  last = now;
  if (now - started < 300) requestAnimationFrame(tick);
  else resolve({ drawMs, paintedMs, moving, longest });
}));
});
"""

REDUCE = {"features": [{"name": "prefers-reduced-motion", "value": "reduce"}]}
NO_PREFERENCE = {"features": [{"name": "prefers-reduced-motion", "value": ""}]}


def run_async(page, script, *args):
    """What the script built on DRAWN hands back; raises the error it met."""
    result = page.driver.execute_async_script(script, *args)
    if isinstance(result, dict) and "error" in result:
        raise RuntimeError(f"the browser script failed: {result['error']}")
    return result


def numbers(text):
    return [float(n) for n in re.findall(r"-?[\d.]+", text or "")]


def near(a, b, within=1.0):
    return a is not None and b is not None and all(abs(x - y) <= within for x, y in zip(a, b))


def split_frames(page):
    """The samples with Zed inserted, shown at the sub-step before its split."""
    page.click("start-samples")
    page.insert("Zed", 7)
    for _ in range(6):
        page.click("back")
    return page.js("return document.getElementById('step-sentence').textContent")


def check_split(page, checks):
    sentence = split_frames(page)
    checks.true("the motion's case starts where Zed reaches the full leaf",
                sentence.startswith("The descent for Zed ends at leaf 13, the leaf where Zed "
                                    "belongs. It is full"), sentence)
    seen = run_async(page, STEP_SCRIPT, "forward")
    nodes = [m for m in seen["moves"] if m["what"] == "node"]
    stays = [m for m in nodes if m["id"] in seen["before"] and m["first"].get("transform")]
    checks.true("in the split every node that stays and moves glides",
                len(stays) > 0 and all(not near(seen["before"][i]["frame"], seen["after"][i]["frame"])
                                       for i in (m["id"] for m in stays)),
                [m["id"] for m in stays])
    moved = [i for i in seen["before"] if i in seen["after"]
             and not near(seen["before"][i]["frame"], seen["after"][i]["frame"])]
    checks.equal("and only those", sorted(m["id"] for m in stays), sorted(moved))
    checks.true("each starts at its old place", all(
        near(seen["start"][i]["frame"], seen["before"][i]["frame"]) for i in moved), moved)
    checks.true("and ends at its new place, the place its group is drawn at", all(
        near(seen["nearEnd"][m["id"]]["frame"], seen["after"][m["id"]]["frame"], 1.5) and
        near(numbers(m["last"]["transform"])[:2], numbers(m["place"]), 0.01)
        for m in stays))
    edges = sorted(m["what"] for m in seen["moves"] if m["what"].startswith("path.edge"))
    checks.equal("no edge fades in: the split changes no marked edge, and the edges that stay "
                 "do not flash", edges, [])
    fresh = [m for m in nodes if m["id"] not in seen["before"]]
    checks.equal("the new leaf 14 alone is new", [m["id"] for m in fresh], ["14"])
    if fresh:
        checks.true("it fades in", fresh[0]["first"].get("opacity") == "0" and
                    fresh[0]["last"].get("opacity") == "1", fresh[0])
        checks.true("out of the leaf it split from",
                    near(seen["start"]["14"]["frame"][:2], seen["before"]["13"]["frame"][:2]),
                    (seen["start"]["14"]["frame"], seen["before"]["13"]["frame"]))
    for _ in range(3):
        page.click("forward")
    seen = run_async(page, STEP_SCRIPT, "forward")
    checks.true("the motion's case goes on to the separator's placement",
                seen["sentence"].startswith("The separator TBMM is above Microsoft") and
                "so it takes slot 1 of node 11" in seen["sentence"],
                seen["sentence"])
    edges = sorted(m["what"] for m in seen["moves"] if m["what"].startswith("path.edge"))
    checks.true("at the placement the newly placed child slot's edge fades in, the plain "
                "edges stand still", "path.edge placed" in edges and "path.edge" not in edges, edges)
    up = seen["start"]["11"]["keys"].get("TBMM")
    checks.true("the separator slides up from its leaf into the node above",
                near(up, seen["before"]["13"]["keys"].get("TBMM")) and
                not near(up, seen["after"]["11"]["keys"].get("TBMM")),
                (up, seen["before"]["13"]["keys"].get("TBMM")))
    return seen


# Ends any motion, clicks Forward and, once its frame is drawn (its motion
# has just begun), Back; the elements in motion after each is drawn.
TWICE_SCRIPT = DRAWN + """
run(async () => {
for (const a of document.getAnimations()) a.finish();
document.getElementById('forward').click();
await drawn();
const first = document.getAnimations().length;
document.getElementById('back').click();
await drawn();
return [first, document.getAnimations().length];
});
"""


def check_quick_frames(page, checks):
    split_frames(page)
    first, second = run_async(page, TWICE_SCRIPT)
    checks.true("a frame that comes while the split still moves shows at once",
                first > 0 and second == 0, (first, second))


def check_reduced(page, checks):
    page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", REDUCE)
    try:
        split_frames(page)
        seen = run_async(page, STEP_SCRIPT, "forward")
        checks.true("with reduced motion asked for, the split moves nothing",
                    seen["sentence"].startswith("Leaf 13 is full") and seen["moves"] == [],
                    f"{len(seen['moves'])} elements move")
        checks.equal("and the new leaf is there at once", "14" in seen["after"], True)
    finally:
        page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", NO_PREFERENCE)


def check_replay(page, checks):
    page.click("start-empty")
    for key in ["K1", "K2", "K3", "K4"]:
        page.insert(key, 1)
    fastest = page.js("return Math.min(...[...document.getElementById('speed').options]"
                      ".map((o) => Number(o.value)))")
    fast = page.driver.execute_async_script(REPLAY_SCRIPT, str(fastest), 2000)
    checks.true(f"Replay at its fastest pace ({fastest} ms) moves nothing",
                fast["most"] == 0 and fast["shown"] > 4, fast)
    slow = page.driver.execute_async_script(REPLAY_SCRIPT, "600", 2500)
    checks.true("at 600 ms a sub-step moves", slow["most"] > 0 and slow["shown"] > 2, slow)


def check_bound(page, checks):
    """A leaf split at the left of a tree drawn whole (under a thousand nodes,
    so none is left out as out of sight) at full size moves every leaf.
    Ascending keys leave every leaf but the last full, so the tree is the
    same in every run and the first key below them all splits its leftmost
    leaf."""
    page.click("start-empty")
    page.fill(380, "ascending")
    page.click("view-full")
    page.set_zoom(1)
    split = ""
    for key in ["!", "!!", "!!!", "!!!!"]:
        page.insert(key, 1)
        while True:
            split = page.text("step-sentence")
            at_first = page.js("return vornal.session.shown().position") == 0
            if (split.startswith("Leaf") and "so it splits" in split) or at_first:
                break
            page.click("back")
        if not at_first:
            break
        page.js("document.getElementById('forward-step').click()")
        page.settle()
    page.click("back")
    seen = run_async(page, STEP_SCRIPT, "forward")
    moved = [i for i in seen["before"] if i in seen["after"]
             and not near(seen["before"][i]["frame"], seen["after"][i]["frame"])]
    most = page.js("return vornal.motion.mostMoving")
    checks.true(f"when more than {most} boxes move, none is moved",
                len(moved) > most and seen["moves"] == [],
                (seen["sentence"][:30], len(moved), len(seen["moves"])))


def timed_frames(page, count):
    """Sub-step frames back and forth through the last insertion."""
    frames = []
    for i in range(count):
        frames.append(run_async(page, TIMED_STEP_SCRIPT, "back" if i % 2 == 0 else "forward"))
    return frames


def figures(page, what):
    """Draw times with and without motion, side by side, as printed figures."""
    page.click("back")
    moving = timed_frames(page, 20)
    page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", REDUCE)
    try:
        still = timed_frames(page, 20)
    finally:
        page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", NO_PREFERENCE)
    for name, frames in [("with motion", moving), ("without", still)]:
        draw = [f["drawMs"] for f in frames]
        painted = [f["paintedMs"] for f in frames]
        print(f"figure: 2,000 records, {what}, a sub-step {name}: to draw median "
              f"{statistics.median(draw):.1f} ms, slowest {max(draw):.1f} ms; painted after median "
              f"{statistics.median(painted):.1f} ms (20 frames)")
    glides = [f for f in moving if f["moving"] > 0]
    if glides:
        print(f"figure: 2,000 records, {what}: {len(glides)} of 20 sub-steps move "
              f"{min(f['moving'] for f in glides)} to {max(f['moving'] for f in glides)} elements; "
              f"longest gap between the motion's frames "
              f"{max(f['longest'] for f in glides):.1f} ms")
    return moving, still


def measure(page, checks):
    page.click("start-empty")
    page.fill(2000, "random")
    page.insert("mid", 1)
    page.click("view-focus")  # check_bound chose the full drawing
    moving, _ = figures(page, "focus view")
    checks.true("at 2,000 records in the focus view sub-steps move",
                any(f["moving"] > 0 for f in moving))
    page.click("view-full")
    figures(page, "full drawing")


def run(page, checks, url):
    """Runs with motion allowed, and leaves the browser asking for reduced
    motion again, as browser_test.py has it for every other module."""
    page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", NO_PREFERENCE)
    try:
        page.open(url)
        each_part(page, checks,
                  (check_split, page, checks),
                  (check_quick_frames, page, checks),
                  (check_reduced, page, checks),
                  (check_replay, page, checks),
                  (check_bound, page, checks),
                  (measure, page, checks))
    finally:
        page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", REDUCE)
