"""Moves and folds in a tall tree: presses and clicks made at once, as they
queue while the page is busy with a move, end where they point, drawn in
one frame; the log lists the sub-steps of an insertion a page at a time,
with a button for the next page, and opening the fold of a tall insertion
lists only its first page. Prints the time from the presses to the
screen and the time to open and page the fold.

browser_test.py calls run(page, checks, url) with its page and the page's
address; run() builds the tall tree from its address first (the 761
descending keys of browser_view.py's real tall tree, shown at step 760).
"""

from browser_driver import each_part, wait_until
from browser_view import frame

TALL_KEYS = 761
STEPS_LISTED = 200  # the sub-steps that the log lists at a time

# Queues the presses and clicks of a burst (["key", "ArrowLeft", true] for
# Shift+←, ["click", "back-step"]) as they queue while the page is busy, one
# task each, all due at once; keeps, on the page's clock, when they were
# made, when each was handled (after the moves the page made before it), and
# when each frame that the page draws (its step status is written with every
# frame) was painted.
BURST_SCRIPT = """
const record = { made: performance.now(), handled: [], drawn: 0, painted: [] };
window.moveRecord = record;
const observer = new MutationObserver(() => {
  record.drawn += 1;
  requestAnimationFrame(() => setTimeout(() => record.painted.push(performance.now()), 0));
});
observer.observe(document.getElementById('step-status'), { childList: true });
record.stop = () => observer.disconnect();
document.activeElement.blur();
for (const [kind, what, shift] of arguments[0]) {
  setTimeout(() => {
    record.handled.push(performance.now());
    if (kind === 'click') document.getElementById(what).click();
    else document.body.dispatchEvent(new KeyboardEvent('keydown',
      { key: what, shiftKey: shift, bubbles: true, cancelable: true }));
  }, 0);
}
"""

# The sentences listed under the last line of the log, and its button.
LISTED_SCRIPT = """
const item = document.querySelector('#log > li:last-child');
const more = item.querySelector('.more-steps');
return { lines: [...item.querySelectorAll('.sub-steps li')].map((li) => li.textContent),
         more: more.hidden ? null : more.textContent };
"""

# The step shown, its sub-step counted from the step's result (0) as the
# status under the steps' buttons gives it, and whether it is the one drawn.
AT_SCRIPT = """
const at = vornal.session.shown();
const status = document.getElementById('substep-status').textContent;
const found = status.match(/^sub-step (\\d+) of (\\d+)$/);
return { step: at.step, from_end: found === null ? 0 : found[1] - 1 - found[2],
         drawn: vornal.view.shown().state === at.picture &&
           vornal.view.shown().highlight === at.highlight };
"""


def tall_address(url):
    """The page's address of TALL_KEYS descending keys at its last step but one."""
    keys = [f"m{i:04d}" for i in range(TALL_KEYS, 0, -1)]
    return (url + "#start=empty&insert=" + ",".join(f"{k}:{i + 1}" for i, k in enumerate(keys))
            + f"&step={TALL_KEYS - 1}")


def burst(page, presses):
    """Makes the presses at once; the frames drawn and painted after them."""
    page.js(BURST_SCRIPT, presses)

    def painted():
        page.settle()
        record = page.js("return window.moveRecord")
        done = len(record["handled"]) == len(presses) and record["drawn"] == len(record["painted"])
        return done and record
    record = wait_until(painted, 60, "the frames of the presses painted", every=0.01)
    page.js("window.moveRecord.stop(); window.moveRecord = null")
    return record


# Bursts of presses and clicks, each made at once, and where each ends: the
# steps from the one shown, and the sub-step counted from the step's result.
BURSTS = [
    ("five Shift+←", [["key", "ArrowLeft", True]] * 5, -5, 0),
    ("◀◀ Insertion clicked twice and Insertion ▶▶ once",
     [["click", "back-step"], ["click", "back-step"], ["click", "forward-step"]], -1, 0),
    ("twenty ←", [["key", "ArrowLeft", False]] * 20, 0, -20),
    ("Shift+← and ← twice", [["key", "ArrowLeft", True]] + [["key", "ArrowLeft", False]] * 2,
     -1, -2),
]


def check_bursts(page, checks):
    for what, presses, steps, from_end in BURSTS:
        before = page.js(AT_SCRIPT)
        record = burst(page, presses)
        at = page.js(AT_SCRIPT)
        checks.equal(f"{what} at once in the tall tree end where they point, in one frame",
                     (at["step"] - before["step"], at["from_end"], at["drawn"], record["drawn"]),
                     (steps, from_end, True, 1))
        print(f"figure: {what} at once in the tree of {TALL_KEYS} descending keys: "
              f"{record['drawn']} frame{'' if record['drawn'] == 1 else 's'}, on screen "
              f"{record['painted'][-1] - record['made']:.0f} "
              f"ms after the presses, {record['painted'][-1] - record['handled'][-1]:.0f} ms "
              "after the last was handled")


def listed(page):
    return page.js(LISTED_SCRIPT)


def check_log_pages(page, checks):
    """A fold of fewer sub-steps than a page, and one of two pages and a half."""
    for count, pages in [(3, [3]), (450, [200, 400, 450])]:
        page.js("vornal.log.action('fixture', [], Array.from({ length: arguments[0] },"
                " (_, i) => `sentence ${i + 1}`))", count)
        last_line = "#log > li:last-child"
        page.driver.find_element(page.by.CSS_SELECTOR, f"{last_line} summary").click()
        seen = [len(listed(page)["lines"])]
        while listed(page)["more"] is not None and len(seen) < 5:
            page.driver.find_element(page.by.CSS_SELECTOR, f"{last_line} .more-steps").click()
            seen.append(len(listed(page)["lines"]))
        checks.equal(f"a fold of {count} sub-steps lists them a page at a time, each once, "
                     "in order", (seen, listed(page)["lines"]),
                     (pages, [f"sentence {i + 1}" for i in range(count)]))


def check_tall_fold(page, checks):
    page.insert("m0000", 0)  # below every key: a descent and a climb per level
    page.last_timing()
    count, sentences = page.js("const frames = vornal.session.shown().picture.frames;"
                               "return [frames.length, frames.slice(0, arguments[0])"
                               ".map((f) => f.sentence)]", 2 * STEPS_LISTED)
    opened = frame(page, "document.querySelector('#log > li:last-child summary').click()")
    first = listed(page)
    total = f"{count:,}"
    checks.equal("opening the fold of a tall insertion lists its first page and offers the next",
                 (first["lines"], first["more"]),
                 (sentences[:STEPS_LISTED], f"Show sub-steps 201 to 400 of {total}"))
    more = frame(page, "document.querySelector('#log > li:last-child .more-steps').click()")
    second = listed(page)
    checks.equal("and its button lists the next page under it",
                 (second["lines"], second["more"]),
                 (sentences, f"Show sub-steps 401 to 600 of {total}"))
    print(f"figure: the log's fold of an insertion with {total} sub-steps: open on screen after "
          f"{opened:.0f} ms, the next {STEPS_LISTED} after {more:.0f} ms")


def run(page, checks, url):
    page.home = tall_address(url)  # and again after a part that raised
    page.open(page.home)
    page.settle()
    each_part(page, checks,
              (check_bursts, page, checks),
              (check_log_pages, page, checks),
              (check_tall_fold, page, checks))
