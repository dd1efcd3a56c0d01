#!/usr/bin/env python3
"""Properties of rk-package's test names, for any set of folder and file names (Hypothesis):
cleaning keeps the letters and digits and makes a name of [A-Za-z0-9_.-] with a letter or digit at
both ends; the package names are unique ignoring case, are the cleaned names with their numbers
zero-padded, and in byte order list the tests in the order of their numbers; and the names are
refused only when two of them would collide. Only the name functions' documented behaviour is
used: clean_name, pad_numbers, assign_names and the ExportStopped it raises.

Needs Debian's python3-hypothesis. Without it the test is skipped (exit code 77, which CTest
counts as skipped), except in CI (CI=true), where that is a failure. An interpreter without it
(pyenv's, say) hands over to Debian's /usr/bin/python3 when that one has it."""

import importlib.util
import os
import re
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in jury/
SKIPPED = 77


def hypothesis_or_exit():
    if importlib.util.find_spec("hypothesis") is not None:
        return
    debian = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(debian) and os.access(debian, os.X_OK) \
            and not os.environ.get("RK_NAMES_TEST_HANDED_OVER"):
        os.environ["RK_NAMES_TEST_HANDED_OVER"] = "1"
        os.execv(debian, [debian, os.path.abspath(__file__)] + sys.argv[1:])
    message = ("rk_package_names_test.py: needs Hypothesis (Debian: apt-get install -y "
               "python3-hypothesis)")
    if os.environ.get("CI") == "true":
        print(message + "; in CI that is a failure", file=sys.stderr)
        sys.exit(1)
    print(message + "; skipped", file=sys.stderr)
    sys.exit(SKIPPED)


hypothesis_or_exit()

from hypothesis import given, settings, strategies as st  # noqa: E402
from hypothesis.configuration import set_hypothesis_home_dir  # noqa: E402

# Hypothesis keeps its caches in a folder of the current directory unless told otherwise: here,
# a temporary one, so that no run leaves files in the tree.
HOME = tempfile.TemporaryDirectory()
set_hypothesis_home_dir(HOME.name)

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "jury"))

from rk_package import common as rk_common, names as rk_names  # noqa: E402  (in jury/)

ALLOWED = re.compile(r"[A-Za-z0-9_.-]+")
ALNUM = re.compile(r"[A-Za-z0-9]")
RUN = re.compile(r"[0-9]+")


def alnum(text):
    return "".join(ALNUM.findall(text))


def unpadded(name):
    """The name with the leading zeros of each run of digits taken off."""
    return RUN.sub(lambda match: str(int(match.group())), name)


def natural_less(a, b):
    """a before b: character by character, a run of digits in both at the same place compared by
    its value, anything else by its byte."""
    i = j = 0
    while i < len(a) and j < len(b):
        if a[i].isdigit() and b[j].isdigit():
            run_a, run_b = RUN.match(a, i).group(), RUN.match(b, j).group()
            if int(run_a) != int(run_b):
                return int(run_a) < int(run_b)
            i, j = i + len(run_a), j + len(run_b)
        elif a[i] != b[j]:
            return a[i].encode() < b[j].encode()
        else:
            i, j = i + 1, j + 1
    return len(a) - i < len(b) - j


# Names as test folders have them, made of a few texts and numbers so that the names of one set
# share their parts: numbers with and without leading zeros, both cases, the characters kept and
# those cleaned away (a blank, a slash, a letter outside ASCII).
TEXTS = ["t", "T", "a", "test", "Test", "_", "-", ".", " ", "/", "\u00e4"]
VALUES = [0, 1, 2, 5, 7, 9, 10, 12, 99, 100, 305]
TEXT = st.sampled_from(TEXTS)
NUMBER = st.builds(lambda value, zeros: "0" * zeros + str(value), st.sampled_from(VALUES),
                   st.integers(0, 2))
NAME = st.lists(TEXT | NUMBER, min_size=1, max_size=6).map("".join)


@st.composite
def name_sets(draw):
    """Names of one pattern (its texts, some in the other case, and numbers in the same places),
    and a few of any pattern."""
    pattern = draw(st.lists(TEXT | st.none(), min_size=1, max_size=5))
    choose = draw(st.randoms(use_true_random=False))
    names = []
    for _ in range(draw(st.integers(0, 10))):
        names.append("".join(
            "0" * choose.randint(0, 2) + str(choose.choice(VALUES)) if part is None else
            part.swapcase() if choose.random() < 0.2 else part for part in pattern))
    names += draw(st.lists(NAME, min_size=1 if not names else 0, max_size=4))
    return list(dict.fromkeys(names))


NAMES = name_sets()
CHECKS = settings(max_examples=300, deadline=None, derandomize=True, database=None)


def assigned(sources):
    """The package names of tests named `sources`, or None when assign_names refuses them."""
    tests = [rk_common.Test(source, f"/tests/{source}") for source in sources]
    try:
        rk_names.assign_names(tests)
    except rk_common.ExportStopped:
        return None
    return [test.name for test in tests]


class Cleaning(unittest.TestCase):
    @CHECKS
    @given(st.text(alphabet="0123456789aAzZ_-. /\t\u00e4", max_size=12) | st.text(max_size=12))
    def test_cleaned_names(self, source):
        name = rk_names.clean_name(source)
        self.assertEqual(alnum(name), alnum(source), "a letter or digit lost or added")
        if not alnum(source):
            self.assertEqual(name, "")
            return
        self.assertTrue(ALLOWED.fullmatch(name), name)
        self.assertTrue(ALNUM.match(name[0]) and ALNUM.match(name[-1]), name)
        # The span from the first to the last letter or digit, each character in its place.
        first = ALNUM.search(source).start()
        span = source[first:first + len(name)]
        self.assertEqual(len(span), len(name), f"{source!r} cleaned to {name!r}")
        for kept, given_character in zip(name, span):
            self.assertEqual(kept, given_character if ALLOWED.fullmatch(given_character) else "_",
                             f"{source!r} cleaned to {name!r}")
        self.assertEqual(rk_names.clean_name(name), name, "cleaning a clean name changes it")


class PackageNames(unittest.TestCase):
    @CHECKS
    @given(NAMES)
    def test_names_unique_padded_in_order_refused_on_collision(self, sources):
        names = assigned(sources)
        cleaned = [rk_names.clean_name(source) for source in sources]
        # Refused only when a name has nothing to keep, or two are one name ignoring case and
        # leading zeros.
        canonical = [unpadded(name).lower() for name in cleaned]
        collide = "" in cleaned or len(set(canonical)) < len(canonical)
        if names is None:
            self.assertTrue(collide, f"refused without a collision: {sources}")
            return
        self.assertEqual(len({name.lower() for name in names}), len(names),
                         f"not unique ignoring case: {names}")
        for source, clean, name in zip(sources, cleaned, names):
            self.assertTrue(ALLOWED.fullmatch(name), f"{source!r} named {name!r}")
            self.assertEqual(unpadded(name), unpadded(clean), f"{source!r} named {name!r}")
        by_bytes = sorted(range(len(names)), key=lambda i: names[i].encode())
        for before, after in zip(by_bytes, by_bytes[1:]):
            self.assertTrue(natural_less(cleaned[before], cleaned[after]),
                            f"{names[before]!r} ({sources[before]!r}) comes before "
                            f"{names[after]!r} ({sources[after]!r})")

    @CHECKS
    @given(NAMES)
    def test_padding_keeps_the_count_and_the_values(self, sources):
        cleaned = [name for name in (rk_names.clean_name(s) for s in sources) if name]
        padded = rk_names.pad_numbers(cleaned)
        self.assertEqual(len(padded), len(cleaned))
        widest = max((len(run) for name in cleaned for run in RUN.findall(name)), default=0)
        for clean, name in zip(cleaned, padded):
            self.assertEqual(unpadded(name), unpadded(clean))
            self.assertEqual(RUN.sub("", name), RUN.sub("", clean), "only digits are added")
            for run in RUN.findall(name):
                self.assertLessEqual(len(run), widest, f"{clean!r} padded beyond the widest "
                                     f"number to {name!r}")


if __name__ == "__main__":
    unittest.main(verbosity=1)
