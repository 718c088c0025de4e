"""The sub-steps of the explorer page: an insertion's and a look-up's frames,
their sentences and marks, navigation by sub-step and by insertion with the
buttons and the keys, a long history, and a key of 1 MiB.

browser_test.py calls run(page, checks, url, out_dir) with the page's address from disk.
"""

import time

from browser_driver import each_part


def shown(page):
    """The step and sub-step shown, with its sentence and highlight."""
    return page.js("const s = vornal.session.shown();"
                   "return {step: s.step, steps: s.steps, position: s.position,"
                   " lookup: s.lookup, sentence: s.sentence, highlight: s.highlight,"
                   " ids: s.picture.nodes.map((n) => n.id)}")


def back_to(page, opening):
    """Goes back, a sub-step at a time, to the one whose sentence starts
    with `opening`; fails rather than go on at the start of the history."""
    now = shown(page)
    while not now["sentence"].startswith(opening):
        if now["step"] == 0 and now["position"] == 0:
            raise AssertionError(f"no sub-step before this one says {opening!r}")
        page.click("back")
        now = shown(page)


def press(page, key, shift=False):
    """Presses `key` on the page itself, with no field focused."""
    from selenium.webdriver.common.action_chains import ActionChains
    page.js("document.activeElement.blur()")
    chain = ActionChains(page.driver)
    if shift:
        chain.key_down("\ue008")  # Shift
    chain.send_keys(key)
    if shift:
        chain.key_up("\ue008")
    chain.perform()
    page.settle()


LEFT = "\ue012"
RIGHT = "\ue014"
SPACE = " "


def roles(highlight):
    return {int(node): role for node, role in highlight["nodes"].items()}


def logged_steps(page):
    """Opens the fold of the last line of the log; its sub-steps' sentences."""
    page.driver.find_element(page.by.CSS_SELECTOR, "#log > li:last-child summary").click()
    return page.js("return [...document.querySelectorAll('#log > li:last-child .sub-steps li')]"
                   ".map((li) => li.textContent)")


def check_leaf_split(page, checks, out_dir):
    page.click("start-samples")
    page.insert("Zed", 7)
    result = shown(page)
    checks.equal("after an insertion the page shows its result", result["position"], 9)
    checks.equal("and the key field is cleared", page.js(
        "return document.getElementById('insert-key').value"), "")
    logged = logged_steps(page)
    checks.equal("the log folds the nine sub-steps under the insertion", len(logged), 9)
    seen = []
    for _ in range(9):
        page.click("back")
        seen.insert(0, shown(page)["sentence"])
    checks.equal("Back walks through the sub-steps the log lists", seen, logged)
    checks.equal("the first is the descent at the root, with its comparison",
                 seen[0], "Node 0, height 3: Zed is above Hulpa, the only key, so it goes right "
                 "of it: child 1, node 7.")
    for _ in range(4):
        press(page, RIGHT)
    split = shown(page)
    checks.true("→ four times reaches the split", split["sentence"].startswith(
        "Leaf 13 is full, so it splits in two. Zed is above both its keys, Millenium and TBMM, "
        "so Zed alone goes to the new leaf 14"), split["sentence"])
    checks.equal("the sentence stands above the picture", page.text("step-sentence"),
                 split["sentence"])
    checks.equal("the split marks the full leaf and the new one",
                 {k: v for k, v in roles(split["highlight"]).items() if v in ("split", "new")},
                 {13: "split", 14: "new"})
    checks.equal("and the slots it keeps, places and sends up",
                 sorted((s["id"], s["slot"], s["role"]) for s in split["highlight"]["slots"]),
                 [(13, 0, "kept"), (13, 1, "kept"), (13, 1, "separator"), (14, 0, "placed")])
    checks.true("the new leaf is in the picture before it is linked in", 14 in split["ids"])
    looks = page.js("""
        const g = document.querySelector('#tree g.node[data-id="13"]');
        const groups = [...document.querySelectorAll('#tree g.node')];
        return {frame: getComputedStyle(g.querySelector('rect.frame')).stroke,
                split: getComputedStyle(document.querySelector('.legend .swatch.split')).borderTopColor,
                ring: g.querySelector('rect.ring') !== null,
                numbered: groups.every((n) => n.querySelector('text.node-id').textContent === n.dataset.id)}""")
    checks.equal("the split leaf is outlined in the legend's split colour, ringed as on the path too",
                 (looks["frame"], looks["ring"]), (looks["split"], True))
    checks.true("every node shows its number", looks["numbered"])
    page.set_zoom(0.7)  # the whole sample tree and the new leaf in sight
    page.js("document.getElementById('canvas').scrollTo(0, 0)")
    page.driver.save_screenshot(str(out_dir / "explorer-split.png"))
    print(f"screenshot: {out_dir / 'explorer-split.png'}")
    press(page, RIGHT)
    climb = shown(page)
    checks.true("→ goes on with the fresh descent for the separator, and says why",
                climb["sentence"].startswith(
                    "Leaf 13 split, so the separator TBMM must go into its parent, at height 1. "
                    "The tree keeps no record of the path it came down"), climb["sentence"])
    checks.equal("whose path starts again at the root", climb["highlight"]["path"], [0])
    checks.equal("and whose root is the current node", roles(climb["highlight"]), {0: "current"})
    page.click("back")
    checks.equal("and Back returns to the split", shown(page)["sentence"], split["sentence"])


# The three cases of a leaf split: the start, the keys inserted one by one
# (with the integers 1, 2, ...), the leaf that splits and its new leaf, the
# marks drawn on their key slots ("" for none; the key that goes up as the
# separator carries that mark beside its own) and the words that say where
# the incoming key went. Each is saved as explorer-marks-NAME.png.
SPLIT_CASES = [
    ("the incoming key the largest", "start-samples", ["Zed"], 13, 14,
     ["kept", "kept separator"], ["placed", ""], "so Zed alone goes to the new leaf 14"),
    ("the incoming key in the middle", "start-empty", ["A", "B", "C", "D", "E", "F", "Ca"], 1, 4,
     ["kept", "placed separator"], ["moved", ""], "so Ca takes slot 1 of leaf 1 and D moves to the new leaf 4"),
    ("the incoming key the smallest", "start-samples", ["Hz"], 9, 14,
     ["placed", "moved separator"], ["moved", ""],
     "so Hz takes slot 0 of leaf 9, IBM moves one slot right, to slot 1, and Istanbul moves to "
     "the new leaf 14"),
]


def drawn_key_marks(page, node):
    """The marks drawn on each key slot of node `node`, or None when it is not
    drawn: the fill of its cell, then "separator" when the separator's badge
    stands on it."""
    return page.js("""
        const group = document.querySelector(`#tree g[data-id="${arguments[0]}"]`);
        if (group === null) return null;
        const marks = ['placed', 'moved', 'kept', 'matched'];
        return [...group.querySelectorAll('rect.cell')].map((cell, slot) => {
          const badge = group.querySelector(`.separator-badge[data-slot="${slot}"]`);
          return marks.filter((mark) => cell.classList.contains(mark))
            .concat(badge === null ? [] : ['separator']).join(' ');
        });
    """, node)


def check_split_marks(page, checks, out_dir):
    for what, start, keys, split, fresh, split_marks, fresh_marks, landing in SPLIT_CASES:
        page.click(start)
        for data, key in enumerate(keys, 1):
            page.insert(key, data)
        while (not shown(page)["sentence"].startswith(f"Leaf {split} is full")
               and shown(page)["position"] > 0):
            page.click("back")
        sentence = shown(page)["sentence"]
        checks.true(f"a leaf split, {what}, says where it went", landing in sentence, sentence)
        checks.equal(f"and draws the split leaf's keys {' and '.join(split_marks)}",
                     drawn_key_marks(page, split), split_marks)
        checks.equal(f"and the new leaf's key {fresh_marks[0]}", drawn_key_marks(page, fresh),
                     fresh_marks)
        name = what.split()[-1]  # largest, middle, smallest
        page.driver.save_screenshot(str(out_dir / f"explorer-marks-{name}.png"))


# What the separator's marks look like, read from the picture: the badge's
# fill and letters and the fills of the marked cells around it; the tab of a
# separator on its way up, its text and where it stands beside the split
# pair; the edges and dots of the child slots by their roles.
SEPARATOR_LOOKS = r"""
const style = (e) => (e === null ? null : getComputedStyle(e));
const badge = document.querySelector('#tree .separator-badge rect');
const fills = {};
for (const role of ['kept', 'placed', 'moved']) {
  const cell = document.querySelector(`#tree rect.cell.${role}`);
  if (cell !== null) fills[role] = style(cell).fill;
}
const tab = document.querySelector('#tree .rising');
const box = (id) => document.querySelector(`#tree g.node[data-id="${id}"] rect.frame`)
  ?.getBoundingClientRect() ?? null;
const edge = (role) => {
  const path = document.querySelector(`#tree path.edge.${role}`);
  return path === null || !path.getAttribute('d') ? null
    : [style(path).stroke, style(path).strokeDasharray];
};
const port = (role) => {
  const dot = document.querySelector(`#tree circle.port.${role}`);
  return dot === null ? null : style(dot).fill;
};
return {
  badge: badge === null ? null : { fill: style(badge).fill,
    letters: badge.parentNode.querySelector('text').textContent },
  fills,
  tab: tab === null ? null : { text: tab.querySelector('text').textContent,
    middle: (tab.querySelector('rect').getBoundingClientRect().left +
      tab.querySelector('rect').getBoundingClientRect().right) / 2 },
  boxes: Object.fromEntries(arguments[0].map((id) => [id, box(id)])),
  edges: { chosen: edge('chosen'), placed: edge('placed'), moved: edge('moved') },
  ports: { chosen: port('chosen'), placed: port('placed'), moved: port('moved') },
  portLetters: [...document.querySelectorAll('#tree .port-letter')].map((t) => t.textContent),
};
"""


def separator_looks(page, *ids):
    return page.js(SEPARATOR_LOOKS, list(ids))


# A leaf split and an inner split, with what each frame from the split to
# the separator's landing draws of it: the start, the keys inserted (with
# 1, 2, ...), how many sub-steps back from the result the split stands, the
# split node and its new node, the separator's key, and the node and slot
# where it lands, the number of sub-steps on from the split.
SEPARATOR_CASES = [
    ("a leaf split", "start-samples", ["Zed"], 5, 13, 14, "TBMM", 11, 1, 4),
    ("an inner split", "start-empty", ["A", "B", "C", "D", "E", "F", "G"], 3, 2, 5, "D", 6, 0, 2),
]


def check_separator_marks(page, checks, out_dir):
    for what, start, keys, back, split, fresh, key, parent, slot, on in SEPARATOR_CASES:
        page.click(start)
        for data, inserted in enumerate(keys, 1):
            page.insert(inserted, data)
        for _ in range(back):
            page.click("back")
        checks.true(f"{what}: the sub-step shown is the split",
                    shown(page)["sentence"].startswith(f"{'Leaf' if split == 13 else 'Node'} "
                                                       f"{split} is full"), shown(page)["sentence"])
        seen = separator_looks(page, split, fresh)
        checks.equal(f"{what}: the separator's badge stands on its cell, with its letter",
                     seen["badge"] and seen["badge"]["letters"], "s\u2191")
        checks.true(f"{what}: in a colour of its own beside the kept, placed and moved fills",
                    seen["badge"] is not None and len(seen["fills"]) >= 2 and
                    seen["badge"]["fill"] not in seen["fills"].values(), seen)
        checks.equal(f"{what}: the split's sub-step draws no separator on its way yet",
                     seen["tab"], None)
        page.click("forward")
        seen = separator_looks(page, split, fresh)
        tab = seen["tab"]
        checks.equal(f"{what}: the next sub-step draws the separator {key} on its way up",
                     tab and tab["text"], f"s\u2191 {key}")
        boxes = seen["boxes"]
        checks.true(f"{what}: beside the split pair, between the split node and its new one",
                    tab is not None and boxes[str(split)] is not None and
                    boxes[str(fresh)] is not None and
                    boxes[str(split)]["right"] - 1 <= tab["middle"] <= boxes[str(fresh)]["left"] + 1,
                    seen)
        if split == 13:  # the leaf split of the sample tree, the separator in flight
            page.driver.save_screenshot(str(out_dir / "explorer-separator.png"))
            print(f"screenshot: {out_dir / 'explorer-separator.png'}")
        for _ in range(on - 2):
            page.click("forward")
        checks.true(f"{what}: the sub-step before the landing still draws it",
                    separator_looks(page)["tab"] is not None)
        page.click("forward")
        checks.true(f"{what}: then the separator takes its slot in node {parent}",
                    shown(page)["sentence"].endswith("on its right.") or
                    "takes its slot 0" in shown(page)["sentence"], shown(page)["sentence"])
        checks.equal(f"{what}: where its badge lands on the placed slot, and no tab is left",
                     (drawn_key_marks(page, parent)[slot], separator_looks(page)["tab"]),
                     ("placed separator", None))


def check_child_slot_marks(page, checks):
    """A child slot placed or moved has its own edge and dot, apart from the
    descent's chosen one."""
    page.click("start-samples")
    page.insert("Hz", 1)
    back_to(page, "The separator Istanbul is below Metallica")
    placed = separator_looks(page)
    back_to(page, "Node 0, height 3")
    chosen = separator_looks(page)
    edges = {"placed": placed["edges"]["placed"], "moved": placed["edges"]["moved"],
             "chosen": chosen["edges"]["chosen"]}
    checks.true("a placement of a separator draws the placed and the moved child slots' edges, "
                "a descent its chosen one", all(edges.values()), edges)
    checks.equal("each in a colour and dashes of its own",
                 len({tuple(edge) for edge in edges.values() if edge}), 3)
    dots = {"placed": placed["ports"]["placed"], "moved": placed["ports"]["moved"],
            "chosen": chosen["ports"]["chosen"]}
    checks.true("and their dots differ too", all(dots.values()) and len(set(dots.values())) == 3,
                dots)
    checks.equal("with the letters of placed and moved beside the dots, none beside the chosen",
                 (placed["portLetters"], chosen["portLetters"]), (["p", "m"], []))
    page.click("start-samples")


# The histories whose result, before this was mended, drew fewer nodes than
# their last sub-step: the start, the keys inserted (with 1, 2, ...).
RESULT_CASES = [
    ("a repeated key behind equal separators", "empty", ["A", "B", "C", "B"]),
    ("A to E, then D", "empty", ["A", "B", "C", "D", "E", "D"]),
    ("one key eight times", "empty", ["A"] * 8),
]


def drawn_state(page):
    return page.js("""
        return { ids: [...document.querySelectorAll('#tree g.node')].map((g) => Number(g.dataset.id))
            .sort((a, b) => a - b),
          dotted: [...document.querySelectorAll('#tree g.node.behind')].map((g) => Number(g.dataset.id))
            .sort((a, b) => a - b),
          status: document.getElementById('tree-status').textContent.split('. Last action')[0],
          sentence: vornal.session.shown().sentence };""")


def check_result_as_last_sub_step(page, checks, url):
    for what, start, keys in RESULT_CASES:
        page.driver.get("about:blank")
        records = ",".join(f"{key}:{i + 1}" for i, key in enumerate(keys))
        page.open(f"{url}#start={start}&insert={records}")
        page.click("view-full")
        result = drawn_state(page)
        page.click("back")
        last = drawn_state(page)
        checks.equal(f"{what}: the result draws the nodes of its last sub-step, dotted alike, "
                     "and says the same counts",
                     {k: result[k] for k in ("ids", "dotted", "status")},
                     {k: last[k] for k in ("ids", "dotted", "status")})
        made = int(result["sentence"].split("it made ")[1].split(" node")[0])
        page.click("back-step")
        before = drawn_state(page)["ids"]
        checks.equal(f"{what}: the nodes it says it made are drawn", made,
                     len(set(result["ids"]) - set(before)))


# What the picture draws beside a node: each tab's kind, text and box, and
# the boxes of the node's frame and of its dashed compared slots, with the
# letters in its cells.
BESIDE_SCRIPT = r"""
const box = (e) => { const r = e.getBoundingClientRect();
  return { left: r.left, right: r.right, top: r.top, bottom: r.bottom }; };
const group = document.querySelector(`#tree g.node[data-id="${arguments[0]}"]`);
return {
  tabs: [...document.querySelectorAll('#tree .tab')].map((tab) => ({
    kind: [...tab.classList].filter((c) => c !== 'tab')[0],
    text: tab.querySelector('text').textContent, box: box(tab.querySelector('rect')) })),
  frame: group === null ? null : box(group.querySelector('rect.frame')),
  compared: group === null ? [] : [...group.querySelectorAll('rect.compared')].map(box),
  letters: group === null ? [] : [...group.querySelectorAll('.slot-letter')].map((t) => t.textContent),
};
"""


def check_compared_and_incoming(page, checks):
    """A descent step frames the slots it compared, with how the key stands
    to each, under a tab with the key; the full leaf it ends at has the
    incoming key in a tab over it, outside its two slots."""
    page.click("start-samples")
    page.insert("Hi", 1)
    back_to(page, "Node 1, height 2")
    seen = page.js(BESIDE_SCRIPT, 1)
    checks.equal("a descent between two keys: the tab holds the key compared",
                 [(t["kind"], t["text"]) for t in seen["tabs"]], [("sought", "Hi")])
    checks.equal("both slots framed as compared, Hi above the first and below the second",
                 (len(seen["compared"]), seen["letters"]), (2, [">", "<"]))
    checks.true("the tab stands over the node",
                seen["tabs"] and seen["tabs"][0]["box"]["bottom"] <= seen["frame"]["top"], seen)
    page.click("start-samples")
    page.insert("Zed", 7)
    back_to(page, "The descent for Zed ends at leaf 13")
    seen = page.js(BESIDE_SCRIPT, 13)
    checks.equal("at the full leaf, the incoming key stands in a tab of its own",
                 [(t["kind"], t["text"]) for t in seen["tabs"]], [("incoming", "+ Zed")])
    checks.true("outside its two slots, over its right corner",
                seen["tabs"] and seen["tabs"][0]["box"]["bottom"] <= seen["frame"]["top"] and
                seen["tabs"][0]["box"]["right"] > seen["frame"]["right"], seen)
    page.click("forward")
    checks.equal("the split that follows draws neither tab",
                 [t["kind"] for t in page.js(BESIDE_SCRIPT, 13)["tabs"]], [])


def check_root_growth(page, checks):
    page.click("start-samples")
    page.insert("A5", 1)
    page.insert("A4", 2)
    frames = len(logged_steps(page))
    growth = None
    for _ in range(frames):
        page.click("back")
        if "as the new root" in shown(page)["sentence"]:
            growth = shown(page)
            break
    checks.equal("root growth is a sub-step with the console's level text",
                 growth and growth["sentence"],
                 "Node 0 was the root: there is no node above it to take the separator Hevrik, "
                 "so the tree grows at the top. Node 21 is made as the new root, at height 4, to hold "
                 "Hevrik between node 0 and the new node 20; every leaf is one step further from "
                 "the root, so all leaves stay at the same depth. The tree writes: Level is "
                 "increased to 4")
    checks.equal("it marks the new root", growth and roles(growth["highlight"]), {21: "new"})
    checks.equal("whose first child slot says what comes next", page.js(
        "return document.querySelector('#tree g.node[data-id=\"21\"] circle.port title')"
        ".textContent"), "Child slot 0: the new root holds no key yet; next its first separator "
        "comes, with the old root, node 0, on its left and the new node 20 on its right.")
    while shown(page)["position"] > 0:
        page.click("back")
    page.click("back")
    at = shown(page)
    checks.equal("Back past the first sub-step reaches the result of the insertion before",
                 (at["step"], at["sentence"]),
                 (1, 'After step 1, the insertion of "A5" with 1: it made 3 nodes and changed 4 '
                     'nodes.'))
    press(page, LEFT, shift=True)
    checks.equal("Shift+← goes back a whole insertion", shown(page)["step"], 0)
    press(page, RIGHT, shift=True)
    press(page, RIGHT, shift=True)
    at = shown(page)
    checks.equal("Shift+→ twice shows the last insertion's result", (at["step"], at["position"]),
                 (2, 16))
    page.js("document.getElementById('speed').value = '250'")
    for _ in range(4):
        press(page, LEFT)
    paused_at = shown(page)["position"]
    press(page, SPACE)
    checks.equal("Space plays from the sub-step shown", page.text("replay"), "Pause")
    time.sleep(0.4)
    press(page, SPACE)
    played = shown(page)
    checks.true("and Space again pauses it further on", page.text("replay") == "Resume" and
                played["step"] == 2 and paused_at < played["position"] < 16,
                f"{paused_at} -> {played['position']}")
    while shown(page)["position"] < 16:
        page.click("forward")
    page.driver.find_element(page.by.ID, "lookup-key").click()
    press_in_field = page.driver.find_element(page.by.ID, "lookup-key")
    press_in_field.send_keys(LEFT)
    checks.equal("← in a field moves the cursor, not the step", shown(page)["position"], 16)


def check_look_ups(page, checks):
    page.click("start-samples")
    words = page.js("const root = vornal.session.shown().picture.nodes[0];"
                    "return [0, 1, 2].map((i) => vornal.slotWords(root, i))")
    checks.equal("the tooltip of each child slot says which kind it is", words, [
        "Child slot 0: a child that descents follow, node 1, for keys at or below Hulpa.",
        "Child slot 1: a child that descents follow, node 7, for keys above Hulpa.",
        "Child slot 2: empty, it holds no child and no descent comes here."])
    checks.equal("IBM answers 1911", page.look_up("IBM"), "1911")
    at = shown(page)
    checks.equal("the look-up shows its answer as Search gives it", at["sentence"],
                 "Leaf 9 is read slot by slot, slot 0 first: slot 0 holds IBM: the answer is "
                 "1911.")
    checks.equal("with the matched slot marked", at["highlight"]["slots"],
                 [{"id": 9, "slot": 0, "kind": "key", "role": "matched"}])
    checks.equal("on the path of its descent", at["highlight"]["path"], [0, 7, 8, 9])
    for _ in range(4):
        press(page, LEFT)
    at = shown(page)
    checks.equal("← goes back to the choice at the root", at["sentence"],
                 "Node 0, height 3: IBM is above Hulpa, the only key, so it goes right of it: "
                 "child 1, node 7.")
    checks.equal("which marks the child it chose, and the key slot it compared IBM with",
                 (at["highlight"]["slots"], at["highlight"]["key"]),
                 ([{"id": 0, "slot": 1, "kind": "child", "role": "chosen"},
                   {"id": 0, "slot": 0, "kind": "key", "role": "above"}], "IBM"))
    checks.equal("ibm answers 0", page.look_up("ibm"), "0")
    checks.equal("no slot of its leaf matches", shown(page)["sentence"],
                 "Leaf 13 is read slot by slot, slot 0 first: slot 0 holds Millenium and slot 1 "
                 "holds TBMM, so no slot holds ibm: the answer is 0.")
    press(page, LEFT)
    checks.equal("its leaf is the end of the descent", shown(page)["sentence"],
                 "The descent for ibm ends at leaf 13: if a descent can find a record of ibm, "
                 "it is in this leaf.")
    checks.equal("the empty key answers 0", page.look_up(""), "0")
    checks.equal("and is named as such", shown(page)["sentence"],
                 "The empty key marks an empty slot, so no slot of leaf 3 holds a record of it: "
                 "the answer is 0.")
    checks.equal("in the log too", page.js(
        "return document.querySelector('#log > li:last-child summary').textContent"),
        "look up the empty key: 0")


def median(values):
    return sorted(values)[len(values) // 2]


def check_long_history(page, checks):
    page.click("start-empty")
    fills = []
    for _ in range(5):
        page.fill(2000, "random")
        fills.append(page.last_timing())
    at = shown(page)
    checks.equal("five fills make 10,000 steps", at["steps"], 10000)
    nodes = fills[-1]["nodes"]
    print(f"figure: a fill of 2,000 random records (median of 5, up to {nodes} nodes): "
          f"{median([f['treeMs'] for f in fills]):.1f} ms in the tree, "
          f"{median([f['drawMs'] for f in fills]):.1f} ms to draw, on screen after "
          f"{median([f['shownMs'] for f in fills]):.1f} ms")
    moves = {"Back by a sub-step": [], "Back by an insertion": [],
             "Forward by an insertion": [], "a jump to step 5,000 and back to 9,990": []}
    for _ in range(5):
        page.click("back")
        moves["Back by a sub-step"].append(page.last_timing())
        page.click("back-step")
        moves["Back by an insertion"].append(page.last_timing())
        page.click("forward-step")
        moves["Forward by an insertion"].append(page.last_timing())
        page.js("vornal.session.goTo(5000)")
        moves["a jump to step 5,000 and back to 9,990"].append(page.last_timing())
        page.js("vornal.session.goTo(9990)")
        moves["a jump to step 5,000 and back to 9,990"].append(page.last_timing())
    checks.equal("the jumps land where asked", shown(page)["step"], 9990)
    for what, timings in moves.items():
        print(f"figure: {what} at 10,000 steps and {timings[-1]['nodes']} nodes (median of "
              f"{len(timings)}): {median([t['treeMs'] for t in timings]):.1f} ms in the tree, "
              f"{median([t['drawMs'] for t in timings]):.1f} ms to draw, on screen after "
              f"{median([t['shownMs'] for t in timings]):.1f} ms")
    checks.true("back by an insertion dropped nothing", shown(page)["steps"] == 10000)
    page.insert("late", 1)
    checks.true("an insertion after going back says how many later steps it drops",
                page.js("return document.querySelector('#log > li:last-child summary')"
                        ".textContent").endswith("(drops the 10 later steps)"))


def check_long_key(page, checks):
    page.click("start-samples")
    timings = []
    for key in ["p1", "p2", "p3"]:
        page.insert(key, 1)
        timings.append(page.last_timing())
    page.js("document.getElementById('insert-key').value = 'c'.repeat(1 << 20)")
    page.driver.find_element(page.by.CSS_SELECTOR, "#insert-form button").click()
    long_insert = page.last_timing()
    shown_key = page.js("return vornal.session.shown().picture.nodes.flatMap((n) => n.keys)"
                        ".find((k) => k !== null && k.startsWith('ccc'))")
    # Compared by length and tail, so that a failure does not print a megabyte.
    checks.equal("a 1 MiB key is shown by its first 64 bytes, a mark and its length",
                 shown_key and (len(shown_key), shown_key[60:]), (83, "cccc\\...(1048576 bytes)"))
    after = []
    for key in ["q1", "q2", "q3"]:
        page.insert(key, 1)
        after.append(page.last_timing())
    before_ms = median([t["shownMs"] for t in timings])
    after_ms = median([t["shownMs"] for t in after])
    print(f"figure: an insertion before a 1 MiB key: on screen after {before_ms:.1f} ms; the "
          f"1 MiB key's own: {long_insert['shownMs']:.1f} ms; an insertion after it: "
          f"{after_ms:.1f} ms (medians of 3)")
    steps = shown(page)["steps"]
    page.js("document.getElementById('insert-key').value = 'c'.repeat((1 << 20) + 1)")
    page.driver.find_element(page.by.CSS_SELECTOR, "#insert-form button").click()
    checks.equal("a key over 1 MiB makes no step", shown(page)["steps"], steps)
    checks.true("and is refused in the log", page.js(
        "return document.querySelector('#log > li:last-child').textContent")
        .startswith("not inserted: the key is 1,048,577 characters long"))


def check_fill_log(page, checks):
    page.click("start-samples")
    page.fill(5, "descending")
    checks.true("a descending fill warns", page.js(
        "return !document.getElementById('fill-warning').hidden"))
    page.click("start-empty")
    checks.true("the warning closes when the tree starts over", page.js(
        "return document.getElementById('fill-warning').hidden"))
    page.fill(5, "descending")
    page.click("fill-confirm")
    line = page.js("return document.querySelector('#log > li:last-child').firstChild.textContent")
    checks.equal("a fill logs the records it added, the levels from and to and the nodes made",
                 line, "fill with descending keys: added 5 records, levels 0 → 2, made 7 nodes")
    checks.equal("and each level text on a line of its own", page.log_texts()[-2:],
                 ["Level is increased to 1", "Level is increased to 2"])
    checks.equal("its result sums the fill up, not only its last insertion",
                 page.text("step-sentence"),
                 "Fill with descending keys: added 5 records, levels 0 → 2, made 7 nodes (steps 1 "
                 "to 5). Shown is the tree after its last insertion, step 5: it made 3 nodes and "
                 "changed 2 nodes.")
    page.click("back-step")
    checks.true("a step before it is the insertion's own",
                page.text("step-sentence").startswith('After step 4, the insertion of "'),
                page.text("step-sentence"))
    page.click("start-empty")
    checks.equal("the start reads as the start", page.text("substep-status"), "the start")
    page.fill(1, "random")
    line = page.js("return document.querySelector('#log > li:last-child').firstChild.textContent")
    checks.equal("one record is one record", line,
                 "fill with random keys: added 1 record, levels 0 → 0, made 1 node")
    checks.true("and one leaf one leaf", page.text("tree-status").startswith(
        "1 record in 1 leaf, 1 node, "), page.text("tree-status"))
    checks.equal("after one sub-step", page.text("substep-status"), "its result, after 1 sub-step")

# Walks back from the result of the last insertion to the start, one
# sub-step at a time, and at each notes what is wrong with the picture: a
# node the sentence names and the picture lacks, keys out of order on a
# height (by the boxes' places, left to right), a hover text that speaks of a
# broken tree, a dot the legend does not have. One script for the whole walk.
WALK_SCRIPT = r"""
const done = arguments[arguments.length - 1];
const back = document.getElementById('back');
const problems = [];
let frames = 0;
const statuses = [];
// A click on Back only aims the move; it is drawn once the clicks queued
// with it are read and the frame before is on screen.
const moved = () => new Promise((resolve) => {
  const check = () => (vornal.session.waits() ? setTimeout(check, 0) : resolve());
  setTimeout(check, 0);
});
(async () => {
for (let guard = 0; guard < 5000; guard++) {
  const shown = vornal.session.shown();
  const where = `step ${shown.step}, sub-step ${shown.position}: ${shown.sentence}`;
  const groups = [...document.querySelectorAll('#tree g.node')];
  const drawn = new Set(groups.map((g) => Number(g.dataset.id)));
  const named = [...shown.sentence.matchAll(/\b(?:[Nn]ode|[Ll]eaf) (\d+)/g)]
    .map((m) => Number(m[1]));
  const lacking = named.filter((id) => !drawn.has(id));
  if (lacking.length > 0) problems.push(`${where}: node ${lacking.join(', ')} not drawn`);
  const rows = new Map();
  for (const g of groups) {
    const left = g.querySelector('rect.frame').getBoundingClientRect().left;
    const keys = [...g.querySelectorAll('text.key')].map((t) => t.textContent);
    const height = Number(g.dataset.height);
    if (!rows.has(height)) rows.set(height, []);
    rows.get(height).push({ left, keys });
  }
  for (const [height, row] of rows) {
    const keys = row.sort((a, b) => a.left - b.left).flatMap((box) => box.keys);
    const at = keys.findIndex((key, i) => i > 0 && key < keys[i - 1]);
    if (at > 0) problems.push(`${where}: ${keys[at - 1]} left of ${keys[at]} at height ${height}`);
  }
  const broken = [...document.querySelectorAll('#tree title')].map((t) => t.textContent)
    .filter((text) => /broken/.test(text));
  if (broken.length > 0) problems.push(`${where}: ${broken[0]}`);
  if (document.querySelector('#tree .port.missing') !== null) {
    problems.push(`${where}: a dot the legend does not have`);
  }
  statuses.push(document.getElementById('tree-status').textContent.split('. Last action')[0]);
  frames++;
  if (back.disabled) break;
  back.click();
  await moved();
}
done({ frames, problems, statuses });
})();
"""

SAMPLE_KEYS_AS_INSERTED = ["Hevrik", "Hulpa", "Millenium", "Avrel", "Metallica", "Microsoft",
                           "Dunmarsh", "TBMM", "IBM", "Istanbul"]


def random_short_keys(count):
    """Distinct-looking short keys, some repeated, from a fixed seed."""
    import random
    chooser = random.Random(21)
    return ["".join(chooser.choice("abcdef") for _ in range(1 + i % 2)) for i in range(count)]


def walk_back(page, url, start, keys, view):
    """Opens the page at `keys` inserted into `start` and walks back to the
    start in `view` ("full" or "focus")."""
    from urllib.parse import quote
    page.driver.get("about:blank")
    records = ",".join(f"{quote(key, safe='')}:{i + 1}" for i, key in enumerate(keys))
    page.open(f"{url}#start={start}&insert={records}")
    page.click(f"view-{view}")
    page.set_zoom(1)  # every box drawn whole, with its keys
    page.driver.set_script_timeout(300)
    return page.driver.execute_async_script(WALK_SCRIPT)


# The walks back: what each is, its start, the keys inserted into it, and
# the view it walks in.
WALKS = [
    ("a repeated key behind two equal separators", "empty", ["A", "B", "C", "B"], "full"),
    ("the ten sample keys one by one", "empty", SAMPLE_KEYS_AS_INSERTED, "full"),
    ("A to F, then Aa, G, Ca", "empty", ["A", "B", "C", "D", "E", "F", "Aa", "G", "Ca"], "full"),
    ("the sample tree, then Hz", "samples", ["Hz"], "full"),
    ("twelve descending keys", "empty", list("lkjihgfedcba"), "full"),
    ("twelve descending keys in the focus view", "empty", list("lkjihgfedcba"), "focus"),
    ("one key eight times", "empty", ["A"] * 8, "full"),
    ("forty random short keys", "empty", random_short_keys(40), "full"),
]


def check_walk(page, checks, url, where, what, start, keys, view):
    started = time.monotonic()
    walk = walk_back(page, url, start, keys, view)
    print(f"figure: walking back through {walk['frames']} pictures of {what} ({where}): "
          f"{time.monotonic() - started:.1f} s")
    what = f"{where}, {what}"
    checks.true(f"{what}: the walk goes back through every sub-step",
                walk["frames"] > len(keys))
    checks.equal(f"{what}: every picture draws what its sentence names, in key order, "
                 "and nothing looks broken", walk["problems"][:5], [])
    if "a repeated key" in what:
        checks.equal("the status counts the records stored and says where the older one is",
                     walk["statuses"][0], "4 records stored; 3 reachable: an older B lies "
                     "where no descent goes. 3 leaves, 4 nodes, levels 1")
        checks.equal("and a plain tree's status says its counts with plurals right",
                     walk["statuses"][-2], "1 record in 1 leaf, 1 node, levels 0")


def check_every_sub_step(page, checks, url, where):
    each_part(page, checks, *[(check_walk, page, checks, url, where, *walk) for walk in WALKS])


def run(page, checks, url, out_dir):
    check_every_sub_step(page, checks, url, "from disk")
    page.driver.get("about:blank")
    page.open(url)
    each_part(page, checks,
              (check_leaf_split, page, checks, out_dir),
              (check_split_marks, page, checks, out_dir),
              (check_separator_marks, page, checks, out_dir),
              (check_child_slot_marks, page, checks),
              (check_compared_and_incoming, page, checks),
              (check_result_as_last_sub_step, page, checks, url),
              (check_root_growth, page, checks),
              (check_look_ups, page, checks),
              (check_fill_log, page, checks),
              (check_long_key, page, checks),
              (check_long_history, page, checks))
    print("out of memory in an insertion: covered natively by the glue's tests "
          "(SubSteps.AnInsertionThatRunsOutOfMemoryMakesNoStep); the page shows the outcome")
