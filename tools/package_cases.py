#!/usr/bin/env python3
"""Writes the checker's rules as cases for a problem package: rk_package_cases.json, which the
build puts beside the tools and the release ships beside rk-package (a release folder has no
tests/ to read them from).

    package_cases.py --source-dir DIR --out FILE

The cases come from the checker's own tables in the source tree:

- valid_output and invalid_output: every end-to-end case folder (tests/cases/<name>/) with a jury
  file and an answer file and no setup, but the jury_ folders (they show how the jury file is
  read), whose report is a judgement (status 200: score 100 is an
  accepted answer, score 0 a rejected one), and every row of tests/frontends/facts.table whose
  jury file and answer file are bytes and whose message tests/frontends/verdicts.md judges so;
  the same pair of bytes is taken once, a case folder before a facts row.
- invalid_input: a jury file for each kind of problem of the strict check (the enumerators of
  juryfile/strict_format.h that a file with LF line ends can show), from INVALID_INPUTS below; the
  generator stops when a kind has no row or a row names no kind.

Each case holds the jury file and the answer file as text whose code points are the bytes (JSON
escapes the control bytes), and a description naming the rule. rk-package adds rk-solve's answer
and checks every case through the checker as it exports it.
"""

import argparse
import json
import os
import re
import sys

# One jury file per kind of problem of the strict check, which it must reject with that kind.
# The kinds only a check of CR LF files shows (LfInCrLfFile, MissingCrLf) and a failing read
# (ReadFailed) have no file: the input validator reads LF files from standard input.
INVALID_INPUTS = {
    "EmptyFile": (b"", "an empty file"),
    "ByteOrderMark": (b"\xef\xbb\xbf3\n1 2 3\n", "a UTF-8 byte order mark before n"),
    "Tab": (b"3\n1\t2 3\n", "a tab between two values"),
    "CtrlZ": (b"3\n1 2 3\n\x1a", "a Ctrl-Z byte after the last line"),
    "LeadingBlank": (b" 3\n1 2 3\n", "a blank before n"),
    "TrailingBlank": (b"3\n1 2 3 \n", "a blank after the last value"),
    "DoubleBlank": (b"3\n1  2 3\n", "two spaces between values"),
    "Sign": (b"3\n1 +2 3\n", "a plus sign before a value"),
    "NonDecimal": (b"3\n1 0x2 3\n", "a hexadecimal value"),
    "LeadingZero": (b"3\n1 02 3\n", "a leading zero"),
    "ExpectedN": (b"x\n1 2 3\n", "a letter where n must be"),
    "ExpectedValue": (b"3\n1 two 3\n", "a word where a value must be"),
    "ExpectedSpace": (b"3\n1,2,3\n", "commas between the values"),
    "NAboveLimit": (b"32768\n", "n above 32767"),
    "ValueAboveLimit": (b"3\n1 1001 3\n", "a value above 1000"),
    "TotalAboveLimit": (b"3\n1 999 3\n", "a total above 1000"),
    "TextAfterN": (b"3 blocks\n1 2 3\n", "words after n on line 1"),
    "LineTwoMissing": (b"3\n", "no line 2 for n = 3"),
    "TooFewValues": (b"3\n1 2\n", "fewer values than n"),
    "TooManyValues": (b"3\n1 2 3 4\n", "more values than n"),
    "TextAfterValues": (b"3\n1 2 3 end\n", "a word after the values"),
    "CrLfInLfFile": (b"3\r\n1 2 3\r\n", "CR LF line ends"),
    "LoneCr": (b"3\r1 2 3\r", "lone CR line ends"),
    "MissingLf": (b"3\n1 2 3", "no line end after line 2"),
    "TextAfterLine2": (b"3\n1 2 3\n4\n", "a line 3"),
}
NO_FILE_KINDS = ("None", "ReadFailed", "LfInCrLfFile", "MissingCrLf", "Count")

# What the names of the case folders say, word by word, in a description.
NAME_WORDS = {"jah": '"JAH"', "ei": '"EI"', "cr": "CR", "lf": "LF", "ctrl": "Ctrl", "z": "Z"}


class TableError(Exception):
    pass


def read(path):
    with open(path, "rb") as stream:
        return stream.read()


def strict_kinds(header):
    """The enumerators of StrictProblem in juryfile/strict_format.h, in order."""
    match = re.search(r"enum class StrictProblem[^{]*\{(.*?)\};", header, re.S)
    if not match:
        raise TableError("juryfile/strict_format.h: no enum class StrictProblem")
    body = re.sub(r"//[^\n]*", "", match.group(1))
    return [name.strip() for name in body.split(",") if name.strip()]


def invalid_inputs(header):
    kinds = [kind for kind in strict_kinds(header) if kind not in NO_FILE_KINDS]
    missing = [kind for kind in kinds if kind not in INVALID_INPUTS]
    unknown = [kind for kind in INVALID_INPUTS if kind not in kinds]
    if missing or unknown:
        raise TableError(f"the invalid inputs do not match the kinds of the strict check: "
                         f"no file for {missing}, no kind for {unknown}")
    cases = []
    for index, kind in enumerate(kinds, 1):
        jury, words = INVALID_INPUTS[kind]
        cases.append({"name": f"{index:02d}_{snake(kind)}", "kind": kind,
                      "jury": text(jury),
                      "description": f"not in the strict form of new test data: {words}"})
    return cases


def snake(name):
    return re.sub(r"(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])", "_", name).lower()


def text(data):
    """Bytes as a string of the same code points, which JSON keeps exactly."""
    return data.decode("latin-1")


def line_ends_note(answer):
    """What the answer file's bytes hold that the package's other text files do not, or ""."""
    notes = []
    if b"\r\n" in answer:
        notes.append("CR LF line ends")
    if re.search(rb"\r(?!\n)", answer):
        notes.append("a lone CR")
    if b"\x1a" in answer:
        notes.append("a Ctrl-Z byte")
    if re.search(rb"[\x00-\x08\x0b\x0c\x0e-\x19\x1b-\x1f]", answer):
        notes.append("control bytes")
    if answer and not answer.endswith(b"\n"):
        notes.append("no final line end")
    if not notes:
        return ""
    return (" The output keeps the legacy bytes on purpose (" + ", ".join(notes) +
            "), unlike the LF text files of the package.")


def report_verdict(report):
    """accepted, rejected or None (not a judgement of the answer) for a legacy report."""
    if report.startswith(b"200\r\nScore: 100\r\n"):
        return "accepted"
    if report.startswith(b"200\r\nScore: 0\r\n"):
        return "rejected"
    return None


def folder_cases(cases_dir):
    found = []
    for name in sorted(os.listdir(cases_dir)):
        folder = os.path.join(cases_dir, name)
        files = ("rk.sis", "rk.val", "report.expected")
        # jury_ folders show how the jury file is read, not a rule of the answer file.
        if name.startswith("jury_") or not os.path.isdir(folder) or \
                os.path.exists(os.path.join(folder, "setup")):
            continue
        if not all(os.path.isfile(os.path.join(folder, part)) for part in files):
            continue
        verdict = report_verdict(read(os.path.join(folder, "report.expected")))
        if verdict is None:
            continue
        answer = read(os.path.join(folder, "rk.val"))
        words = " ".join(NAME_WORDS.get(word, word) for word in name.split("_"))
        found.append({"name": name, "verdict": verdict,
                      "jury": read(os.path.join(folder, "rk.sis")), "answer": answer,
                      "description": f"{verdict} by the checker's rules: {words} "
                                     f"(case folder {name}).{line_ends_note(answer)}"})
    return found


def printf_b(value):
    """The bytes printf %b writes for the escapes of facts.table."""
    out, index = bytearray(), 0
    simple = {"n": 10, "r": 13, "t": 9, "\\": 92, "a": 7, "b": 8, "f": 12, "v": 11, "e": 27}
    while index < len(value):
        char = value[index]
        if char != "\\" or index + 1 == len(value):
            out += char.encode("utf-8")
            index += 1
            continue
        code = value[index + 1]
        hexadecimal = re.match(r"x([0-9A-Fa-f]{1,2})", value[index + 1:])
        octal = re.match(r"0([0-7]{0,3})", value[index + 1:])
        if hexadecimal:
            out.append(int(hexadecimal.group(1), 16))
            index += 1 + len(hexadecimal.group(0))
        elif octal:
            out.append(int(octal.group(1) or "0", 8))
            index += 1 + len(octal.group(0))
        elif code in simple:
            out.append(simple[code])
            index += 2
        else:
            out += b"\\"
            index += 1
    return bytes(out)


def verdict_table(verdicts_md):
    """(message pattern, verdict) for each row of verdicts.md's table of reports."""
    rows = []
    for line in verdicts_md.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) < 4 or cells[0] not in ("200", "400"):
            continue
        status, score, message = cells[:3]
        verdict = None
        if status == "200":
            verdict = "accepted" if score == "100" else "rejected"
        pattern = re.escape(message[:-1]) + ".*" if message.endswith("…") else re.escape(message)
        rows.append((re.compile(pattern + r"\Z", re.S), verdict))
    if not rows:
        raise TableError("tests/frontends/verdicts.md: no table of reports")
    return rows


def fact_rows(facts_table):
    rows, block = [], {}
    for line in facts_table.splitlines() + [""]:
        if line.startswith("#"):
            continue
        if not line.strip():
            if block:
                rows.append(block)
            block = {}
            continue
        field, _, value = line.partition(": ")
        block.setdefault(field.strip(), value)
    return rows


def facts_cases(facts_table, verdicts_md):
    table = verdict_table(verdicts_md)
    found, counts = [], {}
    for row in fact_rows(facts_table):
        jury, answer = row.get("jury", "(none)"), row.get("answer", "(none)")
        if "unreachable" in row or jury.startswith("(") or answer.startswith("("):
            continue
        verdicts = [verdict for pattern, verdict in table if pattern.match(row["message"])]
        if not verdicts:
            raise TableError(f"facts.table: the message {row['message']!r} is not in "
                             "verdicts.md")
        if verdicts[0] is None:
            continue
        kind = snake(row["kind"])
        counts[kind] = counts.get(kind, 0) + 1
        answer_bytes = printf_b(answer)
        fact = row["facts"] if verdicts[0] == "rejected" else row["says"]
        found.append({"name": f"facts_{kind}_{counts[kind]}", "verdict": verdicts[0],
                      "jury": printf_b(jury), "answer": answer_bytes,
                      "description": f"{verdicts[0]} by the checker's rules: {fact} "
                                     f"(facts.table, {row['kind']} row {counts[kind]})."
                                     f"{line_ends_note(answer_bytes)}"})
    return found


def output_cases(source_dir):
    folders = folder_cases(os.path.join(source_dir, "tests", "cases"))
    facts = facts_cases(
        read(os.path.join(source_dir, "tests", "frontends", "facts.table")).decode("utf-8"),
        read(os.path.join(source_dir, "tests", "frontends", "verdicts.md")).decode("utf-8"))
    seen, result = set(), {"valid_output": [], "invalid_output": []}
    for case in folders + facts:
        key = (case["jury"], case["answer"])
        if key in seen:
            continue
        seen.add(key)
        folder = "valid_output" if case["verdict"] == "accepted" else "invalid_output"
        result[folder].append({"name": case["name"], "jury": text(case["jury"]),
                               "answer": text(case["answer"]),
                               "description": case["description"]})
    return result


def cases(source_dir):
    result = output_cases(source_dir)
    header = read(os.path.join(source_dir, "juryfile", "strict_format.h")).decode("utf-8")
    result["invalid_input"] = invalid_inputs(header)
    return result


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args(argv)
    try:
        data = json.dumps(cases(args.source_dir), indent=1, ensure_ascii=True) + "\n"
    except TableError as error:
        print(f"package_cases.py: {error}", file=sys.stderr)
        return 1
    partial = args.out + ".partial"
    with open(partial, "w", encoding="ascii", newline="\n") as stream:
        stream.write(data)
    os.replace(partial, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
