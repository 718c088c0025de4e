"""The sub-steps of the explorer page: an insertion's and a look-up's frames,
their sentences and marks, navigation by sub-step and by insertion with the
buttons and the keys, a long history, and a key of 1 MiB.

browser_test.py calls run(page, checks, url, out_dir) with the page's address from disk.
"""

import time


def shown(page):
    """The step and sub-step shown, with its sentence and highlight."""
    return page.js("const s = vornal.page.shown();"
                   "return {step: s.step, steps: s.steps, position: s.position,"
                   " lookup: s.lookup, sentence: s.sentence, highlight: s.highlight,"
                   " ids: s.picture.nodes.map((n) => n.id)}")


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
    checks.equal("the first is the descent at the root",
                 seen[0], "Node 0, height 3: Zed is above Hulpa: child 1, node 7.")
    for _ in range(4):
        press(page, RIGHT)
    split = shown(page)
    checks.equal("→ four times reaches the split", split["sentence"],
                 "Leaf 13 is full, so it splits: it keeps Millenium and TBMM, the new leaf 14 "
                 "takes Zed, and TBMM goes up as the separator to height 1.")
    checks.equal("the sentence stands above the picture", page.text("step-sentence"),
                 split["sentence"])
    checks.equal("the split marks the full leaf and the new one",
                 {k: v for k, v in roles(split["highlight"]).items() if v in ("split", "new")},
                 {13: "split", 14: "new"})
    checks.equal("and the slots it keeps, moves and sends up",
                 sorted((s["id"], s["slot"], s["role"]) for s in split["highlight"]["slots"]),
                 [(13, 0, "kept"), (13, 1, "separator"), (14, 0, "moved")])
    checks.true("the new leaf is in the picture before it is linked in", 14 in split["ids"])
    page.set_zoom(0.7)  # the whole sample tree and the new leaf in sight
    page.js("document.getElementById('canvas').scrollTo(0, 0)")
    page.driver.save_screenshot(str(out_dir / "explorer-split.png"))
    print(f"screenshot: {out_dir / 'explorer-split.png'}")
    press(page, RIGHT)
    climb = shown(page)
    checks.true("→ goes on with the fresh descent for the separator",
                climb["sentence"].startswith("A fresh descent from the root for the separator TBMM."))
    checks.equal("whose path starts again at the root", climb["highlight"]["path"], [0])
    checks.equal("and whose root is the current node", roles(climb["highlight"]), {0: "current"})
    page.click("back")
    checks.equal("and Back returns to the split", shown(page)["sentence"], split["sentence"])


def check_root_growth(page, checks):
    page.click("start-samples")
    page.insert("A5", 1)
    page.insert("A4", 2)
    frames = len(logged_steps(page))
    growth = None
    for _ in range(frames):
        page.click("back")
        if "new root" in shown(page)["sentence"]:
            growth = shown(page)
            break
    checks.equal("root growth is a sub-step with the console's level text",
                 growth and growth["sentence"],
                 "The split reached the top: node 21 is the new root, at height 4. The tree "
                 "writes: Level is increased to 4")
    checks.equal("it marks the new root", growth and roles(growth["highlight"]), {21: "new"})
    while shown(page)["position"] > 0:
        page.click("back")
    page.click("back")
    at = shown(page)
    checks.equal("Back past the first sub-step reaches the result of the insertion before",
                 (at["step"], at["sentence"]), (1, "After step 1: the insertion made 3 and changed 4 nodes."))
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
    checks.equal("Space plays from the sub-step shown", page.text("replay"), "Stop")
    time.sleep(0.4)
    press(page, SPACE)
    played = shown(page)
    checks.true("and Space again pauses it further on", page.text("replay") == "Replay" and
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
    words = page.js("const root = vornal.page.shown().picture.nodes[0];"
                    "return [0, 1, 2].map((i) => vornal.slotWords(root, i))")
    checks.equal("the tooltip of each child slot says which kind it is", words, [
        "Child slot 0: a child that descents follow, node 1, for keys at or below Hulpa.",
        "Child slot 1: a child that descents follow, node 7, for keys above Hulpa.",
        "Child slot 2: empty, it holds no child and no descent comes here."])
    checks.equal("IBM answers 1911", page.look_up("IBM"), "1911")
    at = shown(page)
    checks.equal("the look-up shows its answer as Search gives it", at["sentence"],
                 "Slot 0 of leaf 9 holds IBM: the answer is 1911.")
    checks.equal("with the matched slot marked", at["highlight"]["slots"],
                 [{"id": 9, "slot": 0, "kind": "key", "role": "matched"}])
    checks.equal("on the path of its descent", at["highlight"]["path"], [0, 7, 8, 9])
    for _ in range(4):
        press(page, LEFT)
    at = shown(page)
    checks.equal("← goes back to the choice at the root", at["sentence"],
                 "Node 0, height 3: IBM is above Hulpa: child 1, node 7.")
    checks.equal("which marks the child it chose", at["highlight"]["slots"],
                 [{"id": 0, "slot": 1, "kind": "child", "role": "chosen"}])
    checks.equal("ibm answers 0", page.look_up("ibm"), "0")
    checks.equal("no slot of its leaf matches", shown(page)["sentence"],
                 "No slot of leaf 13 holds ibm: the answer is 0.")
    press(page, LEFT)
    checks.equal("its leaf is the end of the descent", shown(page)["sentence"],
                 "The descent for ibm ends at leaf 13.")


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
        page.js("vornal.page.goTo(5000)")
        moves["a jump to step 5,000 and back to 9,990"].append(page.last_timing())
        page.js("vornal.page.goTo(9990)")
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
    shown_key = page.js("return vornal.page.shown().picture.nodes.flatMap((n) => n.keys)"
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
        .startswith("not inserted: the key is 1048577 bytes long"))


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
    checks.equal("a fill logs how many records it added and the levels from and to", line,
                 "fill with descending keys: added 5 records, levels 0 → 2")
    checks.equal("and each level text on a line of its own", page.log_texts()[-2:],
                 ["Level is increased to 1", "Level is increased to 2"])


def run(page, checks, url, out_dir):
    page.open(url)
    check_leaf_split(page, checks, out_dir)
    check_root_growth(page, checks)
    check_look_ups(page, checks)
    check_fill_log(page, checks)
    check_long_key(page, checks)
    check_long_history(page, checks)
    print("out of memory in an insertion: covered natively by the glue's tests "
          "(SubSteps.AnInsertionThatRunsOutOfMemoryMakesNoStep); the page shows the outcome")
