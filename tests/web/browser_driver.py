"""What every browser test of the explorer page shares: the skip rule, the
checks that one run reports, headless Chromium, the page in one tab, one
way to wait for the page, and running a module's parts so that one that
raises is a failed check of its own while the parts after it still run.
"""

import os
import shutil
import sys
import time
import traceback
from pathlib import Path

SKIPPED = 77


def skip(reason):
    """Ends the test as skipped (exit 77); under CI (CI=true) as failed."""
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

    def raised(self, what, error):
        """Records that `what` ended in the exception `error`, with its traceback."""
        traceback.print_exception(error, file=sys.stdout)
        self.failed.append(what)
        print(f"FAILED: {what}: raised {type(error).__name__}: {error}")

    def summary(self):
        return f"{self.passed} passed, {len(self.failed)} failed"


class TimedOut(Exception):
    """What wait_until raises: the thing waited for, named, did not come in time."""


def wait_until(condition, timeout, what, every=0.05):
    """Calls `condition` until it answers something true, and returns that;
    after `timeout` seconds without, raises TimedOut naming `what`."""
    deadline = time.monotonic() + timeout
    while True:
        seen = condition()
        if seen:
            return seen
        if time.monotonic() > deadline:
            raise TimedOut(f"{what}: not within {timeout} s")
        time.sleep(every)


def chromium():
    return shutil.which("chromium") or shutil.which("chromium-browser")


def start_browser(user_data):
    """Headless Chromium through Selenium, with a profile in `user_data`."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = chromium()
    for flag in ["--headless=new", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1440,900", f"--user-data-dir={user_data}"]:
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to start as root without it
    service = Service(executable_path=shutil.which("chromedriver"))
    driver = webdriver.Chrome(service=service, options=options)
    # The test's hooks (page-hooks.js) run before the page's scripts in every document.
    hooks = (Path(__file__).parent / "page-hooks.js").read_text(encoding="utf-8")
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": hooks})
    # A script waits while the page is busy with a long action, which on a
    # loaded machine can take longer than Selenium's 30 s; a module that
    # waits for longer actions sets its own.
    driver.set_script_timeout(300)
    return driver


class Page:
    """The explorer page in one browser tab. `home` is the page's address
    (index.html from disk or over HTTP), which it opens afresh after a part
    that raised."""

    def __init__(self, driver, home):
        from selenium.webdriver.common.by import By
        self.driver = driver
        self.by = By
        self.home = home

    def open(self, url):
        self.driver.get(url)
        wait_until(lambda: self.js("return document.body.dataset.ready") == "true", 30,
                   "the page getting ready")

    def reopen(self):
        """A fresh page at `home`, as a test starts with: any dialog dismissed."""
        self.alert_raised()
        self.driver.get("about:blank")
        self.open(self.home)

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
        wait_until(lambda: self.js("return vornal.session === undefined || !vornal.session.waits()"),
                   180, "the moves made drawn", every=0.005)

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
        return wait_until(lambda: self.js(
            "const t = vornal.hooks.timings[vornal.hooks.timings.length - 1];"
            "return 'shownMs' in t ? t : null"), 30, "the last action's frame painted",
            every=0.01)

    def alert_raised(self):
        try:
            self.driver.switch_to.alert.dismiss()
            return True
        except Exception:  # NoAlertPresentException: no dialog is open
            return False

    def console_errors(self):
        """The browser console's errors since this was last asked."""
        return [e["message"] for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]


def each_part(page, checks, *parts):
    """Runs each part, a tuple (function, its arguments...), in order. A part
    that raises is a failed check named by its function, with its traceback
    printed; the page then opens afresh at its home, so that the parts after
    it run where they can. Prints the time each part took."""
    for function, *args in parts:
        started = time.monotonic()
        try:
            function(*args)
        except Exception as error:  # any fault of the page, the driver or the check
            checks.raised(function.__name__, error)
            page.reopen()
        print(f"time: {function.__name__}: {time.monotonic() - started:.1f} s")
