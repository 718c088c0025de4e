"""The import of a text of megabytes, which the module reads a part of whole
lines at a time, in the browser of browser_test.py.

run(page, checks, url) opens the page at `url` (index.html from disk) and
reads texts of several parts through the tree's readRecords, a table of
cases at the smallest size that shows each: every record of every part, in
order; a malformed line in a later part named by its line in the whole
text; a malformed line further on named before a key refused earlier, as a
read of the whole names it; a refused key alone; a line feed falling just
at the end of a part. Then it reads 2,000 lines of one 8,000-byte key
(16 MB) and checks that reading them did not grow the module's memory by
the text's size, as one read of the whole did.
"""

from browser_driver import each_part

PART = 1 << 20  # the bytes the module reads at a time (tree-module.js)
MOST_KEY = 1 << 20

# Reads the text that arguments[0] builds ("lines" of the JSON below) with
# the tree's readRecords: {count, first, last, line, error}.
READ = """
const runs = arguments[0];
const lines = [];
for (const [key, repeat, from] of runs) {
  for (let i = 0; i < repeat; i++) lines.push(`${key} ${from + i}`);
}
const text = new TextEncoder().encode(lines.join('\\n') + '\\n');
const answer = vornal.session.tree().readRecords(text);
const records = answer.records;
return { count: records.length, first: records[0] ?? null, last: records.at(-1) ?? null,
         line: answer.line, error: answer.error };
"""

# 8,000-byte keys: 131 lines fill a part of 1 MiB.
LONG = "k" * 7990
TOO_LONG = "t" * (MOST_KEY + 1)
LONG_KEY_REASON = (f"the key is {MOST_KEY + 1} bytes long; the page takes keys of up to "
                   f"{MOST_KEY} bytes (1 MiB)")


def check_parts_read_as_the_whole(page, checks):
    """Each case: the text's lines as (key, repeat, first integer), and what
    the read answers."""
    # A line of LONG and its integer of four digits is 7,990 + 1 + 4 bytes,
    # with its line feed 7,996: the 132nd line feed is the first at or past
    # the end of a part of 1 MiB.
    cases = [
        ("three parts of records", [(LONG, 400, 1000)],
         {"count": 400, "first": {"key": LONG, "data": 1000},
          "last": {"key": LONG, "data": 1399}, "line": 0, "error": ""}),
        ("a malformed line in the third part", [(LONG, 300, 1000), ("x", 1, 1), (LONG, 5, 1000)],
         {"count": 0, "first": None, "last": None, "line": 301,
          "error": "unexpected text after the integer"}),
        ("a malformed line after a key refused in a part before",
         [(LONG, 10, 1000), (TOO_LONG, 1, 1000), (LONG, 200, 1000), ("x", 1, 1)],
         {"count": 0, "first": None, "last": None, "line": 212,
          "error": "unexpected text after the integer"}),
        ("a key refused, and no malformed line after it",
         [(LONG, 10, 1000), (TOO_LONG, 1, 1000), (LONG, 200, 1000)],
         {"count": 0, "first": None, "last": None, "line": 11, "error": LONG_KEY_REASON}),
    ]
    page.reopen()
    # The key "x" stands for the malformed line "x 1 1", a word too many.
    for name, runs, expected in cases:
        runs = [[key if key != "x" else "x 1", repeat, start] for key, repeat, start in runs]
        checks.equal(f"read in parts, {name}: the whole text's answer", page.js(READ, runs),
                     expected)
    # 131 lines of 8,004 bytes end at byte 1,048,524; a line of 52 bytes
    # with its line feed after them ends just at the end of the part, and
    # the record after it starts the next.
    edge = PART - 131 * 8004
    runs = [["k" * 7998, 131, 1000], ["e" * (edge - 3), 1, 1], ["z", 1, 7]]
    checks.equal("read in parts, a line feed on the last byte of a part: every record",
                 page.js(READ, runs), {"count": 133, "first": {"key": "k" * 7998, "data": 1000},
                                       "last": {"key": "z", "data": 7}, "line": 0, "error": ""})


# Reads 2,000 lines of one 8,000-byte key (16 MB) with the tree's
# readRecords: the records read and the MiB the module's memory grew by.
READ_LONG = """
const tree = vornal.session.tree();
const line = `${'k'.repeat(8000)} 1\\n`;
const before = tree.module.HEAPU8.length;
const answer = tree.readRecords(new TextEncoder().encode(line.repeat(2000)));
return { count: answer.records.length, grown: (tree.module.HEAPU8.length - before) / 1048576 };
"""


def check_long_import_reads_in_parts(page, checks):
    """Reading 16 MB of long keys grows the module by no more than a few
    parts' worth: one read of the whole grew it by some 57 MiB."""
    page.reopen()
    read = page.js(READ_LONG)
    checks.true("reading 16 MB of records, all 2,000 read, grows the module's memory by less "
                "than 8 MiB", read["count"] == 2000 and read["grown"] < 8, read)


def run(page, checks, url):
    page.driver.set_script_timeout(120)
    each_part(page, checks,
              (check_parts_read_as_the_whole, page, checks),
              (check_long_import_reads_in_parts, page, checks))
    page.driver.get("about:blank")
