"""The explorer on every screen and from the keyboard, in the browser of
browser_test.py.

run(page, checks, url, out_dir) opens the page at `url` (index.html from
disk) in windows 320, 390, 1,024 and 1,280 pixels wide, the code panel open
and closed, and checks that nothing scrolls sideways, that the canvas keeps
its room and the Code button stays in sight; on phones (390 by 844 and 360
by 640, touch) that the sentence, the picture (half the height or more) and
Back, Forward and Replay stand on one screen while stepping, that the
targets are 24 pixels or more and the focus view's keys 12 pixels tall, and
that a pinch still zooms; that the canvas does not move as the sentence
changes; the picture's keys (+ about the drawn tree, 0, W A S D, Enter on a
fold) and the overview strip's arrows; the text view at a split sub-step;
and that the log and the code lines take focus and scroll by key. Saves
explorer-phone.png and explorer-text-view.png into `out_dir`, and prints
the sub-step frames at 2,000 records with the text view hidden and shown.
"""

import statistics

from browser_view import TALL_STATE_SCRIPT, frame

# The samples and two insertions below every sample key: the left edge
# splits, and the second grows the root.
SPLITS = "#start=samples&insert=A5:1,A4:2"

# Where the parts that matter stand on the screen, and whether the page
# scrolls sideways.
LAYOUT_SCRIPT = """
const box = (id) => {
  const r = document.getElementById(id).getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
           height: r.height };
};
return { width: innerWidth, height: innerHeight,
  scrollWidth: document.scrollingElement.scrollWidth,
  canvas: box('canvas'), code: box('code-toggle'), sentence: box('step-sentence'),
  back: box('back'), forward: box('forward'), replay: box('replay'),
  panel: document.getElementById('code-panel').hidden ? null : box('code-panel') };
"""

# The visible controls smaller than 24 by 24 pixels: {what, width, height}.
SMALL_TARGETS_SCRIPT = """
const small = [];
for (const e of document.querySelectorAll('button, select, input, [tabindex="0"]')) {
  const r = e.getBoundingClientRect();
  if (r.width === 0 || r.height === 0 || getComputedStyle(e).visibility === 'hidden') continue;
  if (r.width < 24 || r.height < 24) {
    small.push({ what: e.id || e.textContent.trim().slice(0, 20) || e.tagName,
                 width: Math.round(r.width), height: Math.round(r.height) });
  }
}
return small;
"""

# The least height on the screen of a key drawn in the canvas: its font
# size times the picture's scale.
KEY_HEIGHT_SCRIPT = """
const keys = [...document.querySelectorAll('#tree text.key')];
if (keys.length === 0) return 0;
return Math.min(...keys.map((t) => parseFloat(getComputedStyle(t).fontSize) * t.getScreenCTM().a));
"""

# The node boxes and the full drawing's folds that the canvas shows, at
# least in part (each a box of its own: the paths that draw many boxes at
# once span the whole tree).
IN_SIGHT_SCRIPT = """
const c = document.getElementById('canvas').getBoundingClientRect();
return [...document.querySelectorAll('#tree g.node rect.frame, #tree g.full-fold rect')].filter((e) => {
  const r = e.getBoundingClientRect();
  return r.width > 0 && r.right > c.left && r.left < c.right && r.bottom > c.top && r.top < c.bottom;
}).length;
"""

# The camera as the picture's transform holds it: [x, y, scale].
CAMERA_SCRIPT = """
const t = document.getElementById('world').getAttribute('transform');
const m = /translate\\(([-\\d.e]+) ([-\\d.e]+)\\) scale\\(([-\\d.e]+)\\)/.exec(t);
return m.slice(1).map(Number);
"""


def emulate(page, width, height, touch):
    page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": touch})
    page.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": touch})


def stop_emulating(page):
    page.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})
    page.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def reopen(page, address):
    page.driver.get("about:blank")
    page.open(address)


def inside(box, width, height):
    return box["left"] >= -0.5 and box["top"] >= -0.5 and box["right"] <= width + 0.5 and \
        box["bottom"] <= height + 0.5


def key_on(page, element_id, *keys):
    """Sends `keys` to the element, which takes focus first, and waits until
    the frame after them is painted."""
    page.js("document.getElementById(arguments[0]).focus()", element_id)
    page.driver.switch_to.active_element.send_keys(*keys)
    frame(page, "")


def check_widths(page, checks, url):
    """Each width with the code panel closed and open: no sideways scroll,
    the canvas 300 pixels wide or more beside the panel, the Code button in
    sight."""
    rows = [(320, 640, True), (390, 844, True), (1024, 768, False), (1280, 800, False)]
    for width, height, touch in rows:
        emulate(page, width, height, touch)
        for code in [0, 1]:
            reopen(page, url + f"{SPLITS}&code={code}")
            page.click("back")
            seen = page.js(LAYOUT_SCRIPT)
            where = f"{width}x{height}, code panel {'open' if code else 'closed'}"
            checks.true(f"{where}: no sideways scroll", seen["scrollWidth"] <= width,
                        seen["scrollWidth"])
            checks.true(f"{where}: the Code button is in sight",
                        seen["code"]["left"] >= 0 and seen["code"]["right"] <= width and
                        (touch or inside(seen["code"], width, height)), seen["code"])
            least = 240 if width < 400 else 300
            checks.true(f"{where}: the canvas keeps {least} pixels of width",
                        seen["canvas"]["width"] >= least, seen["canvas"])
            if code and not touch:
                checks.true(f"{where}: the code panel is in sight, beside or under the picture",
                            inside(seen["panel"], width, height) and seen["panel"]["width"] >= 280,
                            seen["panel"])
    stop_emulating(page)


def check_phone(page, checks, url, out_dir):
    """On a phone, stepping keeps the sentence, the canvas and the step
    buttons on one screen; the canvas does not move; targets are large
    enough, keys readable, and two fingers still zoom."""
    for width, height in [(390, 844), (360, 640)]:
        where = f"phone {width}x{height}"
        emulate(page, width, height, True)
        reopen(page, url + SPLITS)
        page.js("document.querySelector('.view-buttons').scrollIntoView({ block: 'start' })")
        tops = set()
        wrong = []
        for _ in range(6):
            page.click("back")
            seen = page.js(LAYOUT_SCRIPT)
            tops.add(round(seen["canvas"]["top"]))
            parts = ["sentence", "canvas", "back", "forward", "replay"]
            out = [p for p in parts if not inside(seen[p], width, height)]
            bar = seen["back"]["top"]
            if out or seen["canvas"]["height"] < height / 2 or seen["sentence"]["bottom"] > bar or \
                    seen["canvas"]["bottom"] > bar:
                wrong.append({"out of sight": out, "canvas": seen["canvas"],
                              "sentence": seen["sentence"], "bar": bar})
        checks.equal(f"{where}: six sub-steps back, the sentence, a canvas half the height and "
                     "Back, Forward and Replay stay on one screen", wrong, [])
        checks.equal(f"{where}: and the canvas does not move", len(tops), 1)
        checks.equal(f"{where}: no target under 24 pixels", page.js(SMALL_TARGETS_SCRIPT), [])
        page.click("view-focus")
        checks.true(f"{where}: the focus view draws its keys 12 pixels tall or more",
                    page.js(KEY_HEIGHT_SCRIPT) >= 12, page.js(KEY_HEIGHT_SCRIPT))
        if width == 390:
            page.driver.save_screenshot(str(out_dir / "explorer-phone.png"))
            print(f"screenshot: {out_dir / 'explorer-phone.png'}")
        check_touch_pinch(page, checks, where)
    stop_emulating(page)


def touch(page, kind, points):
    page.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
        "type": kind, "touchPoints": [{"x": x, "y": y, "id": n} for n, (x, y) in enumerate(points)]})


def check_touch_pinch(page, checks, where):
    """Two touches on the canvas moving apart zoom in; one moving pans."""
    c = page.js("return document.getElementById('canvas').getBoundingClientRect().toJSON()")
    mx, my = c["left"] + c["width"] / 2, c["top"] + c["height"] / 2
    before = page.js(CAMERA_SCRIPT)
    touch(page, "touchStart", [(mx - 30, my), (mx + 30, my)])
    for spread in [45, 60, 75, 90]:
        touch(page, "touchMove", [(mx - spread, my), (mx + spread, my)])
    touch(page, "touchEnd", [])
    frame(page, "")
    after = page.js(CAMERA_SCRIPT)
    checks.true(f"{where}: spreading two fingers zooms in", after[2] > before[2] * 2.5,
                f"{before} -> {after}")
    touch(page, "touchStart", [(mx, my)])
    for dx in [20, 40, 60]:
        touch(page, "touchMove", [(mx + dx, my)])
    touch(page, "touchEnd", [])
    frame(page, "")
    moved = page.js(CAMERA_SCRIPT)
    checks.true(f"{where}: one finger pans", abs(moved[0] - after[0] - 60) < 1, f"{after} -> {moved}")


def check_sentence_keeps_canvas(page, checks, url):
    """At a wide window the sentences of many lengths leave the canvas
    where it stands."""
    reopen(page, url + SPLITS)
    tops = set()
    lengths = set()
    for _ in range(10):
        page.click("back")
        tops.add(page.js("return Math.round(document.getElementById('canvas')"
                         ".getBoundingClientRect().top)"))
        lengths.add(len(page.text("step-sentence")))
    checks.true("ten sub-steps of sentences of several lengths leave the canvas in place",
                len(tops) == 1 and len(lengths) > 3, f"tops {tops}, lengths {sorted(lengths)}")


def check_picture_keys(page, checks, url):
    """+ about the drawn tree, 0 fits, W A S D pan, nothing else moves it."""
    from selenium.webdriver.common.keys import Keys
    reopen(page, url)
    page.click("view-full")
    # A spine 200 heights tall with bushy subtrees at its foot: fitted, the
    # canvas's middle is empty, and a zoom about it loses every node.
    page.js(TALL_STATE_SCRIPT, 200, 3000)
    frame(page, "vornal.view.show(window.tallState, null)")
    page.js("window.tallState = null")
    fitted = page.js(CAMERA_SCRIPT)
    step = page.text("substep-status")
    lost = []
    for press in range(20):
        key_on(page, "canvas", "+")
        scale = page.js(CAMERA_SCRIPT)[2]
        if scale >= 0.3 and page.js(IN_SIGHT_SCRIPT) == 0:  # where every node is a box
            lost.append((press, scale))
    zoomed = page.js(CAMERA_SCRIPT)
    checks.true("+ twenty times on the fitted tall tree zooms in to where every node is a box, "
                "and nodes stay in sight", zoomed[2] > 0.3 and not lost and
                page.js(IN_SIGHT_SCRIPT) > 0,
                f"{fitted} -> {zoomed}, lost at {lost}")
    key_on(page, "canvas", "-")
    checks.true("- zooms out by the same factor", abs(page.js(CAMERA_SCRIPT)[2] * 1.25 - zoomed[2]) <
                1e-6 * zoomed[2] and page.js(IN_SIGHT_SCRIPT) > 0, page.js(CAMERA_SCRIPT))
    key_on(page, "canvas", "0")
    checks.equal("0 fits the drawing again", page.js(CAMERA_SCRIPT), fitted)
    for _ in range(3):
        page.click("zoom-in")
    checks.true("the + button zooms about the drawn tree too", page.js(IN_SIGHT_SCRIPT) > 0)
    key_on(page, "canvas", "0")
    rows = [("d", (-60, 0)), ("a", (60, 0)), ("s", (0, -60)), ("w", (0, 60)),
            (Keys.SHIFT + "d", (-240, 0)), (Keys.SHIFT + "w", (0, 240))]
    for key, (dx, dy) in rows:
        before = page.js(CAMERA_SCRIPT)
        key_on(page, "canvas", key)
        after = page.js(CAMERA_SCRIPT)
        name = key.replace(Keys.SHIFT, "Shift+")
        checks.true(f"{name} on the picture moves the view by ({-dx}, {-dy})",
                    abs(after[0] - before[0] - dx) < 1e-6 and abs(after[1] - before[1] - dy) < 1e-6
                    and after[2] == before[2], f"{before} -> {after}")
    checks.equal("and none of those keys took a step", page.text("substep-status"), step)
    before = page.js(CAMERA_SCRIPT)
    key_on(page, "overview-box", Keys.ARROW_RIGHT)
    after = page.js(CAMERA_SCRIPT)
    width = page.js("return vornal.view.canvasSize().width")
    checks.true("→ on the overview strip moves the view a quarter of the canvas right, "
                "taking no step", abs(before[0] - after[0] - width / 4) < 1e-6 and
                page.text("substep-status") == step, f"{before} -> {after}")
    checks.true("the picture and the strip take focus from the keyboard", page.js(
        "return ['canvas', 'overview-box'].every((id) =>"
        " document.getElementById(id).tabIndex === 0)"))


# The full drawing's fold nearest the canvas's middle, of those in sight:
# its node id and its middle in the picture's units; and the ids of every
# fold drawn.
NEAREST_FOLD_SCRIPT = """
const c = document.getElementById('canvas').getBoundingClientRect();
const middle = { x: c.left + c.width / 2, y: c.top + c.height / 2 };
let best = null;
for (const g of document.querySelectorAll('#tree g.full-fold')) {
  const r = g.querySelector('rect').getBoundingClientRect();
  if (r.right < c.left || r.left > c.right || r.bottom < c.top || r.top > c.bottom) continue;
  const d = Math.hypot(r.left + r.width / 2 - middle.x, r.top + r.height / 2 - middle.y);
  if (best === null || d < best.d) {
    const rect = g.querySelector('rect');
    const at = (name) => Number(rect.getAttribute(name));
    best = { d, id: Number(g.dataset.id), x: at('x') + at('width') / 2, y: at('y') + at('height') / 2 };
  }
}
const ids = [...document.querySelectorAll('#tree g.full-fold')].map((g) => Number(g.dataset.id));
return { nearest: best, ids, size: vornal.view.canvasSize() };
"""


def check_fold_keys(page, checks, url):
    """Enter on the picture opens the fold nearest its middle, in the focus
    view and in the folded full drawing."""
    reopen(page, url + "#start=samples")
    page.click("view-focus")
    before = page.js("return { folds: document.querySelectorAll('#tree g.fold').length,"
                     " nodes: document.querySelectorAll('#tree g.node').length }")
    key_on(page, "canvas", "\n")
    after = page.js("return { folds: document.querySelectorAll('#tree g.fold').length,"
                    " nodes: document.querySelectorAll('#tree g.node').length }")
    checks.true("Enter in the focus view opens a fold: more nodes drawn",
                before["folds"] > 0 and after["nodes"] > before["nodes"], f"{before} -> {after}")
    page.click("start-empty")
    page.fill(1000, "random")
    page.click("view-full")
    seen = page.js(NEAREST_FOLD_SCRIPT)
    scale = page.js(CAMERA_SCRIPT)[2]
    key_on(page, "canvas", "\n")
    after = page.js(NEAREST_FOLD_SCRIPT)
    x, y, zoomed = page.js(CAMERA_SCRIPT)
    fold = seen["nearest"]
    centred = fold is not None and abs(x + fold["x"] * zoomed - seen["size"]["width"] / 2) < 1 and \
        abs(y + fold["y"] * zoomed - seen["size"]["height"] / 2) < 1
    checks.true("Enter in the folded full drawing centres on the fold nearest the middle and "
                "zooms in until it opens", fold is not None and fold["id"] not in after["ids"] and
                zoomed > scale and centred, f"{fold}, scale {scale} -> {zoomed}, at ({x}, {y})")


# The frame shown: its split nodes, and its key slots marked kept or as the
# separator, each with its key and roles, and whether a node is a leaf.
SPLIT_FRAME_SCRIPT = """
const { state, highlight } = vornal.view.shown();
if (highlight === null) return null;
const byId = new Map(state.nodes.map((n) => [n.id, n]));
const split = Object.entries(highlight.nodes ?? {}).filter(([, r]) => r === 'split')
  .map(([id]) => Number(id));
const slots = (highlight.slots ?? []).filter((s) => s.kind !== 'child' &&
  ['kept', 'separator'].includes(s.role) && byId.get(s.id).keys[s.slot] !== null)
  .map((s) => ({ id: s.id, leaf: byId.get(s.id).leaf, key: byId.get(s.id).keys[s.slot],
                 role: s.role }));
return { split: split.map((id) => ({ id, leaf: byId.get(id).leaf })), slots };
"""

WORDS = {"kept": "kept", "separator": "the separator"}


def text_lines(page):
    """The lines of the text view's levels (not its list of marked nodes)."""
    return page.js("return [...document.querySelectorAll('#text-view details li')]"
                   ".map((l) => l.textContent)")


def check_text_view(page, checks, url, out_dir):
    """At a split sub-step the text view names the split node, the kept keys
    and the separator, in the line of each node; it follows the next frame."""
    # A key above every sample key: the rightmost leaf splits, keeping both
    # of its keys, the larger one also the separator.
    reopen(page, url + "#start=samples&insert=Zeta:1")
    seen = None
    for _ in range(40):
        page.click("back")
        seen = page.js(SPLIT_FRAME_SCRIPT)
        if seen and seen["split"] and any(s["role"] == "separator" for s in seen["slots"]) and \
                any(s["role"] == "kept" for s in seen["slots"]):
            break
    checks.true("a sub-step marks a split, kept keys and a separator",
                seen and seen["split"] and {"kept", "separator"} <= {s["role"] for s in seen["slots"]},
                seen)
    page.click("view-text")
    checks.equal("the Text view button is pressed",
                 page.js("return document.getElementById('view-text').getAttribute('aria-pressed')"),
                 "true")
    lines = text_lines(page)
    wrong = []
    for node in seen["split"]:
        name = f"{'leaf' if node['leaf'] else 'node'} {node['id']}: "
        line = next((l for l in lines if l.startswith(name)), "")
        if "Marks: split" not in line:
            wrong.append((name, line))
    roles = {}
    for slot in seen["slots"]:
        roles.setdefault((slot["leaf"], slot["id"], slot["key"]), []).append(slot["role"])
    for (leaf, node, key), said in roles.items():
        name = f"{'leaf' if leaf else 'node'} {node}: "
        line = next((l for l in lines if l.startswith(name)), "")
        words = ", ".join(WORDS[r] for r in sorted(said, key=lambda r: r == "separator"))
        marked = line.partition(". Marks: ")[2].rstrip(".").split("; ")
        if f"{key} {words}" not in marked:
            wrong.append((key, words, line))
    checks.equal("each split node's line says split, and each kept key and separator is named "
                 "with its key", wrong, [])
    heights = page.js("return [...document.querySelectorAll('#text-view summary')]"
                      ".map((s) => s.textContent)")
    tallest = page.js("return Math.max(...vornal.view.shown().state.nodes.map((n) => n.height))")
    checks.true("the text view lists each height from the root down",
                heights and heights[0].startswith(f"height {tallest}:") and
                heights[-1].startswith("height 0:"), heights)
    checks.equal("and every node of the frame once",
                 sorted(int(l.split(":")[0].split()[1]) for l in lines),
                 sorted(page.js("return vornal.view.shown().state.nodes.map((n) => n.id)")))
    page.driver.save_screenshot(str(out_dir / "explorer-text-view.png"))
    print(f"screenshot: {out_dir / 'explorer-text-view.png'}")
    marked = page.js("return [...document.querySelectorAll('#text-view .marked-nodes li')]"
                     ".map((l) => l.textContent)")
    split_lines = [l for l in lines if "Marks: split" in l]
    checks.true("the marked nodes stand first, the split node among them",
                split_lines and set(split_lines) <= set(marked) and len(marked) < len(lines), marked)
    page.click("forward")
    checks.true("after Forward it shows the next frame",
                text_lines(page) != lines and page.js(SPLIT_FRAME_SCRIPT) != seen)
    page.look_up("IBM")
    checks.true("and a look-up's frame, the matched key in words",
                any("IBM 1911 matched" in l or "IBM matched" in l for l in text_lines(page)),
                [l for l in text_lines(page) if "IBM" in l])
    checks.true("the text view takes focus and has a name", page.js(
        "const t = document.getElementById('text-view'); t.focus();"
        "return document.activeElement === t && t.getAttribute('aria-label') !== ''"))
    page.click("view-text")


def check_scroll_regions(page, checks, url):
    """The log and the code lines take focus, and a key scrolls them."""
    from selenium.webdriver.common.keys import Keys
    reopen(page, url + SPLITS + "&code=1")
    page.click("back")
    # Each box made low enough that its lines overflow it.
    for element_id in ["log", "code-lines"]:
        page.js("const e = document.getElementById(arguments[0]); e.style.maxHeight = '60px';"
                "e.style.flex = 'none'; e.scrollTop = 0", element_id)
        key_on(page, element_id, Keys.PAGE_DOWN)
        page.js("return new Promise((done) => setTimeout(done, 400))")  # a smooth scroll ends
        seen = page.js("""
            const e = document.getElementById(arguments[0]);
            return { focused: document.activeElement === e, scrolled: e.scrollTop,
                     name: e.getAttribute('aria-label'), overflows: e.scrollHeight > e.clientHeight };
        """, element_id)
        checks.true(f"#{element_id} takes focus, has a name and scrolls by key",
                    seen["focused"] and seen["name"] and seen["overflows"] and seen["scrolled"] > 0,
                    seen)
        page.js("document.getElementById(arguments[0]).removeAttribute('style')", element_id)


def check_text_view_frames(page, checks, url):
    """The sub-step frames at 2,000 records with the text view hidden and
    shown, side by side (printed, not asserted)."""
    from browser_view import frame_figures
    reopen(page, url)
    page.click("start-empty")
    page.fill(2000, "random")
    frame_figures(page, "text view hidden")
    page.click("view-text")
    lines = page.js("return document.querySelectorAll('#text-view details li').length")
    frame_figures(page, "text view shown")
    checks.true("at 2,000 records the text view writes some levels out and leaves the rest "
                "to be opened", 0 < lines < page.js("return vornal.view.shown().state.nodes.length"),
                lines)
    page.click("view-text")


def run(page, checks, url, out_dir):
    try:
        check_widths(page, checks, url)
        check_phone(page, checks, url, out_dir)
    finally:
        stop_emulating(page)
    check_sentence_keeps_canvas(page, checks, url)
    check_picture_keys(page, checks, url)
    check_fold_keys(page, checks, url)
    check_text_view(page, checks, url, out_dir)
    check_scroll_regions(page, checks, url)
    check_text_view_frames(page, checks, url)
