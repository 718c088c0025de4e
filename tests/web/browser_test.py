"""The explorer page in real headless Chromium, driven through Selenium:
one module of checks in a browser of its own, so that CTest runs the
modules side by side (tests/web/CMakeLists.txt adds a test for each name
that `--list` prints).

Usage: browser_test.py MODULE PAGE_DIR OUT_DIR
       browser_test.py --list

PAGE_DIR is the folder of the built page (explorer/page in a build
folder), which the modules open from disk; the screenshots go into
OUT_DIR. MODULES below names each module and what it runs: this file's own
checks of a first use (the sample tree, look-ups, insertion with root
growth, a key that looks like markup, stepping back and forth, replay and
the fill warning, 1,000 random records), a module file browser_NAME.py
each, the page with its scripts named in the reverse order, and the
address, import and export, code panel and sub-step checks once more with
the page served over HTTP on loopback. browser_share.py compares the
page's DOT with the vornal-dot that VORNAL_DOT names, browser_code.py the
embedded code with the Tree.cpp that VORNAL_TREE_SOURCE names, and
browser_a11y.py injects the axe-core that VORNAL_AXE names.

Every test ends with the line "N passed, N failed" and fails when a check
failed, when a part of it raised (a failed check of its own, with its
traceback) or when it made no check. Exits 77 (skipped) when Chromium,
ChromeDriver, Selenium or the built page is missing, except when CI=true,
where a skip is a failure.
"""

import functools
import http.server
import importlib
import importlib.util
import re
import shutil
import sys
import tempfile
import threading
from collections import namedtuple
from pathlib import Path

from browser_driver import Checks, Page, chromium, each_part, skip, start_browser, wait_until

SAMPLE_KEYS = ["Avrel", "Dunmarsh", "Hevrik", "Hulpa", "IBM", "Istanbul", "Metallica",
               "Microsoft", "Millenium", "TBMM"]
SEED_TEXT = ("Level is increased to 1Level is increased to 2Level is increased to 3"
             "Added records for Hevrik, Hulpa, Millenium, Avrel, Metallica, Microsoft, "
             "Dunmarsh, TBMM, IBM, and Istanbul.")
MARKUP_KEY = "<img src=x onerror=alert(1)>"


def check_sample_tree(page, checks, where):
    leaves = page.leaves()
    checks.equal(f"{where}: seven leaves", len(leaves), 7)
    checks.equal(f"{where}: the ten sample keys in key order",
                 [key for leaf in leaves for key in leaf], SAMPLE_KEYS)
    checks.equal(f"{where}: three rows of inner nodes", page.inner_heights(), [1, 2, 3])


def check_look_ups(page, checks):
    checks.equal("IBM answers 1911", page.look_up("IBM"), "1911")
    checks.equal("IBM: four nodes on the descent", page.count("#tree g.node.on-path"), 4)
    checks.equal("IBM: one leaf slot matched", page.count("#tree rect.cell.matched"), 1)
    checks.equal("ibm answers 0", page.look_up("ibm"), "0")
    checks.equal("ibm: four nodes on the descent", page.count("#tree g.node.on-path"), 4)
    checks.equal("ibm: no slot matched", page.count("#tree rect.cell.matched"), 0)


def check_root_growth(page, checks):
    # Keys below every sample key, descending: the left edge splits each time
    # and every second insertion grows the root.
    for i, key in enumerate(["A5", "A4", "A3", "A2"]):
        page.insert(key, 100 + i)
    texts = page.log_texts()
    checks.equal("root growth writes the console's level text", texts[-1],
                 "Level is increased to 5")
    checks.equal("the sample start logs the console's texts", "".join(texts[:4]), SEED_TEXT)
    checks.equal("five rows of inner nodes after growing twice", page.inner_heights(), [1, 2, 3, 4, 5])
    checks.true("the last insertion marks nodes it made", page.count("#tree g.mark-made") > 0)
    checks.true("and nodes it changed", page.count("#tree g.mark-changed") > 0)


def check_markup_key_and_steps(page, checks):
    page.click("view-full")  # every node, not the focus view's path
    page.set_zoom(0.4)  # the whole tree in sight: only what can be seen is drawn
    before = page.leaves()
    page.insert(MARKUP_KEY, 7)
    checks.true("a key that looks like markup raises no dialog", not page.alert_raised())
    checks.equal("and makes no element", page.count("#tree img, #log img"), 0)
    shown = page.js("return [...document.querySelectorAll('#tree text.key')]"
                    ".some((t) => t.textContent === arguments[0])", MARKUP_KEY)
    checks.true("the key is shown as its text", shown)
    page.insert("é", 8)
    checks.true("typed text is stored as its UTF-8 bytes, shown escaped",
                any("\\xC3\\xA9" in leaf for leaf in page.leaves()))
    page.click("back-step")
    page.click("back-step")
    checks.equal("two steps back show the earlier tree", page.leaves(), before)
    page.click("forward-step")
    checks.true("a step forward brings the markup key back",
                any(MARKUP_KEY in leaf for leaf in page.leaves()))


def check_replay(page, checks):
    page.click("start-empty")
    for key in ["K1", "K2", "K3"]:
        page.insert(key, 1)
    page.js("document.getElementById('speed').value = '250'")
    page.click("replay")
    checks.equal("replay starts from the empty tree", page.count("#tree g.node"), 0)
    wait_until(lambda: page.text("step-status") == "step 3 of 3", 10,
               "Replay reaching step 3 of 3")
    checks.equal("and ends with the level text of the third insertion", page.log_texts()[-1],
                 "Level is increased to 1")


def check_fill_warning(page, checks):
    page.click("start-empty")
    page.fill(101, "descending")
    warning = page.text("fill-warning-text")
    checks.true("descending fill warns before building",
                "every second insertion" in warning and page.js(
                    "return !document.getElementById('fill-warning').hidden"), warning)
    checks.equal("and builds nothing before it is confirmed", page.text("step-status"),
                 "step 0 of 0")
    page.click("fill-confirm")
    checks.true("confirmed, 101 descending keys make 50 levels",
                "levels 50." in page.text("tree-status"), page.text("tree-status"))
    checks.true("and the view goes to the leaf that the last one went into",
                page.count("#tree g.node.leaf.mark-changed") == 1)


def measure_thousand(page, checks):
    page.click("start-empty")
    page.fill(1000, "random")
    fill = page.last_timing()
    checks.equal("the fill leaves 1,000 records", fill["records"], 1000)
    timings = []
    for i in range(20):
        page.insert(f"m{i:02d}", i)
        timings.append(page.last_timing())

    def median(name):
        return sorted(t[name] for t in timings)[len(timings) // 2]

    print(f"figure: fill of 1,000 random records: {fill['treeMs']:.1f} ms in the tree, "
          f"{fill['drawMs']:.1f} ms to draw {fill['nodes']} nodes, painted after "
          f"{fill['shownMs']:.1f} ms")
    print(f"figure: one insertion into that tree (median of 20): {median('treeMs'):.1f} ms in "
          f"the tree, {median('drawMs'):.1f} ms to draw, painted after "
          f"{median('shownMs'):.1f} ms")
    checks.equal("20 more insertions counted", timings[-1]["records"], 1020)


def save_readme_picture(page, out_dir):
    """The picture for the README: one insertion's marks and a look-up, the
    whole tree in sight as the page fits it."""
    page.insert("Nokia", 1865)
    page.look_up("IBM")
    page.driver.save_screenshot(str(out_dir / "explorer.png"))
    print(f"screenshot: {out_dir / 'explorer.png'}")


def check_first_use(page, checks, at):
    page.open(at.url)
    each_part(page, checks,
              (check_sample_tree, page, checks, "opened from disk"),
              (check_look_ups, page, checks),
              (save_readme_picture, page, at.out_dir),
              (check_root_growth, page, checks),
              (check_markup_key_and_steps, page, checks),
              (check_replay, page, checks),
              (check_fill_warning, page, checks),
              (measure_thousand, page, checks))


def reversed_scripts(page_dir, folder):
    """A copy of the page in `folder` that names its scripts in the reverse
    order; the address of its index.html and the run of script lines."""
    copy = Path(folder) / "page"
    shutil.copytree(page_dir, copy)
    html = (copy / "index.html").read_text(encoding="utf-8")
    tags = re.findall(r'[ \t]*<script src="[^"]+"></script>\n', html)
    start = html.index(tags[0])
    end = start + len("".join(tags))
    (copy / "index.html").write_text(html[:start] + "".join(reversed(tags)) + html[end:],
                                     encoding="utf-8")
    return (copy / "index.html").as_uri(), tags, html[start:end]


def check_reversed_page(page, checks):
    where = "scripts in reverse order"
    check_sample_tree(page, checks, where)
    checks.equal(f"{where}: IBM answers 1911", page.look_up("IBM"), "1911")
    page.insert("Nokia", 1865)
    page.click("back")
    checks.true(f"{where}: Back shows a sub-step of the insertion",
                page.text("substep-status").startswith("sub-step "),
                page.text("substep-status"))
    page.click("code-toggle")
    checks.true(f"{where}: the code panel shows a function of the tree",
                page.text("code-function") != "", page.text("code-note"))
    checks.true(f"{where}: nothing failed",
                page.js("return document.getElementById('view-error').hidden") and
                "failed" not in page.text("tree-status"), page.text("tree-status"))


def check_scripts_in_reverse_order(page, checks, at):
    """Each script reads the others only when it is called, never as it
    loads: a copy of the page that names its scripts in the reverse order
    opens, draws, looks up, steps back into a sub-step and shows its code."""
    with tempfile.TemporaryDirectory() as folder:
        page.home, tags, run = reversed_scripts(at.page_dir, folder)
        checks.true("the page names its scripts in one run of lines",
                    len(tags) > 1 and run == "".join(tags), len(tags))
        page.open(page.home)
        each_part(page, checks, (check_reversed_page, page, checks))


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the page's folder without a line per request."""

    def log_message(self, *args):
        pass


def served(page_dir, then):
    """Serves `page_dir` on loopback while then(url) runs, url its index.html."""
    handler = functools.partial(QuietHandler, directory=str(page_dir))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        then(f"http://127.0.0.1:{server.server_address[1]}/index.html")
    finally:
        server.shutdown()
        server.server_close()


def served_checks(*parts):
    """What a test over HTTP runs: with the page opened at the served address
    (its home), each part(page, checks, url)."""
    def run(page, checks, at):
        def with_url(url):
            page.home = url
            page.open(url)
            check_sample_tree(page, checks, "served over HTTP")
            each_part(page, checks, *[(part, page, checks, url) for part in parts])
        served(at.page_dir, with_url)
    return run


def module(name):
    return importlib.import_module(name)


def plain(name):
    """The module file `name`.py's run(page, checks, url), the page opened from disk."""
    return lambda page, checks, at: module(name).run(page, checks, at.url)


# Where a test runs: the page's address from disk, its folder and the
# folder for screenshots.
At = namedtuple("At", "url page_dir out_dir")

# Each test: its name (CTest's explorer_browser_NAME) and what it runs,
# given the page, the checks and where it runs. A new module file
# browser_NAME.py with run(page, checks, url) is registered with the line
# "NAME": plain("browser_NAME").
MODULES = {
    "first_use": check_first_use,
    "controls": plain("browser_controls"),
    "session": plain("browser_session"),
    "a11y": lambda page, checks, at: module("browser_a11y").run(page, checks, at.url, at.out_dir),
    "screens": lambda page, checks, at: module("browser_screens").run(page, checks, at.url,
                                                                      at.out_dir),
    "share": lambda page, checks, at: module("browser_share").run(page, checks, at.url,
                                                                  "from disk"),
    "steps": lambda page, checks, at: module("browser_steps").run(page, checks, at.url,
                                                                  at.out_dir),
    "code": lambda page, checks, at: module("browser_code").run(page, checks, at.url,
                                                                "from disk", at.out_dir),
    "view": lambda page, checks, at: module("browser_view").run(page, checks, SAMPLE_KEYS,
                                                                at.out_dir, at.url),
    "moves": plain("browser_moves"),
    "time": plain("browser_time"),
    "ask": lambda page, checks, at: module("browser_ask").run(page, checks, at.url, at.out_dir),
    "motion": plain("browser_motion"),
    "memory": plain("browser_memory"),
    "budget": plain("browser_budget"),
    "import_parts": plain("browser_import_parts"),
    "memory_tall": lambda page, checks, at: module("browser_memory").run_tall_addresses(
        page, checks, at.url),
    "tall": plain("browser_tall"),
    "view_parts": plain("browser_view_parts"),
    "jumps": plain("browser_jumps"),
    "layout": plain("browser_layout"),
    "walk": plain("browser_walk"),
    "address": plain("browser_address"),
    "reverse_order": check_scripts_in_reverse_order,
    "served_share": served_checks(
        lambda page, checks, url: module("browser_share").run(page, checks, url, "over HTTP")),
    "served_code": served_checks(
        lambda page, checks, url: module("browser_code").run(page, checks, url, "over HTTP")),
    "served_steps": served_checks(
        lambda page, checks, url: module("browser_steps").check_every_sub_step(
            page, checks, url, "over HTTP")),
}


def missing(page_dir):
    """Skips the test when what it needs is missing."""
    if not (page_dir / "index.html").is_file() or not (page_dir / "explorer.js").is_file():
        skip(f"no built page in {page_dir} (a test build makes it where Emscripten is installed)")
    if not chromium():
        skip("no chromium on PATH (Debian: chromium)")
    if not shutil.which("chromedriver"):
        skip("no chromedriver on PATH (Debian: chromium-driver)")
    if importlib.util.find_spec("selenium") is None:
        skip(f"Selenium is not installed for {sys.executable} (Debian: python3-selenium)")


def run_module(name, at, checks):
    """Runs the module `name` in a browser of its own, into `checks`."""
    with tempfile.TemporaryDirectory() as user_data:
        driver = start_browser(user_data)
        try:
            # The checks read the places of boxes right after a step: the
            # motion between frames would show them mid-way. Only
            # browser_motion.py lets the picture move.
            driver.execute_cdp_cmd("Emulation.setEmulatedMedia", module("browser_motion").REDUCE)
            page = Page(driver, at.url)
            try:
                MODULES[name](page, checks, at)
            except Exception as error:  # raised outside a part, or the page could not reopen
                checks.raised(name, error)
            checks.equal("no errors in the browser console", page.console_errors(), [])
        finally:
            driver.quit()


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(MODULES))
        return 0
    if len(sys.argv) != 4 or sys.argv[1] not in MODULES:
        print("usage: browser_test.py MODULE PAGE_DIR OUT_DIR, MODULE one of: "
              + ", ".join(MODULES) + "\n       browser_test.py --list", file=sys.stderr)
        return 2
    name = sys.argv[1]
    page_dir = Path(sys.argv[2]).resolve()
    missing(page_dir)
    at = At((page_dir / "index.html").as_uri(), page_dir, Path(sys.argv[3]))
    checks = Checks()
    try:
        run_module(name, at, checks)
    except Exception as error:  # the browser did not start, or did not answer
        checks.raised(f"{name} in its browser", error)
    if checks.passed == 0 and not checks.failed:
        checks.failed.append("the module made no check")
        print(f"FAILED: {name} made no check")
    print(checks.summary())
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
