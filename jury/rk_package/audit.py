"""rk-audit: what a folder of legacy tests reaches and what cheap answers score on it.

    rk-audit [--samples DIR] [--added DIR]... [--html FILE] [--tools DIR] [--jobs N] FOLDER
    rk-audit --help | --version

The tests and groups are found as rk-package finds them (discovery, names) and listed in the
package's order: the samples, the secret tests outside groups, then each group, and last the
tests of each --added folder (rk-gen's counter-tests) as a group of their own, "added". For
each test it prints n, the total S and the correct answer as the checker works them out, and
the limits the test reaches (the table LIMITS); then the limits no test reaches; then a row per strategy
(the table strategies.STRATEGIES), a cell per test holding the checker's verdict on the
strategy's answer, and the strategy's scores: pass-fail (Kattis, DOMjudge, 2025-09), and CMS's
Sum and GroupMin with the points the CMS export writes for the folder. --html FILE writes the
same as one self-contained page (audit_page).

Every tool runs once over all the tests (rk-validate --as-read, rk-solve --pairs, rk-greedy
--pairs, at the same time) and every cell is judged by one run of rk-judge, the checker's own
reading and judging over many pairs in one process; with --jobs N (default: the cores, at
most MAX_JOBS) the pairs are split over up to N runs of rk-judge at once, none of fewer than
RUN_GROUPS pairs (and over more runs only where the command line would be too long). --tools DIR holds the four executables; the default is rk-audit's own folder, as in a
release archive.

Exit code 0 when the audit is printed, 1 when the tests stop it (the checker rejects a jury
file, the names collide), 2 for a usage error, a missing tool, a tool that fails or runs out of
time, or a failure of the operating system."""

import argparse
import contextlib
import dataclasses
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import types

from . import cms, discovery
from .common import (ExportStopped, Parser, ToolFailure, UsageError, messages_never_stop,
                     shown, text, version_action)
from .report import SHOWN_ITEMS, shortened
from .strategies import STRATEGIES, Cell, mark_of
from .runner import TOOL_TIME_LIMIT, find_executable

PROGRAM = "rk-audit"
# The folder of rk-audit (and of rk-package), where a release archive has the tools.
ENTRY_FOLDER = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
AUDIT_TOOLS = ("rk-validate", "rk-solve", "rk-greedy", "rk-judge")

# The task's limits, as the strict check holds new jury files to them.
N_LIMIT = 32767
VALUE_LIMIT = 1000
TOTAL_LIMIT = 1000
# A half "needs many blocks" when no half of fewer blocks adds up to S / 2.
MANY_BLOCKS = 10

# Above this many tests a strategy's row counts the cells of each group instead of showing them.
GRID_TESTS = 20

# The fewest pairs a run of rk-judge takes, and the fewest files a run of the other tools takes,
# before the work is split over another.
RUN_GROUPS = 2000
TOOL_FILES = 1000

# The longest command line of one run of a tool: Windows' is 32767 characters.
COMMAND_LINE = 30000 if os.name == "nt" else 1 << 20


@dataclasses.dataclass
class Audited:
    """A test as the audit sees it: what the checker makes of its jury file, the tools' answers,
    the limits it reaches and a Cell per strategy."""
    test: object          # the discovered Test
    n: int = 0
    total: int = 0
    answer: str = ""      # "EI" or "JAH <margin>"
    values: list = None   # the block values as read, or None when the file is not plain
    jury: str = ""        # the path the tools read it by
    solved: bytes = b""   # rk-solve's answer
    greedy: bytes = b""   # rk-greedy's answer
    limits: list = dataclasses.field(default_factory=list)
    cells: dict = dataclasses.field(default_factory=dict)

    @property
    def name(self):
        return self.test.package_name

    @property
    def group(self):
        """The test's group for the grid and GroupMin: "samples", "no group" or its name."""
        if self.test.folder == "sample":
            return "samples"
        return self.test.group or "no group"

    @property
    def half_blocks(self):
        """The fewest blocks of a half (rk-solve lists such a half), None for JAH."""
        lines = self.solved.split(b"\n")
        if not self.answer.startswith("EI") or len(lines) < 2:
            return None
        return len(lines[1].split())


def values_of(data, n, total):
    """The block values of a jury file in plain form as the checker reads them: n as the first
    number of line 1 (words after it are skipped), then the values as decimal numbers of 0 to
    1000 separated by blanks, the missing ones 0. None when the file holds anything else (a
    Ctrl-Z, another notation) or when what it gives is not the checker's n and total."""
    if b"\x1a" in data:
        return None
    first, _, rest = data.partition(b"\n")
    head = first.split()
    if not head or not re.fullmatch(rb"[0-9]{1,5}", head[0]) or int(head[0]) != n:
        return None
    tokens = rest.split()[:n]
    if tokens and (not b"".join(tokens).isdigit() or max(map(len, tokens)) > 4):
        return None
    values = [int(token) for token in tokens] + [0] * (n - len(tokens))
    if any(value > VALUE_LIMIT for value in values) or sum(values) != total:
        return None
    return values


def has_value(value):
    return lambda t: None if t.values is None else value in t.values


def all_equal(t):
    if t.values is None:
        return None
    return len(t.values) >= 2 and len(set(t.values)) == 1


# The limits a test may reach: (name, whether the test reaches it: True, False or None when the
# audit cannot tell). Adding a limit is one row.
LIMITS = (
    (f"n = {N_LIMIT}", lambda t: t.n == N_LIMIT),
    ("a value of 0", has_value(0)),
    (f"a value of {VALUE_LIMIT}", has_value(VALUE_LIMIT)),
    (f"S = {TOTAL_LIMIT}", lambda t: t.total == TOTAL_LIMIT),
    ("S odd", lambda t: t.total % 2 == 1),
    ("all values equal", all_equal),
    (f"a half of {MANY_BLOCKS}+ blocks",
     lambda t: t.half_blocks is not None and t.half_blocks >= MANY_BLOCKS),
)


def cores():
    """The cores this process may run on."""
    try:
        return len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


class Tools:
    """The executables rk-audit runs, found in one folder, and its runs of them: each a list of
    runs started together and waited for together."""

    def __init__(self, directory, jobs):
        self.paths = {name: find_executable(directory, name) for name in AUDIT_TOOLS}
        missing = [name for name, path in self.paths.items() if path is None]
        if missing:
            raise UsageError(f"--tools {directory}: missing {', '.join(missing)} (give --tools "
                             "the folder of a release archive, or a build folder)")
        self.jobs = jobs
        self.runs = []  # the tool of each run, for the summary
        self.running = []  # every process started

    def commands(self, name, options, names, width, jobs, fewest):
        """The runs of the tool over `names` (groups of `width` arguments): one per job (but
        none of fewer than `fewest` groups), each also short enough for the command line."""
        groups = max(-(-len(names) // width // jobs), fewest)
        share = groups * width  # names per run, whole groups
        commands, chunk, length = [], [], 0
        for start in range(0, len(names), width):
            item = names[start:start + width]
            size = sum(len(part) + 1 for part in item)
            if chunk and (length + size > COMMAND_LINE or len(chunk) >= share):
                commands.append(chunk)
                chunk, length = [], 0
            chunk += item
            length += size
        if chunk:
            commands.append(chunk)
        return [(name, [self.paths[name]] + options + ["--"] + chunk) for chunk in commands]

    def start(self, commands, cwd):
        """Starts the commands ((tool, command) each) at once, each writing its standard output
        and error into files of `cwd` (never a full pipe that waits for its reader)."""
        started = []
        for name, command in commands:
            out = os.path.join(cwd, f"run{len(self.runs)}")
            self.runs.append(name)
            with open(out + ".out", "wb") as stdout, open(out + ".err", "wb") as stderr:
                process = subprocess.Popen(command, cwd=cwd, stdin=subprocess.DEVNULL,
                                           stdout=stdout, stderr=stderr)
            self.running.append(process)
            started.append((name, process, out))
        return started

    def wait(self, started):
        """The runs `started` once they end: (tool, exit code, standard output, standard error)
        of each, in their order. ToolFailure when one runs longer than TOOL_TIME_LIMIT."""
        results = []
        for name, process, out in started:
            try:
                process.wait(timeout=TOOL_TIME_LIMIT)
            except subprocess.TimeoutExpired:
                raise ToolFailure(f"{name} ran longer than its time limit of {TOOL_TIME_LIMIT} s "
                                  "and was stopped") from None
            with open(out + ".out", "rb") as stdout, open(out + ".err", "rb") as stderr:
                results.append((name, process.returncode, stdout.read(), stderr.read()))
        return results

    def stop(self):
        """Stops every run still running (when the audit stops early)."""
        for process in self.running:
            if process.poll() is None:
                process.kill()
                process.wait()


# A path that the tools' lines show as it is: printable ASCII, no backslash.
PLAIN_PATH = re.compile(rb"[\x20-\x5b\x5d-\x7e]+")
VALIDATE_LINE = re.compile(rb" ok \(n = (-?[0-9]+), total ([0-9]+), (EI|JAH [0-9]+)\)$")
JUDGE_LINE = re.compile(rb"([0-9]+) (200|400) ([0-9]+|-) (.*)$")


def jury_paths(audited, scratch):
    """The path the tools read each test by: its jury file's, or, for a path the tools' lines
    would show escaped, a copy of the bytes read under a plain name in `scratch`."""
    os.mkdir(os.path.join(scratch, "j"))
    for index, item in enumerate(audited):
        item.jury = os.path.abspath(item.test.path)
        if not PLAIN_PATH.fullmatch(os.fsencode(item.jury)):
            item.jury = os.path.join(scratch, "j", f"{index}.sis")
            with open(item.jury, "wb") as stream:
                stream.write(item.test.original)


def start_analysis(tools, audited, scratch):
    """Starts rk-validate --as-read over every jury file, and rk-solve --pairs and rk-greedy
    --pairs writing their answers into `scratch`, all at once (each split over the jobs for
    many tests)."""
    names = [item.jury for item in audited]
    commands = tools.commands("rk-validate", ["--as-read"], names, 1, tools.jobs, TOOL_FILES)
    for tool in ("rk-solve", "rk-greedy"):
        pairs = [part for index, name in enumerate(names) for part in (name, f"{tool}/{index}")]
        commands += tools.commands(tool, ["--pairs"], pairs, 2, tools.jobs, TOOL_FILES)
    return tools.start(commands, scratch)


def read_analysis(audited, results, scratch):
    """n, the total and the correct answer of every test from rk-validate's lines, and the
    answers of rk-solve and rk-greedy; ExportStopped naming each jury file the checker
    rejects."""
    # Each run's lines, but for the last line of a run over several files, which counts them
    # (the paths are absolute: no line on a file starts with a digit).
    lines = iter([line for name, _, out, _ in results if name == "rk-validate"
                  for line in out.split(b"\n") if line and not line[:1].isdigit()])
    said = {}  # what rk-validate says of each file that is not ok
    line = next(lines, b"")
    for index, item in enumerate(audited):
        # rk-validate's lines on a file (in the order of the files) start with its name.
        prefix = os.fsencode(item.jury) + b":"
        while line.startswith(prefix):
            found = VALIDATE_LINE.match(line[len(prefix):])
            if found:
                item.n, item.total, item.answer = (int(found.group(1)), int(found.group(2)),
                                                   found.group(3).decode())
            elif b": warning: " not in line:
                said.setdefault(index, []).append(text(line[len(prefix):]).split(": ", 1)[-1])
            line = next(lines, b"")
        if not item.answer:
            said.setdefault(index, [])
    if said:
        raise ExportStopped("the checker rejects these jury files (it would report a failure, "
                            "400):\n  " + "\n  ".join(
                                f"{shown(audited[index].test.path)}: " + "; ".join(words)
                                for index, words in said.items()))
    for name, code, _, err in results:
        if name != "rk-validate" and code != 0:
            raise ToolFailure(f"{name} --pairs fails: {text(err)}")
    for tool, field in (("rk-solve", "solved"), ("rk-greedy", "greedy")):
        for index, item in enumerate(audited):
            with open(os.path.join(scratch, tool, str(index)), "rb") as stream:
                setattr(item, field, stream.read())
    for item in audited:
        item.values = values_of(item.test.original, item.n, item.total)
        item.limits = [(name, reaches(item)) for name, reaches in LIMITS]


def start_judging(tools, audited, scratch, strategies):
    """Starts rk-judge on the answers of `strategies` to every test: each distinct answer is
    written once (the tools' answers are their files), and the pairs are split over the jobs.
    Returns the cells in the order of the pairs, (test, strategy) each, and the runs."""
    answers, pairs, cells = {}, [], []
    if not strategies:
        return cells, []
    for index, item in enumerate(audited):  # the tools' answers are files already
        if item.solved:
            answers.setdefault(item.solved, f"rk-solve/{index}")
            answers.setdefault(item.greedy, f"rk-greedy/{index}")
    for item in audited:
        for strategy in strategies:
            data = strategy.answer_to(item)
            if data not in answers:
                answers[data] = f"a/{len(pairs)}"
                with open(os.path.join(scratch, answers[data]), "wb") as stream:
                    stream.write(data)
            pairs += [item.jury, answers[data]]
            cells.append((item, strategy.name))
    return cells, tools.start(tools.commands("rk-judge", [], pairs, 2, tools.jobs, RUN_GROUPS),
                              scratch)


def read_verdicts(cells, results):
    """Each cell's verdict from rk-judge's lines; the number of pairs judged."""
    lines = [line for _, _, out, _ in results for line in out.split(b"\n")[:-1]]
    codes = sorted({code for _, code, _, _ in results})
    if len(lines) != len(cells) or any(code not in (0, 1) for code in codes):
        raise ToolFailure(f"rk-judge gave {len(lines)} lines for {len(cells)} pairs "
                          f"(exit codes {codes}): " +
                          text(b"".join(err for _, _, _, err in results)))
    verdicts = {}  # a line's verdict, after its number -> its Cell
    for (item, name), line in zip(cells, lines):
        verdict = line.partition(b" ")[2]
        cell = verdicts.get(verdict)
        if cell is None:
            found = JUDGE_LINE.match(line)
            if found is None:
                raise ToolFailure(f"rk-judge wrote a line it should not: {text(line)}")
            status, score = found.group(2), found.group(3)
            message = found.group(4).decode("ascii", "replace")
            cell = verdicts[verdict] = Cell(status == b"200" and score == b"100", message,
                                            mark_of(status.decode(), message))
        item.cells[name] = cell
    return len(cells)


@dataclasses.dataclass
class Scores:
    """A strategy's scores: pass-fail (and the first test it fails), CMS Sum, CMS GroupMin (and
    each group's points)."""
    passed: bool
    first_failed: str
    total_sum: float
    group_min: float
    groups: list  # (label, points, points scored)


def cms_layout(audited):
    """The testcases in CMS's order and the GroupMin groups the CMS export writes (cms.py), or,
    for a folder without groups, the samples and one group of all the other tests; and whether
    the export writes GroupMin (else Sum)."""
    tests = {id(item.test): item for item in audited}
    samples = [item.test for item in audited if item.test.folder == "sample"]
    secret = [item.test for item in audited if item.test.folder == "secret"]
    groups = cms.cms_groups(samples, secret)
    written = groups is not None
    if groups is None:
        groups = ([cms.CmsGroup("samples", 0, samples)] if samples else []) + \
            [cms.CmsGroup("no group", 100, secret)]
    order = [tests[id(test)] for test in cms.cms_tests(samples, secret, groups)]
    return order, [(g.label, g.points, [tests[id(t)] for t in g.tests]) for g in groups], written


def codename_order(count):
    """The testcase indexes in the order CMS's score types take them: by codename ("%03d"), as
    strings."""
    return sorted(range(count), key=lambda index: "%03d" % index)


def scores_of(strategy, audited, layout):
    """The strategy's Scores, computed as CMS's Sum and GroupMin compute them from outcomes of
    1.0 (accepted) and 0.0: Sum adds outcome times the points per testcase in codename order;
    GroupMin adds each group's lowest outcome times its points."""
    order, groups, _ = layout
    failed = [item for item in audited if not item.cells[strategy].passed]
    per_testcase = cms.sum_points(order)
    total_sum = 0.0
    for index in codename_order(len(order)):
        total_sum += float(order[index].cells[strategy].passed) * per_testcase
    group_min, scored = 0, []
    for label, points, members in groups:
        lowest = min(float(item.cells[strategy].passed) for item in members)
        group_min += lowest * points
        scored.append((label, points, lowest * points))
    return Scores(not failed, failed[0].name if failed else "", total_sum, group_min, scored)


@dataclasses.dataclass
class Audit:
    """What rk-audit prints and pages: the folder, the tests, the scores of each strategy."""
    folder: str
    audited: list
    layout: tuple
    scores: dict
    not_tests: list
    judged: int
    runs: list


def gather(settings):
    """The tests of the folder as rk-package finds them, named, in the package's order, read;
    the tests of each --added folder (rk-gen's) last, as rk-package's group of added tests."""
    found = types.SimpleNamespace(tests=settings.folder, samples=settings.samples, exclude=[],
                                  strict_discovery=False, added=settings.added)
    samples, secret, not_tests, _ = discovery.gather_tests(found, cms.FORMAT)
    return samples + secret, not_tests


# A file system in memory, where the system has one: the scratch files are many and small.
MEMORY_FOLDER = "/dev/shm"


def scratch_parent():
    """Where the scratch folder goes: MEMORY_FOLDER when it is a folder this process may write
    in and TMPDIR does not say otherwise, else the usual temporary folder."""
    if "TMPDIR" not in os.environ and os.path.isdir(MEMORY_FOLDER) and \
            os.access(MEMORY_FOLDER, os.W_OK | os.X_OK):
        return MEMORY_FOLDER
    return None


@contextlib.contextmanager
def scratch_folder():
    """A new scratch folder for the block, removed after it by a thread of its own while the
    audit goes on (the interpreter waits for it before it exits)."""
    folder = tempfile.mkdtemp(prefix="rk-audit-", dir=scratch_parent())
    try:
        yield folder
    finally:
        threading.Thread(target=shutil.rmtree, args=(folder, True)).start()


def audit(settings):
    tests, not_tests = gather(settings)
    audited = [Audited(test) for test in tests]
    tools = Tools(settings.tools, settings.jobs)
    # The answers that do not depend on the test are judged while the tools run, when they are
    # enough for a run of rk-judge of their own; else every answer in one run after the tools.
    fixed = [strategy for strategy in STRATEGIES if strategy.fixed is not None]
    if len(fixed) * len(audited) < RUN_GROUPS:
        fixed = []
    others = [strategy for strategy in STRATEGIES if strategy not in fixed]
    with scratch_folder() as scratch:
        try:
            for folder in ("a", "rk-solve", "rk-greedy"):
                os.mkdir(os.path.join(scratch, folder))
            jury_paths(audited, scratch)
            analysis = start_analysis(tools, audited, scratch)
            first_cells, first = start_judging(tools, audited, scratch, fixed)
            read_analysis(audited, tools.wait(analysis), scratch)
            cells, runs = start_judging(tools, audited, scratch, others)
            results = tools.wait(first) + tools.wait(runs)
        finally:
            tools.stop()
    judged = read_verdicts(first_cells + cells, results)
    layout = cms_layout(audited)
    scores = {s.name: scores_of(s.name, audited, layout) for s in STRATEGIES}
    return Audit(settings.folder, audited, layout, scores, not_tests, judged, tools.runs)


@dataclasses.dataclass(frozen=True)
class Settings:
    folder: str
    samples: str
    added: tuple
    html: str
    tools: str
    jobs: int



# The most runs of one tool at once without --jobs.
MAX_JOBS = 8


def jobs(value):
    if not re.fullmatch(r"[1-9][0-9]{0,2}", value):
        raise argparse.ArgumentTypeError(f"{value}: not a number of jobs from 1 to 999")
    return int(value)


def parse_arguments(argv):
    parser = Parser(prog=PROGRAM, description="What a folder of legacy tests reaches, and what "
                    "cheap answers score on it, judged by the checker's own rules.")
    parser.add_argument("folder", metavar="FOLDER", help="the tests, with their groups, as "
                        "rk-package --tests takes them")
    parser.add_argument("--samples", metavar="DIR", help="the sample tests, as rk-package "
                        "--samples takes them")
    parser.add_argument("--added", metavar="DIR", action="append", default=[],
                        help="tests added to the folder (rk-gen's), as a group of their own; "
                        "repeatable")
    parser.add_argument("--html", metavar="FILE", help="also write the audit as one "
                        "self-contained page")
    parser.add_argument("--tools", metavar="DIR", default=ENTRY_FOLDER,
                        help="the folder of rk-validate, rk-solve, rk-greedy and rk-judge "
                        "(default: rk-audit's own)")
    parser.add_argument("--jobs", metavar="N", type=jobs, default=min(cores(), MAX_JOBS),
                        help="judge in up to N runs of rk-judge at once (default: the cores, at "
                        f"most {MAX_JOBS}); the audit is the same for every N")
    parser.add_argument("--version", action=version_action(PROGRAM),
                        help="print the version and exit")
    args = parser.parse_args(argv)
    return Settings(args.folder, args.samples, tuple(args.added), args.html, args.tools,
                    args.jobs)


def main(argv=None):
    from . import audit_page
    from .audit_report import report
    from .cli import stop_code  # the export's modules, loaded only to end
    messages_never_stop()
    try:
        settings = parse_arguments(sys.argv[1:] if argv is None else argv)
        result = audit(settings)
        if result.not_tests:
            print(f"{PROGRAM}: warning: {len(result.not_tests)} " +
                  ("entry is not a test" if len(result.not_tests) == 1 else
                   "entries are not tests") + " and left out:\n  " +
                  "\n  ".join(shortened([f"{shown(path)}: {why}"
                                         for path, why in result.not_tests], SHOWN_ITEMS,
                                        "")), file=sys.stderr)
        print("\n".join(report(result)))
        if settings.html:
            audit_page.write_page(settings.html, result)
            print(f"{PROGRAM}: wrote {shown(settings.html)}")
    except (UsageError, ExportStopped, ToolFailure, OSError) as error:
        return stop_code(PROGRAM, "audit stopped", error)
    return 0
