#!/usr/bin/env python3
"""Checks the lists of executables in README.md against executables.table, and the table's
readers against each other:

    check_executables.py SOURCE_DIR [BUILD_DIR]

Each list of the README (the front ends of each platform, the single source files, the jury
tools of the Windows archive) must name exactly the rows it speaks of, with .exe or .cpp where it
says so, and a number word before a list must be its length; each front end has its own section
in the README, with its name in the heading. docs/DEVELOPING.md lists none but refers to the
table; the files that its "Adding an executable" names must be there.
tests/executables.sh (read by the shell scripts) must select the same rows as this reader
(tools/amalgamate.py's), and in BUILD_DIR, a native build, every row built for Linux must have
been built. Prints every difference; exit 0 when there is none, 1 otherwise.
"""

import os
import re
import subprocess
import sys

NUMBERS = {word: n for n, word in enumerate(
    "zero one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
    "fifteen sixteen seventeen eighteen nineteen twenty".split())}
NAME = re.compile(r"`([a-z][a-z0-9-]*(?:\.exe|\.cpp)?)`")


def rows_where(rows, platform=None, single=None, archives=None, built=None, tests=None):
    """The names of the rows that match every condition given, in the table's order; tests is a
    kind ("frontend", "jury", ...)."""
    names = []
    for row in rows:
        if platform == "win32" and row["platforms"] != "posix+win32":
            continue
        if single is not None and row["single"] != single:
            continue
        if archives is not None and row["archives"] != archives:
            continue
        if built is not None and (row["links"] != "-") != (built == "yes"):
            continue
        if tests is not None and row["tests"].split(" ")[0] not in tests:
            continue
        names.append(row["name"])
    return names


def passage(text, start, end):
    """The text between the one place of `start` and the first `end` after it (blanks of any
    kind, line ends included, count as one space); None when `start` is not there exactly
    once."""
    flat = re.sub(r"\s+", " ", text)
    if flat.count(start) != 1:
        return None
    after = flat[flat.index(start) + len(start):]
    return after[:after.index(end)] if end in after else None


def doc_faults(source_dir, rows):
    def names(**conditions):
        return rows_where(rows, **conditions)

    def exe(listed):
        return [name + ".exe" for name in listed]

    def cpp(listed):
        return [name + ".cpp" for name in listed]

    posix_frontends = names(archives="yes", built="yes", tests=("frontend",))
    win32_frontends = names(platform="win32", archives="yes", built="yes", tests=("frontend",))
    single = names(single="yes")
    jury_tools = names(built="yes", tests=("jury",))
    # (file, start of the passage, its end, the names it lists, and the number that a number
    # word in it must say, or None)
    places = [
        ("README.md", "The release holds one more executable per judging system beside "
         "`checker`:", "(Linux)", posix_frontends, None),
        ("README.md", "beside `checker`:", "(Windows;", posix_frontends + exe(win32_frontends),
         None),
        ("README.md", "release's `src/` holds", "Each compiles alone", cpp(single), None),
        ("README.md", "## Jury tools", "with `rk-package`",
         exe(names(platform="win32", built="yes", tests=("jury",))), len(jury_tools)),
    ]
    # The names in code that the table knows in some form; other code in a passage is left out.
    known = {form for row in rows for form in (row["name"], row["name"] + ".exe",
                                               row["name"] + ".cpp")}
    texts = {}
    for file, start, end, expected, count in places:
        if file not in texts:
            with open(os.path.join(source_dir, file), encoding="utf-8") as stream:
                texts[file] = stream.read()
        found = passage(texts[file], start, end)
        where = f"{file}: the list after '{start}'"
        if found is None:
            yield f"{where} is not there once, or does not end with '{end}'"
            continue
        listed = [name for name in NAME.findall(found) if name in known]
        if sorted(listed) != sorted(expected):
            missing = [name for name in expected if name not in listed]
            extra = [name for name in listed if name not in expected or listed.count(name) > 1]
            yield (f"{where} differs from executables.table: missing {missing or 'none'}, "
                   f"not expected {extra or 'none'}")
        if count is not None:
            words = [word for word in re.findall(r"[A-Za-z]+", found) if word.lower() in NUMBERS]
            if not words or NUMBERS[words[0].lower()] != count:
                yield (f"{where}: the number it says is {words[0] if words else 'none'}, "
                       f"the table has {count}")
    # "Adding an executable" names the files a new one touches: each path it names (one with
    # a placeholder aside) is there.
    with open(os.path.join(source_dir, "docs", "DEVELOPING.md"), encoding="utf-8") as stream:
        developing = stream.read()
    section = re.search(r"^## Adding an executable\n(.*?)^## ", developing,
                        re.DOTALL | re.MULTILINE)
    if section is None:
        yield "docs/DEVELOPING.md: no section \"Adding an executable\""
    else:
        for path in re.findall(r"`([\w./-]+/[\w./-]+)`", section.group(1)):
            if not re.search(r"(^|/)P[._]|<", path) and \
                    not os.path.exists(os.path.join(source_dir, path)):
                yield (f"docs/DEVELOPING.md: \"Adding an executable\" names {path}, which is "
                       "not there")
    # Each front end's section: a heading of the README that ends with its name.
    headings = re.findall(r"^### .*`([a-z][a-z0-9-]*)`$", texts["README.md"], re.MULTILINE)
    for name in rows_where(rows, tests=("frontend",)):
        if name not in headings:
            yield f"README.md: no section whose heading names `{name}`"


def reader_faults(source_dir, rows):
    """tests/executables.sh against this reader, over the selections the scripts make."""
    selections = [
        ([], {}),
        (["single=yes"], {"single": "yes"}),
        (["platform=win32", "archives=yes", "built=yes"],
         {"platform": "win32", "archives": "yes", "built": "yes"}),
        (["platform=posix", "archives=yes", "built=no"], {"archives": "yes", "built": "no"}),
        (["built=yes", "tests=frontend *"], {"built": "yes", "tests": ("frontend",)}),
        (["platform=win32", "single=yes"], {"platform": "win32", "single": "yes"}),
    ]
    script = os.path.join(source_dir, "tests", "executables.sh")
    # One shell runs every selection and asks every field, each answer after a line "--".
    queries = [arguments for arguments, _ in selections]
    fields = [(row["name"], column) for row in rows
              for column in ("entry", "platforms", "single", "tests", "archives", "links")]
    program = ['. "$0"']
    for arguments in queries:
        program.append("echo --; executables " + " ".join(f"'{a}'" for a in arguments))
    for name, column in fields:
        program.append(f"echo --; executable_field '{name}' {column}")
    result = subprocess.run(["bash", "-c", "\n".join(program), script], capture_output=True,
                            text=True, check=False)
    answers = result.stdout.split("--\n")[1:]
    if result.returncode != 0 or len(answers) != len(queries) + len(fields):
        yield (f"tests/executables.sh: exit {result.returncode}, {len(answers)} answers to "
               f"{len(queries) + len(fields)} questions: {result.stderr.strip()}")
        return
    for (arguments, conditions), answer in zip(selections, answers):
        expected = rows_where(rows, **conditions)
        if answer.split() != expected:
            yield (f"tests/executables.sh: executables {' '.join(arguments)} gives "
                   f"{answer.split()}, the table {expected}")
    for (name, column), answer in zip(fields, answers[len(queries):]):
        row = next(row for row in rows if row["name"] == name)
        if answer != row[column] + "\n":
            yield (f"tests/executables.sh: executable_field {name} {column} gives {answer!r}, "
                   f"the table '{row[column]}'")


def build_faults(build_dir, rows):
    for name in rows_where(rows, built="yes"):
        if not os.access(os.path.join(build_dir, name), os.X_OK):
            yield f"{build_dir}: no executable {name}, though executables.table builds it"


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    source_dir = sys.argv[1]
    sys.path.insert(0, os.path.join(source_dir, "tools"))
    import amalgamate  # the table's reader, shared with the single source files
    try:
        rows = amalgamate.read_table(source_dir)
    except amalgamate.Fault as fault:
        print(fault)
        return 1
    faults = list(doc_faults(source_dir, rows)) + list(reader_faults(source_dir, rows))
    if len(sys.argv) == 3:
        faults += list(build_faults(sys.argv[2], rows))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
