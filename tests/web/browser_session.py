"""The page's session and controls in the browser of browser_test.py: the
pure functions of the page (the address's reader and writer, the integer
rule, the thousands formatter) over tables in one page load, with one
reload that builds the address written; what a key does with the focus on
a control, in a field, on the picture or on nothing; where the focus goes
when its button turns disabled and after an insert; a refusal said beside
its field and announced; Escape on the fill warning; Replay's sentence
announced only where it stops; and an action after Back that drops the
later steps, and brings them back.

browser_test.py calls run(page, checks, url) with its page and the page's address.
"""

from selenium.webdriver.common.action_chains import ActionChains

from browser_share import SharePage
from browser_steps import LEFT, RIGHT, SPACE

ESCAPE = "\ue00c"
ENTER = "\ue007"
SHIFT = "\ue008"

# [text, low, high, expected]: the integer rule of the address and the fields.
INTEGERS = [
    ["0", None, None, 0], ["-0", None, None, 0], ["2147483647", None, None, 2147483647],
    ["-2147483648", None, None, -2147483648], ["2147483648", None, None, None],
    ["+1", None, None, None], ["1.0", None, None, None], ["1e3", None, None, None],
    [" 1", None, None, None], ["", None, None, None], ["0x10", None, None, None],
    ["5", 1, 4, None], ["4", 1, 4, 4], ["0", 1, 4, None],
]

# [number, one, many, counted]: the one thousands formatter and its counts.
COUNTS = [
    [0, "node", None, "0 nodes"], [1, "leaf", "leaves", "1 leaf"],
    [2, "leaf", "leaves", "2 leaves"],
    [999, "record", None, "999 records"], [1000, "record", None, "1,000 records"],
    [1234567, "node", None, "1,234,567 nodes"], [100000, "step", None, "100,000 steps"],
]

# Addresses and what they read as: [hash, start, records, step, code, problems].
ADDRESSES = [
    ["", "samples", [], None, False, 0],
    ["start=empty&insert=a%3Ab:1,c%2Cd:-2&step=1", "empty", [["a:b", 1], ["c,d", -2]], 1, False, 0],
    ["#start=samples&insert=Caf%C3%A9:5&code=1", "samples", [["Café", 5]], None, True, 0],
    ["start=empty&insert=a:1,b&step=9", "empty", [["a", 1]], None, False, 2],
    ["start=nope&insert=a:x", "samples", [], None, False, 2],
    ["start=empty&fill=0:ascending:3", "empty", [["n1", 1], ["n2", 2], ["n3", 3]], None, False, 0],
]

PURE_SCRIPT = """
const [integers, counts, addresses] = arguments;
const text = vornal.addressText;
const integerSeen = integers.map(([t, low, high]) =>
  low === null ? text.integerOf(t) : text.integerOf(t, low, high));
const countSeen = counts.map(([n, one, many]) =>
  many === null ? vornal.words.counted(n, one) : vornal.words.counted(n, one, many));
const readSeen = addresses.map(([hash]) => {
  const f = text.read(hash);
  return [f.start, f.records.map((r) => [r.key, r.data]), f.step, f.code, f.problems.length];
});
// Each address read, written and read again holds the same records.
const roundTrips = addresses.map(([hash]) => {
  const f = text.read(hash);
  const again = text.read(text.write(f));
  return JSON.stringify([again.start, again.records.map((r) => [r.key, r.data]), again.step]) ===
    JSON.stringify([f.start, f.records.map((r) => [r.key, r.data]), f.step]);
});
return { integerSeen, countSeen, readSeen, roundTrips,
  number: [0, 12, 123, 1234, 12345, 123456, 1234567].map(vornal.words.number) };
"""


def shown(page):
    return page.js("const s = vornal.session.shown();"
                   "return {step: s.step, steps: s.steps, position: s.position, lookup: s.lookup,"
                   " sentence: s.sentence}")


def focus(page, selector):
    page.js("document.querySelector(arguments[0]).focus()", selector)


def keys(page, *pressed, shift=False):
    """Sends `pressed` to whatever has the focus, then waits for the moves."""
    chain = ActionChains(page.driver)
    if shift:
        chain.key_down(SHIFT)
    chain.send_keys(*pressed)
    if shift:
        chain.key_up(SHIFT)
    chain.perform()
    page.settle()


def focused(page):
    return page.js("const a = document.activeElement;"
                   "return a === document.body ? 'body' : (a.id || a.tagName.toLowerCase())")


def check_pure_functions(page, checks):
    seen = page.js(PURE_SCRIPT, INTEGERS, COUNTS, ADDRESSES)
    checks.equal("the integer rule over its table",
                 seen["integerSeen"], [row[3] for row in INTEGERS])
    checks.equal("the counts, by the one thousands formatter", seen["countSeen"],
                 [row[3] for row in COUNTS])
    checks.equal("the formatter alone", seen["number"],
                 ["0", "12", "123", "1,234", "12,345", "123,456", "1,234,567"])
    checks.equal("the address reader over its table", seen["readSeen"],
                 [row[1:] for row in ADDRESSES])
    checks.equal("and each address written reads back the same", seen["roundTrips"],
                 [True] * len(ADDRESSES))


def check_reload(page, checks, url):
    share = SharePage(page, url)
    share.open_at("start=empty")
    for key in ["b", "a", "c"]:
        page.insert(key, 1)
    page.click("back-step")
    before = (shown(page)["step"], shown(page)["steps"], share.hash())
    share.reload()
    checks.equal("a reload builds the address written: the same step of the same steps",
                 (shown(page)["step"], shown(page)["steps"], share.hash()), before)


def samples_and_zed(page):
    """The sample tree with Zed inserted: a step to step back from. What is shown."""
    page.click("start-samples")
    page.insert("Zed", 1)
    return shown(page)


def check_keys(page, checks):
    """(focus, key, effect) rows."""
    samples_and_zed(page)
    focus(page, "#start-empty")
    keys(page, SPACE)
    checks.equal("\"Empty tree\" + Space empties the tree and starts no Replay",
                 (shown(page)["steps"], page.count("#tree g.node"), page.text("replay")),
                 (0, 0, "Replay all"))
    at = samples_and_zed(page)
    focus(page, "#log li:last-child summary")
    keys(page, SPACE)
    checks.true("the log's summary + Space opens it, and steps nothing",
                page.js("return document.querySelector('#log li:last-child details').open") and
                shown(page) == at and page.text("replay") == "Replay all")
    focus(page, "#insert-key")
    keys(page, LEFT)
    checks.equal("← in the key field steps nothing", shown(page), at)
    focus(page, "#back")
    keys(page, RIGHT)
    checks.equal("→ on a button steps nothing", shown(page), at)
    focus(page, "#canvas")
    keys(page, LEFT)
    checks.equal("← on the picture steps back once", shown(page)["position"], at["position"] - 1)
    keys(page, RIGHT)
    checks.equal("→ on the picture steps forward once", shown(page), at)
    page.js("document.getElementById('speed').value = '2500'")
    keys(page, SPACE)
    playing = page.text("replay")
    keys(page, LEFT, shift=True)
    checks.equal("Space on the picture plays, and Shift+← stops it as ← does",
                 (playing, page.text("replay")), ("Pause", "Replay all"))
    page.js("document.getElementById('speed').value = '600'")


def check_focus(page, checks):
    page.click("start-samples")
    page.insert("Zed", 1)
    checks.equal("after an insert the focus is on the picture", focused(page), "canvas")
    page.look_up("IBM")
    checks.equal("and after a look-up", focused(page), "canvas")
    page.click("back-step")
    focus(page, "#forward-step")
    keys(page, ENTER)
    checks.equal("Insertion ▶▶ turned disabled hands the focus to ◀◀ Insertion",
                 focused(page), "back-step")
    page.click("back-step")
    page.js("document.getElementById('forward').focus()")
    for _ in range(40):
        if page.js("return document.getElementById('forward').disabled"):
            break
        keys(page, ENTER)
    checks.equal("Forward reaching the end hands the focus to Back, not the page",
                 (shown(page)["step"], focused(page)), (1, "back"))


def check_refusals(page, checks):
    page.click("start-samples")
    page.type_into("insert-key", "Zed")
    page.type_into("insert-data", "x")
    page.driver.find_element(page.by.CSS_SELECTOR, "#insert-form button").click()
    seen = page.js("""
        const field = document.getElementById('insert-data');
        const problem = document.getElementById('insert-problem');
        return [field.getAttribute('aria-invalid'), field.getAttribute('aria-describedby'),
                problem.hidden, problem.getAttribute('role'), problem.textContent];""")
    checks.equal("a bad integer is said beside its field, invalid and announced", seen,
                 ["true", "insert-problem", False, "alert",
                  "not inserted: the integer is not a decimal number from -2147483648 to "
                  "2147483647"])
    page.type_into("insert-data", "1")
    page.type_into("insert-key", "")
    page.driver.find_element(page.by.CSS_SELECTOR, "#insert-form button").click()
    seen = page.js("""
        return [document.getElementById('insert-data').getAttribute('aria-invalid'),
                document.getElementById('insert-key').getAttribute('aria-invalid'),
                document.getElementById('insert-problem').textContent];""")
    checks.equal("the empty key, refused by the tree, marks the key field instead", seen,
                 [None, "true",
                  "not inserted: the empty key marks an empty slot and cannot be stored"])
    page.type_into("insert-key", "Zed")
    page.driver.find_element(page.by.CSS_SELECTOR, "#insert-form button").click()
    page.settle()
    checks.equal("an insertion that goes through takes the problem away", page.js(
        "return [document.getElementById('insert-problem').hidden,"
        " document.getElementById('insert-key').getAttribute('aria-invalid')]"), [True, None])
    page.type_into("fill-count", "301")
    page.js("document.getElementById('fill-order').value = 'descending'")
    page.driver.find_element(page.by.CSS_SELECTOR, "#fill-form button").click()
    checks.equal("a fill over the limit is said beside its count", page.js(
        "return [document.getElementById('fill-count').getAttribute('aria-invalid'),"
        " document.getElementById('fill-problem').textContent]"),
        ["true", "not filled: for descending keys, the number of records is not a decimal "
         "number from 1 to 300"])
    page.js("document.getElementById('fill-order').value = 'random'")
    checks.equal("the count field's max is the fill's own limit, set from the one constant",
                 page.js("return [document.getElementById('fill-count').max,"
                         " vornal.fill.limit('random'), vornal.fill.most]"), ["2000", 2000, 2000])
    page.type_into("fill-count", "2001")
    steps = shown(page)["steps"]
    page.driver.find_element(page.by.CSS_SELECTOR, "#fill-form button").click()
    page.settle()
    checks.equal("and a fill past it is not made", shown(page)["steps"], steps)


def check_fill_warning(page, checks):
    page.click("start-empty")
    page.type_into("fill-count", "101")
    page.js("document.getElementById('fill-order').value = 'descending'")
    page.driver.find_element(page.by.CSS_SELECTOR, "#fill-form button").click()
    checks.equal("the fill warning is an alert whose first button takes the focus",
                 (page.js("return document.getElementById('fill-warning').getAttribute('role')"),
                  focused(page)), ("alert", "fill-confirm"))
    keys(page, ESCAPE)
    checks.equal("Escape closes it, builds nothing, and gives the focus back to Fill",
                 (page.js("return document.getElementById('fill-warning').hidden"),
                  shown(page)["steps"], page.js("return document.activeElement.textContent")),
                 (True, 0, "Fill"))


def check_replay_announced(page, checks):
    page.click("start-empty")
    for key in ["K1", "K2"]:
        page.insert(key, 1)
    page.js("document.getElementById('speed').value = '250'")
    live = ("return ['step-sentence', 'step-status'].map((id) =>"
            " document.getElementById(id).closest('[aria-live]').getAttribute('aria-live'))")
    page.click("replay")
    playing = page.js(live)
    page.click("replay")
    checks.equal("while Replay plays the sentence and the step's place are not announced, and "
                 "are where it stops", (playing, page.js(live)),
                 (["off", "off"], ["polite", "polite"]))
    page.js("document.getElementById('speed').value = '600'")


def check_drop_taken_back(page, checks):
    page.click("start-empty")
    for key in ["A", "B", "C"]:
        page.insert(key, 1)
    last = page.leaves()
    page.click("back-step")
    page.click("back-step")
    page.insert("D", 4)
    offered = page.js("""
        const note = document.getElementById('drop-note');
        return [note.hidden, note.textContent.trim().replace(/\\s+/g, ' '),
                note.closest('section').querySelector('h2').textContent];""")
    checks.equal("an insertion after Back says beside Insert that it dropped the later steps",
                 offered, [False, "This dropped the 2 later steps. Undo: bring back the 2 later "
                           "steps", "Insert"])
    checks.equal("and the tree holds 2 steps", shown(page)["steps"], 2)
    page.click("drop-undo")
    at = shown(page)
    page.click("forward-step")
    page.click("forward-step")
    checks.equal("Undo brings them back: the step shown before, of 3, and the last one's tree",
                 ((at["step"], at["steps"]), page.leaves()), ((1, 3), last))
    checks.true("and the offer is gone",
                page.js("return document.getElementById('drop-note').hidden"))
    page.click("back-step")
    page.fill(10, "random")
    offered = page.js("""
        const note = document.getElementById('drop-note');
        return [note.hidden, document.getElementById('drop-note-text').textContent,
                note.closest('section').querySelector('h2').textContent];""")
    checks.equal("a fill after Back says so beside Fill", offered,
                 [False, "This dropped the 1 later step.", "Fill"])


def run(page, checks, url):
    page.driver.get("about:blank")
    page.open(url)
    check_pure_functions(page, checks)
    check_keys(page, checks)
    check_focus(page, checks)
    check_refusals(page, checks)
    check_fill_warning(page, checks)
    check_replay_announced(page, checks)
    check_drop_taken_back(page, checks)
    check_reload(page, checks, url)
