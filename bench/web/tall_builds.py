#!/usr/bin/env python3
"""Builds the explorer page's tallest trees in headless Chromium and prints,
side by side in one run, what each build cost and what the page said.

Usage: tall_builds.py [--page DIR ...] [--timeout SECONDS] [--only NAME ...] [--no-moves]

DIR is the folder of a built page (default build/dev/explorer/page under
the source folder); given two or more, each case runs on each in turn, so
that two builds compare side by side in one run. Each case opens the page
from disk in a browser of its own, so that a frozen or crashed tab ends
with its case:

  D(n)     the address of n descending keys m{n}:{n}, ..., m00001:1
           (five digits), for n = 1600, 2000, 4000, 5000 and 6000;
  R        the address of 17 fills of 300 records of one repeated key,
           at 0, 300, ..., 4800;
  import   2,000 lines of one 8,000-byte key, pasted into the import box
           of an empty tree.

For each it prints the seconds from opening the address (or pressing
Import) until the page had ended the build, the nodes the module keeps (the
nodes its tree made up to the step shown, from the hook
_explorer_numbered), the module's memory (the size of its WebAssembly
memory, which only grows), the memory per node, the nodes the page draws,
and what the page says at the end: the tree's status line, the step, the
address's notes and, for the import, the share section's line. A case that
has not ended within the time-out (default 300 s) is reported as such, with
the same figures and words as they stand then, if the page still answers.
A page built before the hook has no count of the nodes kept; its memory per
node is then of the nodes drawn, marked with a "*".

It also prints the longest task the page ran during the build (the
browser's long tasks, over 50 ms, seen by a PerformanceObserver that the
browser installs in the page before its own scripts) and how many took
over 200 ms; and, unless --no-moves, after a build that ended with more
than one step, the same for each of four moves (Back by an insertion,
Forward by an insertion to the last step, a jump with the Steps scrubber to
the middle step and one back to the last), with the move's time in the
tree, to draw, and from the click until its frame was on screen (the
page's own figures of the frame, tests/web/page-hooks.js).

For a tall address (a D case or R) that ended, it prints too the time of
the module's calls: the watched last insertion of the build and the
reading of its state, then two moves, back by an insertion and forward
again, each with the state and the part of the frames the page reads after
it (the calls are timed from a hook put in before the page's scripts).

This is a measurement, not a test: it asserts nothing. Quote its figures
from one run only (the machine is shared, see docs/performance.md).
"""

import argparse
import importlib.util
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "web"))

from browser_driver import start_browser  # noqa: E402  (after the path is set)


def descending(count):
    records = ",".join(f"m{i:05d}:{i}" for i in range(count, 0, -1))
    return f"start=empty&insert={records}"


def repeated_fills(fills, each):
    parts = ",".join(f"{at}:repeated:{each}" for at in range(0, fills * each, each))
    return f"start=empty&fill={parts}"


# Each case: its name, the address it opens (after "#"), the records it
# asks for, and the import's lines (key length, count), if it imports.
CASES = [
    ("D(1600)", descending(1600), 1600, None),
    ("D(2000)", descending(2000), 2000, None),
    ("D(4000)", descending(4000), 4000, None),
    ("R", repeated_fills(17, 300), 17 * 300, None),
    ("D(5000)", descending(5000), 5000, None),
    ("D(6000)", descending(6000), 6000, None),
    ("import", "start=empty", 2000, (8000, 2000)),
]

# Keeps every long task of the page (its start and length), from before
# the page's own scripts run.
LONG_TASKS = """
window.longTasks = [];
new PerformanceObserver((list) => {
  for (const task of list.getEntries()) window.longTasks.push(task.duration);
}).observe({ type: 'longtask', buffered: true });
"""

# The longest of the long tasks kept since the last call, and how many
# took over 200 ms; forgets them.
LONGEST = """
const tasks = window.longTasks ?? [];
window.longTasks = [];
return { longest: tasks.length === 0 ? 0 : Math.max(...tasks),
  over: tasks.filter((ms) => ms > 200).length };
"""

# Each move after a build: its name, and what it does (given the number of
# steps).
MOVES = [
    ("back", "document.getElementById('back-step').click()"),
    ("forward", "document.getElementById('forward-step').click()"),
    ("to middle", "const s = document.getElementById('step-scrub');"
                  "s.value = String(Math.floor(arguments[0] / 2));"
                  "s.dispatchEvent(new Event('input', { bubbles: true }))"),
    ("to last", "const s = document.getElementById('step-scrub'); s.value = String(arguments[0]);"
                "s.dispatchEvent(new Event('input', { bubbles: true }))"),
]

# Makes move arguments[1] (a script, given the steps in arguments[0])
# after the page's frames so far are forgotten.
START_MOVE = """
vornal.hooks.timings.length = 0;
new Function(arguments[1]).call(null, arguments[0]);
"""

# The figures of the frame of the move, once it is on screen.
MOVED = """
const t = vornal.hooks.timings.at(-1);
if (vornal.session.waits() || t === undefined || t.shownMs === undefined) return null;
return { tree: t.treeMs, draw: t.drawMs, shown: t.shownMs, step: vornal.session.shown().step };
"""

# Whether the page has ended the build of arguments[0] records: ready, no
# move or build waiting, and every record built, a note on the address, a
# failure in the status line, or (for an import) the share section's line.
ENDED = """
const ready = document.body.dataset.ready === 'true' && window.vornal?.session !== undefined;
if (!ready || vornal.session.waits()) return false;
const status = document.getElementById('tree-status').textContent;
return vornal.session.shown().steps >= arguments[0] ||
  document.querySelectorAll('#address-notes li').length > 0 ||
  status.startsWith('Something failed') ||
  (arguments[1] && document.getElementById('share-status').textContent !== '');
"""

# What the page says and holds now.
SAID = """
const text = (id) => document.getElementById(id)?.textContent ?? '';
const timings = vornal.hooks?.timings ?? [];
const module = vornal.session?.tree()?.module;
const shown = vornal.session?.shown();
return {
  status: text('tree-status'), steps: text('step-status'), share: text('share-status'),
  notes: [...document.querySelectorAll('#address-notes li')].map((li) => li.textContent),
  drawn: timings.length > 0 ? timings[timings.length - 1].nodes : null,
  nodes: module?._explorer_numbered?.() ?? null,
  memory: module === undefined ? null : module.HEAPU8.length,
  step: shown?.step ?? null, records: shown?.steps ?? null,
  address: location.hash.length,
};
"""

# Pastes arguments[1] lines of one key of arguments[0] bytes into the
# import box and presses Import once this script has returned, so that a
# long import does not hold the driver's call.
START_IMPORT = """
const key = 'k'.repeat(arguments[0]);
const lines = [];
for (let i = 1; i <= arguments[1]; ++i) lines.push(`${key} ${i}`);
document.getElementById('import-text').value = lines.join('\\n') + '\\n';
document.getElementById('share-status').textContent = '';
setTimeout(() => document.getElementById('import-text-button').click(), 0);
"""


# Put in before the page's scripts: times each call into the module that
# builds, moves or reads a step, in window.moduleCalls ([name, ms] each).
TIME_CALLS = """
window.moduleCalls = [];
let made;
Object.defineProperty(window, 'createExplorerModule', {
  configurable: true,
  get: () => made,
  set: (create) => {
    made = async (...args) => {
      const module = await create(...args);
      for (const name of ['_explorer_insert', '_explorer_go_to', '_explorer_state',
        '_explorer_state_nodes', '_explorer_frames', '_explorer_frames_at']) {
        // The glue puts each function in place at its first call: the
        // wrapper calls whatever is put in place.
        let call = module[name];
        const timed = (...callArgs) => {
          const began = performance.now();
          try { return call(...callArgs); } finally {
            window.moduleCalls.push([name.slice(10), performance.now() - began]);
          }
        };
        Object.defineProperty(module, name, { configurable: true, get: () => timed,
          set: (put) => (call = put) });
      }
      return module;
    };
  },
});
"""

# Moves to step arguments[0] and answers once the page shows it.
MOVE = """
window.moduleCalls = [];
vornal.session.goTo(arguments[0]);
"""
AT_STEP = "return vornal.session.shown().step === arguments[0] && !vornal.session.waits()"


def calls_said(calls):
    """The calls by name, in the order of the first of each: their time,
    and how many there were where more than one."""
    totals = {}
    for name, ms in calls:
        count, total = totals.get(name, (0, 0.0))
        totals[name] = (count + 1, total + ms)
    return " + ".join(f"{name}{f' ×{count}' if count > 1 else ''} {total:.0f}"
                      for name, (count, total) in totals.items()) or "none"


def time_moves(driver, records, deadline):
    """The module's calls of the build's end, then of two moves."""
    lines = []
    calls = driver.execute_script("return window.moduleCalls ?? []")
    last = max((i for i, (name, _) in enumerate(calls) if name == "insert"), default=None)
    if last is not None:
        lines.append("module, the build's last insertion and its reading: " +
                     calls_said(calls[last:]) + " ms")
    for label, step in [("back by an insertion", records - 1), ("forward", records)]:
        driver.execute_script(MOVE, step)
        if not poll(driver, AT_STEP, deadline, step):
            lines.append(f"module, a move {label}: not shown in time")
            break
        calls = driver.execute_script("return window.moduleCalls")
        lines.append(f"module, a move {label}: {calls_said(calls)} ms")
    return lines


def wait_ready(driver, deadline):
    while time.monotonic() < deadline:
        if driver.execute_script("return document.body?.dataset.ready === 'true'"):
            return True
        time.sleep(0.1)
    return False


def poll(driver, script, deadline, *args):
    """Runs `script` until it answers true or the deadline passes; a page
    too busy to answer counts as not yet."""
    while time.monotonic() < deadline:
        try:
            driver.set_script_timeout(max(1, deadline - time.monotonic()))
            if driver.execute_script(script, *args):
                return True
        except Exception:  # the page held the call past its time-out, or the tab crashed
            if time.monotonic() >= deadline:
                break
        time.sleep(0.2)
    return False


def longest(driver):
    try:
        driver.set_script_timeout(10)
        return driver.execute_script(LONGEST)
    except Exception:  # a frozen or crashed tab
        return None


def moves(driver, steps, timeout):
    """Makes each move of MOVES in turn; its frame's figures and the longest
    task meanwhile, or None for a move that did not end in time."""
    made = []
    for name, script in MOVES:
        longest(driver)
        deadline = time.monotonic() + timeout
        frame = None
        try:
            driver.execute_script(START_MOVE, steps, script)
            while time.monotonic() < deadline and frame is None:
                time.sleep(0.05)
                frame = driver.execute_script(MOVED)
        except Exception:  # a frozen or crashed tab
            frame = None
        made.append((name, frame, longest(driver)))
    return made


def said(driver):
    try:
        driver.set_script_timeout(10)
        return driver.execute_script(SAID)
    except Exception as error:  # a frozen or crashed tab
        return {"error": f"{type(error).__name__}: {str(error).splitlines()[0]}"}


def run_case(index, hash_text, records, imported, timeout, with_moves):
    """The build's seconds, what the page says after it, the longest task
    during it, and the moves after it (an empty list without)."""
    with tempfile.TemporaryDirectory() as profile:
        driver = start_browser(profile)
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": LONG_TASKS})
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": TIME_CALLS})
        try:
            driver.set_page_load_timeout(timeout)
            deadline = time.monotonic() + timeout
            started = time.monotonic()
            if imported is None:
                driver.get(f"{index.as_uri()}#{hash_text}")
            else:
                driver.get(f"{index.as_uri()}#{hash_text}")
                if not wait_ready(driver, deadline):
                    return None, said(driver), longest(driver), []
                longest(driver)  # the page's opening is no part of the import
                driver.execute_script(START_IMPORT, *imported)
                started = time.monotonic()
            ended = poll(driver, ENDED, deadline, records, imported is not None)
            seconds = time.monotonic() - started if ended else None
            seen, tasks = said(driver), longest(driver)
            if ended and imported is None and "error" not in seen and seen["step"] == records:
                seen["calls"] = time_moves(driver, records, deadline + 60)
            steps = seen.get("records") or 0
            made = moves(driver, steps, timeout) if ended and with_moves and steps > 1 else []
            return seconds, seen, tasks, made
        finally:
            try:
                driver.quit()
            except Exception:  # a crashed browser: end the driver's own process
                driver.service.process.kill()


def mib(size):
    return f"{size / 1048576:.0f}" if size is not None else "-"


def tasks_text(tasks):
    if tasks is None:
        return "longest task: the page does not answer"
    return f"longest task {tasks['longest']:.0f} ms, {tasks['over']} over 200 ms"


def report(name, seconds, seen, tasks, made):
    took = f"{seconds:.1f}" if seconds is not None else "timed out"
    if "error" in seen:
        print(f"{name:11} {took:>10}  page does not answer: {seen['error']}")
        return
    nodes, memory, drawn = seen["nodes"], seen["memory"], seen["drawn"]
    # A build from before the hook: the nodes drawn stand in, marked "*".
    counted = nodes if nodes is not None else drawn
    per_node = f"{memory / counted:.0f}" if counted and counted > 0 and memory else "-"
    if nodes is None and per_node != "-":
        per_node += "*"
    print(f"{name:11} {took:>10} {nodes if nodes is not None else '-':>10} {mib(memory):>7} "
          f"{per_node:>6} {drawn if drawn is not None else '-':>10}")
    for line in [seen["status"], seen["steps"], *seen["notes"], seen["share"],
                 *seen.get("calls", [])]:
        if line:
            print(f"{'':12}{line}")
    print(f"{'':12}the build: {tasks_text(tasks)}")
    for move, frame, moved_tasks in made:
        if frame is None:
            print(f"{'':12}move {move}: not on screen in time; {tasks_text(moved_tasks)}")
            continue
        print(f"{'':12}move {move} (to step {frame['step']}): {frame['tree']:.0f} ms in the tree, "
              f"{frame['draw']:.0f} ms to draw, on screen after {frame['shown']:.0f} ms; "
              f"{tasks_text(moved_tasks)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", type=Path, nargs="+",
                        default=[ROOT / "build/dev/explorer/page"],
                        help="the built page's folder; with more than one, each case runs on "
                             "each in turn, for a comparison side by side")
    parser.add_argument("--timeout", type=float, default=300)
    parser.add_argument("--no-moves", action="store_true",
                        help="no moves after each build")
    parser.add_argument("--only", nargs="+", metavar="NAME",
                        help="the cases to run, by name: " + ", ".join(c[0] for c in CASES))
    options = parser.parse_args()
    if importlib.util.find_spec("selenium") is None:  # what start_browser drives
        sys.exit("tall_builds.py: Selenium is missing: run it with the system's python3, "
                 "which has it (Debian: python3-selenium)")
    indexes = [(folder / "index.html").resolve() for folder in options.page]
    for index in indexes:
        if not index.exists():
            sys.exit(f"tall_builds.py: no page to open: {index} does not exist")
    cases = [c for c in CASES if options.only is None or c[0] in options.only]
    if not cases:
        sys.exit(f"tall_builds.py: no case named {' or '.join(options.only)}")
    for number, index in enumerate(indexes, 1):
        print(f"page {number}: {index.parent}")
    print(f"{'case':11} {'build (s)':>10} {'nodes':>10} {'MiB':>7} {'B/node':>6} {'drawn':>10}"
          "  and what the page says")
    for name, hash_text, records, imported in cases:
        for number, index in enumerate(indexes, 1):
            seconds, seen, tasks, made = run_case(index, hash_text, records, imported,
                                                  options.timeout, not options.no_moves)
            report(name if len(indexes) == 1 else f"{name} p{number}", seconds, seen, tasks, made)
            sys.stdout.flush()


if __name__ == "__main__":
    main()
