"""The explorer page for every reader: an axe-core audit over a table of
states, the marks of the picture told apart by more than colour and under
simulated colour blindness, the contrast of every text and mark inside the
picture (which axe does not read), forced colours and the dark scheme.

browser_test.py calls run(page, checks, url, out_dir) with the page's address
from disk; the screenshots explorer-forced-colours.png and explorer-dark.png
go into out_dir. The audit injects the axe-core that VORNAL_AXE names (see
tests/web/axe/package.json); without it the audit alone is skipped with the
reason, and under CI=true that counts as a failure.
"""

import itertools
import math
import os
import re
from pathlib import Path

REDUCE = {"name": "prefers-reduced-motion", "value": "reduce"}
DARK = {"name": "prefers-color-scheme", "value": "dark"}
LIGHT = {"name": "prefers-color-scheme", "value": "light"}
FORCED = {"name": "forced-colors", "value": "active"}

# The colour-vision simulations of Machado, Oliveira and Fernandes (2009) at
# severity 1.0, applied to linear sRGB.
MACHADO = {
    "protanopia": [[0.152286, 1.052583, -0.204868], [0.114503, 0.786281, 0.099216],
                   [-0.003882, -0.048116, 1.051998]],
    "deuteranopia": [[0.367322, 0.860646, -0.227968], [0.280085, 0.672501, 0.047413],
                     [-0.011820, 0.042940, 0.968881]],
    "tritanopia": [[1.255528, -0.076749, -0.178779], [-0.078411, 0.930809, 0.147602],
                   [0.004733, 0.691367, 0.303900]],
}
SIGHTS = [None] + list(MACHADO)

# The marks that can stand in one frame, by kind, as the legend's swatches
# show them: the legend entry's class and the swatch property that carries
# the mark's colour. Two marks of one kind must stay apart under every
# simulation; marks of different kinds differ in shape already (a fill, a
# frame, a dot).
MARK_KINDS = {
    "node fills": [("made", "backgroundColor"), ("changed", "backgroundColor"),
                   ("split", "backgroundColor"), ("new", "backgroundColor")],
    "node frames": [("made", "borderTopColor"), ("changed", "borderTopColor"),
                    ("split", "borderTopColor"), ("new", "borderTopColor"),
                    ("current", "borderTopColor"), ("path", "borderTopColor")],
    "slot fills": [("matched", "backgroundColor"), ("placed", "backgroundColor"),
                   ("moved", "backgroundColor"), ("kept", "backgroundColor"),
                   ("separator", "backgroundColor")],
    "child slots": [("chosen", "backgroundColor"), ("child-placed", "borderBottomColor"),
                    ("child-moved", "borderBottomColor")],
}
LEAST_APART = 10.0

# The impacts that fail the audit.
FAILING_IMPACTS = {"serious", "critical"}
AXE_TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"]


def parse_colour(text):
    """(r, g, b) of a computed colour "rgb(r, g, b)" or "rgba(r, g, b, a)"."""
    numbers = [float(n) for n in re.findall(r"[\d.]+", text)]
    return tuple(numbers[:3])


def linear(channel):
    c = channel / 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def encoded(value):
    v = min(1.0, max(0.0, value))
    return 255 * (12.92 * v if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055)


def luminance(rgb):
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def simulate(rgb, sight):
    if sight is None:
        return rgb
    m = MACHADO[sight]
    lin = [linear(c) for c in rgb]
    return tuple(encoded(sum(m[i][j] * lin[j] for j in range(3))) for i in range(3))


def lab(rgb):
    r, g, b = (linear(c) for c in rgb)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116

    fx, fy, fz = f(x), f(y), f(z)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def ciede2000(lab1, lab2):
    l1, a1, b1 = lab1
    l2, a2, b2 = lab2
    c_mean = (math.hypot(a1, b1) + math.hypot(a2, b2)) / 2
    g = 0.5 * (1 - math.sqrt(c_mean ** 7 / (c_mean ** 7 + 25 ** 7)))
    a1p, a2p = (1 + g) * a1, (1 + g) * a2
    c1p, c2p = math.hypot(a1p, b1), math.hypot(a2p, b2)
    h1p = math.degrees(math.atan2(b1, a1p)) % 360 if c1p else 0.0
    h2p = math.degrees(math.atan2(b2, a2p)) % 360 if c2p else 0.0
    dlp, dcp = l2 - l1, c2p - c1p
    dhp = 0.0
    if c1p * c2p:
        dhp = h2p - h1p
        dhp -= 360 if dhp > 180 else 0
        dhp += 360 if dhp < -180 else 0
    dhp_big = 2 * math.sqrt(c1p * c2p) * math.sin(math.radians(dhp / 2))
    lbp, cbp = (l1 + l2) / 2, (c1p + c2p) / 2
    if c1p * c2p == 0:
        hbp = h1p + h2p
    elif abs(h1p - h2p) <= 180:
        hbp = (h1p + h2p) / 2
    else:
        hbp = (h1p + h2p + (360 if h1p + h2p < 360 else -360)) / 2
    t = (1 - 0.17 * math.cos(math.radians(hbp - 30)) + 0.24 * math.cos(math.radians(2 * hbp))
         + 0.32 * math.cos(math.radians(3 * hbp + 6)) - 0.20 * math.cos(math.radians(4 * hbp - 63)))
    d_theta = 30 * math.exp(-(((hbp - 275) / 25) ** 2))
    rc = 2 * math.sqrt(cbp ** 7 / (cbp ** 7 + 25 ** 7))
    sl = 1 + 0.015 * (lbp - 50) ** 2 / math.sqrt(20 + (lbp - 50) ** 2)
    sc = 1 + 0.045 * cbp
    sh = 1 + 0.015 * cbp * t
    rt = -math.sin(math.radians(2 * d_theta)) * rc
    return math.sqrt((dlp / sl) ** 2 + (dcp / sc) ** 2 + (dhp_big / sh) ** 2
                     + rt * (dcp / sc) * (dhp_big / sh))


def set_media(page, *features):
    page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                {"features": [REDUCE, *features]})


def axe_source():
    """The text of axe.min.js, or None and why not."""
    named = os.environ.get("VORNAL_AXE", "")
    if not named:
        return None, "VORNAL_AXE names no axe.min.js (run: npm ci --prefix tests/web/axe)"
    path = Path(named)
    if not path.is_file():
        return None, f"no {path} (run: npm ci --prefix tests/web/axe)"
    return path.read_text(encoding="utf-8"), ""


AXE_RUN = """
const done = arguments[arguments.length - 1];
axe.run(document, { runOnly: { type: 'tag', values: arguments[0] }, resultTypes: ['violations'],
  preload: false })
  .then((r) => done(r.violations.map((v) => ({ id: v.id, impact: v.impact,
    targets: v.nodes.map((n) => n.target.join(' ')) }))))
  .catch((e) => done([{ id: 'axe failed', impact: 'critical', targets: [String(e)] }]));
"""


def audit(page, checks, source, state):
    """Runs axe over the page as it is and checks that no violation is
    serious or critical; prints every violation by id and target."""
    if page.js("return typeof axe === 'undefined'"):
        page.js(source)
    page.driver.set_script_timeout(120)
    violations = page.driver.execute_async_script(AXE_RUN, AXE_TAGS)
    for v in violations:
        shown = ", ".join(v["targets"][:6]) + (" …" if len(v["targets"]) > 6 else "")
        print(f"axe: {state}: {v['impact']} {v['id']} ({len(v['targets'])}): {shown}")
    failing = [f"{v['id']} ×{len(v['targets'])}" for v in violations
               if v["impact"] in FAILING_IMPACTS]
    checks.equal(f"axe: {state}: no serious or critical violation", failing, [])


def to_split(page):
    """The sample tree, Zed inserted, shown at the sub-step where leaf 13 splits."""
    page.click("start-samples")
    page.insert("Zed", 7)
    page.settle()
    for _ in range(9):
        if page.js("return vornal.session.shown().sentence").startswith("Leaf 13 is full"):
            return True
        page.click("back")
    return page.js("return vornal.session.shown().sentence").startswith("Leaf 13 is full")


LEGEND_SCRIPT = """
return [...document.querySelectorAll('.legend .swatch')].map((s) => {
  const c = getComputedStyle(s);
  return { name: [...s.classList].filter((n) => n !== 'swatch')[0], letter: s.textContent,
    backgroundColor: c.backgroundColor, borderTopColor: c.borderTopColor,
    borderBottomColor: c.borderBottomColor,
    look: [s.textContent, c.borderTopStyle, c.borderTopWidth, c.borderRadius, c.boxShadow !== 'none',
      c.width].join('|'),
    label: s.parentElement.textContent };
});
"""


def check_marks_apart(page, checks, scheme):
    """Every legend entry has a look beside its colour that no other has (a
    letter, a line style, a shape); marks of one kind stay LEAST_APART in
    CIEDE2000 under each simulation, from the page's own computed colours."""
    legend = {entry["name"]: entry for entry in page.js(LEGEND_SCRIPT)}
    looks = [entry["look"] for entry in legend.values()]
    alike = sorted({a["name"] + "/" + b["name"] for a, b in itertools.combinations(legend.values(), 2)
                    if a["look"] == b["look"]})
    checks.equal(f"{scheme}: no two legend marks differ by colour alone", alike, [])
    checks.true(f"{scheme}: the legend shows {len(looks)} marks", len(looks) >= 19, len(looks))
    for kind, entries in MARK_KINDS.items():
        colours = {name: parse_colour(legend[name][prop]) for name, prop in entries}
        worst = {}
        for sight in SIGHTS:
            labs = {name: lab(simulate(rgb, sight)) for name, rgb in colours.items()}
            worst[sight] = min((ciede2000(labs[a], labs[b]), a, b)
                               for a, b in itertools.combinations(labs, 2))
        for sight, (apart, a, b) in worst.items():
            print(f"figure: {scheme}: {kind}, {sight or 'normal vision'}: closest {a}/{b}, "
                  f"ΔE2000 {apart:.1f}")
        close = [f"{a}/{b} {apart:.1f} under {sight or 'normal vision'}"
                 for sight, (apart, a, b) in worst.items() if apart < LEAST_APART]
        checks.equal(f"{scheme}: {kind} at least {LEAST_APART:g} apart in CIEDE2000 "
                     "under protanopia, deuteranopia and tritanopia", close, [])


# What the split sub-step draws, read from the picture: each text with its
# fill and the fill it stands on (its cell's, or the canvas's behind the
# picture), each frame with its stroke and its cells' fills, and each
# marked cell with its fill and its neighbour's. The light texts of a
# marked cell stand on its dark fill.
PICTURE_SCRIPT = """
const canvas = getComputedStyle(document.getElementById('stage')).backgroundColor;
const fill = (e) => getComputedStyle(e).fill;
const texts = [];
const frames = [];
const cells = [];
for (const g of document.querySelectorAll('#tree g.node')) {
  const rects = [...g.querySelectorAll('rect.cell')];
  for (const t of g.querySelectorAll('text')) {
    if (t.textContent === '') continue;
    let on = null;
    for (let e = t.previousElementSibling; e !== null; e = e.previousElementSibling) {
      if (e.tagName === 'rect') { on = e; break; }
    }
    const inCell = on !== null && on.classList.contains('cell') && t.parentNode === g &&
      !t.classList.contains('node-id') && !t.classList.contains('node-letter');
    const badge = t.parentNode.classList.contains('separator-badge') ? on : null;
    const card = t.parentNode.querySelector(':scope > rect.fold-front');
    texts.push({ what: `node ${g.dataset.id} ${t.getAttribute('class') || 'text'} "${t.textContent}"`,
      ink: fill(t), on: inCell || badge !== null ? fill(on)
        : card !== null && t.parentNode !== g ? fill(card) : canvas });
  }
  const frame = g.querySelector('rect.frame');
  const stroke = getComputedStyle(frame).stroke;
  const plain = (r) => [...r.classList].every((c) => c === 'cell' || c === 'empty');
  frames.push({ what: `node ${g.dataset.id} frame (${g.getAttribute('class')})`, stroke,
    against: [canvas, ...rects.filter(plain).map(fill)] });
  rects.forEach((r, i) => {
    const marked = [...r.classList].filter((c) => c !== 'cell' && c !== 'empty');
    if (marked.length === 0) return;
    const other = rects[1 - i];
    cells.push({ what: `node ${g.dataset.id} slot ${i} (${marked.join(' ')})`, fill: fill(r),
      against: other !== undefined && plain(other) ? [canvas, fill(other)] : [canvas] });
  });
}
return { texts, frames, cells,
  letters: [...document.querySelectorAll('#tree g.node')].map((g) => [g.dataset.id,
    g.querySelector('.node-letter')?.textContent ?? null,
    [...g.querySelectorAll('.slot-letter, .separator-badge text')].map((t) => t.textContent)
      .join('')]),
  names: Object.fromEntries([...document.querySelectorAll('#tree g.node')].map((g) =>
    [g.dataset.id, g.querySelector(':scope > title').textContent])) };
"""


def check_picture_contrast(page, checks, scheme):
    """Every text in the picture 4.5:1 against what it stands on; every frame
    3:1 against the canvas and its own cells; every marked cell's fill 3:1
    against the canvas and the unmarked cell beside it."""
    seen = page.js(PICTURE_SCRIPT)
    low = []
    least = {"text": (99, ""), "frame": (99, ""), "slot fill": (99, "")}

    def note(kind, ratio, what, floor):
        least[kind] = min(least[kind], (ratio, what))
        if ratio < floor:
            low.append(f"{what} {ratio:.2f}:1")

    for t in seen["texts"]:
        note("text", contrast(parse_colour(t["ink"]), parse_colour(t["on"])), t["what"], 4.5)
    for f in seen["frames"]:
        for against in f["against"]:
            note("frame", contrast(parse_colour(f["stroke"]), parse_colour(against)), f["what"], 3)
    for c in seen["cells"]:
        for against in c["against"]:
            note("slot fill", contrast(parse_colour(c["fill"]), parse_colour(against)), c["what"], 3)
    for kind, (ratio, what) in least.items():
        print(f"figure: {scheme}: least contrast of a {kind} in the picture: {ratio:.2f}:1 ({what})")
    checks.true(f"{scheme}: the split's picture has texts, frames and marked slots to measure",
                len(seen["texts"]) > 20 and len(seen["frames"]) > 5 and len(seen["cells"]) >= 1,
                f"{len(seen['texts'])} texts, {len(seen['cells'])} marked slots")
    checks.equal(f"{scheme}: every text in the picture 4.5:1, every frame and slot fill 3:1", low, [])
    return seen


# Marks that the split sub-step draws, each as (what, the element in the
# picture, its property, the legend's entry, the swatch's property): the
# picture draws each in its legend's colour, so that the legend's colours,
# measured above, are the picture's.
SAME_AS_LEGEND = [
    ("the split leaf's frame", '#tree g.node[data-id="13"] rect.frame', "stroke", "split",
     "borderTopColor"),
    ("the new leaf's cells", '#tree g.node[data-id="14"] rect.cell.empty', "fill", "new",
     "backgroundColor"),
    ("the new leaf's frame", '#tree g.node[data-id="14"] rect.frame', "stroke", "new",
     "borderTopColor"),
    ("a kept slot", '#tree g.node[data-id="13"] rect.cell.kept', "fill", "kept", "backgroundColor"),
    ("the placed slot", '#tree g.node[data-id="14"] rect.cell.placed', "fill", "placed",
     "backgroundColor"),
    ("a path frame", '#tree g.node[data-id="7"] rect.frame', "stroke", "path", "borderTopColor"),
]


# What a look-up of IBM draws in the same terms: the slot it matched and the
# leaf it ends at, the current node.
LOOKUP_AS_LEGEND = [
    ("the matched slot", '#tree g.node[data-id="9"] rect.cell.matched', "fill", "matched",
     "backgroundColor"),
    ("the current node's frame", '#tree g.node[data-id="9"] rect.frame', "stroke", "current",
     "borderTopColor"),
]


def check_drawn_as_legend(page, checks, scheme, table=SAME_AS_LEGEND):
    seen = page.js("""
        return arguments[0].map(([what, selector, property, entry, swatch]) => {
          const drawn = document.querySelector(selector);
          const legend = document.querySelector('.legend .swatch.' + entry);
          return [what, drawn === null ? 'not drawn' : getComputedStyle(drawn)[property],
            getComputedStyle(legend)[swatch]];
        });""", table)
    checks.equal(f"{scheme}: the picture draws each mark in its legend's colour",
                 [what for what, drawn, legend in seen if drawn != legend], [])


def check_split_marks(page, checks, seen):
    """At the split: the letters beside the marks, and the marks in words in
    each node's accessible name."""
    letters = {node: (own, slots) for node, own, slots in seen["letters"]}
    checks.equal("the split leaf and the new one carry their letters beside their colours",
                 (letters.get("13"), letters.get("14")), (("S", "kks\u2191"), ("N", "p")))
    names = seen["names"]
    checks.equal("the split leaf's name says its marks in words", names.get("13"),
                 "leaf 13, height 0: split, on the path; Millenium kept, TBMM kept and the separator")
    checks.equal("the new leaf's name too", names.get("14"), "leaf 14, height 0: new, no slot leads to it yet; Zed placed")
    checks.true("a node on the path says so in its name",
                any("on the path" in name and name.startswith("node ") for name in names.values()),
                names)


# The keys the picture draws beside its nodes (the separator's badge and
# tabs: on its way up, the key compared, the key that comes to a full node):
# each text with its fill and its tab's, each tab's outline with the canvas.
TABS_SCRIPT = """
const canvas = getComputedStyle(document.getElementById('stage')).backgroundColor;
const style = (e) => getComputedStyle(e);
return [...document.querySelectorAll('#tree .tab, #tree .separator-badge')].map((tab) => {
  const rect = tab.querySelector('rect');
  const kind = [...tab.classList].filter((c) => c !== 'tab').join(' ');
  return { kind, ink: style(tab.querySelector('text')).fill, on: style(rect).fill,
    edge: style(rect).stroke, canvas, text: tab.querySelector('text').textContent };
});
"""


def check_tab_contrast(page, checks, where, kinds):
    """The tabs and badges drawn at the sub-step shown, of the kinds
    expected: each text 4.5:1 on its tab, each tab's fill or outline 3:1
    against the canvas."""
    tabs = page.js(TABS_SCRIPT)
    checks.equal(f"{where}: the keys beside the nodes are drawn",
                 sorted({t["kind"] for t in tabs}), sorted(kinds))
    low = []
    for t in tabs:
        text = contrast(parse_colour(t["ink"]), parse_colour(t["on"]))
        outline = max(contrast(parse_colour(t["on"]), parse_colour(t["canvas"])),
                      contrast(parse_colour(t["edge"]), parse_colour(t["canvas"])))
        print(f"figure: {where}: {t['kind']} \"{t['text']}\": text {text:.2f}:1, "
              f"against the canvas {outline:.2f}:1")
        if text < 4.5 or outline < 3:
            low.append(f"{t['kind']} {text:.2f}:1 / {outline:.2f}:1")
    checks.equal(f"{where}: their texts 4.5:1 on their tabs, the tabs 3:1 on the canvas", low, [])


def check_tabs(page, checks):
    """At the split, the climb after it and a descent step, in both schemes."""
    steps = [("the split", [], ["separator-badge"]), ("the climb", ["forward"], ["rising", "sought"]),
             ("the full leaf before the split", ["back", "back"], ["incoming"])]
    for scheme, media in [("light scheme", LIGHT), ("dark scheme", DARK)]:
        set_media(page, media)
        to_split(page)
        for where, clicks, kinds in steps:
            for button in clicks:
                page.click(button)
            check_tab_contrast(page, checks, f"{scheme}, {where}", kinds)
    set_media(page, LIGHT)


def check_forced_colours(page, checks, out_dir):
    """Forced colours: pressed toggles in Highlight, the legend's marks apart
    by their letters and shapes, which the screenshot shows."""
    set_media(page, FORCED)
    try:
        page.click("code-toggle")
        seen = page.js("""
            const probe = document.createElement('span');
            probe.style.cssText = 'forced-color-adjust: none; background: Highlight';
            document.body.append(probe);
            const highlight = getComputedStyle(probe).backgroundColor;
            probe.remove();
            const pressed = [...document.querySelectorAll('button[aria-pressed="true"]')];
            const swatches = [...document.querySelectorAll('.legend .swatch')].map((s) => {
              const c = getComputedStyle(s);
              return [s.textContent, c.borderTopStyle, c.borderTopWidth, c.borderRadius,
                c.boxShadow !== 'none', c.width].join('|');
            });
            return { forced: matchMedia('(forced-colors: active)').matches, highlight,
              pressed: pressed.map((b) => getComputedStyle(b).backgroundColor),
              kept: getComputedStyle(document.querySelector('#tree rect.cell.kept')).fill,
              swatches, distinct: new Set(swatches).size };""")
        checks.true("forced colours are emulated", seen["forced"])
        checks.true("forced colours: the pressed toggles show in Highlight",
                    len(seen["pressed"]) >= 2 and all(c == seen["highlight"] for c in seen["pressed"]),
                    seen)
        checks.equal("forced colours: a marked slot is filled with Highlight", seen["kept"],
                     seen["highlight"])
        checks.equal("forced colours: every legend mark keeps a look of its own", seen["distinct"],
                     len(seen["swatches"]))
        if out_dir is not None:
            page.driver.save_screenshot(str(out_dir / "explorer-forced-colours.png"))
            print(f"screenshot: {out_dir / 'explorer-forced-colours.png'}")
        page.click("code-toggle")
    finally:
        set_media(page)


def at_phone(page, url, width, height):
    page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 3, "mobile": True})
    page.open(url)


def run(page, checks, url, out_dir=None):
    out_dir = None if out_dir is None else Path(out_dir)
    source, missing = axe_source()
    if source is None:
        under_ci = os.environ.get("CI") == "true"
        print(f"accessibility audit {'cannot run under CI' if under_ci else 'SKIPPED'}: {missing}")
        if under_ci:
            checks.true("the accessibility audit can run", False, missing)

    def axe(state):
        if source is not None:
            audit(page, checks, source, state)

    set_media(page, LIGHT)
    try:
        page.open(url)
        axe("opened")
        checks.true("the split sub-step is reached", to_split(page))
        axe("a split mid-step")
        check_marks_apart(page, checks, "light scheme")
        seen = check_picture_contrast(page, checks, "light scheme")
        check_split_marks(page, checks, seen)
        check_drawn_as_legend(page, checks, "light scheme")
        page.click("code-toggle")
        axe("the code panel open")
        page.click("code-toggle")

        set_media(page, DARK)
        checks.true("the dark scheme follows prefers-color-scheme", page.js(
            "return getComputedStyle(document.body).backgroundColor") != "rgb(255, 255, 255)")
        axe("dark scheme, a split mid-step")
        check_marks_apart(page, checks, "dark scheme")
        check_picture_contrast(page, checks, "dark scheme")
        check_drawn_as_legend(page, checks, "dark scheme")
        page.click("code-toggle")
        axe("dark scheme, the code panel open")
        if out_dir is not None:
            page.driver.save_screenshot(str(out_dir / "explorer-dark.png"))
            print(f"screenshot: {out_dir / 'explorer-dark.png'}")
        page.click("code-toggle")
        set_media(page, LIGHT)

        check_forced_colours(page, checks, out_dir)
        check_tabs(page, checks)

        checks.equal("a look-up of IBM, to measure its marks, answers 1911",
                     page.look_up("IBM"), "1911")
        page.settle()
        check_picture_contrast(page, checks, "light scheme, a look-up")
        check_drawn_as_legend(page, checks, "light scheme, a look-up", LOOKUP_AS_LEGEND)
        axe("a look-up")
        set_media(page, DARK)
        check_picture_contrast(page, checks, "dark scheme, a look-up")
        check_drawn_as_legend(page, checks, "dark scheme, a look-up", LOOKUP_AS_LEGEND)
        set_media(page, LIGHT)

        page.fill(1000, "random")
        axe("after a fill of 1,000")

        at_phone(page, url, 390, 844)
        try:
            axe("a 390×844 phone")
        finally:
            page.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    finally:
        set_media(page)
