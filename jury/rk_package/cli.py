"""rk-package's command line: the options, checked into Settings before anything is read, the
version, the steps of an export in their order, and the exit code of each way it ends."""

import argparse
import contextlib
import dataclasses
import os
import re
import signal
import subprocess
import sys
import tempfile

from . import formats
from .archive import write_outputs, zip_time
from .audit import scratch_parent
from .cms import (CMS_FEEDBACK_LEVELS, CMS_MEMORY_LIMIT, CMS_PUBLIC, CMS_SCORE_MODES,
                  CMS_TIME_LIMIT)
from .common import (PDF_MAGIC, PROGRAM, ExportStopped, ToolFailure, UsageError,
                     messages_never_stop, shown, version_action)
from .discovery import gather_tests
from .report import report_export
from .runner import find_tools
from .tools import choose_all_bytes, precheck, prepare_tests, tool_files_removed

LICENSES = ("unknown", "public domain", "cc0", "cc by", "cc by-sa", "educational", "permission")

# The folder of rk-package and this package's folder: jury/ in the source tree, an installed
# bin folder, a release folder.
ENTRY_FOLDER = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))

# The file beside rk-package that names the release it came with, as the build writes it:
# "checker <version> (<12 hex digits of the commit>)".
VERSION_FILE = "rk_package_version.txt"

# The options only the formats whose row's `takes` names them take: option -> its attribute.
FORMAT_OPTIONS = {"--uuid": "uuid", "--author": "author", "--score-mode": "score_mode",
                  "--public": "public", "--feedback-level": "feedback_level",
                  "--previous": "previous"}

# A statement language as the format names statement files: problem.<language>.tex.
LANGUAGE = re.compile(r"[a-z]{2,3}|[a-z]{2}-[A-Z]{2}")


def version_line(program=PROGRAM):
    """"rk-package <version> (<12 hex digits of the commit>)", or `program`'s: from VERSION_FILE beside
    rk-package (the build installs it with rk-package), else, in the source tree, the version in
    CMakeLists.txt and git's HEAD, else "unknown" for either."""
    here = ENTRY_FOLDER
    try:
        with open(os.path.join(here, VERSION_FILE), encoding="utf-8") as stream:
            installed = re.fullmatch(r"checker (\S+) \(([0-9a-f]{12}|unknown)\)",
                                     stream.readline().strip())
        if installed:
            return f"{program} {installed.group(1)} ({installed.group(2)})"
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
    return f"{program} {version} ({commit})"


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
    format: str = "kattis"  # a row's name in formats.FORMATS
    time_limit: str = None  # CMS: seconds, as task.yaml writes them ("1.0")
    stdio: bool = False     # CMS: standard input and output instead of rk.sis and rk.val
    score_mode: str = None  # CMS: which submission counts; None: the scoring's own
    public: str = "all"     # CMS: the public testcases, "all" or "samples"
    feedback_level: str = "restricted"  # CMS: what a contestant sees of a public testcase
    previous: str = None    # CMS: the task folder of an earlier export, to compare with
    exclude: tuple = ()     # --exclude's patterns
    dry_run: bool = False   # check and summarize, write nothing
    jobs: int = 1           # --jobs: the workers the tool runs are split over
    uuid: str = None        # 2025-09: --uuid in lower case; None: derived from the problem
    authors: tuple = ()     # 2025-09: each --author, in order
    added: tuple = ()       # each --added folder, in order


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
        "legacy version; DOMjudge imports its zip; with --format kattis-2025-09 the format's "
        "version 2025-09, for BAPCtools, with the checker's rules as valid and invalid output "
        "cases), or with --format cms a task folder that "
        "CMS's cmsImportTask imports, from a folder of legacy tests. Exit code 0 "
        "when the package is written, 1 when the tests stop the export, 2 for a usage error, a "
        "missing tool, a tool that runs out of time or a failure to read or write; nothing is "
        "written unless the exit code is 0.")
    parser.add_argument("--tests", required=True, metavar="DIR",
                        help="the secret tests: folders holding rk.sis, or files NAME.sis or "
                        "NAME.in (any letter case); a folder holding such tests and no rk.sis "
                        "of its own is a group of tests, data/secret/<group>/ (one level deep)")
    parser.add_argument("--added", action="append", default=[], metavar="DIR",
                        help="tests added to the legacy ones, such as rk-gen's counter-tests, "
                        "in the same form but without groups: a secret group of their own, "
                        "data/secret/added/ (in a CMS task a GroupMin group of its own), "
                        "marked as added in NAMES.txt with the command of each from DIR's "
                        "COMMANDS.txt (2025-09: in generators/README.txt); repeatable, every "
                        "folder's tests in the one group")
    parser.add_argument("--samples", metavar="DIR",
                        help="the sample tests, in the same form but without groups; they "
                        "must be strict-valid")
    parser.add_argument("--short-name", required=True, metavar="NAME",
                        help="the package folder's name: lower-case letters and digits")
    parser.add_argument("--name", required=True, metavar="TEXT",
                        help="the problem's name, in the statement and problem.yaml (CMS: the "
                        "task's title)")
    parser.add_argument("--format", choices=[row.name for row in formats.FORMATS],
                        default=formats.DEFAULT,
                        help="; ".join(f"{row.name}: {row.help}" +
                                       (" (the default)" if row.name == formats.DEFAULT else "")
                                       for row in formats.FORMATS))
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
    parser.add_argument("--score-mode", choices=CMS_SCORE_MODES,
                        help="CMS only: which submissions count: max_subtask, each group's best "
                        "score over all submissions, added up; max, the best submission; "
                        "max_tokened_last, the last submission (tokens are disabled) "
                        "(default: max_subtask when scored by groups, else max)")
    parser.add_argument("--public", choices=CMS_PUBLIC,
                        help="CMS only: the testcases whose results contestants see during the "
                        "contest: all (so each submission shows its score) or samples (worth 0 "
                        "points: no score is shown) (default: all)")
    parser.add_argument("--feedback-level", choices=CMS_FEEDBACK_LEVELS,
                        help="CMS only: what a contestant sees of the public testcases: "
                        "restricted, each group's score and its testcases (in a group that lost "
                        "points, those up to the first that fails), without time or memory; "
                        "full, every testcase with its time and memory; oi_restricted, each "
                        "group's score and its testcases (in a group that lost points, only its "
                        "first worst one) (default: restricted)")
    parser.add_argument("--previous", metavar="OLD_TASK",
                        help="CMS only: the task folder of an earlier export of these tests "
                        "(as imported): the summary and NAMES.txt say which testcases keep "
                        "their bytes, which changed and which are new, for a corrected test "
                        "set imported as a new dataset")
    parser.add_argument("--uuid", metavar="UUID",
                        help="kattis-2025-09 only: the problem's uuid in problem.yaml (default: "
                        "one derived from --short-name and --source, the same on every export)")
    parser.add_argument("--author", action="append", metavar="NAME",
                        help="kattis-2025-09 only: an author of the problem, in problem.yaml's "
                        "credits (repeat it for several)")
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
    parser.add_argument("--exclude", action="append", default=[], metavar="GLOB",
                        help="leave out, unread, each file or folder in --tests whose path there "
                        "(with /, as group/3.sis; a folder also with a final /) matches GLOB, a "
                        "shell pattern in which * also matches / and letter case counts; "
                        "repeatable")
    parser.add_argument("--jobs", metavar="N", type=jobs_count, default=None,
                        help="split the runs of the tools over N workers (default: the cores "
                        "this process may use); the package is the same for every N")
    parser.add_argument("--dry-run", action="store_true",
                        help="find, name and check the tests as the export does (discovery, "
                        "names, the check as the checker reads, the strict form) and print the "
                        "summary, writing nothing; the exit code is the export's. The check of a "
                        "folder of tests: --out and --zip may be left out")
    parser.add_argument("--tools", metavar="DIR",
                        default=ENTRY_FOLDER,
                        help="the executables rk-validate, rk-solve, rk-greedy and rk-judge and "
                        "the single source files, in DIR or DIR/src (default: this script's "
                        "folder, as in a release archive)")
    parser.add_argument("--version", action=version_action(PROGRAM),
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


def checked_added(args):
    """UsageError for an --added folder that is --tests, --samples or lies in either (its tests
    would be found twice), or that holds one of them."""
    for folder in args.added:
        for option, other in (("--tests", args.tests), ("--samples", args.samples)):
            if other and (inside(folder, other) or inside(other, folder)):
                raise UsageError(f"--added {folder}: {option} {other} "
                                 f"{'holds it' if inside(folder, other) else 'lies in it'}; "
                                 "give the added tests a folder of their own")


def checked_outputs(args):
    """UsageError when --out or --zip cannot be written as given: --out not a folder, the
    package folder or the zip there already, the zip inside the package folder."""
    if not args.out and not args.zip and not args.dry_run:
        raise UsageError("give --out DIR, --zip FILE or both (or --dry-run)")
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
    checked_added(args)
    license_name = checked_license(args)
    checked_outputs(args)
    if args.zip:
        zip_time()  # a SOURCE_DATE_EPOCH that cannot date the zip, before anything is read
    row = formats.by_name(args.format)
    return Settings(tests=args.tests, samples=args.samples, short_name=args.short_name,
                    name=args.name, statement=args.statement, language=args.language,
                    source=args.source, license=license_name or "unknown",
                    license_given=license_name is not None,
                    memory_limit=args.memory_limit or row.memory_limit,
                    out=args.out, zip=args.zip, keep_bytes=args.keep_bytes,
                    strict_discovery=args.strict_discovery, tools=args.tools,
                    exclude=tuple(args.exclude), dry_run=args.dry_run,
                    jobs=args.jobs or available_cores(),
                    format=args.format, time_limit=args.time_limit or row.time_limit,
                    stdio=args.stdio, score_mode=args.score_mode, public=args.public or "all",
                    feedback_level=args.feedback_level or "restricted", previous=args.previous,
                    uuid=checked_uuid(args.uuid), authors=tuple(args.author or ()),
                    added=tuple(args.added))


def is_pdf(path):
    """Whether the file starts as a PDF does; UsageError when it cannot be read."""
    try:
        with open(path, "rb") as stream:
            return stream.read(len(PDF_MAGIC)) == PDF_MAGIC
    except OSError as error:
        raise UsageError(f"--statement {path}: {error.strerror}") from None


def checked_format(args):
    """UsageError for the options the format has no place for (its row's check)."""
    pdf = bool(args.statement) and is_pdf(args.statement)
    row = formats.by_name(args.format)
    for option, attribute in FORMAT_OPTIONS.items():
        if getattr(args, attribute) is not None and option not in row.takes:
            takers = ", ".join(r.name for r in formats.FORMATS if option in r.takes)
            raise UsageError(f"{option}: only {takers} has a place for it, not {row.name}")
    row.check_options(args, pdf)


def jobs_count(value):
    """--jobs N: a count of workers, 1 or more."""
    if not re.fullmatch(r"[0-9]{1,4}", value) or int(value) < 1:
        raise argparse.ArgumentTypeError(f"{value!r}: a number of workers, from 1 to 9999")
    return int(value)


def available_cores():
    """The cores this process may run on (os.sched_getaffinity where there is one)."""
    if hasattr(os, "sched_getaffinity"):
        return max(1, len(os.sched_getaffinity(0)))
    return max(1, os.cpu_count() or 1)


UUID = re.compile(r"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")


def checked_uuid(value):
    """--uuid in lower case (None when not given), or UsageError."""
    if value is None:
        return None
    if not UUID.fullmatch(value.lower()):
        raise UsageError(f"--uuid {value!r}: a uuid, 8-4-4-4-12 hexadecimal digits")
    return value.lower()


def export(settings):
    """The export's steps in their order; with --dry-run, those that check the tests."""
    export_format = formats.by_name(settings.format)
    tools = find_tools(settings.tools, export_format)
    tools.jobs = settings.jobs
    samples, secret, not_tests, left_out = gather_tests(settings, export_format)
    if export_format.check_tests:
        export_format.check_tests(samples, secret)
    prepared = origin = greedy_caught = None
    with tempfile.TemporaryDirectory(prefix="rk-package-", dir=scratch_parent()) as scratch, \
            contextlib.ExitStack() as removals:
        removals.callback(tool_files_removed, tools)
        precheck(tools, samples + secret, scratch)
        if export_format.prepare:
            prepared, origin = export_format.prepare(tools, scratch)
        if settings.dry_run:
            choose_all_bytes(tools, samples, secret, settings.keep_bytes, scratch)
        else:
            prepare_tests(tools, samples, secret, settings.keep_bytes, scratch)
            greedy_caught = write_outputs(settings, export_format, tools, samples, secret,
                                          scratch, prepared)
            hold_signals()  # written: the report follows
    report_export(settings, export_format, samples, secret, not_tests, greedy_caught, origin,
                  left_out)


class Interrupted(BaseException):
    """A signal that stops the export (STOP_SIGNALS): raised where the export is, so that its
    cleanup runs; exit code 128 + the signal's number."""

    def __init__(self, number):
        super().__init__(number)
        self.number = number


# The signals that stop an export and leave nothing: Ctrl-C, kill and timeout, a closed
# terminal or ssh session.
STOP_SIGNALS = tuple(getattr(signal, name) for name in ("SIGINT", "SIGTERM", "SIGHUP")
                     if hasattr(signal, name))


def hold_signals():
    """From here on the stop signals are ignored (a second one during the cleanup, or one once
    the package is written)."""
    for number in STOP_SIGNALS:
        signal.signal(number, signal.SIG_IGN)


def catch_signals():
    """Handlers that turn each stop signal into Interrupted (a signal ignored when rk-package
    started, as under nohup, stays ignored); returns the handlers they replace."""
    def stop(number, frame):
        hold_signals()
        raise Interrupted(number)

    previous = {}
    for number in STOP_SIGNALS:
        handler = signal.getsignal(number)
        if handler is not signal.SIG_IGN:
            previous[number] = signal.signal(number, stop)
    return previous


def os_failure(error):
    """An OSError as one line: the path (or both paths) and the system's words."""
    paths = " -> ".join(shown(os.fsdecode(p)) for p in (error.filename, error.filename2)
                        if p is not None)
    words = error.strerror or str(error)
    return f"{paths}: {words}" if paths else words


def stop_code(program, stopped, error):
    """Says on standard error why a run of `program` stops on `error` (a UsageError, or
    `stopped` and an ExportStopped, ToolFailure or OSError) in one line; returns the exit code:
    1 when the tests stop it, else 2."""
    if isinstance(error, UsageError):
        print(f"{program}: {error}", file=sys.stderr)
        return 2
    words = os_failure(error) if isinstance(error, OSError) else error
    print(f"{program}: {stopped}: {words}", file=sys.stderr)
    return 1 if isinstance(error, ExportStopped) else 2


def main(argv=None):
    messages_never_stop()
    try:
        previous = catch_signals()
    except ValueError:  # not the main thread: no handlers
        previous = {}
    try:
        settings = parse_arguments(sys.argv[1:] if argv is None else argv)
        export(settings)
    except Interrupted as stop:
        name = signal.Signals(stop.number).name
        print(f"{PROGRAM}: stopped by {name}, nothing written", file=sys.stderr)
        return 128 + stop.number
    except (UsageError, ExportStopped, ToolFailure, OSError) as error:
        return stop_code(PROGRAM, "export stopped, nothing written", error)
    finally:
        for number, handler in previous.items():
            signal.signal(number, handler)
    return 0
