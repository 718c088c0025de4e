"""The explorer page in real headless Chromium, driven through Selenium.

Usage: browser_test.py PAGE_DIR OUT_DIR

PAGE_DIR is the folder of the built page (explorer/page in a build
folder); the screenshot goes into OUT_DIR. Opens the page from disk, checks the sample tree, look-ups,
insertion with root growth, a key that looks like markup, stepping back and
forth, replay and the fill warning, measures insertion and drawing of 1,000
random records, checks the control column as a newcomer meets it
(browser_controls.py), opens a copy of the page that names its scripts in
the reverse order, and opens the page once more served over HTTP on loopback;
both ways it runs the address, import and export checks of browser_share.py,
which compare the page's DOT with the vornal-dot that VORNAL_DOT names.
From disk it also runs the picture's checks and frame times of
browser_view.py, which saves the screenshots explorer-fitted.png and
explorer-focus.png into OUT_DIR, and the motion between sub-steps of
browser_motion.py. Both ways it runs the code panel's checks of
browser_code.py, which compare the embedded text with the Tree.cpp that
VORNAL_TREE_SOURCE names. From disk it also runs, in the tall tree that
browser_view.py leaves, the merged moves and the log's pages of
browser_moves.py, and the checks of
browser_memory.py: texts too big to copy into the module, the module out of
memory, and an address of 2,000 descending keys; and those of
browser_tall.py: the address of 1,600 descending keys built in chunks
with its progress, and its full drawing with the subtrees too narrow to
see folded; and those of browser_screens.py: every width and a phone, the
picture's keys, the text view, which saves explorer-phone.png and
explorer-text-view.png into OUT_DIR.

Exits 77 (skipped) when the web build, Chromium, ChromeDriver or Selenium is
missing, except when CI=true, where a skip is a failure.
"""

import functools
import http.server
import os
import re
import shutil
import sys
import tempfile
import threading
import time
from pathlib import Path

import browser_code
import browser_controls
import browser_memory
import browser_moves
import browser_motion
import browser_screens
import browser_share
import browser_steps
import browser_tall
import browser_view

SKIPPED = 77
SAMPLE_KEYS = ["Avrel", "Dunmarsh", "Hevrik", "Hulpa", "IBM", "Istanbul", "Metallica",
               "Microsoft", "Millenium", "TBMM"]
SEED_TEXT = ("Level is increased to 1Level is increased to 2Level is increased to 3"
             "Added records for Hevrik, Hulpa, Millenium, Avrel, Metallica, Microsoft, "
             "Dunmarsh, TBMM, IBM, and Istanbul.")
MARKUP_KEY = "<img src=x onerror=alert(1)>"


def skip(reason):
    if os.environ.get("CI") == "true":
        print(f"browser test: cannot run under CI: {reason}")
        sys.exit(1)
    print(f"browser test SKIPPED: {reason}")
    sys.exit(SKIPPED)


class Checks:
    """Collects the outcome of each check, so that one run reports them all."""

    def __init__(self):
        self.passed = 0
        self.failed = []

    def equal(self, what, seen, expected):
        if seen == expected:
            self.passed += 1
            print(f"ok: {what}")
        else:
            self.failed.append(what)
            print(f"FAILED: {what}: saw {seen!r}, expected {expected!r}")

    def true(self, what, condition, detail=""):
        self.equal(what + (f" ({detail})" if detail else ""), bool(condition), True)


def start_browser(webdriver, service_type, user_data):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or shutil.which("chromium-browser")
    for flag in ["--headless=new", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1440,900", f"--user-data-dir={user_data}"]:
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to start as root without it
    service = service_type(executable_path=shutil.which("chromedriver"))
    return webdriver.Chrome(service=service, options=options)


class Page:
    """The explorer page in one browser tab."""

    def __init__(self, driver, by):
        self.driver = driver
        self.by = by

    def open(self, url):
        self.driver.get(url)
        deadline = time.monotonic() + 30
        while self.js("return document.body.dataset.ready") != "true":
            if time.monotonic() > deadline:
                raise RuntimeError("the page did not get ready: " + self.text("tree-status"))
            time.sleep(0.05)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def text(self, element_id):
        return self.js("return document.getElementById(arguments[0]).textContent", element_id)

    def click(self, element_id):
        self.driver.find_element(self.by.ID, element_id).click()
        self.settle()

    def settle(self):
        """Waits until the page has drawn the moves made so far: moves merge,
        and are drawn once the presses queued with them are read; a build of
        many records counts as a move until it ends (the tall tree's takes
        half a minute on a busy machine)."""
        deadline = time.monotonic() + 180
        while self.js("return vornal.page !== undefined && vornal.page.waits()"):
            if time.monotonic() > deadline:
                raise RuntimeError("the moves made were never drawn")
            time.sleep(0.005)

    def type_into(self, element_id, value):
        field = self.driver.find_element(self.by.ID, element_id)
        field.clear()
        field.send_keys(value)

    def insert(self, key, data):
        self.type_into("insert-key", key)
        self.type_into("insert-data", str(data))
        self.driver.find_element(self.by.CSS_SELECTOR, "#insert-form button").click()

    def look_up(self, key):
        self.type_into("lookup-key", key)
        self.driver.find_element(self.by.CSS_SELECTOR, "#lookup-form button").click()
        return self.text("answer")

    def fill(self, count, order):
        """Fills, and waits until the fill is built (a long one runs in chunks)."""
        self.type_into("fill-count", str(count))
        self.js("document.getElementById('fill-order').value = arguments[0]", order)
        self.driver.find_element(self.by.CSS_SELECTOR, "#fill-form button").click()
        self.settle()

    def set_zoom(self, zoom):
        self.js("const z = document.getElementById('zoom'); z.value = arguments[0];"
                "z.dispatchEvent(new Event('input'))", str(zoom))

    def leaves(self):
        """The keys of each drawn leaf, left to right."""
        return self.js("""
            const leaves = [...document.querySelectorAll('#tree g.node.leaf')];
            const x = (g) => g.getBoundingClientRect().left;
            leaves.sort((a, b) => x(a) - x(b));
            return leaves.map((g) => [...g.querySelectorAll('text.key')].map((t) => t.textContent));
        """)

    def inner_heights(self):
        return self.js("""
            return [...new Set([...document.querySelectorAll('#tree g.node.inner')]
                .map((g) => Number(g.dataset.height)))].sort((a, b) => a - b);
        """)

    def count(self, selector):
        return self.js("return document.querySelectorAll(arguments[0]).length", selector)

    def log_texts(self):
        return self.js("return [...document.querySelectorAll('#log .tree-text')]"
                       ".map((t) => t.textContent)")

    def last_timing(self):
        """The figures of the last action, once the frame after it was painted."""
        self.settle()
        deadline = time.monotonic() + 30
        while True:
            timing = self.js("return vornal.page.timings[vornal.page.timings.length - 1]")
            if "shownMs" in timing or time.monotonic() > deadline:
                return timing
            time.sleep(0.01)

    def alert_raised(self):
        try:
            self.driver.switch_to.alert.dismiss()
            return True
        except Exception:  # NoAlertPresentException: no dialog is open
            return False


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


def check_replay_and_warning(page, checks):
    page.click("start-empty")
    for key in ["K1", "K2", "K3"]:
        page.insert(key, 1)
    page.js("document.getElementById('speed').value = '250'")
    page.click("replay")
    checks.equal("replay starts from the empty tree", page.count("#tree g.node"), 0)
    deadline = time.monotonic() + 10
    while page.text("step-status") != "step 3 of 3" and time.monotonic() < deadline:
        time.sleep(0.05)
    checks.equal("replay reaches the last step", page.text("step-status"), "step 3 of 3")
    checks.equal("and ends with the level text of the third insertion", page.log_texts()[-1],
                 "Level is increased to 1")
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


def check_scripts_in_reverse_order(page, checks, page_dir):
    """Each script reads the others only when it is called, never as it
    loads: a copy of the page that names its scripts in the reverse order
    opens, draws, looks up, steps back into a sub-step and shows its code."""
    with tempfile.TemporaryDirectory() as folder:
        copy = Path(folder) / "page"
        shutil.copytree(page_dir, copy)
        html = (copy / "index.html").read_text(encoding="utf-8")
        tags = re.findall(r'[ \t]*<script src="[^"]+"></script>\n', html)
        start = html.index(tags[0])
        end = start + len("".join(tags))
        checks.true("the page names its scripts in one run of lines",
                    len(tags) > 1 and html[start:end] == "".join(tags), len(tags))
        (copy / "index.html").write_text(html[:start] + "".join(reversed(tags)) + html[end:],
                                         encoding="utf-8")
        where = "scripts in reverse order"
        page.open((copy / "index.html").as_uri())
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


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the page's folder without a line per request."""

    def log_message(self, *args):
        pass


def check_served(page, checks, page_dir):
    handler = functools.partial(QuietHandler, directory=page_dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
        page.open(url)
        check_sample_tree(page, checks, "served over HTTP")
        browser_share.run(page, checks, url, "over HTTP")
        browser_code.run(page, checks, url, "over HTTP")
        browser_steps.check_every_sub_step(page, checks, url, "over HTTP")
    finally:
        server.shutdown()
        server.server_close()


def main():
    if len(sys.argv) != 3:
        print("usage: browser_test.py PAGE_DIR OUT_DIR", file=sys.stderr)
        return 2
    page_dir = Path(sys.argv[1]).resolve()
    out_dir = Path(sys.argv[2])
    if not (page_dir / "index.html").is_file() or not (page_dir / "explorer.js").is_file():
        skip(f"no built page in {page_dir} (a test build makes it where Emscripten is installed)")
    if not (shutil.which("chromium") or shutil.which("chromium-browser")):
        skip("no chromium on PATH (Debian: chromium)")
    if not shutil.which("chromedriver"):
        skip("no chromedriver on PATH (Debian: chromium-driver)")
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        from selenium.webdriver.common.by import By
    except ImportError:
        skip(f"Selenium is not installed for {sys.executable} (Debian: python3-selenium)")

    checks = Checks()
    with tempfile.TemporaryDirectory() as user_data:
        driver = start_browser(webdriver, Service, user_data)
        try:
            # The checks read the places of boxes right after a step: the
            # motion between frames would show them mid-way. Only
            # browser_motion.py lets the picture move.
            driver.execute_cdp_cmd("Emulation.setEmulatedMedia", browser_motion.REDUCE)
            page = Page(driver, By)
            page.open((page_dir / "index.html").as_uri())
            check_sample_tree(page, checks, "opened from disk")
            check_look_ups(page, checks)
            # The picture for the README: one insertion's marks and a look-up,
            # the whole tree in sight as the page fits it.
            page.insert("Nokia", 1865)
            page.look_up("IBM")
            driver.save_screenshot(str(out_dir / "explorer.png"))
            print(f"screenshot: {out_dir / 'explorer.png'}")
            check_root_growth(page, checks)
            check_markup_key_and_steps(page, checks)
            check_replay_and_warning(page, checks)
            measure_thousand(page, checks)
            browser_controls.run(page, checks, (page_dir / "index.html").as_uri())
            browser_share.run(page, checks, (page_dir / "index.html").as_uri(), "from disk")
            browser_steps.run(page, checks, (page_dir / "index.html").as_uri(), out_dir)
            browser_code.run(page, checks, (page_dir / "index.html").as_uri(), "from disk",
                             out_dir)
            browser_view.run(page, checks, SAMPLE_KEYS, out_dir,
                             (page_dir / "index.html").as_uri())
            browser_moves.run(page, checks, (page_dir / "index.html").as_uri())
            browser_motion.run(page, checks, (page_dir / "index.html").as_uri())
            browser_memory.run(page, checks, (page_dir / "index.html").as_uri())
            check_scripts_in_reverse_order(page, checks, page_dir)
            browser_tall.run(page, checks, (page_dir / "index.html").as_uri())
            browser_screens.run(page, checks, (page_dir / "index.html").as_uri(), out_dir)
            check_served(page, checks, str(page_dir))
            errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
            checks.equal("no errors in the browser console", [e["message"] for e in errors], [])
        finally:
            driver.quit()
    print(f"{checks.passed} passed, {len(checks.failed)} failed")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
