#!/usr/bin/env python3
"""rk-package --added with rk-gen's counter-tests, in every format.

    check_added.py TOOLS_DIR

TOOLS_DIR is as for check_package.py. The examples are exported with a folder rk-gen writes
as --added: the Kattis package (data/secret/added/ with the tests' bytes, data/NAMES.txt marking
them with their commands, rk-greedy now caught), the 2025-09 package (checked as
check_package_2025.py checks an export, with generators/README.txt and no generators.yaml) and
the CMS task (a GroupMin group of its own, the added tests last); then the ways --added stops.
Exit code 0 when every check passes."""

import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_package_2025 as format_2025  # noqa: E402  (beside this file)
from check_package_2025 import tree  # noqa: E402
from package_check import (EXAMPLES, RK_PACKAGE, SOURCE_DIR, expect, failures, read,  # noqa: E402
                           yaml)

RK_GEN = os.path.join(SOURCE_DIR, "jury", "rk-gen")
# Every wrong submission, which the counter-tests all catch.
CHEAP = ("rk-greedy", "ei-empty", "jah-0", "jah-1", "odd-jah-1", "parity-greedy")
EXAMPLE_NAMES = sorted(name for name in os.listdir(EXAMPLES)
                       if os.path.isfile(os.path.join(EXAMPLES, name, "rk.sis")))


def package(tools, *arguments):
    result = subprocess.run([sys.executable, RK_PACKAGE, "--tools", tools] + list(arguments),
                            stdin=subprocess.DEVNULL, capture_output=True, check=False)
    return result.returncode, result.stdout.decode(), result.stderr.decode()


def generated(folder):
    """rk-gen's files in `folder`: name -> (bytes, command), in the package's order."""
    subprocess.run([sys.executable, RK_GEN, "--out", folder, "--seed", "1"], check=True,
                   capture_output=True)
    with open(os.path.join(folder, "COMMANDS.txt"), encoding="utf-8") as stream:
        commands = dict(line.rstrip("\n").split("\t") for line in stream)
    return {name: (read(os.path.join(folder, name)), commands[name])
            for name in sorted(commands, key=lambda n: n.encode())}


def check_code_limit(label, files, summary):
    """problem.yaml's code limit: above the format's default of 128 KiB (rk-solve's single source
    file is), the smallest power of two KiB that holds the largest jury submission; and the
    summary's words on it."""
    largest = max(len(data) for name, data in files.items() if name.startswith("submissions/")
                  and name.endswith(".cpp"))
    code = next(kib for kib in (128 << k for k in range(20)) if kib * 1024 >= largest)
    limits = yaml.safe_load(files["problem.yaml"]).get("limits")
    if code > 128:
        expect(limits == {"code": code} and f", code limit {code} KiB (for the jury's largest "
               "solution; the format's default is 128 KiB)" in summary,
               f"{label}: limits {limits} for submissions of up to {code} KiB: {summary}")
    else:
        expect(limits is None and "code limit" not in summary, f"{label}: limits {limits}")


def check_kattis(tools, work, added, tests):
    out = os.path.join(work, "kattis")
    code, summary, err = package(tools, "--tests", EXAMPLES, "--added", added,
                                 "--short-name", "valimised", "--name", "V", "--out", out)
    if not expect(code == 0, f"kattis --added: exit code {code}: {err}"):
        return
    files = tree(os.path.join(out, "valimised"))
    for name, (data, _) in tests.items():
        expect(files.get(f"data/secret/added/{name[:-4]}.in") == data,
               f"kattis --added: data/secret/added/{name[:-4]}.in is not {name}")
    lines = files["data/NAMES.txt"].decode().splitlines()
    expect(lines == [f"secret/{name}\t{name}/rk.sis" for name in EXAMPLE_NAMES] +
           [f"secret/added/{name[:-4]}\t{name}\tadded\t{command}"
            for name, (_, command) in tests.items()],
           f"kattis --added: data/NAMES.txt: {lines}")
    expect("submissions/wrong_answer/rk-greedy.cpp" in files and "do not catch" not in err,
           "kattis --added: the counter-tests do not catch rk-greedy")
    wrong = sorted(name for name in files if name.startswith("submissions/wrong_answer/"))
    expect(wrong == sorted(f"submissions/wrong_answer/{name}.cpp" for name in CHEAP),
           f"kattis --added: the wrong submissions are {wrong}")
    # Without them, the examples do not catch parity-greedy (nor rk-greedy): left out, named.
    code, _, err = package(tools, "--tests", EXAMPLES, "--short-name", "valimised", "--name",
                           "V", "--out", os.path.join(work, "kattis-plain"))
    files = tree(os.path.join(work, "kattis-plain", "valimised"))
    wrong = sorted(name for name in files if name.startswith("submissions/wrong_answer/"))
    expect(code == 0 and wrong == [f"submissions/wrong_answer/{name}.cpp" for name in
                                   ("ei-empty", "jah-0", "jah-1", "odd-jah-1")] and
           "do not catch these cheap answers, left out of the wrong submissions: parity-greedy ("
           in err, f"kattis without --added: {wrong}: {err}")
    expect(f"0 sample and {len(EXAMPLE_NAMES) + len(tests)} secret tests ({len(tests)} of them "
           "added)" in summary, f"kattis --added: the summary does not count them: {summary}")
    check_code_limit("kattis --added", files, summary)


def check_2025(tools, work, added, tests):
    found = format_2025.check_export(
        tools, work, "2025-09 --added", ["--tests", EXAMPLES, "--added", added,
                                         "--short-name", "valimised", "--name", "V"],
        os.path.join(work, "2025"), "valimised")
    if not found:
        return
    files, _ = found
    check_code_limit("2025-09 --added", files, format_2025.LAST_SUMMARY[0])
    lines = files.get("generators/README.txt", b"").decode().splitlines()
    expect(lines[4:] == [f"secret/added/{name[:-4]}\t{command}"
                         for name, (_, command) in tests.items()],
           f"2025-09 --added: generators/README.txt: {lines}")
    expect(not any(name.startswith("generators/") and name != "generators/README.txt"
                   for name in files), "2025-09 --added: more than README.txt in generators/")
    names = files["data/NAMES.txt"].decode().splitlines()
    expect(names[len(EXAMPLE_NAMES):] == [f"secret/added/{name[:-4]}\t{name}\tadded"
                                          for name in tests],
           f"2025-09 --added: data/NAMES.txt: {names}")
    group = yaml.safe_load(files.get("data/secret/added/test_group.yaml", b"{}"))
    expect(group == {"full_feedback": False}, f"2025-09 --added: its test_group.yaml: {group}")
    submissions = yaml.safe_load(files["submissions/submissions.yaml"])
    expect(sorted(submissions) == sorted(["accepted/rk-solve.cpp"] +
                                         [f"wrong_answer/{name}.cpp" for name in CHEAP]),
           f"2025-09 --added: submissions.yaml: {sorted(submissions)}")
    # Without --added the package has no generators/.
    found = format_2025.export(tools, "2025-09 without --added", [
        "--tests", EXAMPLES, "--short-name", "valimised", "--name", "V",
        "--out", os.path.join(work, "2025-plain")])
    if found[0]:
        expect(not os.path.exists(os.path.join(work, "2025-plain", "valimised", "generators")),
               "2025-09 without --added: a generators/ folder")


def check_cms(tools, work, added, tests):
    out = os.path.join(work, "cms")
    code, summary, err = package(tools, "--format", "cms", "--tests", EXAMPLES, "--added", added,
                                 "--short-name", "valimised", "--name", "V", "--out", out)
    if not expect(code == 0, f"cms --added: exit code {code}: {err}"):
        return
    task = os.path.join(out, "valimised")
    config = yaml.safe_load(read(os.path.join(task, "task.yaml")))
    count = len(EXAMPLE_NAMES)
    expect(config.get("score_type") == "GroupMin" and
           config.get("score_type_parameters") == [[50, count], [50, len(tests)]],
           f"cms --added: the scoring is not a group of its own: {config}")
    for index, (name, (data, _)) in enumerate(tests.items()):
        expect(read(os.path.join(task, "input", f"input{count + index}.txt")) == data,
               f"cms --added: input{count + index}.txt is not {name}")
    expect("scored GroupMin, no group 50, added 50 points" in summary,
           f"cms --added: the summary: {summary}")
    # After the jury's groups, even one whose name sorts after "added".
    grouped = os.path.join(work, "cms-groups")
    os.makedirs(os.path.join(grouped, "b1"))
    with open(os.path.join(grouped, "b1", "1.sis"), "wb") as stream:
        stream.write(b"1\n7\n")
    out = os.path.join(work, "cms-grouped")
    code, summary, err = package(tools, "--format", "cms", "--tests", grouped, "--added", added,
                                 "--short-name", "valimised", "--name", "V", "--out", out)
    if expect(code == 0, f"cms --added with groups: exit code {code}: {err}"):
        task = os.path.join(out, "valimised")
        expect(yaml.safe_load(read(os.path.join(task, "task.yaml")))["score_type_parameters"] ==
               [[50, 1], [50, len(tests)]] and
               read(os.path.join(task, "input", "input0.txt")) == b"1\n7\n",
               f"cms --added with groups: the added group is not last: {summary}")


def check_stops(tools, work, added):
    grouped = os.path.join(work, "grouped")
    os.makedirs(os.path.join(grouped, "Added"))
    with open(os.path.join(grouped, "Added", "1.sis"), "wb") as stream:
        stream.write(b"1\n5\n")
    mixed = os.path.join(work, "mixed")
    os.makedirs(os.path.join(mixed, "Ungrouped"))
    for path in ("1.sis", "Ungrouped/2.sis"):
        with open(os.path.join(mixed, path), "wb") as stream:
            stream.write(b"1\n5\n")
    for arguments, wanted, said in (
            (["--tests", grouped, "--added", added], 1, 'has a group "Added"'),
            (["--format", "kattis-2025-09", "--tests", mixed], 1,
             'a group "Ungrouped": the 2025-09 package puts'),
            (["--tests", EXAMPLES, "--added", os.path.join(EXAMPLES, "even_split")], 2,
             "give the added tests a folder of their own"),
            (["--tests", added, "--added", added], 2, "give the added tests a folder"),
            (["--tests", EXAMPLES, "--added", os.path.join(work, "missing")], 2,
             "--added " + os.path.join(work, "missing"))):
        out = os.path.join(work, "stopped")
        code, _, err = package(tools, *arguments, "--short-name", "v", "--name", "V",
                               "--out", out)
        expect(code == wanted and said in err and not os.path.exists(out),
               f"--added {arguments}: exit code {code}: {err}")


def main():
    if len(sys.argv) != 2:
        print("usage: check_added.py TOOLS_DIR", file=sys.stderr)
        return 2
    tools = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="check-added-") as work:
        added = os.path.join(work, "counter-tests")
        tests = generated(added)
        check_kattis(tools, work, added, tests)
        check_2025(tools, work, added, tests)
        check_cms(tools, work, added, tests)
        check_stops(tools, work, added)
    if failures:
        print(f"check_added.py: {len(failures)} failures", file=sys.stderr)
        return 1
    print("all --added checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
