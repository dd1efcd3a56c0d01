"""rk-package: turns a folder of legacy tests into a problem package for DOMjudge and Kattis, or
a task for CMS.

    rk-package --tests DIR [--samples DIR] --short-name NAME --name TEXT [--format kattis]
               [--statement FILE] [--language CODE] [--source TEXT] [--license LICENSE]
               [--memory-limit MIB] (--out DIR | --zip FILE | both) [--keep-bytes]
               [--strict-discovery] [--tools DIR]
    rk-package --tests DIR [--samples DIR] --short-name NAME --name TEXT --format cms
               [--statement PDF] [--language CODE] [--time-limit SECONDS] [--memory-limit MIB]
               [--stdio] (--out DIR | --zip FILE | both) [--keep-bytes] [--strict-discovery]
               [--tools DIR]
    rk-package --help | --version

The package is in the Kattis problem package format, legacy version: DIR/<short-name>/ with
--out, and a zip of the package's contents (problem.yaml at its root) with --zip. The tests are
judged by this checker's own rules: the output validator is checker-kattis, the input validator
rk-validate, the answer files are rk-solve's, and rk-greedy is the wrong solution when the tests
catch it.

With --format cms the export is a task folder for CMS's italy_yaml loader (cmsImportTask), a
Batch task whose comparator check/checker is checker-cms as a static Linux executable: task.yaml,
input/input<i>.txt and output/output<i>.txt (samples first, then the secret tests group by group),
statement/statement.pdf when --statement is a PDF, sol/rk-solve.cpp and NAMES.txt; the zip holds
the folder <short-name>/.

A test is a folder holding "rk.sis" (the folder name is the test's name) or a file NAME.sis or
NAME.in, in any letter case. A folder directly in --tests that holds no rk.sis of its own but
holds tests is a group: data/secret/<group>/. Every other entry is listed, with the reason it is
not a test (--strict-discovery: the export stops at it). Only regular files are read. Every jury
file is first read as the checker reads it (rk-validate --as-read); one the checker rejects stops
the export before anything is written. A test that is strict-valid but for CR LF line ends is
written with LF, once rk-validate and rk-solve have given the same analysis and answer for both
forms; any other irregular test keeps its bytes, and then the input validator runs in as-read
mode for the secret tests. Samples must be strict-valid. data/NAMES.txt maps each package name to
its source.

--tools DIR holds the executables rk-validate, rk-solve, rk-greedy and checker, and the single
source files checker-kattis.cpp, rk-validate.cpp, rk-solve.cpp and rk-greedy.cpp in DIR or in
DIR/src (for CMS: rk-solve.cpp, and the executable checker-cms or, compiled with g++ -static
when the executable is missing or not static, checker-cms.cpp); the default is the folder of
rk-package and this module, laid out as a release archive is. Each run of a tool has a time
limit, TOOL_TIME_LIMIT.

Exit code 0 when the package is written, 1 when the tests stop the export, 2 for a usage error, a
missing tool, a tool that fails to run or runs out of time, or a failure of the operating system
(reading, writing). Nothing is written when the export stops.
"""

import argparse
import contextlib
import dataclasses
import errno
import os
import re
import shlex
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

PROGRAM = "rk-package"

LICENSES = ("unknown", "public domain", "cc0", "cc by", "cc by-sa", "educational", "permission")

FORMATS = ("kattis", "cms")

EXECUTABLES = ("rk-validate", "rk-solve", "rk-greedy", "checker")
SINGLE_FILES = ("checker-kattis.cpp", "rk-validate.cpp", "rk-solve.cpp", "rk-greedy.cpp")
# A CMS task's: the accepted solution, and the comparator as an executable or its source.
CMS_SINGLE_FILES = ("rk-solve.cpp",)
COMPARATOR = "checker-cms"

# The legacy report of an accepted answer.
REPORT_ACCEPTED = b"200\r\nScore: 100\r\nError: OK\r\n"

# Seconds one run of a tool may take; a tool that runs longer stops the export.
TOOL_TIME_LIMIT = 60

# The file beside this module that names the release it came with, as the build writes it:
# "checker <version> (<12 hex digits of the commit>)".
VERSION_FILE = "rk_package_version.txt"

# A statement language as the format names statement files: problem.<language>.tex.
LANGUAGE = re.compile(r"[a-z]{2,3}|[a-z]{2}-[A-Z]{2}")


class UsageError(Exception):
    """A command line or a tools folder that cannot be used; exit code 2."""


class ExportStopped(Exception):
    """The tests stop the export; exit code 1."""


class ToolFailure(Exception):
    """A tool that runs longer than TOOL_TIME_LIMIT; exit code 2."""


@dataclasses.dataclass
class Test:
    source: str         # the name as the folder or file has it
    path: str           # its jury file
    relative: str = ""  # the jury file's path in --tests or --samples, with "/"
    group_source: str = ""  # the group folder's name; "" outside a group
    folder: str = "secret"  # "sample" or "secret"
    name: str = ""      # the name in the package
    group: str = ""     # the group's name in the package
    original: bytes = b""
    written: bytes = b""
    converted: bool = False  # CR LF line ends written as LF
    strict_problem: str = ""  # rk-validate's line when the written bytes are not strict-valid
    answer: bytes = b""

    @property
    def package_name(self):
        """The test's place in data/: "secret/group/name"."""
        return "/".join(part for part in (self.folder, self.group, self.name) if part)

    @property
    def source_name(self):
        """The test's name as the jury's folder has it: "group/name"."""
        return "/".join(part for part in (self.group_source, self.source) if part)


# ---------------------------------------------------------------------------------------------
# Test names


NAME_CHARACTER = re.compile(r"[^A-Za-z0-9_.-]")
EDGE = re.compile(r"^[^A-Za-z0-9]+|[^A-Za-z0-9]+$")
VALID_NAME = re.compile(r"^[A-Za-z0-9]([A-Za-z0-9_.-]*[A-Za-z0-9])?$")
DIGIT_RUN = re.compile(r"([0-9]+)")


def clean_name(source):
    """The test name `source` with every character outside [A-Za-z0-9_.-] made "_" and the
    characters other than letters and digits taken off both ends; "" when nothing is left."""
    return EDGE.sub("", NAME_CHARACTER.sub("_", source))


def natural_key(text):
    """A sort key that orders the runs of digits in `text` by value: "2" before "10"."""
    return tuple((0, int(part), part) if index % 2 else (1, 0, part)
                 for index, part in enumerate(DIGIT_RUN.split(text)))


def pad_numbers(names):
    """The names with their runs of digits zero-padded so that byte order is natural order: a
    run gets the width of the widest run that follows the same text (runs of digits in that text
    compared by value) in any of the names."""
    split = [DIGIT_RUN.split(name) for name in names]  # text, digits, text, digits, ..., text

    def key(parts, index):
        return tuple(int(part) if i % 2 else part for i, part in enumerate(parts[:index]))

    width = {}
    for parts in split:
        for index in range(1, len(parts), 2):
            k = key(parts, index)
            width[k] = max(width.get(k, 0), len(parts[index]))
    padded = []
    for parts in split:
        out = list(parts)
        for index in range(1, len(parts), 2):
            out[index] = parts[index].zfill(width[key(parts, index)])
        padded.append("".join(out))
    return padded


def shown(text, backslash=False):
    """A name or path for a message or, with `backslash`, a line of data/NAMES.txt: a byte that
    is not UTF-8, a control character and (with `backslash`) a backslash as \\xNN, every other
    character as it is."""
    out = []
    for char in os.fsencode(text).decode("utf-8", "surrogateescape"):
        code = ord(char)
        if 0xDC80 <= code <= 0xDCFF:  # a byte that is not UTF-8
            out.append(f"\\x{code - 0xDC00:02x}")
        elif code < 0x20 or code == 0x7F or (backslash and char == "\\"):
            out.append(f"\\x{code:02x}")
        else:
            out.append(char)
    return "".join(out)


def name_clashes(items, label):
    """Lines naming each set of `items` ((source, shown source, package name)) whose package
    names are the same when letter case is ignored."""
    seen = {}
    for item in items:
        seen.setdefault(item[2].lower(), []).append(item)
    lines = []
    for group in seen.values():
        if len(group) > 1:
            lines.append(" and ".join(f'{label} "{shown(source)}" ({shown(where)}) named {name}'
                                      for source, where, name in group))
    return lines


def assign_names(tests):
    """Gives each test and group its package name: cleaned, with the runs of digits padded to
    one width over all the names (so that "2" comes before "10" in every folder). Raises
    ExportStopped for a name with nothing to make a package name from, or for names that would be
    the same in one folder when letter case is ignored (a zip may be unpacked where case does not
    count)."""
    sources = []
    for test in tests:
        for source in (test.source, test.group_source):
            if source and not clean_name(source):
                raise ExportStopped(f'{test.folder} test "{shown(test.source_name)}" '
                                    f"({shown(test.path)}): the name \"{shown(source)}\" has no "
                                    "letter or digit to make a package name from")
        sources.append(test.source)
        if test.group_source:
            sources.append(test.group_source)
    padded = dict(zip(sources, pad_numbers([clean_name(source) for source in sources])))
    for test in tests:
        test.name = padded[test.source]
        test.group = padded[test.group_source] if test.group_source else ""
        assert VALID_NAME.match(test.name), test.name
    clashes = []
    for folder in ("sample", "secret"):
        groups = {}
        for test in tests:
            if test.folder == folder and test.group_source:
                groups.setdefault(test.group_source, test.group)
        clashes += name_clashes([(source, source + "/", name) for source, name in groups.items()],
                                f"{folder} group")
        by_group = {}
        for test in tests:
            if test.folder == folder:
                by_group.setdefault(test.group_source, []).append(test)
        for members in by_group.values():
            clashes += name_clashes([(t.source, t.relative or t.path, t.package_name)
                                     for t in members], f"{folder} test")
    if clashes:
        raise ExportStopped("test names collide (the names are compared ignoring letter case, "
                            "since a zip may be unpacked where case does not count):\n  " +
                            "\n  ".join(clashes) + "\n  rename the folders or files so that "
                            "each test gets a name of its own")


# ---------------------------------------------------------------------------------------------
# The tests in a folder


JURY_FILE = "rk.sis"
ANSWER_FILE = "rk.val"
TEST_SUFFIXES = (".sis", ".in")

NOT_A_JURY_FILE = "not a jury file (a test is a file NAME.sis or NAME.in, or a folder holding " \
    "rk.sis)"
BESIDE_THE_JURY_FILE = "beside the jury file of a test folder (only rk.sis is read)"
NO_TEST = "a folder that holds no test (nothing in it is read)"
TOO_DEEP = "a folder in a group that holds no rk.sis (groups are one level deep)"
NO_SAMPLE_GROUPS = "a folder that holds no rk.sis (samples have no groups)"

FILE_KINDS = ((stat.S_ISFIFO, "a FIFO"), (stat.S_ISSOCK, "a socket"),
              (stat.S_ISCHR, "a character device"), (stat.S_ISBLK, "a block device"))


@dataclasses.dataclass
class Discovery:
    """What a folder of tests holds: its tests, and the entries that are not tests, each as
    (path in the folder, why)."""
    tests: list
    not_tests: list


def test_stem(name):
    """The test name of a file NAME.sis or NAME.in (any letter case), else None."""
    lower = name.lower()
    for suffix in TEST_SUFFIXES:
        if lower.endswith(suffix):
            return name[:-len(suffix)]
    return None


def entry_kind(path, top):
    """"folder" or "file" for the entry at `path` once links are followed; ExportStopped for what
    is never read: a FIFO, socket or device, a link to a folder outside the folder of tests `top`
    (a real path)."""
    info = os.stat(path)
    if stat.S_ISDIR(info.st_mode):
        real = os.path.realpath(path)
        if os.path.islink(path) and (real == top or os.path.commonpath([real, top]) != top):
            raise ExportStopped(f"{shown(path)}: a link to a folder outside the folder of tests "
                                f"({shown(real)}): refused")
        return "folder"
    if stat.S_ISREG(info.st_mode):
        return "file"
    kind = next((name for test, name in FILE_KINDS if test(info.st_mode)), "not a regular file")
    raise ExportStopped(f"{shown(path)}: {kind}: only regular files are read as tests")


def test_folder(path, where, top, not_tests):
    """The jury file's name in the folder `path` when it holds one ("rk.sis" in any letter case);
    the folder's other entries are then listed in `not_tests`. None when it holds none."""
    names = sorted(os.listdir(path))
    jury = [name for name in names if name.lower() == JURY_FILE]
    if not jury:
        return None
    if len(jury) > 1:
        raise ExportStopped(f"{shown(path)}: two jury files, {' and '.join(jury)}: keep one")
    if entry_kind(os.path.join(path, jury[0]), top) != "file":
        raise ExportStopped(f"{shown(os.path.join(path, jury[0]))}: a folder, not a jury file")
    for name in names:
        if name != jury[0]:
            kind = entry_kind(os.path.join(path, name), top)
            not_tests.append((f"{where}/{name}" + ("/" if kind == "folder" else ""),
                              BESIDE_THE_JURY_FILE))
    return jury[0]


def scan_level(directory, prefix, top, group_source, inner, not_tests):
    """The tests directly in `directory` (`prefix`: its path in the folder of tests, "" for the
    folder itself); folders there that are not tests are handed to `inner(path, where)`, which
    returns the tests found in them or records why there are none."""
    tests = []
    for entry in sorted(os.listdir(directory)):
        path = os.path.join(directory, entry)
        where = f"{prefix}/{entry}" if prefix else entry
        if entry_kind(path, top) == "file":
            stem = test_stem(entry)
            if stem is None:
                not_tests.append((where, NOT_A_JURY_FILE))
            else:
                tests.append(Test(stem, path, relative=where, group_source=group_source))
            continue
        jury = test_folder(path, where, top, not_tests)
        if jury is not None:
            tests.append(Test(entry, os.path.join(path, jury), relative=f"{where}/{jury}",
                              group_source=group_source))
        else:
            tests += inner(path, where, entry)
    return tests


def collect_tests(directory, what, groups=True):
    """The tests in `directory` (--tests or --samples, named by `what`) as a Discovery: each
    folder holding "rk.sis" and each file NAME.sis or NAME.in, in any letter case, and, when
    `groups`, the tests of each folder that holds tests but no rk.sis of its own, in one level.
    Raises UsageError when the folder cannot be listed or holds no test."""
    try:
        os.listdir(directory)
    except OSError as error:
        raise UsageError(f"--{what} {directory}: {error.strerror}") from None
    top = os.path.realpath(directory)
    not_tests = []

    def deeper(path, where, entry):
        not_tests.append((where + "/", TOO_DEEP))
        return []

    def group(path, where, entry):
        if not groups:
            not_tests.append((where + "/", NO_SAMPLE_GROUPS))
            return []
        found, listed = [], []
        found = scan_level(path, where, top, entry, deeper, listed)
        if not found:
            not_tests.append((where + "/", NO_TEST))
            return []
        not_tests.extend(listed)
        return found

    tests = scan_level(directory, "", top, "", group, not_tests)
    if not tests:
        raise UsageError(f"--{what} {directory}: no test (a folder holding rk.sis, or a file "
                         "NAME.sis or NAME.in)")
    folder = "secret" if what == "tests" else "sample"
    for test in tests:
        test.folder = folder
    not_tests.sort(key=lambda entry: natural_key(entry[0]))
    return Discovery(tests, not_tests)


# ---------------------------------------------------------------------------------------------
# The tools


@dataclasses.dataclass
class Tools:
    executables: dict
    single_files: dict
    comparator: str = None  # CMS: the executable checker-cms, when the folder has one


def find_executable(directory, name):
    """The executable NAME or NAME.exe in `directory`, or None."""
    for path in (os.path.join(directory, name), os.path.join(directory, name + ".exe")):
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return os.path.abspath(path)
    return None


def find_single_file(directory, name):
    """The single source file NAME in `directory` or directory/src, or None."""
    for folder in (directory, os.path.join(directory, "src")):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            return os.path.abspath(path)
    return None


def find_tools(directory, package_format="kattis"):
    """The executables (NAME or NAME.exe) and single source files in `directory` (the single
    files also in directory/src) that the format needs, or UsageError naming every one that is
    missing. A CMS task needs checker-cms, as the executable or its single source file."""
    executables, single_files, missing = {}, {}, []
    for name in EXECUTABLES:
        executables[name] = find_executable(directory, name)
        if executables[name] is None:
            missing.append(name)
    for name in SINGLE_FILES if package_format == "kattis" else CMS_SINGLE_FILES:
        single_files[name] = find_single_file(directory, name)
        if single_files[name] is None:
            missing.append(name)
    comparator = None
    if package_format == "cms":
        comparator = find_executable(directory, COMPARATOR)
        source = find_single_file(directory, COMPARATOR + ".cpp")
        if source:
            single_files[COMPARATOR + ".cpp"] = source
        if not comparator and not source:
            missing.append(f"{COMPARATOR} (or {COMPARATOR}.cpp)")
    if missing:
        raise UsageError(f"--tools {directory}: missing {', '.join(missing)} (give --tools the "
                         "folder of a release archive, or a build folder after "
                         "`cmake --build BUILD --target all amalgamation`)")
    return Tools(executables, single_files, comparator)


def run_tool(tools, name, arguments, cwd=None, stdin=None):
    """Runs the executable `name` with the arguments as they are (paths unchanged, whatever
    their length); returns (exit code, stdout bytes, stderr bytes). ToolFailure when it runs
    longer than TOOL_TIME_LIMIT."""
    command = [tools.executables[name]] + arguments
    try:
        result = subprocess.run(command, cwd=cwd, input=stdin,
                                stdin=None if stdin is not None else subprocess.DEVNULL,
                                capture_output=True, check=False, timeout=TOOL_TIME_LIMIT)
    except subprocess.TimeoutExpired:
        raise ToolFailure(f"{name} ran longer than its time limit of {TOOL_TIME_LIMIT} s and was "
                          f"stopped: {' '.join(shown(part) for part in command)}") from None
    return result.returncode, result.stdout, result.stderr


def text(data):
    """Tool output as text for a message, without its final line end."""
    return data.decode("utf-8", "replace").rstrip("\n")


@contextlib.contextmanager
def scratch_folder(scratch, files):
    """A new folder in `scratch` holding `files` (name -> bytes) for the tools to run on; it is
    removed when the block ends."""
    folder = tempfile.mkdtemp(dir=scratch)
    try:
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as stream:
                stream.write(data)
        yield folder
    finally:
        shutil.rmtree(folder)


def legacy_report(tools, jury, answer, scratch):
    """The legacy checker's report for the jury bytes and the answer bytes."""
    with scratch_folder(scratch, {"rk.sis": jury, "rk.val": answer}) as folder:
        _, report, _ = run_tool(tools, "checker", [], cwd=folder)
    return report


def analysis(tools, data, scratch):
    """What the jury tools make of the jury bytes as the checker reads them: rk-validate
    --as-read's exit code and first line (n, the total and the expected answer; the warnings
    after it describe the bytes, not the analysis) and rk-solve's answer, both run on one file
    name so that equal analyses give equal bytes."""
    with scratch_folder(scratch, {"test.in": data}) as folder:
        code, out, _ = run_tool(tools, "rk-validate", ["--as-read", "test.in"], cwd=folder)
        solved = run_tool(tools, "rk-solve", ["test.in"], cwd=folder)
    return code, out.split(b"\n", 1)[0], solved


def strict_check(tools, data, scratch, crlf=False):
    """rk-validate's strict verdict on the bytes: (valid, its line)."""
    with scratch_folder(scratch, {"test.in": data}) as folder:
        code, out, err = run_tool(tools, "rk-validate",
                                  (["--crlf"] if crlf else []) + ["test.in"], cwd=folder)
    line = text(out + err)
    if line.startswith("test.in"):
        line = line[len("test.in"):].lstrip(":").strip()
    return code == 0, line


# ---------------------------------------------------------------------------------------------
# The package's text files


def yaml_string(value):
    """`value` as a YAML double-quoted scalar."""
    out = ['"']
    for char in value:
        code = ord(char)
        if char == '"':
            out.append('\\"')
        elif char == "\\":
            out.append("\\\\")
        elif code < 0x20 or code == 0x7F or 0x80 <= code < 0xA0 or 0xD800 <= code < 0xE000 \
                or code in (0xFEFF, 0xFFFE, 0xFFFF):
            out.append(f"\\x{code:02x}" if code < 0x100 else f"\\u{code:04x}")
        else:
            out.append(char)
    out.append('"')
    return "".join(out)


LATEX_SPECIAL = {
    "\\": r"\textbackslash{}", "{": r"\{", "}": r"\}", "$": r"\$", "&": r"\&", "#": r"\#",
    "%": r"\%", "_": r"\_", "^": r"\textasciicircum{}", "~": r"\textasciitilde{}",
}


def latex_text(value):
    """`value` as LaTeX text, its special characters escaped."""
    return "".join(LATEX_SPECIAL.get(char, char) for char in value)


def problem_yaml(name, source, license_name, memory_limit=None):
    lines = ["# Written by rk-package." +
             ("" if memory_limit else " Limits are left to the judge."),
             f"name: {yaml_string(name)}"]
    if source:
        lines.append(f"source: {yaml_string(source)}")
    lines.append(f"license: {yaml_string(license_name)}")
    lines.append("validation: custom")
    if memory_limit:
        lines += ["limits:", f"  memory: {memory_limit}"]
    return "\n".join(lines) + "\n"


STATEMENT_TASK = r"""
% PLACEHOLDER: written by rk-package. Replace this statement before the contest.
\textbf{Placeholder statement written by rk-package: the jury must replace it.}

A region has $n$ blocks of electors, each given by its number of electors. Can the blocks be
divided into two groups with equal numbers of electors?
"""

STATEMENT_STRICT_INPUT = r"""
\section*{Input}
The first line holds $n$ ($0 \le n \le 32\,767$), the number of blocks. The second line holds
the $n$ numbers of electors, separated by single spaces. Every number is between $0$ and
$1\,000$, and their total $S$ is at most $1\,000$.
"""

STATEMENT_AS_READ_INPUT = r"""
\section*{Input}
The first number is $n$, the number of blocks; the rest of its line is to be ignored. Then follow
the $n$ numbers of electors. Every number of electors is between $0$ and $1\,000$, and their total
$S$ is at most $1\,000$.

The input files come from an old test set and are read as the old checker reads them, so your
solution must accept all of the following:
\begin{itemize}
  \item Lines end with LF, CR LF or a lone CR.
  \item A Ctrl-Z byte (code 26) ends the input: nothing after it counts.
  \item The numbers of electors are separated by any blanks (spaces, tabs, line ends and other
    control characters) and may be spread over any number of lines.
  \item A number may carry one sign (\texttt{+} or \texttt{-}) and leading zeros, and may be
    written in hexadecimal (\texttt{\$1F} or \texttt{0x1F}), binary (\texttt{\%101}) or octal
    (\texttt{\&17}). Only the low 16 bits of a number count, as a signed 16-bit value: $65\,539$
    is read as $3$.
  \item A negative $n$ means that there are no blocks.
  \item There may be fewer than $n$ numbers of electors: each missing one is a block of $0$
    electors. Anything after the $n$-th number is to be ignored.
\end{itemize}
"""

STATEMENT_OUTPUT = r"""
\section*{Output}
If the blocks cannot be divided into two groups with equal totals, write \texttt{JAH} on the first
line, and on the second line the smallest possible difference between the totals of the two
groups.

Otherwise write \texttt{EI} on the first line, and on the second line the numbers of electors of
the blocks of one group, separated by spaces, adding up to $S/2$; each block may be listed once.
Any such group is accepted; for a group with no blocks, leave the second line empty.

The first line must be exactly the word, in capital letters, with nothing before or after it.
"""


def statement(name, body, as_read):
    """The statement file: `body` (bytes of a LaTeX body, or None for the placeholder) after a
    \\problemname line unless it has one."""
    head = "\\problemname{" + latex_text(name) + "}\n"
    if body is not None:
        if b"\\problemname" in body:
            return body
        return head.encode("utf-8") + b"\n" + body
    parts = [head, STATEMENT_TASK, STATEMENT_AS_READ_INPUT if as_read else STATEMENT_STRICT_INPUT,
             STATEMENT_OUTPUT]
    return "".join(parts).encode("utf-8")


BUILD_SCRIPT = """#!/bin/sh
# Compiles {source} into {binary} beside this script:
# C++17 at -O2, whatever flags the judge uses by default. "run" then runs it.
set -e
cd "$(dirname "$0")"
for compiler in g++ c++ clang++; do
  if command -v "$compiler" >/dev/null 2>&1; then
    exec "$compiler" -std=c++17 -O2 -o {binary} {source}
  fi
done
echo "build: no C++ compiler (g++, c++ or clang++) found" >&2
exit 1
"""

RUN_SCRIPT = """#!/bin/sh
# Runs {binary}, built by "build", with this script's arguments and standard input.
exec "$(dirname "$0")/{binary}" "$@"
"""


# ---------------------------------------------------------------------------------------------
# The tests' bytes and answers, the package folder and its zip


def warn(message):
    if Progress.active:
        Progress.active.clear()
    print(f"{PROGRAM}: warning: {message}", file=sys.stderr)


class Progress:
    """A line on standard error that counts the tests a step has done, rewritten in place, as
    git and pip show theirs; nothing when standard error is not a terminal. Used as a context:
    the line is closed when the block ends, before any message that stops the export."""

    INTERVAL = 0.1  # seconds between two updates
    active = None   # the line being shown, which a warning clears first

    def __init__(self, step, total, stream=None):
        self.stream = sys.stderr if stream is None else stream
        self.step, self.total, self.done = step, total, 0
        isatty = getattr(self.stream, "isatty", None)
        self.shown = bool(total) and isatty is not None and isatty()
        self.last, self.width = 0.0, 0

    def __enter__(self):
        if self.shown:
            Progress.active = self
            self.update(0)
        return self

    def __exit__(self, kind, value, trace):
        if self.shown:
            self.update(self.done, ", done." if kind is None else "")
            Progress.active = None

    def update(self, done, final=None):
        """Counts `done` tests; `final` (the line's last words) closes the line."""
        self.done = done
        if not self.shown:
            return
        now = time.monotonic()
        if final is None and 0 < done < self.total and now - self.last < self.INTERVAL:
            return
        self.last = now
        line = f"{PROGRAM}: {self.step}: {done}/{self.total}" + (final or "")
        self.stream.write("\r" + line + " " * max(0, self.width - len(line)) +
                          ("" if final is None else "\n"))
        self.width = len(line) if final is None else 0
        self.stream.flush()

    def clear(self):
        """Takes the line off the terminal; the next update writes it again."""
        if self.width:
            self.stream.write("\r" + " " * self.width + "\r")
            self.width, self.last = 0, 0.0

    def each(self, items):
        """The items, the line updated after each one."""
        for item in items:
            yield item
            self.update(self.done + 1)


def read_tests(tests):
    """Reads each jury file; ExportStopped for one that is not a regular file (a FIFO is opened
    without waiting for a writer, and refused)."""
    for test in tests:
        descriptor = os.open(test.path, os.O_RDONLY | getattr(os, "O_NONBLOCK", 0) |
                             getattr(os, "O_BINARY", 0))
        with os.fdopen(descriptor, "rb") as stream:
            mode = os.fstat(stream.fileno()).st_mode
            if not stat.S_ISREG(mode):
                kind = next((name for check, name in FILE_KINDS if check(mode)),
                            "not a regular file")
                raise ExportStopped(f"{shown(test.path)}: {kind}: only regular files are read "
                                    "as tests")
            test.original = stream.read()


def precheck(tools, tests):
    """Stops the export, with rk-validate's message for each, when the checker rejects a jury
    file. rk-validate is given the jury file's path as it is."""
    rejected = []
    with Progress("jury files read as the checker reads them", len(tests)) as progress:
        for test in progress.each(tests):
            code, out, err = run_tool(tools, "rk-validate", ["--as-read", test.path])
            if code != 0:
                rejected.append(text(out + err) or f"{test.path}: rk-validate exit code {code}")
    if rejected:
        raise ExportStopped("the checker rejects these jury files (it would report a failure, "
                            "400):\n  " + "\n  ".join(rejected))


def choose_bytes(tools, test, keep_bytes, scratch):
    """Sets the bytes the package holds for `test`: its own, or its LF form when it is
    strict-valid but for CR LF line ends and both forms get the same analysis."""
    test.written = test.original
    valid, line = strict_check(tools, test.original, scratch)
    if valid:
        return
    test.strict_problem = line
    crlf_valid, crlf_line = strict_check(tools, test.original, scratch, crlf=True)
    if b"\r\n" in test.original and not crlf_valid:
        # What is irregular besides the line ends.
        test.strict_problem = crlf_line + " (besides CR LF line ends)"
    if keep_bytes or not crlf_valid:
        return
    converted = test.original.replace(b"\r\n", b"\n")
    if not strict_check(tools, converted, scratch)[0]:
        return
    if analysis(tools, test.original, scratch) != analysis(tools, converted, scratch):
        warn(f'test "{shown(test.source_name)}": its LF form is analysed differently from its '
             "CR LF form; its bytes are kept")
        return
    test.written = converted
    test.converted = True
    test.strict_problem = ""


def answer_and_report(tools, program, test, scratch):
    """The answer of `program` (rk-solve or rk-greedy) to the test's written bytes and the
    checker's report on it; ExportStopped when the program fails."""
    with scratch_folder(scratch, {"test.in": test.written}) as folder:
        code, out, err = run_tool(tools, program, [os.path.join(folder, "test.in")])
    if code != 0:
        raise ExportStopped(f'test "{shown(test.source_name)}": {program} fails: {text(err)}')
    return out, legacy_report(tools, test.written, out, scratch)


def solve(tools, test, scratch):
    """Sets the answer file: rk-solve's answer, which the checker must accept."""
    answer, report = answer_and_report(tools, "rk-solve", test, scratch)
    if report != REPORT_ACCEPTED:
        raise ExportStopped(f'test "{shown(test.source_name)}": the checker does not accept '
                            f"rk-solve's answer: {report!r}")
    test.answer = answer


def greedy_rejected(tools, test, scratch):
    """Whether the checker rejects rk-greedy's answer to the test."""
    _, report = answer_and_report(tools, "rk-greedy", test, scratch)
    if not report.startswith(b"200\r\n"):
        raise ExportStopped(f'test "{shown(test.source_name)}": the checker fails on '
                            f"rk-greedy's answer: {report!r}")
    return report != REPORT_ACCEPTED


# The package's executables: the validators' scripts, and a CMS task's comparator. They are
# known by name, since Windows keeps no executable bit for the zip to take.
SCRIPTS = ("build", "run")
EXECUTABLE_PATHS = ("check/checker",)


def executable(relative):
    """Whether the package file `relative` (a path with "/") is one of its executables."""
    return relative.rsplit("/", 1)[-1] in SCRIPTS or relative in EXECUTABLE_PATHS


def write_file(root, relative, data):
    path = os.path.join(root, *relative.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as stream:
        stream.write(data)
    os.chmod(path, 0o755 if executable(relative) else 0o644)


def copy_single_file(tools, name):
    with open(tools.single_files[name], "rb") as stream:
        return stream.read()


def package_files(root, first="problem.yaml"):
    """The package's files, as paths relative to `root` with "/", `first` first and the others
    in byte order."""
    found = []
    for folder, folders, files in os.walk(root):
        folders.sort()
        for name in files:
            found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    found.sort(key=lambda p: (p != first, p.encode("utf-8", "surrogateescape")))
    return found


# The times a zip entry can carry: from 1980-01-01 00:00:00 to 2107-12-31 23:59:58 (UTC).
ZIP_FIRST_TIME = 315532800
ZIP_LAST_TIME = 4354819198


def zip_time():
    """The time stamp every zip entry carries: SOURCE_DATE_EPOCH when set, brought into the
    times a zip can carry (0 gives 1980-01-01), else 1980-01-01."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "")
    seconds = int(epoch) if epoch.isdigit() else ZIP_FIRST_TIME
    return time.gmtime(min(max(seconds, ZIP_FIRST_TIME), ZIP_LAST_TIME))[:6]


def write_zip(root, target, first="problem.yaml", folder=""):
    """Writes the package folder `root` as a zip with its contents at the zip's root (or in
    `folder`/): one entry per file in package_files order (`first` first), one time stamp, the
    Unix mode 755 for the executables and 644 for the rest; the same package gives the same
    bytes. The zip is written as TARGET.partial (which must not exist) and renamed; on any
    failure the partial file is removed."""
    stamp = zip_time()
    partial = target + ".partial"
    try:
        archive = zipfile.ZipFile(partial, "x")
    except FileExistsError as error:
        raise OSError(error.errno, f"{error.strerror} (a zip left by an earlier export? remove "
                      "it)", partial) from None
    try:
        with archive:
            for relative in package_files(root, first):
                path = os.path.join(root, *relative.split("/"))
                info = zipfile.ZipInfo(folder + "/" + relative if folder else relative, stamp)
                info.create_system = 3
                mode = 0o755 if executable(relative) else 0o644
                info.external_attr = (0o100000 | mode) << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as stream:
                    archive.writestr(info, stream.read())
        os.replace(partial, target)
    except BaseException:
        with contextlib.suppress(OSError):
            os.remove(partial)
        raise


def names_file(tests):
    """data/NAMES.txt: a line per test, its package name (relative to data/), a tab and the
    path of its jury file in --tests or --samples, in the package's order."""
    return "".join(f"{test.package_name}\t{shown(test.relative or test.path, backslash=True)}\n"
                   for test in tests).encode("utf-8")


def build_package(settings, tools, samples, secret, scratch, root):
    """Writes the package into the empty folder `root`; returns whether the tests catch
    rk-greedy (and the package has it as a wrong answer)."""
    as_read = any(test.strict_problem for test in secret)
    write_file(root, "problem.yaml",
               problem_yaml(settings.name, settings.source, settings.license,
                            settings.memory_limit).encode("utf-8"))
    body = None
    if settings.statement:
        with open(settings.statement, "rb") as stream:
            body = stream.read()
    write_file(root, f"problem_statement/problem.{settings.language}.tex",
               statement(settings.name, body, as_read))
    for test in samples + secret:
        write_file(root, f"data/{test.package_name}.in", test.written)
        write_file(root, f"data/{test.package_name}.ans", test.answer)
    write_file(root, "data/NAMES.txt", names_file(samples + secret))
    if as_read:
        write_file(root, "data/secret/testdata.yaml",
                   b"# Some secret tests are legacy files that are not strict-valid; the input\n"
                   b"# validator reads them as the checker does.\n"
                   b'input_validator_flags: "--as-read"\n')
    for folder, single, binary in (("output_validators/rk_checker", "checker-kattis.cpp",
                                    "checker-kattis"),
                                   ("input_validators/rk_validate", "rk-validate.cpp",
                                    "rk-validate")):
        write_file(root, f"{folder}/{single}", copy_single_file(tools, single))
        write_file(root, f"{folder}/build",
                   BUILD_SCRIPT.format(source=single, binary=binary).encode())
        write_file(root, f"{folder}/run", RUN_SCRIPT.format(binary=binary).encode())
    write_file(root, "submissions/accepted/rk-solve.cpp", copy_single_file(tools, "rk-solve.cpp"))
    tests = samples + secret
    with Progress("rk-greedy's answers judged", len(tests)) as progress:
        caught = any(greedy_rejected(tools, test, scratch) for test in progress.each(tests))
    if caught:
        write_file(root, "submissions/wrong_answer/rk-greedy.cpp",
                   copy_single_file(tools, "rk-greedy.cpp"))
        return True
    return False

# ---------------------------------------------------------------------------------------------
# The CMS task


# A static Linux executable, as CMS's sandbox runs a manager: an ELF file for System V or
# GNU/Linux (OS ABI 0 or 3) with neither a program interpreter nor a dynamic section.
ELF_LINUX_ABIS = (0, 3)
PT_DYNAMIC, PT_INTERP = 2, 3
ET_EXEC, ET_DYN = 2, 3


def static_linux_problem(data):
    """Why the bytes are not a static Linux executable, or None when they are one."""
    if len(data) < 52 or data[:4] != b"\x7fELF" or data[4] not in (1, 2) or data[5] not in (1, 2):
        return "not an ELF executable"
    if data[7] not in ELF_LINUX_ABIS:
        return f"an ELF file for another system (OS ABI {data[7]})"
    order = "<" if data[5] == 1 else ">"
    wide = data[4] == 2  # 64 bits: the header's fields after e_entry are wider
    if wide and len(data) < 64:
        return "not an ELF executable"
    (file_type,) = struct.unpack_from(order + "H", data, 16)
    (table,) = struct.unpack_from(order + ("Q" if wide else "I"), data, 32 if wide else 28)
    size, count = struct.unpack_from(order + "HH", data, 54 if wide else 42)
    if file_type not in (ET_EXEC, ET_DYN):
        return "an ELF file that is not an executable"
    if count == 0 or size < 4 or table + count * size > len(data):
        return "an ELF file without its program headers"
    for index in range(count):
        (kind,) = struct.unpack_from(order + "I", data, table + index * size)
        if kind == PT_INTERP:
            return "linked dynamically (it names a program interpreter)"
        if kind == PT_DYNAMIC:
            return "linked dynamically (it has a dynamic section)"
    return None


# What `g++ -static` names when a static library is missing ("cannot find -lc").
STATIC_LIBRARIES = {
    "c": "the static C library (libc.a; Debian: libc6-dev)",
    "m": "the static math library (libm.a; Debian: libc6-dev)",
    "stdc++": "the static C++ library (libstdc++.a; Debian: libstdc++-12-dev)",
}
MISSING_LIBRARY = re.compile(r"cannot find -l(\S+?)(?::|\s|$)", re.M)


def read_bytes(path):
    with open(path, "rb") as stream:
        return stream.read()


def comparator_executable(tools, scratch):
    """check/checker: the executable checker-cms of the tools folder when it is a static Linux
    executable, else checker-cms.cpp compiled with the host's g++ -static. Returns (its bytes,
    where they come from, for the summary). ToolFailure, naming what is missing, when neither
    gives one."""
    reasons = []
    if tools.comparator:
        data = read_bytes(tools.comparator)
        problem = static_linux_problem(data)
        if problem is None:
            return data, f"the tools' {COMPARATOR}, a static Linux executable"
        reasons.append(f"{shown(tools.comparator)} is {problem}")
    else:
        reasons.append(f"the tools have no executable {COMPARATOR}")
    source = tools.single_files.get(COMPARATOR + ".cpp")
    lead = "check/checker must be checker-cms as a static Linux executable, as CMS's sandbox " \
        f"runs it: {', '.join(reasons)}"
    if source is None:
        raise ToolFailure(f"{lead}, and there is no {COMPARATOR}.cpp to compile")
    if not sys.platform.startswith("linux"):
        raise ToolFailure(f"{lead}, and {COMPARATOR}.cpp compiles into one only on Linux (this "
                          f"is {sys.platform}): give --tools the folder of a Linux release "
                          "archive, which holds it")
    compiler = shutil.which("g++")
    if compiler is None:
        raise ToolFailure(f"{lead}, and g++, which would compile {COMPARATOR}.cpp with -static, "
                          "is not on PATH (Debian: g++)")
    target = os.path.join(scratch, "checker")
    command = [compiler, "-std=c++17", "-O2", "-static", "-o", target, source]
    try:
        result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                                check=False, timeout=TOOL_TIME_LIMIT)
    except subprocess.TimeoutExpired:
        raise ToolFailure(f"g++ ran longer than its time limit of {TOOL_TIME_LIMIT} s and was "
                          f"stopped: {' '.join(shown(part) for part in command)}") from None
    said = result.stderr.decode("utf-8", "replace")
    if result.returncode != 0:
        missing = []
        for library in MISSING_LIBRARY.findall(said):
            words = STATIC_LIBRARIES.get(library, f"the static library lib{library}.a")
            if words not in missing:
                missing.append(words)
        if missing:
            raise ToolFailure(f"{lead}, and g++ -static cannot link {COMPARATOR}.cpp: "
                              f"{' and '.join(missing)} {'is' if len(missing) == 1 else 'are'} "
                              "missing")
        last = said.strip().splitlines()[-3:] or [f"exit code {result.returncode}"]
        raise ToolFailure(f"{lead}, and g++ -static fails on {shown(source)}: " +
                          " / ".join(last))
    data = read_bytes(target)
    problem = static_linux_problem(data)
    if problem is not None:
        raise ToolFailure(f"{lead}, and g++ -static made of {COMPARATOR}.cpp {problem}")
    return data, f"{shown(source)} compiled with g++ -static ({', '.join(reasons)})"


@dataclasses.dataclass
class CmsGroup:
    """A group of the task's GroupMin scoring: consecutive testcases, all needed for its points."""
    label: str     # "samples", "no group" (the secret tests outside groups) or the group's name
    points: int
    tests: list


def cms_groups(samples, secret):
    """The GroupMin groups, in the order of the testcases: the samples for 0 points, then the
    secret tests outside any group, then each group in the package's order, 100 points split
    over all but the samples as evenly as whole points go (the first groups get one more). None
    when no secret test is in a group: the task is then scored Sum."""
    if not any(test.group for test in secret):
        return None
    scored = {}
    for test in secret:
        scored.setdefault(test.group, []).append(test)
    loose = scored.pop("", [])
    members = ([("no group", loose)] if loose else []) + list(scored.items())
    share, more = divmod(100, len(members))
    groups = [CmsGroup("samples", 0, samples)] if samples else []
    for index, (label, tests) in enumerate(members):
        groups.append(CmsGroup(label, share + (1 if index < more else 0), tests))
    return groups


def cms_tests(samples, secret, groups):
    """The tests in the order of the testcases, input0.txt first."""
    return [t for g in groups for t in g.tests] if groups else samples + secret


def yaml_float(value):
    """A float as YAML 1.1 reads one: digits with a point, never an exponent."""
    text = repr(float(value))
    if "e" in text or "." not in text:
        text = f"{value:.20f}".rstrip("0")
        text += "0" if text.endswith(".") else ""
    return text


def index_ranges(first, count):
    """The `count` testcases from index `first` in words: "input2.txt to input4.txt"."""
    if count == 0:
        return "none"
    if count == 1:
        return f"input{first}.txt"
    return f"input{first}.txt to input{first + count - 1}.txt"


def cms_task_yaml(settings, samples, tests, groups):
    """task.yaml for the italy_yaml loader (cmscontrib/loaders/italy_yaml.py), every field it
    reads for a Batch task; the scoring fields count only because all three of score_type,
    score_type_parameters and n_input are there."""
    stdio = settings.stdio
    lines = ["# Written by rk-package: a Batch task judged by its comparator check/checker, for",
             "# CMS's italy_yaml loader (cmsImportTask --loader italy_yaml FOLDER).",
             f"name: {yaml_string(settings.short_name)}",
             f"title: {yaml_string(settings.name)}",
             f"primary_language: {yaml_string(settings.language)}",
             f"time_limit: {settings.time_limit}",
             f"memory_limit: {settings.memory_limit}",
             "# " + ("standard input and output" if stdio else
                     f"the program reads {JURY_FILE} and writes {ANSWER_FILE}, as in the "
                     "original contest"),
             f"infile: {yaml_string('' if stdio else JURY_FILE)}",
             f"outfile: {yaml_string('' if stdio else ANSWER_FILE)}",
             f"n_input: {len(tests)}",
             "# the samples (a string: the loader splits it at commas)",
             f"public_testcases: {yaml_string(','.join(str(i) for i in range(len(samples))))}",
             "token_mode: disabled"]
    if groups is None:
        lines += [f"# every testcase, samples included, is worth 100 / {len(tests)} points",
                  "score_type: Sum",
                  f"score_type_parameters: {yaml_float(100 / len(tests))}"]
    else:
        lines.append("# groups of consecutive testcases, all needed for the group's points:")
        first = 0
        for group in groups:
            lines.append(f"#   {group.label}: {group.points} points, "
                         f"{index_ranges(first, len(group.tests))}")
            first += len(group.tests)
        lines += ["score_type: GroupMin",
                  "score_type_parameters: [" +
                  ", ".join(f"[{g.points}, {len(g.tests)}]" for g in groups) + "]"]
    return "\n".join(lines) + "\n"


# CMS names testcases "%03d" and GroupMin takes its counts over the names in byte order, which is
# the testcases' order only up to 1000.
CMS_GROUPED_TESTS = 1000


def cms_names_file(tests):
    """NAMES.txt: a line per testcase, input<i>.txt, a tab, the test's package name, a tab and
    the path of its jury file in --tests or --samples."""
    return "".join(f"input{index}.txt\t{test.package_name}\t"
                   f"{shown(test.relative or test.path, backslash=True)}\n"
                   for index, test in enumerate(tests)).encode("utf-8")


def build_cms_task(settings, tools, samples, secret, scratch, root, comparator):
    """Writes the CMS task into the empty folder `root`; returns whether the tests catch
    rk-greedy."""
    groups = cms_groups(samples, secret)
    tests = cms_tests(samples, secret, groups)
    if groups and len(tests) > CMS_GROUPED_TESTS:
        raise ExportStopped(f"{len(tests)} tests in groups: CMS orders testcases by their names, "
                            f"000 to 999, so its GroupMin groups hold consecutive tests only up "
                            f"to {CMS_GROUPED_TESTS}")
    write_file(root, "task.yaml", cms_task_yaml(settings, samples, tests, groups).encode("utf-8"))
    for index, test in enumerate(tests):
        write_file(root, f"input/input{index}.txt", test.written)
        write_file(root, f"output/output{index}.txt", test.answer)
    write_file(root, "check/checker", comparator)
    if settings.statement:
        write_file(root, "statement/statement.pdf", read_bytes(settings.statement))
    write_file(root, "sol/rk-solve.cpp", copy_single_file(tools, "rk-solve.cpp"))
    write_file(root, "NAMES.txt", cms_names_file(tests))
    with Progress("rk-greedy's answers judged", len(tests)) as progress:
        return any(greedy_rejected(tools, test, scratch) for test in progress.each(tests))
# ---------------------------------------------------------------------------------------------
# The version


def version_line():
    """"rk-package <version> (<12 hex digits of the commit>)": from VERSION_FILE beside this
    module (the build installs it with rk-package), else, in the source tree, the version in
    CMakeLists.txt and git's HEAD, else "unknown" for either."""
    here = os.path.dirname(os.path.realpath(__file__))
    try:
        with open(os.path.join(here, VERSION_FILE), encoding="utf-8") as stream:
            installed = re.fullmatch(r"checker (\S+) \(([0-9a-f]{12}|unknown)\)",
                                     stream.readline().strip())
        if installed:
            return f"{PROGRAM} {installed.group(1)} ({installed.group(2)})"
    except (OSError, UnicodeError):
        pass
    top = os.path.dirname(here)
    version = commit = "unknown"
    try:
        with open(os.path.join(top, "CMakeLists.txt"), encoding="utf-8") as stream:
            found = re.search(r"project\(\s*checker\s+VERSION\s+([0-9][0-9.]*)", stream.read())
        if found:
            version = found.group(1)
    except (OSError, UnicodeError):
        pass
    try:
        result = subprocess.run(["git", "-C", top, "rev-parse", "--show-toplevel", "HEAD"],
                                stdin=subprocess.DEVNULL, capture_output=True, check=False,
                                timeout=10)
        lines = result.stdout.decode("utf-8", "replace").split()
        if (result.returncode == 0 and len(lines) == 2
                and os.path.realpath(lines[0]) == os.path.realpath(top)
                and re.fullmatch(r"[0-9a-f]{40}", lines[1])):
            commit = lines[1][:12]
    except (OSError, subprocess.SubprocessError):
        pass
    return f"{PROGRAM} {version} ({commit})"


class VersionAction(argparse.Action):
    """--version: the version line on standard output, exit code 0."""

    def __init__(self, option_strings, dest, **kwargs):
        super().__init__(option_strings, dest, nargs=0, default=argparse.SUPPRESS, **kwargs)

    def __call__(self, parser, namespace, values, option_string=None):
        print(version_line())
        parser.exit(0)


# ---------------------------------------------------------------------------------------------
# The command line


@dataclasses.dataclass(frozen=True)
class Settings:
    """The command line once checked: what the export works from."""
    tests: str
    samples: str            # None without --samples
    short_name: str
    name: str
    statement: str          # None without --statement
    language: str           # the statement's language
    source: str             # None without --source
    license: str            # lower case; "unknown" without --license
    license_given: bool
    memory_limit: int       # MiB; None without --memory-limit (Kattis), 256 for CMS
    out: str                # None without --out
    zip: str                # None without --zip
    keep_bytes: bool
    strict_discovery: bool
    tools: str
    format: str = "kattis"  # one of FORMATS
    time_limit: str = None  # CMS: seconds, as task.yaml writes them ("1.0")
    stdio: bool = False     # CMS: standard input and output instead of rk.sis and rk.val


# A CMS task's limits unless given.
CMS_TIME_LIMIT = "1.0"
CMS_MEMORY_LIMIT = 256


def time_limit(value):
    """--time-limit's value: seconds, a decimal number above 0, as task.yaml writes it (with a
    point and no exponent, which YAML would read as text)."""
    if not re.fullmatch(r"[0-9]+(\.[0-9]*)?|\.[0-9]+", value) or float(value) <= 0:
        raise argparse.ArgumentTypeError(f"{value!r}: seconds, a decimal number above 0")
    whole, _, fraction = value.partition(".")
    return f"{int(whole or '0')}.{fraction.rstrip('0') or '0'}"


def memory_limit(value):
    """--memory-limit's value: a whole number of MiB, at least 1."""
    if not re.fullmatch(r"[0-9]+", value) or int(value) < 1:
        raise argparse.ArgumentTypeError(f"{value!r}: a whole number of MiB, at least 1")
    return int(value)


def argument_parser():
    parser = argparse.ArgumentParser(
        prog=PROGRAM, description="Makes a problem package (Kattis problem package format, "
        "legacy version; DOMjudge imports its zip), or with --format cms a task folder that "
        "CMS's cmsImportTask imports, from a folder of legacy tests. Exit code 0 "
        "when the package is written, 1 when the tests stop the export, 2 for a usage error, a "
        "missing tool, a tool that runs out of time or a failure to read or write; nothing is "
        "written unless the exit code is 0.")
    parser.add_argument("--tests", required=True, metavar="DIR",
                        help="the secret tests: folders holding rk.sis, or files NAME.sis or "
                        "NAME.in (any letter case); a folder holding such tests and no rk.sis "
                        "of its own is a group of tests, data/secret/<group>/ (one level deep)")
    parser.add_argument("--samples", metavar="DIR",
                        help="the sample tests, in the same form but without groups; they "
                        "must be strict-valid")
    parser.add_argument("--short-name", required=True, metavar="NAME",
                        help="the package folder's name: lower-case letters and digits")
    parser.add_argument("--name", required=True, metavar="TEXT",
                        help="the problem's name, in the statement and problem.yaml (CMS: the "
                        "task's title)")
    parser.add_argument("--format", choices=FORMATS, default="kattis",
                        help="kattis: a problem package in the Kattis format, for DOMjudge and "
                        "Kattis (the default); cms: a task folder in the italy_yaml layout, "
                        "a Batch task with checker-cms as its comparator")
    parser.add_argument("--statement", metavar="FILE",
                        help="a LaTeX body for the statement (default: a placeholder statement "
                        "in English, marked for the jury to replace); for CMS a PDF, "
                        "statement/statement.pdf (default: none, and the task is imported with "
                        "cmsImportTask --no-statement)")
    parser.add_argument("--language", default="en", metavar="CODE",
                        help="the statement's language, which names its file "
                        "problem_statement/problem.CODE.tex (CMS: primary_language): two or "
                        "three lower-case letters, as et, or a region as en-GB (default: en)")
    parser.add_argument("--source", metavar="TEXT",
                        help="the problem's source (the contest), also the rights owner (not "
                        "for CMS, whose task has no such field)")
    parser.add_argument("--license", default=None, metavar="LICENSE",
                        help=f"the license of the tests and statement, one of: "
                        f"{', '.join(LICENSES)}; all but unknown and public domain need --source "
                        "(default: unknown, and the package cannot be published until it is "
                        "set; not for CMS). The checker's own files that the package holds "
                        "(validators, solutions) are under the MIT license of rk-package's "
                        "LICENSE file")
    parser.add_argument("--memory-limit", type=memory_limit, metavar="MIB",
                        help="the memory limit in MiB, as limits: memory in problem.yaml "
                        "(default: none, the judge's own; the time limit is always the "
                        "judge's, from the accepted solution's times); CMS: memory_limit "
                        f"(default: {CMS_MEMORY_LIMIT})")
    parser.add_argument("--time-limit", type=time_limit, metavar="SECONDS",
                        help=f"CMS only: the time limit in seconds (default: {CMS_TIME_LIMIT})")
    parser.add_argument("--stdio", action="store_true",
                        help="CMS only: the solution reads standard input and writes standard "
                        "output, instead of the files rk.sis and rk.val of the original "
                        "contest")
    parser.add_argument("--out", metavar="DIR",
                        help="write the package as the folder DIR/<short-name>/, which must not "
                        "exist")
    parser.add_argument("--zip", metavar="FILE",
                        help="write the package as a zip, FILE, which must not exist and may "
                        "not lie in DIR/<short-name>/")
    parser.add_argument("--keep-bytes", action="store_true",
                        help="keep every test byte-exact (no CR LF to LF conversion)")
    parser.add_argument("--strict-discovery", action="store_true",
                        help="stop the export at any file or folder in --tests or --samples "
                        "that is not a test, instead of listing it")
    parser.add_argument("--tools", metavar="DIR",
                        default=os.path.dirname(os.path.realpath(__file__)),
                        help="the executables rk-validate, rk-solve, rk-greedy and checker and "
                        "the single source files, in DIR or DIR/src (default: this script's "
                        "folder, as in a release archive)")
    parser.add_argument("--version", action=VersionAction,
                        help="print rk-package's version and commit and exit")
    return parser


def checked_license(args):
    """--license in lower case (None when not given), or UsageError."""
    if args.license is None:
        return None
    license_name = args.license.lower()
    if license_name not in LICENSES:
        raise UsageError(f"--license {license_name!r}: one of {', '.join(LICENSES)}")
    if license_name not in ("unknown", "public domain") and not args.source:
        raise UsageError(f"--license {license_name!r} needs --source: the package names "
                         "its rights owner")
    return license_name


def inside(path, folder):
    """Whether `path` is `folder` or lies in it, links resolved as far as the paths exist."""
    path, folder = os.path.realpath(path), os.path.realpath(folder)
    return os.path.commonpath([path, folder]) == folder


def checked_outputs(args):
    """UsageError when --out or --zip cannot be written as given: --out not a folder, the
    package folder or the zip there already, the zip inside the package folder."""
    if not args.out and not args.zip:
        raise UsageError("give --out DIR, --zip FILE or both")
    if args.out:
        if os.path.lexists(args.out) and not os.path.isdir(args.out):
            raise UsageError(f"--out {args.out}: not a folder")
        target = os.path.join(args.out, args.short_name)
        if os.path.lexists(target):
            raise UsageError(f"{target} exists; remove it or choose another --out")
    if args.zip:
        if os.path.isdir(args.zip):
            raise UsageError(f"--zip {args.zip}: a folder; give the zip file's name")
        if os.path.lexists(args.zip):
            raise UsageError(f"--zip {args.zip} exists; remove it or choose another --zip")
        if args.out and inside(args.zip, os.path.join(args.out, args.short_name)):
            raise UsageError(f"--zip {args.zip} lies in the package folder "
                             f"{os.path.join(args.out, args.short_name)}; write it elsewhere")


def parse_arguments(argv):
    """The command line as Settings, or UsageError naming the first problem (argparse itself
    exits with 2 on what it rejects, and with 0 after --help and --version)."""
    args = argument_parser().parse_args(argv)
    if not re.fullmatch(r"[a-z0-9]+", args.short_name):
        raise UsageError(f"--short-name {args.short_name!r}: lower-case letters and digits only")
    if not args.name.strip():
        raise UsageError("--name: the problem needs a name")
    if any(ord(char) < 0x20 or ord(char) == 0x7F for char in args.name):
        raise UsageError("--name: one line of text, without control characters")
    if not LANGUAGE.fullmatch(args.language):
        raise UsageError(f"--language {args.language!r}: a language code as the format names "
                         "statements, two or three lower-case letters (et) or with a region "
                         "(en-GB)")
    if args.statement and not os.path.isfile(args.statement):
        raise UsageError(f"--statement {args.statement}: no such file")
    checked_format(args)
    license_name = checked_license(args)
    checked_outputs(args)
    cms = args.format == "cms"
    memory = args.memory_limit
    return Settings(tests=args.tests, samples=args.samples, short_name=args.short_name,
                    name=args.name, statement=args.statement, language=args.language,
                    source=args.source, license=license_name or "unknown",
                    license_given=license_name is not None,
                    memory_limit=memory if memory or not cms else CMS_MEMORY_LIMIT,
                    out=args.out, zip=args.zip, keep_bytes=args.keep_bytes,
                    strict_discovery=args.strict_discovery, tools=args.tools,
                    format=args.format, time_limit=args.time_limit or (CMS_TIME_LIMIT if cms
                                                                        else None),
                    stdio=args.stdio)


# The first bytes of a PDF file.
PDF_MAGIC = b"%PDF-"


def is_pdf(path):
    """Whether the file starts as a PDF does; UsageError when it cannot be read."""
    try:
        with open(path, "rb") as stream:
            return stream.read(len(PDF_MAGIC)) == PDF_MAGIC
    except OSError as error:
        raise UsageError(f"--statement {path}: {error.strerror}") from None


def checked_format(args):
    """UsageError for the options the format has no place for: the Kattis format takes a LaTeX
    statement and has no time limit or standard input; a CMS task takes a PDF statement and has
    no source or license."""
    pdf = bool(args.statement) and is_pdf(args.statement)
    if args.format == "kattis":
        for given, option, why in (
                (args.stdio, "--stdio", "the Kattis format always uses standard input and output"),
                (args.time_limit, "--time-limit", "the Kattis format derives the time limit from "
                 "the accepted solution's running time"),
                (pdf, f"--statement {args.statement}", "a PDF: the Kattis package here takes a "
                 "LaTeX body (give --format cms for a CMS task)")):
            if given:
                raise UsageError(f"{option}: {why}")
        return
    if args.statement and not pdf:
        raise UsageError(f"--statement {args.statement}: not a PDF (it does not start with "
                         f"{PDF_MAGIC.decode()}): a CMS task takes its statement as a PDF, "
                         "statement/statement.pdf")
    for given, option in ((args.source, "--source"), (args.license, "--license")):
        if given is not None:
            raise UsageError(f"{option}: a CMS task has no field for it (task.yaml holds no "
                             "source or license)")


# ---------------------------------------------------------------------------------------------
# The steps of an export


def gather_tests(settings):
    """The sample and secret tests, named and read, and the entries that are not tests (path
    shown with its folder, why)."""
    found = collect_tests(settings.tests, "tests")
    sample_found = (collect_tests(settings.samples, "samples", groups=False) if settings.samples
                    else Discovery([], []))
    not_tests = ([(os.path.join(settings.samples, path), why)
                  for path, why in sample_found.not_tests] +
                 [(os.path.join(settings.tests, path), why) for path, why in found.not_tests])
    if not_tests and settings.strict_discovery:
        raise ExportStopped("--strict-discovery: these are not tests:\n  " +
                            "\n  ".join(f"{shown(path)}: {why}" for path, why in not_tests))
    tests = sample_found.tests + found.tests
    assign_names(tests)
    tests.sort(key=lambda t: t.package_name.encode())  # the package's order: 2 before 10
    read_tests(tests)
    return ([t for t in tests if t.folder == "sample"], [t for t in tests if t.folder == "secret"],
            not_tests)


def prepare_tests(tools, samples, secret, keep_bytes, scratch):
    """Chooses each test's bytes and answer; ExportStopped when a sample is not strict-valid."""
    tests = samples + secret
    with Progress("line ends and strict form", len(tests)) as progress:
        for test in progress.each(tests):
            choose_bytes(tools, test, keep_bytes, scratch)
    not_strict = [t for t in samples if t.strict_problem]
    if not_strict:
        raise ExportStopped("samples are shown to contestants and must be strict-valid:\n  " +
                            "\n  ".join(f'sample "{shown(t.source)}": {t.strict_problem}'
                                        for t in not_strict))
    with Progress("answers written and judged", len(tests)) as progress:
        for test in progress.each(tests):
            solve(tools, test, scratch)


def make_folders(path):
    """Makes the folder `path` and its missing parents; returns those it made, outermost first.
    An OSError names the path that failed (a file where a folder must be: ENOTDIR)."""
    missing = []
    path = os.path.abspath(path)
    while not os.path.isdir(path):
        if os.path.lexists(path):
            raise OSError(errno.ENOTDIR, "not a folder", path)
        missing.append(path)
        parent = os.path.dirname(path)
        if parent == path:
            break
        path = parent
    made = []
    for folder in reversed(missing):
        os.mkdir(folder)
        made.append(folder)
    return made


def remove_quietly(path):
    """Removes a file or folder tree that this export wrote; a warning when it cannot."""
    try:
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        elif os.path.lexists(path):
            os.remove(path)
    except OSError as error:
        warn(f"could not remove {shown(path)}, written by this export: {error.strerror}")


def write_outputs(settings, tools, samples, secret, scratch, comparator=None):
    """Builds the package (a CMS task with the bytes `comparator` as its check/checker) in a
    staging folder (in --out, else in `scratch`), writes the zip from it and moves it to
    --out/<short-name>. Any failure leaves nothing: the staging folder, the zip and its partial
    file, and every folder made for them go. Returns whether the tests catch rk-greedy."""
    made, written, staging, done = [], [], None, False
    try:
        staging_parent = settings.out if settings.out else scratch
        made += make_folders(staging_parent)
        staging = tempfile.mkdtemp(prefix=f".{settings.short_name}-", dir=staging_parent)
        if settings.format == "cms":
            greedy_caught = build_cms_task(settings, tools, samples, secret, scratch, staging,
                                           comparator)
        else:
            greedy_caught = build_package(settings, tools, samples, secret, scratch, staging)
        if settings.zip:
            made += make_folders(os.path.dirname(os.path.abspath(settings.zip)))
            if settings.format == "cms":  # the task folder itself, which cmsImportTask takes
                write_zip(staging, settings.zip, "task.yaml", settings.short_name)
            else:
                write_zip(staging, settings.zip)
            written.append(settings.zip)
        if settings.out:
            target = os.path.join(settings.out, settings.short_name)
            os.rename(staging, target)
            staging = None
            written.append(target)
            os.chmod(target, 0o755)
        done = True
    finally:
        if staging:
            remove_quietly(staging)
        if not done:
            for path in written:
                remove_quietly(path)
            for folder in reversed(made):
                with contextlib.suppress(OSError):
                    os.rmdir(folder)
    return greedy_caught


def report_export(settings, samples, secret, not_tests, greedy_caught, origin=None):
    """The warnings and notes on standard error and the summary on standard output, every list
    in the package's order; `origin`: where a CMS task's comparator came from."""
    cms = settings.format == "cms"
    tests = samples + secret
    same = {}
    for test in tests:
        same.setdefault(test.written, []).append(test.package_name)
    for names in same.values():
        if len(names) > 1:
            warn(f"these tests have the same bytes: {', '.join(names)}")
    if not_tests:
        warn(f"{len(not_tests)} {'entry is' if len(not_tests) == 1 else 'entries are'} not tests "
             "and left out (--strict-discovery stops at them):\n  " +
             "\n  ".join(f"{shown(path)}: {why}" for path, why in not_tests))
    renamed = [t for t in tests if t.name != t.source or t.group != t.group_source]
    if renamed:
        print(f"{PROGRAM}: tests renamed for the package ({'' if cms else 'data/'}NAMES.txt names "
              "every test's source):\n  " +
              "\n  ".join(f"{shown(t.source_name)} -> {t.package_name}" for t in renamed),
              file=sys.stderr)
    converted = [t.package_name for t in tests if t.converted]
    kept = [t for t in secret if t.strict_problem]
    if settings.license == "unknown" and not cms:
        warn('the license is "unknown"' + ("" if settings.license_given else " (no --license)") +
             ": the jury must set it before the package can be published")
    if converted:
        print(f"{PROGRAM}: CR LF line ends written as LF (the same analysis and answer either "
              f"way): {', '.join(converted)}", file=sys.stderr)
    if kept:
        warn("these secret tests are not strict-valid and keep their bytes, " +
             ("as the checker reads them (the statement must give the reading rules they rely "
              "on)" if cms else "so the input validator reads them as the checker does "
              "(input_validator_flags: --as-read in data/secret/testdata.yaml)") + ":\n  " +
             "\n  ".join(f"{t.package_name}: {t.strict_problem}" for t in kept))
    if not greedy_caught:
        warn("the tests do not catch a greedy solution: the checker accepts rk-greedy on every "
             "test" + ("" if cms else ", so submissions/wrong_answer/ is left out"))
    if cms:
        print(f"{PROGRAM}: check/checker: {origin}", file=sys.stderr)
    where = []
    if settings.out:
        where.append(os.path.join(settings.out, settings.short_name))
    if settings.zip:
        where.append(settings.zip)
    groups = {}
    for test in secret:
        groups.setdefault(test.group, []).append(test)
    counts = ""
    if any(groups):
        counts = " (" + ", ".join(f"{group or 'no group'}: {len(members)}"
                                  for group, members in groups.items()) + ")"
    if cms:
        report_cms_task(settings, samples, secret, where, counts)
        return
    print(f"{PROGRAM}: wrote {' and '.join(shown(w) for w in where)}: {len(samples)} sample and "
          f"{len(secret)} secret tests{counts}, input validation "
          f"{'as-read' if kept else 'strict'}")


def report_cms_task(settings, samples, secret, where, counts):
    """A CMS task's summary: what was written, its testcases and scoring, and the command that
    imports it."""
    groups = cms_groups(samples, secret)
    tests = cms_tests(samples, secret, groups)
    if groups is None:
        scoring = f"Sum, {yaml_float(100 / len(tests))} points per testcase"
    else:
        scoring = "GroupMin, " + ", ".join(f"{g.label} {g.points}" for g in groups) + " points"
    files = "standard input and output" if settings.stdio else f"{JURY_FILE} and {ANSWER_FILE}"
    print(f"{PROGRAM}: wrote {' and '.join(shown(w) for w in where)}: a CMS task of "
          f"{len(samples)} sample and {len(secret)} secret tests{counts} as "
          f"{index_ranges(0, len(tests))}, scored {scoring}; the program uses {files}, "
          f"{settings.time_limit} s, {settings.memory_limit} MiB")
    folder = shlex.quote(shown(os.path.join(settings.out, settings.short_name)) if settings.out
                         else settings.short_name)
    command = f"cmsImportTask --loader italy_yaml {'' if settings.statement else '--no-statement '}"
    print(f"{PROGRAM}: import it with `{command}{folder}`" +
          ("" if settings.out else f" once {shown(settings.zip)} is unpacked") +
          ("" if settings.statement else " (no statement: --statement takes a PDF, and without "
           "one the loader stops unless told --no-statement)"))


def export(settings):
    tools = find_tools(settings.tools, settings.format)
    samples, secret, not_tests = gather_tests(settings)
    precheck(tools, samples + secret)
    comparator = origin = None
    with tempfile.TemporaryDirectory(prefix="rk-package-") as scratch:
        if settings.format == "cms":
            comparator, origin = comparator_executable(tools, scratch)
        prepare_tests(tools, samples, secret, settings.keep_bytes, scratch)
        greedy_caught = write_outputs(settings, tools, samples, secret, scratch, comparator)
    report_export(settings, samples, secret, not_tests, greedy_caught, origin)


def os_failure(error):
    """An OSError as one line: the path (or both paths) and the system's words."""
    paths = " -> ".join(shown(os.fsdecode(p)) for p in (error.filename, error.filename2)
                        if p is not None)
    words = error.strerror or str(error)
    return f"{paths}: {words}" if paths else words


def main(argv=None):
    for stream in (sys.stdout, sys.stderr):  # a name that is not UTF-8 never stops a message
        with contextlib.suppress(AttributeError, ValueError):
            stream.reconfigure(errors="backslashreplace")
    try:
        settings = parse_arguments(sys.argv[1:] if argv is None else argv)
        export(settings)
    except UsageError as error:
        print(f"{PROGRAM}: {error}", file=sys.stderr)
        return 2
    except ExportStopped as error:
        print(f"{PROGRAM}: export stopped, nothing written: {error}", file=sys.stderr)
        return 1
    except ToolFailure as error:
        print(f"{PROGRAM}: export stopped, nothing written: {error}", file=sys.stderr)
        return 2
    except OSError as error:
        print(f"{PROGRAM}: export stopped, nothing written: {os_failure(error)}",
              file=sys.stderr)
        return 2
    return 0
