"""Time under the learner's hand, in the browser of browser_test.py: the
scrubbers over the steps and over the shown step's sub-steps, by key and
by pointer, each saying its place in words; a burst of scrubber moves
merged into a few calls of the tree; Replay this insertion playing only
its sub-steps; a pause keeping the place, so that Resume (and Space) go on
from it; and the pace kept through all of it.

browser_test.py calls run(page, checks, url) with its page and the page's
address.
"""

import time

from selenium.webdriver.common.action_chains import ActionChains

from browser_a11y import at_phone, audit, axe_source
from browser_driver import each_part, wait_until

HOME = "\ue011"
END = "\ue010"
LEFT = "\ue012"
RIGHT = "\ue014"
PAGE_UP = "\ue00e"
SPACE = " "
SHIFT = "\ue008"

# Five keys into an empty tree: leaf splits and a root growth, so the last
# steps have several sub-steps each.
FIVE = "#start=empty&insert=A:1,B:2,C:3,D:4,E:5"

# Where the page stands: the step and sub-step shown, the scrubbers' values
# and words, the status line and the Replay buttons.
AT_SCRIPT = """
const s = vornal.session.shown();
const $ = (id) => document.getElementById(id);
return { step: s.step, steps: s.steps, position: s.position, frames: s.frames,
  lookup: s.lookup, lookupAt: s.lookupAt,
  history: [Number($('step-scrub').value), Number($('step-scrub').max),
            $('step-scrub').getAttribute('aria-valuetext'), $('step-scrub').disabled],
  subSteps: [Number($('substep-scrub').value), Number($('substep-scrub').max),
             $('substep-scrub').getAttribute('aria-valuetext'), $('substep-scrub').disabled],
  status: $('step-status').parentElement.textContent,
  buttons: [$('replay').textContent, $('replay-step').textContent],
  replaying: vornal.session.replaying(), pace: vornal.session.replayPace() };
"""

# Keeps every frame drawn from now on, as (step, sub-step) of the step or
# null for a look-up, in window.framesSeen.
WATCH_SCRIPT = """
window.framesSeen = [];
const observer = new MutationObserver(() => {
  const s = vornal.session.shown();
  window.framesSeen.push(s.lookup ? null : [s.step, s.position]);
});
observer.observe(document.getElementById('substep-status'), { childList: true });
window.stopWatching = () => observer.disconnect();
"""

# Counts the calls that take the tree to another step from now on.
COUNT_CALLS_SCRIPT = """
const tree = vornal.session.tree();
if (tree.countedGoTo === undefined) {
  tree.countedGoTo = tree.goTo;
  tree.goTo = (...args) => { window.goToCalls += 1; return tree.countedGoTo(...args); };
}
window.goToCalls = 0;
"""

# Counts the input events of the steps' scrubber from now on.
COUNT_INPUTS_SCRIPT = """
if (window.scrubInputs === undefined) {
  document.getElementById('step-scrub').addEventListener('input', () => { window.scrubInputs += 1; });
}
window.scrubInputs = 0;
"""

# Sets the steps' scrubber to each value of arguments[0] with an input
# event, one task each, all due at once, as the events of a fast drag queue
# while the page is busy.
BURST_SCRIPT = """
const scrub = document.getElementById('step-scrub');
for (const value of arguments[0]) {
  setTimeout(() => {
    scrub.value = String(value);
    scrub.dispatchEvent(new Event('input', { bubbles: true }));
  }, 0);
}
"""


def at(page):
    return page.js(AT_SCRIPT)


def keys(page, element_id, *pressed):
    page.driver.find_element(page.by.ID, element_id).send_keys(*pressed)
    page.settle()


def open_five(page, url):
    """The page afresh at the five keys' address."""
    page.driver.get("about:blank")
    page.open(url + FIVE)
    page.settle()


def watch(page):
    page.js(WATCH_SCRIPT)


def seen_frames(page):
    return page.js("window.stopWatching(); return window.framesSeen")


def ended(page):
    wait_until(lambda: page.js("return vornal.session.replaying() === null"), 30,
               "the replay ended")
    page.settle()


def check_scrub_by_key(page, checks, url):
    """(scrubber, keys, step, sub-step, the scrubber's words) rows, in order:
    the steps' scrubber moves through the results of the steps, the
    sub-steps' through the shown step, its result last."""
    open_five(page, url)
    last = at(page)
    frames = last["frames"]
    checks.equal("the address opens at its last step's result, the scrubbers with it",
                 (last["step"], last["history"], last["subSteps"][:2]),
                 (5, [5, 5, "step 5 of 5", False], [frames, frames]))
    rows = [
        ("step-scrub", [HOME], 0, 0, "the start, of 5 steps"),
        ("step-scrub", [RIGHT, RIGHT], 2, None, "step 2 of 5"),
        ("step-scrub", [END], 5, None, "step 5 of 5"),
        ("substep-scrub", [HOME], 5, 0, "sub-step 1 of %d" % frames),
        ("substep-scrub", [RIGHT, RIGHT], 5, 2, "sub-step 3 of %d" % frames),
        ("substep-scrub", [END], 5, frames, "its result, after %d sub-steps" % frames),
        ("step-scrub", [LEFT], 4, None, "step 4 of 5"),
    ]
    for scrubber, pressed, step, position, words in rows:
        keys(page, scrubber, *pressed)
        now = at(page)
        if position is None:
            position = now["frames"]  # a step's result
        which = now["history"] if scrubber == "step-scrub" else now["subSteps"]
        checks.equal(f"{scrubber} by {len(pressed)} key press(es) to {words}",
                     (now["step"], now["position"], which[0], which[2]),
                     (step, position, step if scrubber == "step-scrub" else position, words))
    now = at(page)
    checks.true("the status line, a live region, says the place the scrubbers moved to",
                now["status"].startswith("step 4 of 5, its result"), now["status"])
    keys(page, "step-scrub", HOME)
    start = at(page)
    checks.equal("at the start, with no sub-steps, the sub-steps' scrubber and Replay this "
                 "insertion are off", (start["subSteps"][3],
                                       page.js("return document.getElementById('replay-step')"
                                               ".disabled")), (True, True))


def check_scrub_look_up(page, checks, url):
    """While a look-up is shown, the sub-steps' scrubber goes through its
    sub-steps."""
    open_five(page, url)
    page.look_up("C")
    page.settle()
    found = at(page)
    keys(page, "substep-scrub", HOME)
    first = at(page)
    checks.equal("a look-up's sub-steps on the sub-steps' scrubber, the first by Home",
                 (found["subSteps"][:2], first["lookup"], first["lookupAt"], first["subSteps"][2]),
                 ([found["lookupAt"], found["lookupAt"]], True, 0,
                  "look-up, sub-step 1 of %d" % (found["lookupAt"] + 1)))


def drag(page, element_id, fractions):
    """Drags the thumb of the range `element_id` by pointer from its place to
    each fraction of its width in turn."""
    scrub = page.driver.find_element(page.by.ID, element_id)
    box = page.js("return arguments[0].getBoundingClientRect().toJSON()", scrub)
    value, most = page.js("return [Number(arguments[0].value), Number(arguments[0].max)]", scrub)
    thumb = 8  # Chromium's thumb: the track runs from its half width to the width less it
    track = box["width"] - 2 * thumb

    def x_of(fraction):
        return round(-box["width"] / 2 + thumb + fraction * track)
    chain = ActionChains(page.driver, duration=10)
    chain.move_to_element_with_offset(scrub, x_of(value / most if most else 0), 0).click_and_hold()
    for fraction in fractions:
        chain.move_to_element_with_offset(scrub, x_of(fraction), 0)
    chain.release().perform()
    page.settle()


def check_scrub_by_pointer(page, checks, url):
    """A pointer drags the steps' scrubber to the start and back to the end,
    and the sub-steps' one to the middle of the step shown."""
    open_five(page, url)
    drag(page, "step-scrub", [0.5, 0.2, 0.0])
    start = at(page)
    drag(page, "step-scrub", [0.3, 0.7, 1.0])
    end = at(page)
    checks.equal("the pointer drags the steps' scrubber to the start, and back to the last step",
                 (start["step"], start["history"][2], end["step"],
                  end["position"] == end["frames"]),
                 (0, "the start, of 5 steps", 5, True))
    drag(page, "substep-scrub", [0.0])
    first = at(page)
    checks.equal("and the sub-steps' scrubber to the first sub-step of the step shown",
                 (first["step"], first["position"], first["subSteps"][0]), (5, 0, 0))


def check_scrub_merged(page, checks):
    """A burst of 400 moves of the steps' scrubber across a history of 1,000
    steps ends at the last one pointed at, with a few calls of the tree,
    not one a move."""
    page.click("start-empty")
    page.fill(1000, "random")
    page.js(COUNT_CALLS_SCRIPT)
    watch(page)
    values = [(i * 37) % 1000 for i in range(1, 400)] + [123]
    page.js(BURST_SCRIPT, values)
    wait_until(lambda: page.js("return document.getElementById('step-scrub').value") == "123"
               and at(page)["step"] == 123, 60, "the burst of scrubber moves drawn")
    page.settle()
    drawn = seen_frames(page)
    calls = page.js("return window.goToCalls")
    now = at(page)
    checks.true(f"400 scrubber moves at once end at the last, step 123, in {calls} calls of the "
                f"tree and {len(drawn)} frames",
                now["step"] == 123 and now["history"][:3] == [123, 1000, "step 123 of 1,000"]
                and 1 <= calls <= 5 and len(drawn) <= 5, (calls, drawn, now["history"]))
    print(f"figure: 400 moves of the steps' scrubber at once over 1,000 steps: {calls} call(s) "
          f"of the tree to go to a step, {len(drawn)} frame(s)")
    check_pointer_drag(page, checks, 1000)


def check_pointer_drag(page, checks, steps):
    """A pointer drag of the steps' scrubber from the start to past its end,
    in 42 moves: it ends at the last step, with no more calls of the tree
    than frames drawn, nor frames than input events."""
    page.js(COUNT_CALLS_SCRIPT + COUNT_INPUTS_SCRIPT)
    watch(page)
    drag(page, "step-scrub", [i / 40 for i in range(41)] + [1.05])  # past the end: its last
    drawn = seen_frames(page)
    calls, inputs = page.js("return [window.goToCalls, window.scrubInputs]")
    now = at(page)
    checks.true(f"a pointer drag across the {steps:,} steps ends at the last, with no more calls "
                f"of the tree than frames drawn ({calls} calls, {len(drawn)} frames)",
                now["step"] == steps and 1 <= calls <= len(drawn) <= inputs,
                (calls, drawn, inputs))
    print(f"figure: a pointer drag over the {steps:,} steps in 42 moves: {inputs} input events, "
          f"{calls} call(s) of the tree, {len(drawn)} frame(s)")


def check_scrub_merged_at_10000(page, checks):
    """The same burst over a history of 10,000 steps (five fills of 2,000
    random records): 2,000 moves, a few calls of the tree."""
    page.click("start-empty")
    for _ in range(5):
        page.fill(2000, "random")
    page.js(COUNT_CALLS_SCRIPT)
    watch(page)
    values = [(i * 4999) % 10000 for i in range(1, 2000)] + [5000]
    page.js(BURST_SCRIPT, values)
    wait_until(lambda: at(page)["step"] == 5000, 60, "the burst of scrubber moves drawn")
    timing = page.last_timing()
    drawn = seen_frames(page)
    calls = page.js("return window.goToCalls")
    now = at(page)
    checks.true(f"2,000 scrubber moves at once over 10,000 steps end at step 5,000 in {calls} "
                f"calls of the tree and {len(drawn)} frames",
                now["history"][:3] == [5000, 10000, "step 5,000 of 10,000"]
                and 1 <= calls <= 5 and len(drawn) <= 5, (calls, drawn, now["history"]))
    print(f"figure: 2,000 moves of the steps' scrubber at once over 10,000 steps: {calls} call(s) "
          f"of the tree, {len(drawn)} frame(s); the last: {timing['treeMs']:.1f} ms in the tree, "
          f"{timing['drawMs']:.1f} ms to draw, on screen {timing['shownMs']:.1f} ms after it "
          "began")
    check_pointer_drag(page, checks, 10000)


def check_replay_insertion(page, checks, url):
    """Replay this insertion, from the result of step 4 and from the middle
    of it, shows each of its sub-steps once in order and stops at its
    result; the steps before and after are never shown."""
    open_five(page, url)
    page.js("document.getElementById('speed').value = '250'")
    keys(page, "step-scrub", LEFT)
    frames = at(page)["frames"]
    for where, start in [("its result", None), ("its second sub-step", 1)]:
        if start is not None:
            page.js("vornal.session.toSubStep(arguments[0])", start)
            page.settle()
        watch(page)
        page.click("replay-step")
        playing = at(page)
        ended(page)
        drawn = seen_frames(page)
        done = at(page)
        checks.equal(f"from {where}, Replay this insertion plays step 4's sub-steps from its first "
                     "to its result, and nothing else",
                     (playing["buttons"], playing["replaying"], drawn, done["buttons"]),
                     (["Replay all", "Pause"], {"scope": "insertion", "paused": False},
                      [[4, i] for i in range(frames + 1)],
                      ["Replay all", "Replay this insertion"]))
    page.driver.find_element(page.by.ID, "canvas").click()
    page.driver.find_element(page.by.ID, "canvas").send_keys(LEFT, LEFT)
    page.settle()
    watch(page)
    ActionChains(page.driver).key_down(SHIFT).send_keys(SPACE).key_up(SHIFT).perform()
    ended(page)
    checks.equal("Shift+Space on the picture replays this insertion too",
                 seen_frames(page), [[4, i] for i in range(frames + 1)])


def pause_and_resume(page, checks, what, press):
    """Plays every sub-step at 250 ms, pauses it by `press`, and checks that
    the pause keeps the place and that the same press resumes from it."""
    watch(page)
    press()
    wait_until(lambda: len(page.js("return window.framesSeen")) >= 3, 10, "three frames of Replay")
    press()
    page.settle()
    paused = at(page)
    place = [paused["step"], paused["position"]]
    time.sleep(0.8)  # three times the pace: a replay that still played would have moved
    still = at(page)
    checks.equal(f"{what}: the pause keeps the place and says so",
                 (paused["replaying"], [still["step"], still["position"]], paused["buttons"][0],
                  "paused here" in paused["status"]),
                 ({"scope": "all", "paused": True}, place, "Resume", True))
    drawn_before = len(page.js("return window.framesSeen"))
    press()
    wait_until(lambda: len(page.js("return window.framesSeen")) > drawn_before, 10,
               "a frame after the resume")
    resumed = page.js("return window.framesSeen")[drawn_before]
    press()  # pause again, to stop it
    seen_frames(page)
    checks.true(f"{what}: the resume goes on from the place: the next frame is one sub-step on",
                resumed == [place[0], place[1] + 1] or resumed == [place[0] + 1, 0],
                f"{place} -> {resumed}")
    page.driver.find_element(page.by.ID, "canvas").send_keys(LEFT)
    page.settle()
    checks.equal(f"{what}: a move of the learner's own ends the paused replay",
                 (at(page)["replaying"], at(page)["buttons"]),
                 (None, ["Replay all", "Replay this insertion"]))


def check_pause_keeps_place(page, checks, url):
    open_five(page, url)
    page.js("document.getElementById('speed').value = '250'")
    pause_and_resume(page, checks, "Replay all", lambda: page.click("replay"))
    canvas = page.driver.find_element(page.by.ID, "canvas")
    canvas.click()
    keys(page, "step-scrub", HOME)
    canvas.click()
    pause_and_resume(page, checks, "Space on the picture",
                     lambda: (canvas.send_keys(SPACE), page.settle()))


def check_pace_kept(page, checks, url):
    """The pace chosen is the one Replay plays at, through a pause and a
    resume, a change while it plays, and a new start."""
    open_five(page, url)
    page.js("document.getElementById('speed').value = '1200'")
    page.click("replay")
    first = at(page)["pace"]
    page.click("replay")
    page.click("replay")
    resumed = at(page)["pace"]
    page.js("document.getElementById('speed').value = '250'")
    changed = at(page)["pace"]
    page.click("replay")
    page.click("start-empty")
    page.click("replay-step")  # at the start: nothing to play
    checks.equal("Replay plays at the pace chosen, after a pause and a resume, at a pace "
                 "changed while it plays, and the pace stays through a new start",
                 (first, resumed, changed, page.js("return document.getElementById('speed').value"),
                  at(page)["replaying"]),
                 (1200, 1200, 250, "250", None))
    page.js("document.getElementById('speed').value = '600'")


def check_off_while_building(page, checks, url):
    """While a build runs, in chunks, the scrubbers are off (its tree is
    half-built); once it ends they go where its last step is."""
    open_five(page, url)
    page.js("vornal.hooks.buildChunkMs = 0.01")  # a record a chunk: a build of seconds
    try:
        page.type_into("fill-count", "300")
        page.driver.find_element(page.by.CSS_SELECTOR, "#fill-form button").click()
        during = page.js("return [vornal.session.buildCount() !== null,"
                         " document.getElementById('step-scrub').disabled,"
                         " document.getElementById('substep-scrub').disabled]")
        page.settle()
    finally:
        page.js("delete vornal.hooks.buildChunkMs")
    after = at(page)
    checks.equal("while a fill builds, both scrubbers are off; after it, on at its last step",
                 (during, after["history"][:2], after["history"][3], after["subSteps"][3]),
                 ([True, True, True], [305, 305], False, False))


def check_audited(page, checks, url):
    """axe-core over the time controls' states: a replay paused mid-way
    (Resume, the status saying so), a look-up on the sub-steps' scrubber,
    and the short phone's bar, whose scrubbers' words are for screen
    readers only."""
    source, missing = axe_source()
    if source is None:
        print(f"accessibility audit of the time controls SKIPPED: {missing}")
        return
    open_five(page, url)
    page.js("document.getElementById('speed').value = '250'")
    keys(page, "step-scrub", LEFT)
    page.click("replay-step")
    page.click("replay-step")
    checks.equal("the replay of this insertion is paused for the audit",
                 at(page)["replaying"], {"scope": "insertion", "paused": True})
    audit(page, checks, source, "a replay of this insertion paused")
    page.look_up("C")
    keys(page, "substep-scrub", HOME)
    audit(page, checks, source, "a look-up's first sub-step on the scrubber")
    at_phone(page, url + FIVE, 360, 640)
    try:
        page.settle()
        audit(page, checks, source, "the steps' bar of a 360×640 phone")
    finally:
        page.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def run(page, checks, url):
    page.home = url + FIVE
    page.open(page.home)
    each_part(page, checks,
              (check_scrub_by_key, page, checks, url),
              (check_scrub_look_up, page, checks, url),
              (check_scrub_by_pointer, page, checks, url),
              (check_replay_insertion, page, checks, url),
              (check_pause_keeps_place, page, checks, url),
              (check_pace_kept, page, checks, url),
              (check_off_while_building, page, checks, url),
              (check_audited, page, checks, url),
              (check_scrub_merged, page, checks),
              (check_scrub_merged_at_10000, page, checks))
