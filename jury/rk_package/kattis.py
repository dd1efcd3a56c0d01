"""The Kattis export: a problem package in the Kattis problem package format, legacy version,
for DOMjudge and Kattis. Its output validator is checker-kattis, its input validator
rk-validate, its answer files rk-solve's, and rk-greedy its wrong solution when the tests catch
it."""

import os

from .common import PROGRAM, Format, UsageError, shown, yaml_string
from .archive import Package, write_file
from .report import tests_counted
from .runner import copy_single_file
from .tools import greedy_caught
from . import wrong_answers

SINGLE_FILES = ("checker-kattis.cpp", "rk-validate.cpp", "rk-solve.cpp", "rk-greedy.cpp")

LATEX_SPECIAL = {
    "\\": r"\textbackslash{}", "{": r"\{", "}": r"\}", "$": r"\$", "&": r"\&", "#": r"\#",
    "%": r"\%", "_": r"\_", "^": r"\textasciicircum{}", "~": r"\textasciitilde{}",
}

def latex_text(value):
    """`value` as LaTeX text, its special characters escaped."""
    return "".join(LATEX_SPECIAL.get(char, char) for char in value)

# The format's default limit on the size of a submission's source, in KiB: problemtools and
# BAPCtools refuse a larger submission, the jury's own too.
DEFAULT_CODE_LIMIT = 128

# The code limit each export writes, by its Settings: set when the package is written, said in
# its summary.
CODE_LIMITS = {}

def code_limit(root):
    """The code limit in KiB that the jury's submissions in the package `root` need, when the
    largest is above DEFAULT_CODE_LIMIT (the single source files of rk-solve and rk-greedy are):
    the default doubled until it holds that one (so the limit stays put while the sources grow
    a little), else None."""
    if isinstance(root, Package):
        sizes = [len(data) for relative, data in root.files.items()
                 if relative.startswith("submissions/")]
    else:
        sizes = [os.path.getsize(os.path.join(folder, name))
                 for folder, _, names in os.walk(os.path.join(root, "submissions"))
                 for name in names]
    largest = max(sizes, default=0)
    limit = DEFAULT_CODE_LIMIT
    while limit * 1024 < largest:
        limit *= 2
    return limit if limit > DEFAULT_CODE_LIMIT else None

def limits_lines(memory_limit, code):
    """problem.yaml's limits: the memory limit given, and the code limit the jury's submissions
    need (KiB), each only when there is one."""
    limits = ([f"  memory: {memory_limit}"] if memory_limit else []) + \
        ([f"  code: {code}"] if code else [])
    return ["limits:"] + limits if limits else []

def limits_comment(memory_limit, code):
    if not memory_limit and not code:
        return " Limits are left to the judge."
    if code:
        return (f" The code limit, {code} KiB, holds the jury's largest solution (the "
                f"format's default is {DEFAULT_CODE_LIMIT} KiB).")
    return ""

def problem_yaml(name, source, license_name, memory_limit=None, code=None):
    lines = ["# Written by rk-package." + limits_comment(memory_limit, code),
             f"name: {yaml_string(name)}"]
    if source:
        lines.append(f"source: {yaml_string(source)}")
    lines.append(f"license: {yaml_string(license_name)}")
    lines.append("validation: custom")
    lines += limits_lines(memory_limit, code)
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

def names_file(tests, commands=True):
    """data/NAMES.txt: a line per test, its package name (relative to data/), a tab and the
    path of its jury file in --tests, --samples or --added, in the package's order; an added
    test's line goes on with a tab and "added", and with `commands` a tab and the command that
    wrote it (from its folder's COMMANDS.txt, when that names it)."""
    def line(test):
        fields = [test.package_name, shown(test.relative or test.path, backslash=True)]
        if test.added:
            fields += ["added"] + ([shown(test.command)] if commands and test.command else [])
        return "\t".join(fields) + "\n"
    return "".join(line(test) for test in tests).encode("utf-8")

def write_cheap_answers(settings, root, results):
    """submissions/wrong_answer/<strategy>.cpp for each cheap answer the tests catch (a Caught of
    wrong_answers.judged), and the warning naming those they do not, for the summary."""
    for result in results:
        if result.report is not None:
            write_file(root, f"submissions/wrong_answer/{result.strategy.name}.cpp",
                       wrong_answers.program(result.strategy))
    words = wrong_answers.not_caught_words(results)
    if words:
        wrong_answers.MISSED[settings] = words


def statement_of(settings, as_read):
    """The statement file of the export: --statement's body (read here) or the placeholder."""
    body = None
    if settings.statement:
        with open(settings.statement, "rb") as stream:
            body = stream.read()
    return statement(settings.name, body, as_read)


def build_package(settings, tools, samples, secret, scratch, root):
    """Writes the package into the empty folder `root`; returns whether the tests catch
    rk-greedy (and the package has it as a wrong answer)."""
    as_read = any(test.strict_problem for test in secret)
    write_file(root, f"problem_statement/problem.{settings.language}.tex",
               statement_of(settings, as_read))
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
    write_cheap_answers(settings, root, wrong_answers.judged(tools, tests, scratch))
    caught = greedy_caught(tools, tests, scratch)
    if caught:
        write_file(root, "submissions/wrong_answer/rk-greedy.cpp",
                   copy_single_file(tools, "rk-greedy.cpp"))
    code = CODE_LIMITS[settings] = code_limit(root)
    write_file(root, "problem.yaml",
               problem_yaml(settings.name, settings.source, settings.license,
                            settings.memory_limit, code).encode("utf-8"))
    return caught

def check_options(args, pdf):
    """UsageError for what the Kattis format has no place for: a time limit, standard input and
    output as an option, a PDF statement."""
    for given, option, why in (
            (args.stdio, "--stdio", "the Kattis format always uses standard input and output"),
            (args.time_limit, "--time-limit", "the Kattis format derives the time limit from "
             "the accepted solution's running time"),
            (pdf, f"--statement {args.statement}", "a PDF: the Kattis package here takes a "
             "LaTeX body (give --format cms for a CMS task)")):
        if given:
            raise UsageError(f"{option}: {why}")

def code_words(settings):
    """The summary's words on the code limit the export wrote, or ""."""
    code = CODE_LIMITS.pop(settings, None)
    return (f", code limit {code} KiB (for the jury's largest solution; the format's default is "
            f"{DEFAULT_CODE_LIMIT} KiB)" if code else "")

def summary(settings, samples, secret, where, counts, kept, origin):
    print(f"{PROGRAM}: wrote {' and '.join(shown(w) for w in where)}: "
          f"{tests_counted(samples, secret)}{counts}, input validation "
          f"{'as-read' if kept else 'strict'}{code_words(settings)}")

def build(settings, tools, samples, secret, scratch, root, prepared):
    return build_package(settings, tools, samples, secret, scratch, root)

FORMAT = Format(
    name="kattis", help="a problem package in the Kattis format, for DOMjudge and Kattis",
    single_files=SINGLE_FILES, check_options=check_options, build=build, summary=summary,
    names_file="data/NAMES.txt", zip_first="problem.yaml",
    kept_words="so the input validator reads them as the checker does "
    "(input_validator_flags: --as-read in data/secret/testdata.yaml)",
    greedy_words=", so rk-greedy.cpp is left out of submissions/wrong_answer/", title="Kattis",
    test_files=("data/{name}.in", "data/{name}.ans"),
    reserved=("data/NAMES.txt", "data/testdata.yaml", "data/sample/testdata.yaml",
              "data/secret/testdata.yaml"))
