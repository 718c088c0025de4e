"""The log of a tall tree: the sub-steps of an insertion are listed a page
at a time, with a button for the next page, and opening the fold of a tall
insertion lists only its first page. Prints the time to open and page the
fold.

browser_test.py calls run(page, checks, url) after browser_view.py, whose
last tree (the 761 descending keys, shown at step 760) it goes on with; it
builds that tree itself when the page holds another one.
"""

from browser_view import frame

TALL_KEYS = 761
STEPS_LISTED = 200  # the sub-steps that the log lists at a time

# The sentences listed under the last line of the log, and its button.
LISTED_SCRIPT = """
const item = document.querySelector('#log > li:last-child');
const more = item.querySelector('.more-steps');
return { lines: [...item.querySelectorAll('.sub-steps li')].map((li) => li.textContent),
         more: more.hidden ? null : more.textContent };
"""


def tall_tree(page, url):
    """The tree of TALL_KEYS descending keys at its last step but one: the
    one shown, or built anew."""
    if page.js("return window.vornal?.page?.shown().steps") != TALL_KEYS:
        keys = [f"m{i:04d}" for i in range(TALL_KEYS, 0, -1)]
        page.driver.get("about:blank")
        page.open(url + "#start=empty&insert=" +
                  ",".join(f"{k}:{i + 1}" for i, k in enumerate(keys)) + f"&step={TALL_KEYS - 1}")


def listed(page):
    return page.js(LISTED_SCRIPT)


def check_log_pages(page, checks):
    """A fold of fewer sub-steps than a page, and one of two pages and a half."""
    for count, pages in [(3, [3]), (450, [200, 400, 450])]:
        page.js("vornal.logAction('fixture', [], Array.from({ length: arguments[0] },"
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
    count, sentences = page.js("const frames = vornal.page.shown().picture.frames;"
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
    tall_tree(page, url)
    check_log_pages(page, checks)
    check_tall_fold(page, checks)
