"""rk-package: turns a folder of legacy tests into a problem package for DOMjudge and Kattis.

    rk-package --tests DIR [--samples DIR] --short-name NAME --name TEXT
               [--statement FILE] [--source TEXT] [--license LICENSE]
               (--out DIR | --zip FILE | both) [--keep-bytes] [--tools DIR]

The package is in the Kattis problem package format, legacy version: DIR/<short-name>/ with
--out, and a zip of the package's contents (problem.yaml at its root) with --zip. The tests are
judged by this checker's own rules: the output validator is checker-kattis, the input validator
rk-validate, the answer files are rk-solve's, and rk-greedy is the wrong solution when the tests
catch it.

A test is a folder holding "rk.sis" (the folder name is the test's name) or a file NAME.sis or
NAME.in. Every jury file is first read as the checker reads it (rk-validate --as-read); one the
checker rejects stops the export before anything is written. A test that is strict-valid but for
CR LF line ends is written with LF, once rk-validate and rk-solve have given the same analysis and
answer for both forms; any other irregular test keeps its bytes, and then the input validator runs
in as-read mode for the secret tests. Samples must be strict-valid.

--tools DIR holds the executables rk-validate, rk-solve, rk-greedy and checker, and the single
source files checker-kattis.cpp, rk-validate.cpp, rk-solve.cpp and rk-greedy.cpp in DIR or in
DIR/src; the default is the folder of rk-package and this module, laid out as a release archive
is.

Exit code 0 when the package is written, 1 when the tests stop the export, 2 for a usage error or
a missing tool. Nothing is written when the export stops.
"""

import argparse
import contextlib
import dataclasses
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

PROGRAM = "rk-package"

LICENSES = ("unknown", "public domain", "cc0", "cc by", "cc by-sa", "educational", "permission")

EXECUTABLES = ("rk-validate", "rk-solve", "rk-greedy", "checker")
SINGLE_FILES = ("checker-kattis.cpp", "rk-validate.cpp", "rk-solve.cpp", "rk-greedy.cpp")

# The legacy report of an accepted answer.
REPORT_ACCEPTED = b"200\r\nScore: 100\r\nError: OK\r\n"


class UsageError(Exception):
    """A command line or a tools folder that cannot be used; exit code 2."""


class ExportStopped(Exception):
    """The tests stop the export; exit code 1."""


@dataclasses.dataclass
class Test:
    source: str         # the name as the folder or file has it
    path: str           # its jury file
    name: str = ""      # the name in the package
    original: bytes = b""
    written: bytes = b""
    converted: bool = False  # CR LF line ends written as LF
    strict_problem: str = ""  # rk-validate's line when the written bytes are not strict-valid
    answer: bytes = b""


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


def assign_names(tests, what):
    """Gives each test its package name, or raises ExportStopped naming the tests that would get
    the same name (letter case aside, as a zip may be unpacked where case does not count)."""
    cleaned = []
    for test in tests:
        name = clean_name(test.source)
        if not name:
            raise ExportStopped(f'{what} test "{test.source}" ({test.path}): its name has no '
                                "letter or digit to make a package name from")
        cleaned.append(name)
    for test, name in zip(tests, pad_numbers(cleaned)):
        assert VALID_NAME.match(name), name
        test.name = name
    seen = {}
    clashes = []
    for test in tests:
        seen.setdefault(test.name.lower(), []).append(test)
    for group in seen.values():
        if len(group) > 1:
            sources = " and ".join(f'"{t.source}"' for t in group)
            names = " and ".join(sorted({f'"{t.name}"' for t in group}))
            clashes.append(f"{what} tests {sources} would all be named {names}")
    if clashes:
        raise ExportStopped("test names collide:\n  " + "\n  ".join(clashes) +
                            "\n  rename the folders or files so that each test gets a name of "
                            "its own")


def collect_tests(directory, what):
    """The tests in `directory`: each folder holding "rk.sis", and each file NAME.sis or NAME.in,
    in name order. Raises UsageError when the folder cannot be listed or holds no test."""
    try:
        entries = sorted(os.listdir(directory))
    except OSError as error:
        raise UsageError(f"--{what} {directory}: {error.strerror}") from None
    tests = []
    for entry in entries:
        path = os.path.join(directory, entry)
        if os.path.isdir(path):
            jury = os.path.join(path, "rk.sis")
            if os.path.lexists(jury):
                tests.append(Test(entry, jury))
        elif entry.endswith(".sis") or entry.endswith(".in"):
            tests.append(Test(entry.rsplit(".", 1)[0], path))
    if not tests:
        raise UsageError(f"--{what} {directory}: no test (a folder holding rk.sis, or a file "
                         "NAME.sis or NAME.in)")
    return tests


# ---------------------------------------------------------------------------------------------
# The tools


@dataclasses.dataclass
class Tools:
    executables: dict
    single_files: dict


def find_tools(directory):
    """The executables (NAME or NAME.exe) and single source files in `directory` (the single
    files also in directory/src), or UsageError naming every one that is missing."""
    executables, single_files, missing = {}, {}, []
    for name in EXECUTABLES:
        for path in (os.path.join(directory, name), os.path.join(directory, name + ".exe")):
            if os.path.isfile(path) and os.access(path, os.X_OK):
                executables[name] = os.path.abspath(path)
                break
        else:
            missing.append(name)
    for name in SINGLE_FILES:
        for folder in (directory, os.path.join(directory, "src")):
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                single_files[name] = os.path.abspath(path)
                break
        else:
            missing.append(name)
    if missing:
        raise UsageError(f"--tools {directory}: missing {', '.join(missing)} (give --tools the "
                         "folder of a release archive, or a build folder after "
                         "`cmake --build BUILD --target all amalgamation`)")
    return Tools(executables, single_files)


def run_tool(tools, name, arguments, cwd=None, stdin=None):
    """Runs the executable `name`; returns (exit code, stdout bytes, stderr bytes)."""
    result = subprocess.run([tools.executables[name]] + arguments, cwd=cwd, input=stdin,
                            stdin=None if stdin is not None else subprocess.DEVNULL,
                            capture_output=True, check=False)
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


def problem_yaml(name, source, license_name):
    lines = ["# Written by rk-package. Limits are left to the judge.",
             f"name: {yaml_string(name)}"]
    if source:
        lines.append(f"source: {yaml_string(source)}")
    lines.append(f"license: {yaml_string(license_name)}")
    lines.append("validation: custom")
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
    """problem.en.tex: `body` (bytes of a LaTeX body, or None for the placeholder) after a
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
    print(f"{PROGRAM}: warning: {message}", file=sys.stderr)


def read_tests(tests, what):
    for test in tests:
        try:
            with open(test.path, "rb") as stream:
                test.original = stream.read()
        except OSError as error:
            raise ExportStopped(f"{what} test \"{test.source}\": cannot read {test.path}: "
                                f"{error.strerror}") from None


def precheck(tools, tests):
    """Stops the export, with rk-validate's message for each, when the checker rejects a jury
    file."""
    rejected = []
    for test in tests:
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
        warn(f'test "{test.source}": its LF form is analysed differently from its CR LF form; '
             "its bytes are kept")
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
        raise ExportStopped(f'test "{test.source}": {program} fails: {text(err)}')
    return out, legacy_report(tools, test.written, out, scratch)


def solve(tools, test, scratch):
    """Sets the answer file: rk-solve's answer, which the checker must accept."""
    answer, report = answer_and_report(tools, "rk-solve", test, scratch)
    if report != REPORT_ACCEPTED:
        raise ExportStopped(f'test "{test.source}": the checker does not accept rk-solve\'s '
                            f"answer: {report!r}")
    test.answer = answer


def greedy_rejected(tools, test, scratch):
    """Whether the checker rejects rk-greedy's answer to the test."""
    _, report = answer_and_report(tools, "rk-greedy", test, scratch)
    if not report.startswith(b"200\r\n"):
        raise ExportStopped(f'test "{test.source}": the checker fails on rk-greedy\'s answer: '
                            f"{report!r}")
    return report != REPORT_ACCEPTED


# The package's executables: the validators' scripts.
SCRIPTS = ("build", "run")


def write_file(root, relative, data):
    path = os.path.join(root, *relative.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as stream:
        stream.write(data)
    os.chmod(path, 0o755 if os.path.basename(path) in SCRIPTS else 0o644)


def copy_single_file(tools, name):
    with open(tools.single_files[name], "rb") as stream:
        return stream.read()


def package_files(root):
    """The package's files, as paths relative to `root` with "/", problem.yaml first and the
    others in byte order."""
    found = []
    for folder, folders, files in os.walk(root):
        folders.sort()
        for name in files:
            found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    found.sort(key=lambda p: (p != "problem.yaml", p.encode("utf-8", "surrogateescape")))
    return found


def zip_time():
    """The time stamp every zip entry carries: SOURCE_DATE_EPOCH when set, else 1980-01-01."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch and epoch.isdigit():
        stamp = time.gmtime(max(int(epoch), 315532800))
        return stamp[:6]
    return (1980, 1, 1, 0, 0, 0)


def write_zip(root, target):
    """Writes the package folder `root` as a zip with its contents at the zip's root: one entry
    per file in package_files order, one time stamp, the Unix mode 755 for the scripts and 644
    for the rest; the same package gives the same bytes."""
    stamp = zip_time()
    partial = target + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for relative in package_files(root):
            path = os.path.join(root, *relative.split("/"))
            info = zipfile.ZipInfo(relative, stamp)
            info.create_system = 3
            mode = 0o755 if relative.rsplit("/", 1)[-1] in SCRIPTS else 0o644
            info.external_attr = (0o100000 | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as stream:
                archive.writestr(info, stream.read())
    os.replace(partial, target)


def build_package(settings, tools, samples, secret, scratch, root):
    """Writes the package into the empty folder `root`; returns whether the tests catch
    rk-greedy (and the package has it as a wrong answer)."""
    as_read = any(test.strict_problem for test in secret)
    write_file(root, "problem.yaml",
               problem_yaml(settings.name, settings.source, settings.license).encode("utf-8"))
    body = None
    if settings.statement:
        with open(settings.statement, "rb") as stream:
            body = stream.read()
    write_file(root, "problem_statement/problem.en.tex", statement(settings.name, body, as_read))
    for folder, tests in (("data/sample", samples), ("data/secret", secret)):
        for test in tests:
            write_file(root, f"{folder}/{test.name}.in", test.written)
            write_file(root, f"{folder}/{test.name}.ans", test.answer)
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
    if any(greedy_rejected(tools, test, scratch) for test in samples + secret):
        write_file(root, "submissions/wrong_answer/rk-greedy.cpp",
                   copy_single_file(tools, "rk-greedy.cpp"))
        return True
    return False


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
    source: str             # None without --source
    license: str            # lower case; "unknown" without --license
    license_given: bool
    out: str                # None without --out
    zip: str                # None without --zip
    keep_bytes: bool
    tools: str


def argument_parser():
    parser = argparse.ArgumentParser(
        prog=PROGRAM, description="Makes a problem package (Kattis problem package format, "
        "legacy version; DOMjudge imports its zip) from a folder of legacy tests.")
    parser.add_argument("--tests", required=True, metavar="DIR",
                        help="the secret tests: folders holding rk.sis, or files *.sis / *.in")
    parser.add_argument("--samples", metavar="DIR", help="the sample tests, in the same form")
    parser.add_argument("--short-name", required=True, metavar="NAME",
                        help="the package folder's name: lower-case letters and digits")
    parser.add_argument("--name", required=True, metavar="TEXT", help="the problem's name")
    parser.add_argument("--statement", metavar="FILE",
                        help="a LaTeX body for problem_statement/problem.en.tex (default: a "
                        "placeholder statement)")
    parser.add_argument("--source", metavar="TEXT", help="the problem's source (the contest)")
    parser.add_argument("--license", default=None, metavar="LICENSE",
                        help=f"one of: {', '.join(LICENSES)} (default: unknown)")
    parser.add_argument("--out", metavar="DIR", help="write the package as DIR/<short-name>/")
    parser.add_argument("--zip", metavar="FILE", help="write the package as a zip")
    parser.add_argument("--keep-bytes", action="store_true",
                        help="keep every test byte-exact (no CR LF to LF conversion)")
    parser.add_argument("--tools", metavar="DIR",
                        default=os.path.dirname(os.path.realpath(__file__)),
                        help="the executables and single source files (default: this script's "
                        "folder)")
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


def parse_arguments(argv):
    """The command line as Settings, or UsageError naming the first problem (argparse itself
    exits with 2 on what it rejects)."""
    args = argument_parser().parse_args(argv)
    if not re.fullmatch(r"[a-z0-9]+", args.short_name):
        raise UsageError(f"--short-name {args.short_name!r}: lower-case letters and digits only")
    if not args.name.strip():
        raise UsageError("--name: the problem needs a name")
    if any(ord(char) < 0x20 or ord(char) == 0x7F for char in args.name):
        raise UsageError("--name: one line of text, without control characters")
    if not args.out and not args.zip:
        raise UsageError("give --out DIR, --zip FILE or both")
    license_name = checked_license(args)
    if args.zip and os.path.isdir(args.zip):
        raise UsageError(f"--zip {args.zip}: a folder; give the zip file's name")
    if args.statement and not os.path.isfile(args.statement):
        raise UsageError(f"--statement {args.statement}: no such file")
    if args.out:
        target = os.path.join(args.out, args.short_name)
        if os.path.lexists(target):
            raise UsageError(f"{target} exists; remove it or choose another --out")
    return Settings(tests=args.tests, samples=args.samples, short_name=args.short_name,
                    name=args.name, statement=args.statement, source=args.source,
                    license=license_name or "unknown", license_given=license_name is not None,
                    out=args.out, zip=args.zip, keep_bytes=args.keep_bytes, tools=args.tools)


# ---------------------------------------------------------------------------------------------
# The steps of an export


def gather_tests(settings):
    """The sample and secret tests, named and read."""
    secret = collect_tests(settings.tests, "tests")
    samples = collect_tests(settings.samples, "samples") if settings.samples else []
    assign_names(samples, "sample")
    assign_names(secret, "secret")
    read_tests(samples, "sample")
    read_tests(secret, "secret")
    return samples, secret


def prepare_tests(tools, samples, secret, keep_bytes, scratch):
    """Chooses each test's bytes and answer; ExportStopped when a sample is not strict-valid."""
    for test in samples + secret:
        choose_bytes(tools, test, keep_bytes, scratch)
    not_strict = [t for t in samples if t.strict_problem]
    if not_strict:
        raise ExportStopped("samples are shown to contestants and must be strict-valid:\n  " +
                            "\n  ".join(f'sample "{t.source}": {t.strict_problem}'
                                        for t in not_strict))
    for test in samples + secret:
        solve(tools, test, scratch)


def write_outputs(settings, tools, samples, secret, scratch):
    """Builds the package in a staging folder (in --out, else in `scratch`), writes the zip from
    it and moves it to --out/<short-name>; a failure leaves nothing, not even a --out folder made
    for it. Returns whether the tests catch rk-greedy."""
    staging_parent = settings.out if settings.out else scratch
    made_parent = not os.path.isdir(staging_parent)
    os.makedirs(staging_parent, exist_ok=True)
    staging = tempfile.mkdtemp(prefix=f".{settings.short_name}-", dir=staging_parent)
    done = False
    try:
        greedy_caught = build_package(settings, tools, samples, secret, scratch, staging)
        if settings.zip:
            os.makedirs(os.path.dirname(os.path.abspath(settings.zip)), exist_ok=True)
            write_zip(staging, settings.zip)
        if settings.out:
            os.rename(staging, os.path.join(settings.out, settings.short_name))
            os.chmod(os.path.join(settings.out, settings.short_name), 0o755)
        done = True
    finally:
        if os.path.isdir(staging):
            shutil.rmtree(staging)
        if made_parent and not done:
            os.rmdir(staging_parent)
    return greedy_caught


def report_export(settings, samples, secret, greedy_caught):
    """The warnings on standard error and the summary on standard output."""
    same = {}
    for folder, tests in (("sample", samples), ("secret", secret)):
        for test in tests:
            same.setdefault(test.written, []).append(f"{folder}/{test.name}")
    for names in same.values():
        if len(names) > 1:
            warn(f"these tests have the same bytes: {', '.join(names)}")
    converted = [t.name for t in samples + secret if t.converted]
    kept = [t for t in secret if t.strict_problem]
    if settings.license == "unknown":
        warn('the license is "unknown"' + ("" if settings.license_given else " (no --license)") +
             ": the jury must set it before the package can be published")
    if converted:
        print(f"{PROGRAM}: CR LF line ends written as LF (the same analysis and answer either "
              f"way): {', '.join(converted)}", file=sys.stderr)
    if kept:
        warn("these secret tests are not strict-valid and keep their bytes, so the input "
             "validator reads them as the checker does (input_validator_flags: --as-read in "
             "data/secret/testdata.yaml):\n  " +
             "\n  ".join(f"{t.name}: {t.strict_problem}" for t in kept))
    if not greedy_caught:
        warn("the tests do not catch a greedy solution: the checker accepts rk-greedy on every "
             "test, so submissions/wrong_answer/ is left out")
    where = []
    if settings.out:
        where.append(os.path.join(settings.out, settings.short_name))
    if settings.zip:
        where.append(settings.zip)
    print(f"{PROGRAM}: wrote {' and '.join(where)}: {len(samples)} sample and {len(secret)} secret "
          f"tests, input validation {'as-read' if kept else 'strict'}")


def export(settings):
    tools = find_tools(settings.tools)
    samples, secret = gather_tests(settings)
    precheck(tools, samples + secret)
    with tempfile.TemporaryDirectory(prefix="rk-package-") as scratch:
        prepare_tests(tools, samples, secret, settings.keep_bytes, scratch)
        greedy_caught = write_outputs(settings, tools, samples, secret, scratch)
    report_export(settings, samples, secret, greedy_caught)


def main(argv=None):
    try:
        settings = parse_arguments(sys.argv[1:] if argv is None else argv)
        export(settings)
    except UsageError as error:
        print(f"{PROGRAM}: {error}", file=sys.stderr)
        return 2
    except ExportStopped as error:
        print(f"{PROGRAM}: export stopped, nothing written: {error}", file=sys.stderr)
        return 1
    return 0
