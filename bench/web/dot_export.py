#!/usr/bin/env python3
"""Writes "Tree as DOT" of the explorer's tall trees in headless Chromium
and prints, side by side in one run, how long each task of it held the
page.

Usage: dot_export.py [--page DIR ...] [--keys N ...] [--timeout SECONDS]

DIR is the folder of a built page (default build/dev/explorer/page under
the source folder); given two or more, each tree is written on each in
turn, so that two builds compare side by side in one run. Each tree, the
address of N descending keys m{N}:{N}, ..., m00001:1 (five digits; default
1,600, a tree of 640,000 nodes), is built in a browser of its own; then a
click on "Tree as DOT" writes its text, and the run prints for it: the
milliseconds until the file was offered, the longest slice of the writing
(one task of the page), the longest call into the module for one part of
the text and for one record put into the tree to export, the long tasks
(over 50 ms) the browser saw, the bytes of the text, and the module's
memory before and after.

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
sys.path.insert(0, str(Path(__file__).resolve().parent))

from browser_driver import start_browser  # noqa: E402  (after the path is set)
from tall_builds import ENDED, descending, poll  # noqa: E402

# Times every slice of the DOT's writing and every call of the module that
# it makes, and the long tasks the browser sees, then clicks "Tree as DOT".
WATCH = """
const watch = { slices: [], parts: [], adds: [], tasks: [], ms: null, bytes: null,
  before: vornal.session.tree().module.HEAPU8.length };
window.dotWatch = watch;
const timed = (call, into) => (...args) => {
  const began = performance.now();
  try { return call(...args); } finally { into.push(performance.now() - began); }
};
const tree = vornal.session.tree();
const module = tree.module;
// A call of the module may put its own function in its place when first
// made: that one is timed too.
const timeCalls = (name, into) => {
  let call = module[name];
  Object.defineProperty(module, name, { configurable: true,
    get: () => timed(call, into), set: (replaced) => { call = replaced; } });
};
timeCalls('_explorer_export_dot_part', watch.parts);
timeCalls('_explorer_export_add', watch.adds);
const dotWriter = tree.dotWriter;
tree.dotWriter = (...args) => {
  const writer = dotWriter(...args);
  writer.writeUntil = timed(writer.writeUntil, watch.slices);
  return writer;
};
new PerformanceObserver((list) => {
  for (const task of list.getEntries()) watch.tasks.push(task.duration);
}).observe({ type: 'longtask' });
const offer = HTMLAnchorElement.prototype.click;
const started = performance.now();
HTMLAnchorElement.prototype.click = function () {
  if (this.download === 'vornal-tree.dot') {
    watch.ms = performance.now() - started;
    watch.after = module.HEAPU8.length;
    watch.bytes = document.getElementById('share-status').textContent;
  }
  HTMLAnchorElement.prototype.click = offer;
  return offer.call(this);
};
document.getElementById('export-dot').click();
"""


def run_case(index, keys, timeout):
    with tempfile.TemporaryDirectory() as profile, tempfile.TemporaryDirectory() as downloads:
        driver = start_browser(profile)
        try:
            driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": downloads})
            driver.set_page_load_timeout(timeout)
            deadline = time.monotonic() + timeout
            driver.get(f"{index.as_uri()}#{descending(keys)}")
            if not poll(driver, ENDED, deadline, keys, False):
                return None
            driver.execute_script(WATCH)
            if not poll(driver, "return window.dotWatch.ms !== null", deadline):
                return None
            time.sleep(0.5)  # the last long task's entry comes after the task
            watch = driver.execute_script("return window.dotWatch")
            sizes = [f.stat().st_size for f in Path(downloads).iterdir()]
            watch["file"] = max(sizes) if sizes else None
            return watch
        finally:
            driver.quit()


def report(name, watch):
    if watch is None:
        print(f"{name:14} timed out")
        return
    tasks = sorted(watch["tasks"], reverse=True)
    def longest(times):
        return f"{max(times):.0f}" if times else "-"
    print(f"{name:14} {watch['ms']:8.0f} {longest(watch['slices']):>7} "
          f"{longest(watch['parts']):>6} {longest(watch['adds']):>5} {len(watch['parts']):>6} "
          f"{len(tasks):>5} {', '.join(f'{t:.0f}' for t in tasks[:3]) or '-':>14} "
          f"{watch['file'] if watch['file'] is not None else '-':>10} "
          f"{watch['before'] / 1048576:5.0f} {watch['after'] / 1048576:5.0f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", type=Path, nargs="+",
                        default=[ROOT / "build/dev/explorer/page"],
                        help="the built page's folder; with more than one, each tree is "
                             "written on each in turn, for a comparison side by side")
    parser.add_argument("--keys", type=int, nargs="+", default=[1600])
    parser.add_argument("--timeout", type=float, default=300)
    options = parser.parse_args()
    if importlib.util.find_spec("selenium") is None:  # what start_browser drives
        sys.exit("dot_export.py: Selenium is missing: run it with the system's python3, "
                 "which has it (Debian: python3-selenium)")
    indexes = [(folder / "index.html").resolve() for folder in options.page]
    for index in indexes:
        if not index.exists():
            sys.exit(f"dot_export.py: no page to open: {index} does not exist")
    for number, index in enumerate(indexes, 1):
        print(f"page {number}: {index.parent}")
    print(f"{'tree':14} {'offer ms':>8} {'slice':>7} {'part':>6} {'add':>5} {'parts':>6} "
          f"{'>50ms':>5} {'longest tasks':>14} {'bytes':>10} {'MiB before, after':>11}")
    for keys in options.keys:
        for number, index in enumerate(indexes, 1):
            name = f"D({keys})" if len(indexes) == 1 else f"D({keys}) p{number}"
            report(name, run_case(index, keys, options.timeout))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
