"""A jump whose whole view of the tree comes in parts, in the browser of browser_test.py.

run(page, checks, url) opens the page at `url` (index.html from disk) with
the address of 400 descending keys (200 levels, 40,000 nodes), moves the
Steps scrubber to the middle and then back to the last step, in short
chunks: as the page makes that jump, the module going toward the step
(tree.goToward), viewing the tree whole in parts (explorer_view_part)
and then showing the step; and with the parts left out (tree.goToward
answering that the views are current), so that the move to the step views
the tree whole itself. It checks that the parts came between the two, more
than one, in frames of their own, that both jumps end with the same step,
status line, address and drawing, and that a look-up or Start pressed
while the parts come ends the jump as it ends a move waiting to be shown.
"""

from browser_driver import each_part, wait_until
from browser_share import SharePage, address
from browser_view_parts import WATCH_VIEW_PARTS

COUNT = 400
RECORDS = [(f"m{i:05d}", i) for i in range(COUNT, 0, -1)]

# Notes each call of the tree's goToward, goTo and the module's view parts,
# with the animation frame it ran in, in chunks of 5 ms; with arguments[0],
# goToward answers that the views are current, leaving the whole view to
# goTo.
WATCH = WATCH_VIEW_PARTS + """
for (const name of ['goToward', 'goTo']) {
  const call = tree[name];
  tree[name] = (...args) => {
    const answer = call(...args);
    watch.calls.push({ call: name, frame: watch.frame, answer: answer ?? null });
    return arguments[0] && name === 'goToward' ? true : answer;
  };
}
vornal.hooks.buildChunkMs = 5;
"""

# Moves the Steps scrubber to step arguments[0], as a pointer does.
SCRUB = """
const s = document.getElementById('step-scrub');
s.value = String(arguments[0]);
s.dispatchEvent(new Event('input', { bubbles: true }));
"""

# What the page shows: the step, the status line's words of the tree, the
# address and the drawing.
SHOWN = """
const s = vornal.session.shown();
return { steps: [s.step, s.steps, s.frames],
  tree: document.getElementById('tree-status').textContent.split('. Last action')[0],
  address: location.hash,
  drawn: document.getElementById('tree').innerHTML };
"""

IDLE = "return !vornal.session.waits()"


def opened(share):
    """The page with the tall tree built and shown at its middle step."""
    page = share.page
    share.open_at(address("empty", RECORDS))
    wait_until(lambda: page.js("return vornal.session.buildCount() === null && "
                               f"vornal.session.shown().steps === {COUNT}") and page.js(IDLE),
               300, "the end of the build")
    page.js(SCRUB, COUNT // 2)
    wait_until(lambda: page.js(IDLE), 120, "the move to the middle")
    return page


def jump(share, skip_parts):
    """Jumps from the middle back to the last step, the view in parts left
    out when `skip_parts`; returns the calls noted and what is shown."""
    page = opened(share)
    page.js(WATCH, skip_parts)
    page.js(SCRUB, COUNT)
    wait_until(lambda: page.js(IDLE), 120, "the jump to the last step")
    share.hash()  # the address written
    return page.js("return window.watch.calls"), page.js(SHOWN)


def check_jump_in_parts(share, checks):
    """The whole view comes in parts between the move toward the step and
    the move to it, and the jump ends as one that views the tree in one call."""
    calls, shown = jump(share, False)
    kinds = [call["call"] for call in calls]
    views = [call for call in calls if call["call"] == "view"]
    checks.equal("the jump goes toward the step, views the tree in parts, then goes to it",
                 kinds, ["goToward"] + ["view"] * len(views) + ["goTo"])
    checks.true("the module says the whole view waits, and it comes in more than one part, "
                "the last saying it is whole",
                calls[0]["answer"] is False and len(views) >= 2 and
                [view["whole"] for view in views] == [0] * (len(views) - 1) + [1],
                [(call["call"], call.get("answer"), call.get("whole")) for call in calls])
    checks.true("the parts come in more than one frame, the step in a later one",
                len({view["frame"] for view in views}) >= 2 and
                calls[-1]["frame"] > views[-1]["frame"], [call["frame"] for call in calls])
    calls_whole, shown_whole = jump(share, True)
    checks.equal("without the parts, no part is asked for",
                 [call["call"] for call in calls_whole], ["goToward", "goTo"])
    checks.equal("the jump shows the last step", shown["steps"][:2], [COUNT, COUNT])
    for field in ["steps", "tree", "address"]:
        checks.equal(f"the jump ends with the {field} of one that views the tree in one call",
                     shown[field], shown_whole[field])
    checks.true("and draws the same", shown["drawn"] == shown_whole["drawn"] and
                len(shown["drawn"]) > 1000, (len(shown["drawn"]), len(shown_whole["drawn"])))


# Starts the jump to the last step, waits until the module has viewed a
# first part, then runs arguments[1] (an action); resolves once nothing
# waits, with the calls and what is shown.
DURING = """
const done = arguments[arguments.length - 1];
const action = new Function(arguments[1]);
const s = document.getElementById('step-scrub');
s.value = String(arguments[0]);
s.dispatchEvent(new Event('input', { bubbles: true }));
const shownNow = () => ({ step: vornal.session.shown().step,
  lookup: vornal.session.shown().lookup, calls: window.watch.calls.map((c) => c.call) });
const begin = () => {
  if (!window.watch.calls.some((c) => c.call === 'view')) return setTimeout(begin, 0);
  action();
  const end = () => (vornal.session.waits() ? setTimeout(end, 5)
    : setTimeout(() => done(shownNow()), 300)); // a jump that went on would show by then
  end();
};
begin();
"""

ACTIONS = [
    ("a look-up", "document.getElementById('lookup-key').value = 'm00001';"
                  "document.getElementById('lookup-form').requestSubmit();",
     {"step": COUNT, "lookup": True}),
    ("Start empty", "document.getElementById('start-empty').click();",
     {"step": 0, "lookup": False}),
]


def check_actions_during_the_parts(share, checks):
    """An action while the parts come ends the jump: a look-up is made on
    the step jumped to, Start shows its start and no jump frame follows."""
    for name, action, expected in ACTIONS:
        page = opened(share)
        page.js(WATCH, False)
        seen = page.driver.execute_async_script(DURING, COUNT, action)
        checks.equal(f"{name} while the parts come: the step and look-up shown",
                     {"step": seen["step"], "lookup": seen["lookup"]}, expected)
        checks.true(f"{name} while the parts come: the jump had begun its parts",
                    seen["calls"][:2] == ["goToward", "view"], seen["calls"])


def run(page, checks, url):
    share = SharePage(page, url)
    page.driver.set_script_timeout(600)
    each_part(page, checks, (check_jump_in_parts, share, checks),
              (check_actions_during_the_parts, share, checks))
    page.driver.get("about:blank")  # gives the tall tree's memory back
