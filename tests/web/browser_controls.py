"""The page as a newcomer meets it, at 1400x900: the control column never
scrolls itself (on opening and after log lines the Start buttons and the
Insert row stay in sight, the log scrolls within its own box); after a fill
of 1,000 the focus view shows the root and the path, and the full tree says
when its keys are too small to read and offers the focus view; the arrow
keys step right after Enter in the insert and look-up forms but not while a
text is typed; the "copied" note goes when the tree changes; and the file
picker's label has the room it needs.

browser_test.py calls run(page, checks, url) with its page and the page's address.
"""

from browser_driver import each_part
from browser_share import SharePage
from browser_steps import LEFT, RIGHT, shown

ENTER = "\ue007"

# Where the controls stand in the window and how far the column and the log
# are scrolled.
PLACES_SCRIPT = """
const inView = (element) => {
  const r = element.getBoundingClientRect();
  return r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth;
};
const controls = document.getElementById('controls');
const log = document.getElementById('log');
return {
  start: ['start-samples', 'start-empty'].every((id) => inView(document.getElementById(id))),
  insert: [...document.querySelectorAll('#insert-form input, #insert-form button')].every(inView),
  scrollTop: controls.scrollTop,
  logAtEnd: log.scrollTop + log.clientHeight >= log.scrollHeight - 1,
  logInView: inView(log),
};
"""

# The file chooser's width beside what its button and its "No file chosen"
# need in its font, and whether the column must scroll sideways.
FILE_PICK_SCRIPT = """
const input = document.getElementById('import-file');
const controls = document.getElementById('controls');
const context = document.createElement('canvas').getContext('2d');
const style = getComputedStyle(input);
context.font = `${style.fontSize} ${style.fontFamily}`;
const needed = ['Choose File', 'No file chosen'].reduce((sum, text) =>
  sum + context.measureText(text).width, 0);
return { width: input.getBoundingClientRect().width, needed,
         sideways: controls.scrollWidth > controls.clientWidth };
"""


# The path from the root down to a leaf that the last step marked, and
# those of its nodes that are not drawn wholly inside the canvas.
PATH_IN_SIGHT_SCRIPT = """
const canvas = document.getElementById('canvas').getBoundingClientRect();
const nodes = vornal.view.shown().state.nodes;
const parent = new Map();
for (const n of nodes) for (const s of n.slots) if (typeof s === 'number') parent.set(s, n.id);
const leaf = document.querySelector('#tree g.node.leaf.mark-changed, #tree g.node.leaf.mark-made');
const path = [Number(leaf.dataset.id)];
while (parent.has(path[0])) path.unshift(parent.get(path[0]));
const inSight = (id) => {
  const g = document.querySelector(`#tree g.node[data-id='${id}']`);
  if (g === null) return false;
  const r = g.querySelector('rect.frame').getBoundingClientRect();
  return r.left >= canvas.left && r.right <= canvas.right && r.top >= canvas.top &&
    r.bottom <= canvas.bottom;
};
return { path: path.length, levels: vornal.view.shown().state.levels,
         outOfSight: path.filter((id) => !inSight(id)) };
"""

# Whether the note that the keys are too small to read is shown.
NOTE_SCRIPT = "return !document.getElementById('view-note').hidden"


def places(page):
    return page.js(PLACES_SCRIPT)


def check_column_stays(page, checks):
    seen = places(page)
    checks.true("on opening, the Start buttons and the Insert row are in sight, the column "
                "not scrolled", seen["start"] and seen["insert"] and seen["scrollTop"] == 0, seen)
    for key in ["K1", "K2", "K3", "K4"]:
        page.insert(key, 1)
    page.fill(1000, "random")
    page.look_up("K2")
    seen = places(page)
    checks.true("after a fill and many log lines, the Insert row is in sight and #controls "
                "scrollTop is 0", seen["insert"] and seen["start"] and seen["scrollTop"] == 0,
                seen)
    checks.true("and the log, in sight, shows its last line", seen["logInView"] and
                seen["logAtEnd"], seen)


def check_fitted_views(page, checks):
    """After a fill of 1,000, the focus view shows the root and the path; the
    full tree fitted is too small to read, and says so and offers the focus view."""
    page.click("start-empty")
    page.fill(1000, "random")
    # A path of up to 21 nodes fits a canvas of 400 pixels or more at the
    # focus view's least scale; at 1400x900 the room kept for a sentence of
    # five lines leaves the canvas some 350, so this window is 100 taller.
    page.driver.set_window_size(1400, 1000)
    page.js("return new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)))")
    seen = page.js(PATH_IN_SIGHT_SCRIPT)
    page.driver.set_window_size(1400, 900)
    checks.true("after a fill of 1,000 the focus view shows the root and the whole path to "
                "the leaf it changed", page.js(
                    "return document.getElementById('canvas').dataset.view") == "focus" and
                seen["path"] == seen["levels"] + 1 and seen["outOfSight"] == [], seen)
    checks.true("and says nothing of keys too small to read", not page.js(NOTE_SCRIPT))
    page.click("view-full")
    checks.true("the full tree of 1,000 records fitted says that its keys are too small to read",
                page.js(NOTE_SCRIPT))
    page.click("view-note-focus")
    checks.true("and its button shows the focus view", page.js(
        "return document.getElementById('canvas').dataset.view") == "focus" and
        not page.js(NOTE_SCRIPT))
    page.click("start-samples")
    checks.true("the sample tree, fitted and readable, has no such note", not page.js(NOTE_SCRIPT))


def keys_to_focus(page, *keys):
    """Sends `keys` to whatever has the focus, as a hand on the keyboard would."""
    from selenium.webdriver.common.action_chains import ActionChains
    ActionChains(page.driver).send_keys(*keys).perform()


def check_keys_after_enter(page, checks):
    page.click("start-samples")
    page.type_into("insert-key", "Zed")
    keys_to_focus(page, ENTER)
    after = shown(page)
    keys_to_focus(page, LEFT)
    checks.equal("← right after Enter in the insert form steps back a sub-step",
                 (after["steps"], shown(page)["position"]), (1, after["position"] - 1))
    keys_to_focus(page, RIGHT)
    checks.equal("and → forward again", shown(page)["position"], after["position"])
    page.type_into("lookup-key", "IBM")
    keys_to_focus(page, ENTER)
    end = shown(page)
    keys_to_focus(page, LEFT)
    at = shown(page)
    checks.true("← right after Enter in the look-up form steps back within the look-up",
                end["lookup"] and at["lookup"] and at["sentence"] != end["sentence"],
                f"{end['sentence']} -> {at['sentence']}")
    page.driver.find_element(page.by.ID, "insert-key").click()
    keys_to_focus(page, "ab", LEFT, LEFT, RIGHT)
    checks.equal("while a key is typed, ← and → move the cursor, not the step",
                 (shown(page)["sentence"], page.js(
                     "const f = document.getElementById('insert-key');"
                     "return [f.value, f.selectionStart]")), (at["sentence"], ["ab", 1]))


def check_copied_note(page, checks, url):
    share = SharePage(page, url)
    share.open_at("start=samples")
    share.copied_link()
    checks.equal("Copy link says that it copied", page.text("share-status"),
                 "Copied the link to this tree.")
    page.insert("Zed", 7)
    checks.equal("the note goes when the tree changes", page.text("share-status"), "")
    share.copied_link()
    page.click("back-step")
    checks.equal("and when another step is shown", page.text("share-status"), "")


def check_file_pick(page, checks):
    seen = page.js(FILE_PICK_SCRIPT)
    checks.true("the file chooser has room for its button and its label, and the column "
                "needs no sideways scroll",
                seen["width"] >= seen["needed"] + 30 and not seen["sideways"], seen)


def run(page, checks, url):
    size = page.driver.get_window_size()
    page.driver.set_window_size(1400, 900)
    try:
        page.driver.get("about:blank")
        page.open(url)  # a fresh page, as a newcomer opens it
        each_part(page, checks,
                  (check_column_stays, page, checks),
                  (check_keys_after_enter, page, checks),
                  (check_fitted_views, page, checks),
                  (check_file_pick, page, checks),
                  (check_copied_note, page, checks, url))
    finally:
        page.driver.set_window_size(size["width"], size["height"])
