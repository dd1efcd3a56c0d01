#!/usr/bin/env python3
"""Checks the build's rk_package_cases.json, the checker's rules as package cases, against the
tables they come from and against the built tools:

    package_cases_test.py BUILD_DIR

- the file is what tools/package_cases.py writes from this tree now (no stale copy);
- every case folder whose report judges its answer file (status 200) and that needs no setup is
  in the file under valid_output (score 100) or invalid_output (score 0), with its bytes, but the
  jury_ folders; every facts.table row of two files judged is there with the bytes printf %b
  makes of its fields, as run_facts.sh writes them;
- the built checker judges every valid_output case's answer 200 with score 100 and every
  invalid_output case's 200 with score 0;
- the rules a package must show are cases, each on the side its rule puts it;
- every kind of problem of the strict check that a file with LF line ends can show has one
  invalid_input case, which the built rk-validate (as the package's input validator: standard
  input, exit 43) rejects with that kind's message from text/strict_format_text.cpp.
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import package_cases  # noqa: E402  (found in tools/)

BUILD = None

# The rules the package shows as cases: the case folder (or facts row) of each, on its side.
RULES = {
    "valid_output": {
        "ei_value_notations": "hexadecimal, binary, octal and signed numbers, tabs and runs of "
                              "blanks between the values",
        "ei_value_plus_sign": "+7",
        "ei_value_leading_zeros": "007",
        "jah_margin_plus_65536": "a number read modulo 65536",
        "jah_margin_hex_dollar": "a margin in $ notation",
        "ei_correct_pair": "CR LF line ends; one correct half",
        "ei_correct_other_half": "the other correct half of the same case",
        "line_ends_cr": "lone CR line ends",
        "ei_ctrl_z_ends_values": "a Ctrl-Z ends the values",
        "jah_margin_after_blank_lines_rest_ignored": "blank lines before the margin, tokens "
                                                     "after it and later lines",
        "no_final_line_end": "no final line end",
        "ei_zero_blocks_empty_second_line": "S = 0 with an empty line 2",
        "jah_single_block_of_1000": "a margin of 1000",
    },
    "invalid_output": {
        "jah_answer_trailing_space": 'a blank after "JAH"',
        "jah_answer_leading_space": 'a blank before "JAH"',
        "jah_answer_lower_case": '"jah"',
        "jah_answer_and_margin_on_one_line": '"JAH 1" on one line',
        "jah_answer_file_empty": "an empty file",
        "jah_margin_one_too_large": "a margin one too large",
        "jah_margin_wrong": "a margin one too small",
        "jah_expected_answer_ei": '"EI" where "JAH" is right',
        "ei_expected_answer_jah": '"JAH" where "EI" is right',
        "ei_sum_off": "a half that misses S/2",
        "ei_value_not_present": "a value the jury file lacks",
        "ei_value_used_twice": "a block used twice",
        "ei_value_used_twice_reaching_half": "a block used twice in a sum that reaches S/2",
        "ei_value_above_1000": "a value above 1000",
        "jah_margin_malformed": "a number that does not parse",
        "ei_no_second_line": "a missing line 2",
    },
}

# rk-validate words a CR LF line end met first as a hint to its --crlf option.
CRLF_HINT = "line ends are CR LF; give --crlf if that is meant"


def read(path):
    with open(path, "rb") as stream:
        return stream.read()


def cases_file():
    with open(os.path.join(BUILD, "rk_package_cases.json"), encoding="ascii") as stream:
        return json.load(stream)


def raw(value):
    return value.encode("latin-1")


def run_checker(jury, answer):
    with tempfile.TemporaryDirectory() as folder:
        for name, data in (("rk.sis", jury), ("rk.val", answer)):
            with open(os.path.join(folder, name), "wb") as stream:
                stream.write(data)
        return subprocess.run([os.path.join(BUILD, "checker")], cwd=folder, check=False,
                              stdin=subprocess.DEVNULL, capture_output=True).stdout


class TheFile(unittest.TestCase):
    def test_is_what_the_generator_writes_now(self):
        with tempfile.TemporaryDirectory() as folder:
            fresh = os.path.join(folder, "cases.json")
            self.assertEqual(package_cases.main(["--source-dir", ROOT, "--out", fresh]), 0)
            self.assertEqual(read(fresh), read(os.path.join(BUILD, "rk_package_cases.json")),
                             "rk_package_cases.json is stale: build again")

    def test_names_are_package_names_once_each(self):
        for folder, cases in cases_file().items():
            names = [case["name"] for case in cases]
            self.assertEqual(len(names), len(set(names)), folder)
            for name in names:
                self.assertRegex(name, r"\A[a-zA-Z0-9][a-zA-Z0-9_.-]{0,254}\Z")
                self.assertNotEqual(name, "test_group")


class OutputCases(unittest.TestCase):
    def by_name(self):
        found = {}
        for folder in ("valid_output", "invalid_output"):
            for case in cases_file()[folder]:
                found[case["name"]] = (folder, raw(case["jury"]), raw(case["answer"]))
        return found

    def test_every_judging_case_folder_is_a_case(self):
        found, expected = self.by_name(), 0
        cases = os.path.join(ROOT, "tests", "cases")
        for name in sorted(os.listdir(cases)):
            folder = os.path.join(cases, name)
            if name.startswith("jury_") or os.path.exists(os.path.join(folder, "setup")) or \
                    not os.path.isfile(os.path.join(folder, "rk.val")):
                continue
            report = read(os.path.join(folder, "report.expected"))
            if not report.startswith(b"200\r\n"):
                self.assertNotIn(name, found)
                continue
            expected += 1
            side = "valid_output" if b"\r\nScore: 100\r\n" in report else "invalid_output"
            with self.subTest(name):
                self.assertEqual(found.get(name),
                                 (side, read(os.path.join(folder, "rk.sis")),
                                  read(os.path.join(folder, "rk.val"))))
        self.assertGreater(expected, 0)  # the folders were found

    def test_every_facts_row_of_two_files_judged_is_a_case(self):
        found = {(jury, answer): side for side, jury, answer in self.by_name().values()}
        table = read(os.path.join(ROOT, "tests", "frontends", "facts.table")).decode("utf-8")
        rows = 0
        for block in re.split(r"\n\s*\n", re.sub(r"(?m)^#.*\n", "", table)):
            fields = dict(line.split(": ", 1) for line in block.strip().splitlines())
            jury, answer = fields.get("jury", "(none)"), fields.get("answer", "(none)")
            if "unreachable" in fields or jury.startswith("(") or answer.startswith("("):
                continue
            pair = tuple(subprocess.run(["printf", "%b", value], capture_output=True,
                                        check=True).stdout for value in (jury, answer))
            if fields["kind"].startswith("Jury"):
                self.assertNotIn(pair, found)
                continue
            rows += 1
            with self.subTest(fields["kind"], answer=answer):
                self.assertEqual(found.get(pair), "valid_output" if fields["kind"] == "Accepted"
                                 else "invalid_output")
        self.assertGreater(rows, 0)  # the rows were read

    def test_the_checker_judges_each_case_as_its_folder_says(self):
        for name, (side, jury, answer) in self.by_name().items():
            with self.subTest(name):
                head = b"200\r\nScore: 100\r\n" if side == "valid_output" \
                    else b"200\r\nScore: 0\r\n"
                self.assertEqual(run_checker(jury, answer)[:len(head)], head)

    def test_each_rule_is_a_case_on_its_side(self):
        found = self.by_name()
        for side, rules in RULES.items():
            for name, rule in rules.items():
                with self.subTest(rule):
                    self.assertEqual(found.get(name, ("missing",))[0], side, name)

    def test_descriptions_name_the_rule_and_the_legacy_bytes(self):
        for folder in ("valid_output", "invalid_output"):
            for case in cases_file()[folder]:
                words = "accepted" if folder == "valid_output" else "rejected"
                self.assertTrue(case["description"].startswith(f"{words} by the checker's "
                                                               "rules: "), case["name"])
                irregular = "\r" in case["answer"] or not case["answer"].endswith("\n")
                self.assertEqual("keeps the legacy bytes on purpose" in case["description"],
                                 irregular and case["answer"] != "", case["name"])


class InvalidInputs(unittest.TestCase):
    @staticmethod
    def messages():
        """Each kind's message of strict_format_text.cpp as a pattern."""
        source = read(os.path.join(ROOT, "text", "strict_format_text.cpp")).decode("utf-8")
        found = {}
        for kind, message in re.findall(r'\{StrictProblem::(\w+), "((?:[^"\\]|\\.)*)"\}',
                                        source):
            pattern = re.escape(message.replace('\\"', '"'))
            pattern = re.sub(r"\\\{(number|bound|digits)\\\}", "[0-9.]+", pattern)
            pattern = pattern.replace(r"\{quote\}", '".*"').replace(r"\{s\}", "s?")
            found[kind] = pattern
        return found

    def test_one_case_per_kind_rejected_with_its_message(self):
        messages = self.messages()
        header = read(os.path.join(ROOT, "juryfile", "strict_format.h")).decode("utf-8")
        kinds = [kind for kind in package_cases.strict_kinds(header)
                 if kind not in ("None", "ReadFailed", "LfInCrLfFile", "MissingCrLf", "Count")]
        cases = cases_file()["invalid_input"]
        self.assertEqual([case["kind"] for case in cases], kinds)
        for case in cases:
            with self.subTest(case["kind"]):
                result = subprocess.run([os.path.join(BUILD, "rk-validate")],
                                        input=raw(case["jury"]), capture_output=True,
                                        check=False)
                self.assertEqual(result.returncode, 43)
                said = result.stderr.decode("utf-8")
                match = re.fullmatch(r"standard input:[0-9]+:[0-9]+: (.*)\n", said)
                self.assertIsNotNone(match, said)
                wording = CRLF_HINT if case["kind"] == "CrLfInLfFile" else None
                if wording is None or match.group(1) != wording:
                    self.assertRegex(match.group(1), r"\A" + messages[case["kind"]] + r"\Z")
                others = [kind for kind, pattern in messages.items() if kind != case["kind"]
                          and re.fullmatch(pattern, match.group(1))]
                self.assertEqual(others, [])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print("usage: package_cases_test.py BUILD_DIR", file=sys.stderr)
        sys.exit(2)
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
