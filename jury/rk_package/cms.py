"""The CMS export: a task folder for CMS's italy_yaml loader (cmsImportTask), a Batch task
whose comparator check/checker is checker-cms as a static Linux executable: task.yaml,
input/input<i>.txt and output/output<i>.txt (samples first, then the secret tests group by
group), statement/statement.pdf, sol/rk-solve.cpp and NAMES.txt; its zip holds the folder
<short-name>/."""

import dataclasses
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys

from . import runner
from .common import (ANSWER_FILE, JURY_FILE, PDF_MAGIC, PROGRAM, ExportStopped, Format,
                     ToolFailure, UsageError, read_bytes, shown, yaml_string)
from .archive import write_file
from .report import tests_counted
from .runner import copy_single_file
from .tools import greedy_caught

# A CMS task's: the accepted solution, and the comparator as an executable or its source.
CMS_SINGLE_FILES = ("rk-solve.cpp",)
COMPARATOR = "checker-cms"

# CMS's choices (cms/__init__.py): which submissions count, the public testcases, and what a
# contestant sees of a public testcase.
CMS_SCORE_MODES = ("max_subtask", "max", "max_tokened_last")
CMS_PUBLIC = ("all", "samples")
CMS_FEEDBACK_LEVELS = ("restricted", "full", "oi_restricted")

# The line that makes rk-solve.cpp the task's own program when it reads rk.sis and writes rk.val
# (jury/rk_solve_main.cpp); with standard input and output it is the file as it is.
TASK_FILES_SOLUTION = (b"// This task's solution: it reads rk.sis and writes rk.val, as the "
                       b"task's program must.\n#define RK_SOLVE_TASK_FILES\n")

# A CMS task's limits unless given.
CMS_TIME_LIMIT = "1.0"
CMS_MEMORY_LIMIT = 256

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
                                check=False, timeout=runner.TOOL_TIME_LIMIT)
    except subprocess.TimeoutExpired:
        raise ToolFailure(f"g++ ran longer than its time limit of {runner.TOOL_TIME_LIMIT} s "
                          f"and was stopped: {' '.join(shown(part) for part in command)}") \
            from None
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


def sum_points(tests):
    """The points of each testcase under Sum, as task.yaml gives them: 100 over all of them."""
    return 100 / len(tests)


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


FEEDBACK_WORDS = {
    "restricted": "each group's score and its testcases (in a group that lost points, those up "
    "to the first that fails), no time or memory",
    "full": "every testcase with its outcome, time and memory",
    "oi_restricted": "each group's score and its testcases (in a group that lost points, only "
    "its first worst one)",
}
SCORE_MODE_WORDS = {
    "max_subtask": "the task's score is each group's best score over all submissions, added up",
    "max": "the task's score is the best submission's",
    "max_tokened_last": "the task's score is the last submission's (no tokens)",
}


def score_mode_of(settings, groups):
    """--score-mode, else max_subtask when scored by groups (GroupMin) and max for Sum."""
    if settings.score_mode:
        return settings.score_mode
    return "max" if groups is None else "max_subtask"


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
             f"n_input: {len(tests)}"]
    if settings.public == "all":
        lines += ["# every testcase public: contestants see each submission's score during the "
                  "contest",
                  'public_testcases: "all"']
    else:
        lines += ["# the samples alone public (a string: the loader splits it at commas): "
                  "contestants see no score",
                  f"public_testcases: {yaml_string(','.join(str(i) for i in range(len(samples))))}"]
    level, mode = settings.feedback_level, score_mode_of(settings, groups)
    lines += [f"# what a contestant sees of a public testcase: {FEEDBACK_WORDS[level]}",
              f"feedback_level: {level}",
              "token_mode: disabled",
              f"# {SCORE_MODE_WORDS[mode]}",
              f"score_mode: {mode}"]
    if groups is None:
        lines += [f"# every testcase, samples included, is worth 100 / {len(tests)} points",
                  "score_type: Sum",
                  f"score_type_parameters: {yaml_float(sum_points(tests))}"]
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


def cms_names_file(tests, compared=None):
    """NAMES.txt: a line per testcase, input<i>.txt, a tab, the test's package name, a tab and
    the path of its jury file in --tests or --samples; with a previous task (`compared`, see
    compare_with_previous), a tab and the testcase's word against it (same, changed, new), and
    a line "input<i>.txt", three tabs and "removed" for each testcase it had beyond these."""
    lines = []
    for index, test in enumerate(tests):
        line = f"input{index}.txt\t{test.package_name}\t" \
            f"{shown(test.relative or test.path, backslash=True)}"
        lines.append(line + (f"\t{compared.words[index]}" if compared else "") + "\n")
    if compared:
        lines += [f"input{index}.txt\t\t\tremoved\n" for index in compared.removed]
    return "".join(lines).encode("utf-8")


@dataclasses.dataclass
class Comparison:
    """The testcases against those of a previous task, by position (CMS names testcase i
    "%03d" % i): `words[i]` is "same" (its input and output bytes are the previous task's
    testcase i's), "changed" or "new"; `removed` the positions the previous task had beyond
    these; `checker_changed` whether check/checker differs."""
    previous: str
    words: list
    removed: list
    checker_changed: bool


# The Comparison of each export with --previous, by its Settings: made when the task is
# written, said in its summary.
COMPARISONS = {}


def read_if_there(path):
    """The file's bytes, or None when there is no file at `path`."""
    return read_bytes(path) if os.path.lexists(path) else None


def compare_with_previous(previous, tests, comparator):
    """The Comparison of the testcases `tests` (and the comparator's bytes) with the task folder
    `previous`, whose testcases are input/input<i>.txt and output/output<i>.txt from 0 up to
    the first missing."""
    old = []
    while True:
        given = read_if_there(os.path.join(previous, "input", f"input{len(old)}.txt"))
        if given is None:
            break
        old.append((given, read_if_there(os.path.join(previous, "output",
                                                      f"output{len(old)}.txt"))))
    words = ["new" if index >= len(old) else
             "same" if old[index] == (test.written, test.answer) else "changed"
             for index, test in enumerate(tests)]
    checker = read_if_there(os.path.join(previous, "check", "checker"))
    return Comparison(previous, words, list(range(len(tests), len(old))), checker != comparator)


def codenames(indexes):
    """The testcases at `indexes` (ascending) by CMS's codenames, runs joined: "000 to 003,
    006"; "none" for no index."""
    runs = []
    for index in indexes:
        if runs and runs[-1][1] == index - 1:
            runs[-1][1] = index
        else:
            runs.append([index, index])
    return ", ".join(f"{a:03d}" if a == b else f"{a:03d} and {b:03d}" if b == a + 1 else
                     f"{a:03d} to {b:03d}" for a, b in runs) or "none"


def comparison_line(compared):
    """The summary's line on the comparison with the previous task."""
    words = compared.words
    picked = {word: codenames([i for i, w in enumerate(words) if w == word])
              for word in ("same", "changed", "new")}
    line = (f"{PROGRAM}: against {shown(compared.previous)}, by CMS's testcase codenames: "
            f"{picked['same']} keep their bytes; changed: {picked['changed']}; new: "
            f"{picked['new']}; removed: {codenames(compared.removed)}")
    if compared.checker_changed:
        line += "; check/checker differs, so any testcase may judge otherwise"
    return line


def check_tests(samples, secret):
    """ExportStopped, before any tool runs, for more grouped tests than a CMS task can order."""
    if cms_groups(samples, secret) and len(samples) + len(secret) > CMS_GROUPED_TESTS:
        raise ExportStopped(f"{len(samples) + len(secret)} tests in groups: CMS orders testcases "
                            "by their names, 000 to 999, so its GroupMin groups hold consecutive "
                            f"tests only up to {CMS_GROUPED_TESTS}")


def build_cms_task(settings, tools, samples, secret, scratch, root, comparator):
    """Writes the CMS task into the empty folder `root`; returns whether the tests catch
    rk-greedy."""
    groups = cms_groups(samples, secret)
    tests = cms_tests(samples, secret, groups)
    write_file(root, "task.yaml", cms_task_yaml(settings, samples, tests, groups).encode("utf-8"))
    for index, test in enumerate(tests):
        write_file(root, f"input/input{index}.txt", test.written)
        write_file(root, f"output/output{index}.txt", test.answer)
    write_file(root, "check/checker", comparator)
    if settings.statement:
        write_file(root, "statement/statement.pdf", read_bytes(settings.statement))
    solution = copy_single_file(tools, "rk-solve.cpp")
    write_file(root, "sol/rk-solve.cpp", solution if settings.stdio else
               TASK_FILES_SOLUTION + solution)
    compared = None
    if settings.previous:
        compared = COMPARISONS[settings] = compare_with_previous(settings.previous, tests,
                                                                 comparator)
    write_file(root, "NAMES.txt", cms_names_file(tests, compared))
    return greedy_caught(tools, tests, scratch)


def report_cms_task(settings, samples, secret, where, counts):
    """A CMS task's summary: what was written, its testcases and scoring, and the command that
    imports it."""
    groups = cms_groups(samples, secret)
    tests = cms_tests(samples, secret, groups)
    if groups is None:
        scoring = f"Sum, {yaml_float(sum_points(tests))} points per testcase"
    else:
        scoring = "GroupMin, " + ", ".join(f"{g.label} {g.points}" for g in groups) + " points"
    files = "standard input and output" if settings.stdio else f"{JURY_FILE} and {ANSWER_FILE}"
    print(f"{PROGRAM}: wrote {' and '.join(shown(w) for w in where)}: a CMS task of "
          f"{tests_counted(samples, secret)}{counts} as "
          f"{index_ranges(0, len(tests))}, scored {scoring}; the program uses {files}, "
          f"{settings.time_limit} s, {settings.memory_limit} MiB")
    folder = shlex.quote(shown(os.path.join(settings.out, settings.short_name)) if settings.out
                         else settings.short_name)
    unpacked = "" if settings.out else f" once {shown(settings.zip)} is unpacked"
    compared = COMPARISONS.pop(settings, None)
    if compared:
        print(comparison_line(compared))
        print(f"{PROGRAM}: import it as a new dataset of the task {settings.short_name} (the "
              f"task.yaml name CMS finds it by) with `echo DESCRIPTION | cmsImportDataset "
              f"--loader italy_yaml {folder}`{unpacked}")
        return
    command = f"cmsImportTask --loader italy_yaml {'' if settings.statement else '--no-statement '}"
    print(f"{PROGRAM}: import it with `{command}{folder}`" + unpacked +
          ("" if settings.statement else " (no statement: --statement takes a PDF, and without "
           "one the loader stops unless told --no-statement)"))


def check_options(args, pdf):
    """UsageError for what a CMS task has no place for: a statement that is not a PDF, a source
    or a license; and for a --previous that is not a task folder."""
    if args.previous is not None and not (
            os.path.isfile(os.path.join(args.previous, "task.yaml")) and
            os.path.isdir(os.path.join(args.previous, "input"))):
        raise UsageError(f"--previous {args.previous}: not a CMS task folder (task.yaml and "
                         "input/ in it): give the folder of the earlier export")
    if args.statement and not pdf:
        raise UsageError(f"--statement {args.statement}: not a PDF (it does not start with "
                         f"{PDF_MAGIC.decode()}): a CMS task takes its statement as a PDF, "
                         "statement/statement.pdf")
    for given, option in ((args.source, "--source"), (args.license, "--license")):
        if given is not None:
            raise UsageError(f"{option}: a CMS task has no field for it (task.yaml holds no "
                             "source or license)")


def summary(settings, samples, secret, where, counts, kept, origin):
    print(f"{PROGRAM}: check/checker: {origin}", file=sys.stderr)
    report_cms_task(settings, samples, secret, where, counts)


FORMAT = Format(
    name="cms", help="a task folder in the italy_yaml layout, a Batch task with checker-cms as "
    "its comparator", single_files=CMS_SINGLE_FILES, check_options=check_options,
    build=build_cms_task, summary=summary, names_file="NAMES.txt",
    # the task folder itself, which cmsImportTask takes
    zip_first="task.yaml", zip_folder=True, license=False,
    kept_words="as the checker reads them (the statement must give the reading rules they "
    "rely on)", comparator=COMPARATOR, prepare=comparator_executable,
    memory_limit=CMS_MEMORY_LIMIT, time_limit=CMS_TIME_LIMIT, title="CMS",
    check_tests=check_tests,
    takes=("--score-mode", "--public", "--feedback-level", "--previous"))
