#!/usr/bin/env python3
"""Checks that the product code's includes run one way, with the tree:

    platform/ -> textio/ -> checker/ -> juryfile/ -> text/ -> frontends/
                                                         \\-> jury/

A file may include from its own folder and from the folders before it, never from a later one,
and frontends/ and jury/ never include from each other. version/ holds the version string and
--help/--version, which only an executable's entry includes (main.cpp and the *_main.cpp files),
and may use any layer. The solver,
checker/solution.h, is reached only from checker-explain's renderer and the jury tools.

    check_includes.py SOURCE_DIR

Prints every include that breaks a rule; exit 0 when there is none, 1 otherwise.
"""

import os
import re
import sys

ORDER = ["platform", "textio", "checker", "juryfile", "text", "frontends"]
RANK = {folder: rank for rank, folder in enumerate(ORDER)}
RANK["jury"] = RANK["frontends"]
SOLVER = "checker/solution.h"
SOLVER_USERS = ("frontends/explain.cpp", "checker/solution.cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path):
    return path.split("/", 1)[0] if "/" in path else ""


def faults(source_dir):
    for folder in ORDER + ["jury", "version"]:
        top = os.path.join(source_dir, folder)
        for name in sorted(os.listdir(top)):
            if not name.endswith((".h", ".cpp")):
                continue
            path = f"{folder}/{name}"
            with open(os.path.join(top, name), encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if match:
                        yield from judge(path, number, match.group(1))
    for name in ["main.cpp"]:
        with open(os.path.join(source_dir, name), encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if match:
                    yield from judge(name, number, match.group(1))


def judge(path, number, included):
    here, there = folder_of(path), folder_of(included)
    where = f"{path}:{number}: includes {included}"
    if there == "version":
        if not (path == "main.cpp" or path.endswith("_main.cpp") or here == "version"):
            yield f"{where}: only an executable's entry includes the version"
        return
    if included == SOLVER and path not in SOLVER_USERS and here != "jury":
        yield f"{where}: the solver is for checker-explain and the jury tools only"
    if here not in RANK or there not in RANK:
        return
    if {here, there} == {"frontends", "jury"}:
        yield f"{where}: the front ends and the jury tools never include each other"
    elif RANK[there] > RANK[here]:
        yield f"{where}: {there}/ comes after {here}/"


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-3], file=sys.stderr)
        return 2
    found = list(faults(sys.argv[1]))
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
