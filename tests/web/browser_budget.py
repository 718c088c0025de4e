"""The budget that the tree module holds every build to, in the browser of
browser_test.py, with the budget lowered through the page's test hook
(vornal.hooks.limitBudget) so that a build stops at a few hundred records.

run(page, checks, url) runs a table of builds that pass the budget, one row
each, at the smallest size that shows it: an address, an import and a fill
of descending keys, a fill of one repeated key, an import of one long key
repeated (stopped by the build's work), and an address whose build the
module's own check of each insertion stops (the plan told ahead set aside).
After each, the step and the records the page shows are the module's, the
address holds just the records built, and the page says how many of how
many it kept and why, in the place the build speaks (its note, the import's
words, the log) and in the result. Then one insertion past the budget is
refused with its reason and changes nothing.
"""

import re

from browser_driver import each_part, wait_until
from browser_share import SharePage, address

COUNT = 300
DESCENDING = [(f"m{i:05d}", i) for i in range(COUNT, 0, -1)]
MOST_NODES = 10_000  # 300 descending keys make 22,500 nodes: the build stops near 200
LONG_KEY = "k" * 8000
LONG_LINES = 100
MOST_WORK = 2_000_000  # equal keys of 8,000 bytes: about 70 of them

# "kept 199 of 300 records: the next would make the tree 10,100 nodes, more
# than the 10,000 that the page can hold"
KEPT = re.compile(r"kept (\d{1,3}(?:,\d{3})*) of (\d{1,3}(?:,\d{3})*) records: the next would "
                  r"(make the tree (?:about )?(\d{1,3}(?:,\d{3})*) nodes|make the build take more "
                  r"than a minute: (?:about )?[\d,]+ units of work \(node visits, long equal keys "
                  r"counting more\)),"
                  r" more than the (\d{1,3}(?:,\d{3})*) that the page can (hold|do in one)")

# The step and records as the module holds them, and as the page shows them.
AGREEMENT = """
const page = vornal.session.shown();
const state = vornal.session.tree().state();
return { module: [state.step, state.steps, state.stored],
         page: [page.step, page.steps, vornal.session.records().length] };
"""

LAST_LOG = ("const l = document.querySelectorAll('#log > li');"
            "return l[l.length - 1].firstChild.textContent")
LOG = "return [...document.querySelectorAll('#log > li')].map((li) => li.firstChild.textContent)"


def count(text):
    return int(text.replace(",", ""))


def records_in_address(page, share):
    """The records that the address bar holds, as the page reads an address."""
    share.hash()  # once it is written
    return page.js("return vornal.addressText.read(location.hash).records.length")


def start_empty_with_budget(page, nodes=MOST_NODES, work=-1):
    page.reopen()  # a log of its own
    page.click("start-empty")
    page.js("vornal.hooks.limitBudget(arguments[0], arguments[1])", nodes, work)


def by_address(page, share, records, prepare=""):
    share.open_at("start=samples")
    page.js(prepare)
    page.js("vornal.hooks.limitBudget(arguments[0], -1)", MOST_NODES)
    page.js("location.hash = arguments[0]", address("empty", records))
    wait_until(lambda: page.js("return vornal.session.buildCount() === null"), 60,
               "the address built")
    page.settle()
    return " ".join(share.notes())


def build_address(page, share):
    return by_address(page, share, DESCENDING)


def build_import(page, share):
    start_empty_with_budget(page)
    lines = "".join(f"{key} {data}\n" for key, data in DESCENDING)
    status = share.import_text(lines)
    page.settle()
    return page.text("share-status") or status


def build_fill(order):
    def build(page, share):
        start_empty_with_budget(page)
        page.type_into("fill-count", str(COUNT))
        page.js("document.getElementById('fill-order').value = arguments[0]", order)
        page.driver.find_element(page.by.CSS_SELECTOR, "#fill-form button").click()
        page.click("fill-confirm")
        page.settle()
        return page.js(LAST_LOG)
    return build


def build_long_keys(page, share):
    start_empty_with_budget(page, nodes=-1, work=MOST_WORK)
    share.import_text(f"{LONG_KEY} 1\n" * LONG_LINES)
    page.settle()
    return page.text("share-status")


def build_past_the_plan(page, share):
    # The plan lets every record in: the module's check of each insertion
    # stops the build on its own.
    return by_address(page, share, DESCENDING, "vornal.session.tree().plan = (records) => "
                      "({ fits: records.length, refusal: null });")


# name, the build, the total of its records, what the refusal says
ROWS = [
    ("an address of descending keys", build_address, COUNT, "hold"),
    ("an import of descending keys", build_import, COUNT, "hold"),
    ("a fill of descending keys", build_fill("descending"), COUNT, "hold"),
    ("a fill of one repeated key", build_fill("repeated"), COUNT, "hold"),
    ("an import of one 8,000-byte key", build_long_keys, LONG_LINES, "do in one"),
    ("an address past the plan", build_past_the_plan, COUNT, "hold"),
]


def check_row(page, checks, row):
    name, build, total, can = row
    share = SharePage(page, page.home)
    try:
        said = build(page, share)
        kept = KEPT.search(said)
        checks.true(f"{name}: the words say kept N of M and why", kept is not None, said)
        if kept is None:
            return
        made = count(kept.group(1))
        checks.equal(f"{name}: of all its records", count(kept.group(2)), total)
        checks.true(f"{name}: stopped before the end", 0 < made < total, said)
        checks.equal(f"{name}: what the page can", kept.group(6), can)
        if kept.group(4) is not None:
            checks.true(f"{name}: the nodes it would make pass the budget",
                        count(kept.group(4)) > count(kept.group(5)) == MOST_NODES, said)
        seen = page.js(AGREEMENT)
        checks.equal(f"{name}: the page's step and records are the module's", seen["page"],
                     seen["module"])
        checks.equal(f"{name}: the step is the last record kept", seen["page"][:2], [made, made])
        checks.equal(f"{name}: the address holds the records built",
                     records_in_address(page, share), made)
        sentence = page.text("step-sentence")
        checks.true(f"{name}: the result says it too", kept.group(0) in sentence, sentence)
        log = page.js(LOG)
        checks.true(f"{name}: the log says it", any(kept.group(0) in line for line in log), log)
    finally:
        page.js("vornal.hooks.limitBudget()")


def check_insertion_past_budget(page, checks):
    share = SharePage(page, page.home)
    try:
        build_past_the_plan(page, share)  # the tree then holds all the nodes the budget allows
        before = page.js(AGREEMENT)
        hash_before = share.hash()
        page.insert("a", 1)
        page.settle()
        problem = page.text("insert-problem")
        checks.true("one insertion past the budget: refused with the budget's reason",
                    re.search(r"not inserted: this record would make the tree [\d,]+ nodes, more "
                              r"than the 10,000 that the page can hold", problem) is not None,
                    problem)
        checks.equal("one insertion past the budget: the step and records unchanged",
                     page.js(AGREEMENT), before)
        checks.equal("one insertion past the budget: the address unchanged", share.hash(),
                     hash_before)
        checks.equal("one insertion past the budget: the key not stored", page.look_up("a"), "0")
    finally:
        page.js("vornal.hooks.limitBudget()")


def run(page, checks, url):
    page.home = url
    each_part(page, checks, *[(check_row, page, checks, row) for row in ROWS],
              (check_insertion_past_budget, page, checks))
