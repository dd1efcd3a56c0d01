#!/usr/bin/env python3
"""rk-audit with the built tools: the verdict of every strategy on every test, the limits each
test reaches, the scores (pass-fail, CMS Sum and GroupMin), the page against the terminal's
table, and the ways it stops.

    tests/package/rk_audit_test.py BUILD_DIR    (rk-validate, rk-solve, rk-greedy, rk-judge)
"""

import html.parser
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
ENTRY = os.path.join(TOP, "jury", "rk-audit")
GEN = os.path.join(TOP, "jury", "rk-gen")
sys.path.insert(0, os.path.join(TOP, "jury"))
sys.dont_write_bytecode = True

from rk_package import audit  # noqa: E402

BUILD = None


def run_audit(*arguments):
    result = subprocess.run([sys.executable, ENTRY, "--tools", BUILD] + list(arguments),
                            capture_output=True, text=True, check=False)
    return result.returncode, result.stdout, result.stderr


def section(out, head, which=0):
    """The lines of a table of the report, from its header row (the `which`th that starts with
    `head`) to the first blank line, each split into its cells."""
    lines = out.split("\n")
    start = [i for i, line in enumerate(lines) if line.startswith("  " + head + " ")][which]
    rows = []
    for line in lines[start:]:
        if not line.strip():
            break
        rows.append(line.split())
    return rows


def write_tests(root, files):
    for relative, data in files.items():
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as stream:
            stream.write(data)


# A folder of samples, loose tests and the groups g1, g2 and G10 (ordered so), each test
# reaching limits of its own, hand-worked.
GROUPED = {
    "samples/s1.sis": b"3\n1 2 3\n",                      # EI (3 = 1 + 2)
    "tests/loose.sis": b"1\n7\n",                         # JAH 7: S odd, margin not 1
    "tests/g1/a.sis": b"2\n0 0\n",                        # EI with an empty half
    "tests/g1/b.sis": b"5\n3 3 2 2 2\n",                  # EI 3 3; the greedy split misses it
    "tests/g2/c.sis": b"1\n1000\n",                       # JAH 1000
    "tests/G10/d.sis": b"20\n" + b" ".join([b"1"] * 20) + b"\n",  # a half of 10 blocks
    "tests/G10/e.sis": b"32767\n" + b" ".join([b"1"] + [b"0"] * 32766) + b"\n",
}
GROUPED_TESTS = [
    # test, n, S, answer, limits
    ("sample/s1", "3", "6", "EI", "-"),
    ("secret/loose", "1", "7", "JAH 7", "S odd"),
    ("secret/g1/a", "2", "0", "EI", "a value of 0, all values equal"),
    ("secret/g1/b", "5", "12", "EI", "-"),
    ("secret/g2/c", "1", "1000", "JAH 1000", "a value of 1000, S = 1000"),
    ("secret/G10/d", "20", "20", "EI", "all values equal, a half of 10+ blocks"),
    ("secret/G10/e", "32767", "1", "JAH 1", "n = 32767, a value of 0, S odd"),
]
GROUPED_GRID = [
    "rk-solve      ok   ok     ok   ok   ok     ok   ok     pass 100   100",
    "rk-greedy     ok   ok     ok   word ok     ok   ok     fail 85.71 75",
    "ei-empty      sum  word   ok   sum  word   sum  word   fail 14.29 0",
    "jah-0         word margin word word margin word margin fail 0     0",
    "jah-1         word margin word word margin word ok     fail 14.29 0",
    "odd-jah-1     sum  margin ok   sum  word   sum  ok     fail 28.57 0",
    "parity-greedy ok   margin ok   word ok     ok   ok     fail 71.43 50",
]
EXAMPLES_GRID = [
    "rk-solve      ok   ok     ok   ok   ok     pass 100 100",
    "rk-greedy     ok   ok     ok   ok   ok     pass 100 100",
    "ei-empty      sum  word   sum  sum  word   fail 0   0",
    "jah-0         word margin word word margin fail 0   0",
    "jah-1         word ok     word word ok     fail 40  0",
    "odd-jah-1     sum  ok     sum  sum  ok     fail 40  0",
    "parity-greedy ok   ok     ok   ok   ok     pass 100 100",
]


class PageCells(html.parser.HTMLParser):
    """The page's grid (table#grid) as rows of cell texts, with each cell's classes; and every
    tag and attribute, to look for anything that comes from elsewhere."""

    def __init__(self):
        super().__init__()
        self.rows, self.classes, self.tags, self.attributes = [], [], [], []
        self.in_grid = self.in_cell = False

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        self.attributes += attrs
        attrs = dict(attrs)
        if tag == "table" and attrs.get("id") == "grid":
            self.in_grid = True
        elif self.in_grid and tag == "tr":
            self.rows.append([])
            self.classes.append([])
        elif self.in_grid and tag in ("td", "th"):
            self.in_cell = True
            self.rows[-1].append("")
            self.classes[-1].append(attrs.get("class", ""))

    def handle_endtag(self, tag):
        if tag == "table":
            self.in_grid = False
        if tag in ("td", "th"):
            self.in_cell = False

    def handle_data(self, data):
        if self.in_grid and self.in_cell:
            self.rows[-1][-1] += data


class Audit(unittest.TestCase):
    def test_examples(self):
        code, out, _ = run_audit("examples")
        self.assertEqual(code, 0)
        rows = section(out, "strategy")
        self.assertEqual(rows[0], ["strategy", "1", "2", "3", "4", "5", "pass-fail", "Sum",
                                   "GroupMin"])
        self.assertEqual(rows[1:], [line.split() for line in EXAMPLES_GRID])
        self.assertIn("Limits no test reaches: n = 32767, a value of 0, a value of 1000, "
                      "S = 1000, all values equal, a half of 10+ blocks\n", out)
        self.assertIn("CMS Sum, 20 points per testcase (the export scores Sum)", out)
        self.assertIn("35 answers judged by rk-judge in 1 run\n", out)

    def test_grouped_folder(self):
        with tempfile.TemporaryDirectory() as scratch:
            write_tests(scratch, GROUPED)
            page = os.path.join(scratch, "audit.html")
            code, out, err = run_audit("--samples", os.path.join(scratch, "samples"),
                                       "--html", page, os.path.join(scratch, "tests"))
            self.assertEqual(code, 0, err)
            with open(page, encoding="utf-8") as stream:
                text = stream.read()
        tests = [re.split(r"\s{2,}", line.strip(), maxsplit=5)[1:] for line in
                 out.split("\n") if re.match(r"  +[0-9]+  ", line)]
        self.assertEqual([tuple(row) for row in tests], GROUPED_TESTS)
        self.assertIn("Limits no test reaches: none\n", out)
        rows = section(out, "strategy")
        self.assertEqual(rows[1:], [line.split() for line in GROUPED_GRID])
        self.assertIn("CMS GroupMin, samples 0, no group 25, g1 25, g2 25, G10 25 points "
                      "(the export scores GroupMin)", out)
        scores = section(out, "strategy", 1)
        self.assertIn("secret/g1/b 85.71 75 samples 0/0, no group 25/25, g1 0/25, g2 25/25, "
                      "G10 25/25", " ".join(scores[2]))
        self.assertEqual(scores[7][:3], ["parity-greedy", "fail", "secret/loose"])
        self.check_page(text, rows)

    def check_page(self, text, terminal_rows):
        parsed = PageCells()
        parsed.feed(text)
        self.assertEqual([[cell.strip() for cell in row] for row in parsed.rows],
                         terminal_rows, "the page's grid is the terminal's")
        for row, classes in zip(parsed.rows[1:], parsed.classes[1:]):
            for cell, kind in zip(row[1:-3], classes[1:-3]):
                self.assertEqual(kind, f"mark m-{cell}", "each cell coloured by its mark")
        used = {cell for row in parsed.rows[1:] for cell in row[1:-3]}
        legend = re.search(r'<ul class="legend" id="legend">(.*?)</ul>', text).group(1)
        self.assertTrue(all(f">{mark}</span>" in legend for mark in used))
        for mark in used:
            self.assertRegex(text, r"\.m-" + mark + r" \{ background: #[0-9a-f]{6}; ")
        self.assertNotIn("script", parsed.tags)
        self.assertNotIn("link", parsed.tags)
        self.assertFalse([a for a in parsed.attributes if a[0] in ("src", "href")])
        self.assertNotIn("url(", text)
        self.assertNotIn("@import", text)
        self.assertIn('<meta name="viewport" content="width=device-width, initial-scale=1">',
                      text)
        self.assertRegex(text, r"\.scroll \{ overflow-x: auto;")
        self.assertIn('<div class="scroll"><table class="grid" id="grid">', text)

    def test_many_tests(self):
        # Over 20 tests a row counts each group's accepted answers and names its first failure.
        files = {f"tests/g1/t{i}.sis": b"3\n2 4 7\n" for i in range(12)}      # JAH 1
        files.update({f"tests/g2/t{i}.sis": b"2\n0 0\n" for i in range(12)})  # EI, empty
        files["tests/g2/t12.sis"] = b"1\n9\n"                                 # JAH 9
        with tempfile.TemporaryDirectory() as scratch:
            write_tests(scratch, files)
            code, out, err = run_audit(os.path.join(scratch, "tests"))
        self.assertEqual(code, 0, err)
        rows = {row[0]: " ".join(row[1:]) for row in section(out, "strategy")[1:]}
        self.assertEqual(rows["jah-1"], "g1 12/12, g2 0/13 secret/g2/t00 fail 48 50")
        self.assertEqual(rows["odd-jah-1"], "g1 12/12, g2 12/13 secret/g2/t12 fail 96 50")
        self.assertEqual(rows["rk-solve"], "g1 12/12, g2 13/13 - pass 100 100")
        self.assertIn("CMS Sum, 4 points per testcase", out)

    def test_a_page_of_many_tests_counts_per_group(self):
        # Over 200 tests the page's rows count each group's accepted answers, as the terminal's
        # do over 20, and say the same.
        files = {f"t/g{i % 2 + 1}/{i}.sis": b"1\n%d\n" % (i % 3) for i in range(201)}
        with tempfile.TemporaryDirectory() as scratch:
            write_tests(scratch, files)
            page = os.path.join(scratch, "page.html")
            code, out, err = run_audit("--html", page, os.path.join(scratch, "t"))
            self.assertEqual(code, 0, err)
            with open(page, encoding="utf-8") as stream:
                parsed = PageCells()
                parsed.feed(stream.read())
        terminal = section(out, "strategy")
        rows = [[cell.strip() for cell in row] for row in parsed.rows]
        self.assertEqual(rows[0], ["strategy", "accepted per group", "first failing test",
                                   "pass-fail", "Sum", "GroupMin"])
        self.assertEqual([" ".join(row) for row in rows[1:]],
                         [" ".join(row) for row in terminal[1:]])
        by_name = {row[0]: row for row in rows[1:]}
        # Only a test of one block of 1 (i % 3 == 1: 33 even i up to 200, 34 odd) takes JAH 1.
        self.assertEqual(by_name["jah-1"][1:3], ["g1 33/101, g2 34/100", "secret/g1/000"])

    def test_tests_over_several_runs(self):
        # 1,001 tests with two jobs: each tool over two runs, whose lines are read in order.
        files = {f"t/{i:04d}.sis": b"2\n%d 1\n" % (i % 5) for i in range(1001)}
        with tempfile.TemporaryDirectory() as scratch:
            write_tests(scratch, files)
            code, out, err = run_audit("--jobs", "2", os.path.join(scratch, "t"))
            self.assertEqual(code, 0, err)
            self.assertIn("7007 answers judged by rk-judge in 4 runs\n", out)
            for number, name, total, answer in (("1", "0000", "1", "JAH 1"),
                                                ("999", "0998", "4", "JAH 2"),
                                                ("1000", "0999", "5", "JAH 3"),
                                                ("1001", "1000", "1", "JAH 1")):
                self.assertRegex(out, f"\n +{number}  secret/{name}  +2  +{total}  {answer} ")
            with open(os.path.join(scratch, "t", "1000.sis"), "wb") as stream:
                stream.write(b"2\n1 1001\n")
            code, out, err = run_audit("--jobs", "2", os.path.join(scratch, "t"))
        self.assertEqual((code, out), (1, ""))
        self.assertEqual(err.count(".sis: "), 1, err)
        self.assertIn("1000.sis: jury file: value 1001 (2nd) is above 1000", err)

    def test_irregular_files(self):
        # A legacy file the checker reads with tolerance, a negative n, a short file and a name
        # that is not UTF-8: the values of the first two are not read, the others' are.
        files = {"t/legacy/rk.sis": b"4 blocks\r\n$1F +2\r\n007\x1a 9\r\n",
                 "t/g/neg.sis": b"-3\n", "t/g/short.in": b"3\n1 2\n",
                 "t/g/x\xff.sis": b"2\n1 1\n"}
        with tempfile.TemporaryDirectory() as scratch:
            for name, data in files.items():
                path = os.path.join(os.fsencode(scratch), os.fsencode(name))
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as stream:
                    stream.write(data)
            code, out, err = run_audit(os.path.join(scratch, "t"))
        self.assertEqual(code, 0, err)
        unread = "(a value of 0, a value of 1000, all values equal: not plain, not read)"
        tests = [re.split(r"\s{2,}", line.strip(), maxsplit=5)[1:] for line in
                 out.split("\n") if re.match(r"  +[0-9]+  ", line)]
        self.assertEqual(tests, [["secret/legacy", "4", "40", "JAH 22", unread],
                                 ["secret/g/neg", "-3", "0", "EI", unread],
                                 ["secret/g/short", "3", "3", "JAH 1", "a value of 0, S odd"],
                                 ["secret/g/x", "2", "2", "EI", "all values equal"]])
        self.assertIn("Limits no test reaches: n = 32767, a value of 1000 (not read in 2 tests), "
                      "S = 1000, a half of 10+ blocks\n", out)
        rows = {row[0]: row[1:5] for row in section(out, "strategy")[1:]}
        self.assertEqual(rows["odd-jah-1"], ["word", "ok", "ok", "sum"])
        self.assertEqual(rows["jah-1"], ["margin", "word", "ok", "word"])

    def test_stops(self):
        with tempfile.TemporaryDirectory() as scratch:
            write_tests(scratch, {"tests/a.sis": b"1\n5\n", "tests/b.sis": b"2\n1 $3E9\n"})
            code, out, err = run_audit(os.path.join(scratch, "tests"))
            self.assertEqual((code, out), (1, ""))
            self.assertIn(os.path.join(scratch, "tests", "b.sis") + ": jury file: value 1001 "
                          "(2nd) is above 1000", err)
            result = subprocess.run([sys.executable, ENTRY, "--tools", scratch, "examples"],
                                    capture_output=True, text=True, check=False)
            self.assertEqual(result.returncode, 2)
            self.assertIn("missing rk-validate, rk-solve, rk-greedy, rk-judge", result.stderr)
        code, _, err = run_audit()
        self.assertEqual(code, 2)
        self.assertIn("FOLDER", err)

    def test_values_as_read(self):
        # The values of a file in plain form, else None: (bytes, n, total, values).
        cases = [
            (b"3\n1 2 3\n", 3, 6, [1, 2, 3]),
            (b"3 blocks\r\n1 2 3\r\n", 3, 6, [1, 2, 3]),
            (b"3\n1\n2\n3", 3, 6, [1, 2, 3]),
            (b"4\n1 2\n", 4, 3, [1, 2, 0, 0]),
            (b"2\n0001 2\n", 2, 3, [1, 2]),
            (b"2\n1 2 77\n", 2, 3, [1, 2]),
            (b"3\n$1 2 3\n", 3, 6, None),
            (b"2\n1 2\x1a\n", 2, 3, None),
            (b"2\n65537 0\n", 2, 1, None),
            (b"3\n1 2 3\n", 4, 6, None),
            (b"2\n1 2\n", 2, 4, None),
            (b"1\n1001\n", 1, 1001, None),
        ]
        for data, n, total, values in cases:
            self.assertEqual(audit.values_of(data, n, total), values, data)


def run_gen(*arguments):
    result = subprocess.run([sys.executable, GEN] + list(arguments), capture_output=True,
                            text=True, check=False)
    return result.returncode, result.stdout, result.stderr


class AddedTests(unittest.TestCase):
    def test_rk_gens_tests_stop_every_cheap_strategy(self):
        # rk-gen's tests as their own group, after the folder's: every strategy but rk-solve
        # fails one of them, and each loses the group under GroupMin.
        with tempfile.TemporaryDirectory() as scratch:
            self.assertEqual(run_gen("--out", scratch, "--seed", "1")[0], 0)
            code, out, err = run_audit("--added", scratch, "examples")
        self.assertEqual(code, 0, err)
        self.assertNotIn("COMMANDS.txt", err)
        tests = [line.split()[1] for line in out.split("\n") if re.match(r"  +[0-9]+  ", line)]
        self.assertEqual(tests[:5], ["secret/even_split", "secret/no_even_split",
                                     "secret/unreadable_value", "secret/value_not_available",
                                     "secret/wrong_margin"])
        self.assertTrue(all(name.startswith("secret/added/") for name in tests[5:]), tests)
        rows = {row[0]: " ".join(row[1:]) for row in section(out, "strategy")[1:]}
        for name, row in rows.items():
            added = re.search(r"added ([0-9]+)/([0-9]+)", row)
            self.assertEqual(added.group(2), str(len(tests) - 5))
            self.assertEqual(added.group(1) == added.group(2), name == "rk-solve", row)
        self.assertIn("CMS GroupMin, no group 50, added 50 points", out)
        scores = {row[0]: " ".join(row) for row in section(out, "strategy", 1)[1:]}
        for name in ("rk-greedy", "parity-greedy"):
            self.assertTrue(scores[name].endswith("no group 50/50, added 0/50"), scores[name])

    def test_a_group_named_added_stops(self):
        with tempfile.TemporaryDirectory() as scratch:
            write_tests(scratch, {"t/Added/a.sis": b"1\n1\n", "more/b.sis": b"1\n1\n"})
            code, out, err = run_audit("--added", os.path.join(scratch, "more"),
                                       os.path.join(scratch, "t"))
        self.assertEqual((code, out), (1, ""))
        self.assertIn('has a group "Added", the name of the group of --added', err)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: rk_audit_test.py BUILD_DIR")
    BUILD = os.path.abspath(sys.argv.pop(1))
    os.chdir(TOP)
    unittest.main()
