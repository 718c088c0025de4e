"""Ask mode of the explorer page: before each decision the page asks, and
the answer is checked against the sub-step the tree makes next.

First the address's ask part read and written, over a table. Then a table of decisions, each answered once rightly and once wrongly (by the
buttons, by a click on the picture or by the keys 1 to 9): the reply says
right or names both choices, and the page then shows the tree's own
sub-step, its event and its sentence. The right answers in the table come
from the sub-steps' cases (docs/explorer-steps.md), not from the page.
Then an exercise opened from its link stops at its first question with
the answer hidden, the tally after a short exercise (shown, in the address
and read back from it), a whole exercise answered from the keyboard alone,
the mode off (an insertion opens at its result, no ask part in the
address), axe with a question and a wrong answer showing (and in the dark
scheme), and a phone's width.

browser_test.py calls run(page, checks, url, out_dir); with out_dir it
saves explorer-ask.png there: a wrong answer beside the tree's, with the
sentence that says why.
"""

from browser_a11y import DARK, LIGHT, audit, axe_source, set_media
from browser_driver import each_part, wait_until

# The state of ask mode as the page shows it.
ASKED = """
const $ = (id) => document.getElementById(id);
const q = vornal.ask.question();
const shown = vornal.session.shown();
return {
  question: q,
  labels: [...document.querySelectorAll('#ask-options button')]
    .map((b) => b.textContent.replace(/^\\d+: /, '')),
  sentence: $('step-sentence').textContent,
  treeSentence: shown.sentence, event: shown.event ?? null,
  at: shown.lookup ? shown.lookupAt : shown.position,
  reply: $('ask-reply').textContent, tally: $('ask-tally').textContent,
  session: vornal.ask.tally(),
  yours: document.querySelectorAll('#tree .ask-yours').length,
  yoursKeys: [...document.querySelectorAll('#tree rect.ask-yours')]
    .map((cell) => {
      const key = cell.nextElementSibling;
      const data = key.nextElementSibling;
      return key.textContent + (data.matches('text.data') ? ` (${data.textContent})` : '');
    }),
  chosen: document.querySelectorAll('#tree circle.chosen').length,
  status: $('substep-status').textContent,
  answer: $('answer').textContent,
};
"""

# The option element that the picture draws for a value, clicked.
CLICK_TARGET = """
const [id, slot, kind] = arguments;
const group = document.querySelector(`#tree g.node[data-id="${id}"]`);
const element = group.querySelectorAll(kind === 'child' ? 'circle.port' : 'rect.cell')[slot];
element.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
"""

# Each decision: its name, the address (ask on) or a start with a look-up
# after it, the kind of question, which of that kind (0 the first) in the
# insertion, the right answer, the event of the sub-step the tree shows
# after it, a wrong answer, and how each is given ("button", "key" or
# "picture" with the node and slot clicked).
DECISIONS = [
    ("which child: Zed at node 0 goes right", "start=samples&insert=Zed:1&ask=1", None,
     "child", 0, 1, "descended", 0, ("key",), ("picture", 0, "child")),
    ("which child: Hi at node 1 goes between", "start=samples&insert=Hi:1&ask=1", None,
     "child", 1, 1, "descended", 2, ("button",), ("button",)),
    ("room or split: leaf 13 is full for Zed", "start=samples&insert=Zed:1&ask=1", None,
     "room", 0, "split", "reached", "room", ("button",), ("key",)),
    ("room or split: leaf 4 has room for Eve", "start=samples&insert=Eve:1&ask=1", None,
     "room", 0, "room", "reached", "split", ("key",), ("button",)),
    ("which slot: Eve takes slot 0 of leaf 4", "start=samples&insert=Eve:1&ask=1", None,
     "slot", 0, 0, "placed", 1, ("picture", 4, "key"), ("picture", 4, "key")),
    ("which slot: the separator TBMM takes slot 1 of node 11",
     "start=samples&insert=Zed:1&ask=1", None, "slot", 0, 1, "placed", 0, ("button",),
     ("key",)),
    ("to the new leaf: Zed, the largest, alone", "start=samples&insert=Zed:1&ask=1", None,
     "new", 0, "in", "split", 0, ("button",), ("button",)),
    ("to the new leaf: TBMM, when Mo comes in the middle", "start=samples&insert=Mo:1&ask=1", None,
     "new", 0, 1, "split", "in", ("button",), ("button",)),
    ("goes up: TBMM, the larger key leaf 13 keeps", "start=samples&insert=Zed:1&ask=1", None,
     "up", 0, 1, "split", "in", ("key",), ("button",)),
    ("goes up: IBM, when Hz comes in the smallest", "start=samples&insert=Hz:1&ask=1", None,
     "up", 0, 0, "split", 1, ("button",), ("button",)),
    ("goes up from an inner split: D, the larger key node 2 keeps",
     "start=empty&insert=A:1,B:2,C:3,D:4,E:5,F:6,G:7&ask=1", None, "up", 1, 1, "split", "in",
     ("button",), ("button",)),
    ("goes up, a repeated key: the new B (4)", "start=empty&insert=A:1,B:2,C:3,B:4&ask=1", None,
     "up", 0, "in", "split", 1, ("button",), ("button",)),
    ("the climb: the root is the parent", "start=empty&insert=A:1,B:2,C:3,D:4,E:5&ask=1", None,
     "climb", 0, "parent", "climbed", "root", ("button",), ("button",)),
    ("the climb: leaf 0 was the root, the tree grows", "start=empty&insert=A:1,B:2,C:3&ask=1",
     None, "climb", 0, "root", "grew", "parent", ("key",), ("button",)),
    ("look-up: IBM matches slot 0 of leaf 9", "start=samples&ask=1", "IBM",
     "lookup", 0, 0, "searched", "none", ("picture", 9, "key"), ("button",)),
    ("look-up: ibm matches no slot of leaf 13", "start=samples&ask=1", "ibm",
     "lookup", 0, "none", "missed", 0, ("button",), ("picture", 13, "key")),
]

# What Tree::Search answers for the look-ups of DECISIONS.
LOOKUP_ANSWERS = {"IBM": "1911", "ibm": "0"}

# The Zed exercise answered from the keyboard: each key pressed, in order
# ("→" goes on), the answers those of the sub-steps' cases: child 1 three
# times, leaf 13 full, Zed to the new leaf, TBMM up, into the parent and
# child 1 twice on the way there, node 11 has room, slot 1.
ZED_BY_KEYS = ["2", "→", "2", "→", "2", "→", "2", "→", "3", "2", "→", "1", "2", "→", "2",
               "→", "1", "→", "2", "→"]


# The ask part of an address as the page reads it, and the note it gives.
ASK_PARTS = [
    ("ask=1", {"on": True, "right": 0, "asked": 0, "missed": {}}, []),
    ("ask=0", {"on": False, "right": 0, "asked": 0, "missed": {}}, []),
    ("ask=1,5/7,child:1,slot:1", {"on": True, "right": 5, "asked": 7,
                                  "missed": {"child": 1, "slot": 1}}, []),
    ("ask=1,8/7", None, ['ask "1,8/7": neither 1 nor 0 with a tally after it; ask mode is off']),
    ("ask=yes", None, ['ask "yes": neither 1 nor 0 with a tally after it; ask mode is off']),
    ("ask=1,2/3,child", None,
     ['ask "1,2/3,child": neither 1 nor 0 with a tally after it; ask mode is off']),
    ("", None, []),
]


def check_ask_parts(page, checks, url):
    page.open(url)
    for part, ask, notes in ASK_PARTS:
        seen = page.js("const r = vornal.addressText.read(arguments[0]);"
                       "return [r.ask, r.problems]", f"start=empty&{part}")
        checks.equal(f"the address part {part or '(none)'}", seen, [ask, notes])
    written = page.js("return vornal.addressText.write({start: 'empty', records: [], step: null,"
                      " code: false, ask: arguments[0]})", ASK_PARTS[2][1])
    checks.equal("the tally written back", written, "start=empty&ask=1,5/7,child:1,slot:1")


def asked(page):
    return page.js(ASKED)


def open_at(page, url, address, lookup=None):
    """A fresh page at the address (not a move within the page shown)."""
    page.driver.get("about:blank")
    page.open(f"{url}#{address}")
    page.settle()
    if lookup is not None:
        page.look_up(lookup)
        page.settle()


def go_on(page):
    page.js("vornal.session.forward()")
    page.settle()


def answer_rightly(page):
    """Answers the open question by the page's own answer: only to reach a
    later question, never as the check."""
    question = page.js("return vornal.ask.question()")
    option = question["options"].index(question["answer"][0])
    page.js("document.querySelectorAll('#ask-options button')[arguments[0]].click()", option)
    page.settle()


def reach(page, kind, nth):
    """Goes on, answering every question before it, to the `nth` question of
    `kind`; whether it is open."""
    seen = 0
    for _ in range(80):
        question = page.js("return vornal.ask.question()")
        if question is None:
            if "result" in page.text("substep-status"):
                return False
            go_on(page)
        elif question["kind"] == kind and seen == nth:
            return True
        else:
            seen += question["kind"] == kind
            answer_rightly(page)
    return False


def give(page, value, how):
    """Answers the open question with `value`, as `how` says."""
    state = asked(page)
    index = state["question"]["options"].index(value)
    if how[0] == "button":
        page.js("document.querySelectorAll('#ask-options button')[arguments[0]].click()", index)
    elif how[0] == "key":
        press(page, str(index + 1))
    else:
        _, node, kind = how
        slot = value
        page.js(CLICK_TARGET, node, slot, kind)
    page.settle()
    return state["labels"][index], state


def press(page, key):
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    ActionChains(page.driver).send_keys(Keys.ARROW_RIGHT if key == "→" else key).perform()
    page.settle()


def finish_frame(page, at):
    """Answers the questions that the sub-step `at` still asks after the one
    checked (a split asks two, a climb may ask its first child too)."""
    for _ in range(3):
        state = asked(page)
        if state["question"] is None or state["at"] != at:
            return
        answer_rightly(page)


def check_decision(page, checks, url, row, right):
    name, address, lookup, kind, nth, good, event, bad, how_right, how_wrong = row
    value, how = (good, how_right) if right else (bad, how_wrong)
    where = f"{name}, {'right' if right else 'wrong'} ({how[0]})"
    open_at(page, url, address, lookup)
    found = reach(page, kind, nth)
    checks.true(f"{where}: its question is asked", found)
    if not found:
        return
    before = asked(page)
    checks.equal(f"{where}: the page's answer is the case's", before["question"]["answer"],
                 [good])
    checks.true(f"{where}: the question stands in the sentence, not the tree's sentence",
                before["sentence"].startswith("Your turn.") and
                before["sentence"] != before["treeSentence"])
    label, _ = give(page, value, how)
    good_label = before["labels"][before["question"]["options"].index(good)]
    after = asked(page)
    if right:
        checks.true(f"{where}: the reply says right, with the tree's choice",
                    after["reply"].endswith(f"Right: {good_label}."), after["reply"])
    else:
        checks.true(f"{where}: the reply names both choices",
                    f"Not this time: you chose {label}; the tree's choice is {good_label}."
                    in after["reply"], after["reply"])
    counted = before["session"]
    checks.equal(f"{where}: the tally counts it", (after["session"]["right"],
                 after["session"]["asked"]), (counted["right"] + right, counted["asked"] + 1))
    finish_frame(page, before["at"])
    shown = asked(page)
    checks.equal(f"{where}: the tree's own sub-step shows", shown["event"], event)
    checks.true(f"{where}: with its own sentence", shown["question"] is None and
                shown["sentence"] == shown["treeSentence"] and
                not shown["sentence"].startswith("Your turn"), shown["sentence"][:80])
    if lookup is not None:
        checks.equal(f"{where}: the answer shows only with the sub-step that finds it",
                     (before["answer"], shown["answer"]), ("…", LOOKUP_ANSWERS[lookup]))
    if not right:
        checks.true(f"{where}: the reply says where the why is",
                    "The sentence above says why." in shown["reply"], shown["reply"])
        marked = 0 if kind in ("room", "climb") or value == "none" else 1
        checks.equal(f"{where}: the choice marked on the picture", shown["yours"], marked)
        if kind in ("new", "up"):
            checks.true(f"{where}: on the key chosen, where the split put it",
                        len(shown["yoursKeys"]) == 1 and label.endswith(shown["yoursKeys"][0]),
                        (shown["yoursKeys"], label))


def check_decisions(page, checks, url):
    for row in DECISIONS:
        for right in (True, False):
            try:
                check_decision(page, checks, url, row, right)
            except Exception as error:  # a row that raises fails alone
                checks.raised(f"{row[0]}, {'right' if right else 'wrong'}", error)
                page.reopen()


# A click on an element of a node, by its selector within the node.
CLICK_IN_NODE = """
const [id, selector, index] = arguments;
const group = document.querySelector(`#tree g.node[data-id="${id}"]`);
group.querySelectorAll(selector)[index].dispatchEvent(
  new MouseEvent('click', { bubbles: true, cancelable: true }));
"""


def check_picture_clicks(page, checks, url):
    open_at(page, url, "start=samples&insert=Eve:1&ask=1")
    checks.true("Eve: the slot question is asked", reach(page, "slot", 0))
    page.js(CLICK_IN_NODE, 4, "rect.frame", 0)
    page.js(CLICK_IN_NODE, 4, "text.node-id", 0)
    checks.equal("a click on a node's frame or number answers nothing",
                 page.js("return vornal.ask.question()?.kind"), "slot")
    page.js(CLICK_IN_NODE, 4, "text.key", 0)
    page.settle()
    state = asked(page)
    checks.equal("a click on a key's text answers with its slot",
                 (state["question"], state["session"]["right"], state["event"]),
                 (None, state["session"]["asked"], "placed"))


def check_exercise_link(page, checks, url):
    page.open(url)
    page.click("ask-toggle")  # shows the panel, and the exercises in it
    link = page.driver.find_element(
        page.by.LINK_TEXT, "Leaf split: the key the largest")
    link.click()
    wait_until(lambda: page.js("return vornal.ask.question() !== null"), 30,
               "the exercise's first question")
    page.settle()
    state = asked(page)
    checks.equal("an exercise opens at its first question",
                 (state["question"]["kind"], state["status"], page.text("step-status")),
                 ("child", "sub-step 1 of 9", "step 1 of 1"))
    checks.equal("the question's picture hides the child chosen", state["chosen"], 0)
    checks.equal("its answers, one per child slot of node 0",
                 state["labels"], ["child slot 0, to node 1", "child slot 1, to node 7"])
    checks.true("the address holds the exercise in ask mode",
                page.js("return location.hash").startswith("#start=samples&insert=Zed:1&ask=1"))
    give(page, 1, ("button",))
    checks.equal("once answered, the child chosen is drawn", asked(page)["chosen"], 1)
    # The address bar holds the exercise's address already: the link opens it afresh.
    link.click()
    wait_until(lambda: page.js("return vornal.ask.question()?.kind === 'child' && "
                               "vornal.session.shown().position === 0"), 30,
               "the exercise opened again at its first question")
    page.settle()
    checks.equal("the same link again opens the exercise afresh, keeping the tally",
                 (asked(page)["status"], asked(page)["session"]["asked"]),
                 ("sub-step 1 of 9", 1))


def check_tally(page, checks, url):
    open_at(page, url, "start=empty&insert=A:1,B:2,C:3&ask=1")
    # room, new, up, climb, slot: right, wrong, right, wrong, right.
    for given in ["split", 0, 1, "parent", 0]:
        state = asked(page)
        if state["question"] is None:
            go_on(page)
        give(page, given, ("button",))
    go_on(page)
    tally = ("This insertion: 3 of 5 right at the first try. This session: 3 of 5 right at the "
             "first try; most often missed: which key goes to the new node.")
    checks.equal("the tally after a short exercise", page.text("ask-tally"), tally)
    address = wait_until(lambda: (lambda h: h if "ask=1,3/5" in h else None)(
        page.js("return location.hash")), 10, "the tally written into the address")
    checks.true("the address keeps the tally", address.endswith("&ask=1,3/5,new:1,climb:1"),
                address)
    open_at(page, url, address.lstrip("#"))
    checks.equal("the address read back keeps the session's tally",
                 page.text("ask-tally").split(". ")[-1],
                 "This session: 3 of 5 right at the first try; most often missed: which key "
                 "goes to the new node.")
    checks.equal("and opens at the insertion's first question again",
                 page.js("return vornal.ask.question().kind"), "room")


def check_by_keys(page, checks, url):
    open_at(page, url, "start=samples&insert=Zed:1&ask=1")
    page.js("document.activeElement.blur()")
    for key in ZED_BY_KEYS:
        press(page, key)
    state = asked(page)
    checks.equal("a whole exercise answered from the keyboard ends at the result",
                 (state["question"], state["status"]), (None, "its result, after 9 sub-steps"))
    checks.equal("every answer right", (state["session"]["right"], state["session"]["asked"]),
                 (11, 11))


def check_off(page, checks, url):
    page.open(url)
    # What ask mode reads of the session, counted: off, it reads nothing.
    page.js("const read = vornal.session.subSteps; window.subStepsRead = 0;"
            "vornal.session.subSteps = () => (window.subStepsRead++, read());")
    page.insert("Zed", 1)
    page.settle()
    checks.equal("ask mode off: an insertion opens at its result, asking nothing",
                 (page.text("substep-status"), page.js("return vornal.ask.question()"),
                  page.js("return document.getElementById('ask-panel').hidden")),
                 ("its result, after 9 sub-steps", None, True))
    for _ in range(3):
        page.click("back")
    press(page, "1")
    checks.equal("ask mode off reads no sub-steps, and the key 1 does nothing",
                 (page.js("return window.subStepsRead"), page.text("substep-status")),
                 (0, "sub-step 7 of 9"))
    checks.true("and the address holds no ask part", "ask=" not in page.js("return location.hash"))
    page.click("ask-toggle")
    page.insert("Zy", 2)
    page.settle()
    checks.equal("turned on, the next insertion opens at its first question",
                 page.js("return vornal.ask.question().kind"), "child")
    checks.true("and the address holds ask=1", page.js("return location.hash").endswith("&ask=1"))
    page.click("ask-toggle")
    state = asked(page)
    checks.equal("turned off, the sub-step shows whole", (state["question"],
                 state["sentence"] == state["treeSentence"]), (None, True))


def check_audit_and_picture(page, checks, url, out_dir):
    source, missing = axe_source()
    open_at(page, url, "start=samples&insert=Zed:1&ask=1")
    if source is not None:
        audit(page, checks, source, "ask mode, a question showing")
    else:
        print(f"accessibility audit SKIPPED: {missing}")
    give(page, 0, ("picture", 0, "child"))
    if source is not None:
        audit(page, checks, source, "ask mode, a wrong answer and its why")
    if out_dir is not None:
        path = f"{out_dir}/explorer-ask.png"
        page.driver.save_screenshot(path)
        print(f"screenshot: {path}")
    go_on(page)
    set_media(page, DARK)
    if source is not None:
        audit(page, checks, source, "ask mode in the dark scheme, a question showing")
    set_media(page, LIGHT)


def check_phone(page, checks, url):
    """On a phone, 390 by 844, the question, its answers (the longest: a
    pointer no descent follows) and the exercises wrap: nothing goes out
    sideways."""
    page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
    try:
        open_at(page, url, "start=samples&insert=Hi:1&ask=1")
        reach(page, "child", 1)
        wide = page.js("""
            const out = [...document.querySelectorAll('#ask-panel *, #step-sentence')]
              .filter((e) => e.getBoundingClientRect().right > innerWidth + 0.5);
            return [document.documentElement.scrollWidth - innerWidth,
                    out.map((e) => e.id || e.textContent.slice(0, 30))];""")
        checks.equal("on a phone the question and its answers stay within the width",
                     wide, [0, []])
        checks.true("there, with a pointer no descent follows among the answers",
                    "child slot 2, a pointer no descent follows" in asked(page)["labels"])
    finally:
        page.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def run(page, checks, url, out_dir=None):
    each_part(page, checks,
              (check_ask_parts, page, checks, url),
              (check_decisions, page, checks, url),
              (check_picture_clicks, page, checks, url),
              (check_exercise_link, page, checks, url),
              (check_tally, page, checks, url),
              (check_by_keys, page, checks, url),
              (check_off, page, checks, url),
              (check_audit_and_picture, page, checks, url, out_dir),
              (check_phone, page, checks, url))
