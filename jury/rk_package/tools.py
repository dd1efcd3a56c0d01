"""The jury tools rk-package runs (rk-validate, rk-solve, rk-greedy, checker), each under a
time limit, and the steps made of them: the check of every jury file as the checker reads it,
the bytes each test is written with, its answer, and whether rk-greedy is caught."""

import contextlib
import dataclasses
import os
import shutil
import subprocess
import tempfile

from .common import ExportStopped, ToolFailure, UsageError, named, shown, text
from .report import Progress, warn

EXECUTABLES = ("rk-validate", "rk-solve", "rk-greedy", "checker")

# The legacy report of an accepted answer.
REPORT_ACCEPTED = b"200\r\nScore: 100\r\nError: OK\r\n"

# Seconds one run of a tool may take; a tool that runs longer stops the export.
TOOL_TIME_LIMIT = 60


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


def find_tools(directory, export_format):
    """The executables (NAME or NAME.exe) and single source files in `directory` (the single
    files also in directory/src) that the format (a row of formats.FORMATS) needs, or UsageError
    naming every one that is missing. A format with a comparator (CMS: checker-cms) needs it as
    the executable or its single source file."""
    executables, single_files, missing = {}, {}, []
    for name in EXECUTABLES:
        executables[name] = find_executable(directory, name)
        if executables[name] is None:
            missing.append(name)
    for name in export_format.single_files:
        single_files[name] = find_single_file(directory, name)
        if single_files[name] is None:
            missing.append(name)
    comparator = None
    if export_format.comparator:
        name = export_format.comparator
        comparator = find_executable(directory, name)
        source = find_single_file(directory, name + ".cpp")
        if source:
            single_files[name + ".cpp"] = source
        if not comparator and not source:
            missing.append(f"{name} (or {name}.cpp)")
    if missing:
        raise UsageError(f"--tools {directory}: missing {', '.join(missing)} (give --tools the "
                         "folder of a release archive, or a build folder after "
                         "`cmake --build BUILD --target all amalgamation`)")
    return Tools(executables, single_files, comparator)


def copy_single_file(tools, name):
    with open(tools.single_files[name], "rb") as stream:
        return stream.read()


def run_tool(tools, name, arguments, cwd=None, stdin=None):
    """Runs the executable `name` with the arguments as they are (the callers put each path
    after "--", which ends a jury tool's options); returns (exit code, stdout bytes, stderr
    bytes). ToolFailure when it runs longer than TOOL_TIME_LIMIT."""
    command = [tools.executables[name]] + arguments
    try:
        result = subprocess.run(command, cwd=cwd, input=stdin,
                                stdin=None if stdin is not None else subprocess.DEVNULL,
                                capture_output=True, check=False, timeout=TOOL_TIME_LIMIT)
    except subprocess.TimeoutExpired:
        raise ToolFailure(f"{name} ran longer than its time limit of {TOOL_TIME_LIMIT} s and was "
                          f"stopped: {' '.join(shown(part) for part in command)}") from None
    return result.returncode, result.stdout, result.stderr


@contextlib.contextmanager
def scratch_folder(scratch, files):
    """A new folder in `scratch` holding `files` (name -> bytes) for the tools to run on; it is
    removed when the block ends."""
    folder = tempfile.mkdtemp(dir=scratch)
    try:
        for name, data in files.items():
            path = os.path.join(folder, name)
            try:
                with open(path, "wb") as stream:
                    stream.write(data)
            except OSError as error:
                raise named(error, path) from None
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
        code, out, _ = run_tool(tools, "rk-validate", ["--as-read", "--", "test.in"],
                                cwd=folder)
        solved = run_tool(tools, "rk-solve", ["--", "test.in"], cwd=folder)
    return code, out.split(b"\n", 1)[0], solved


def strict_check(tools, data, scratch, crlf=False):
    """rk-validate's strict verdict on the bytes: (valid, its line)."""
    with scratch_folder(scratch, {"test.in": data}) as folder:
        code, out, err = run_tool(tools, "rk-validate",
                                  (["--crlf"] if crlf else []) + ["--", "test.in"], cwd=folder)
    line = text(out + err)
    if line.startswith("test.in"):
        line = line[len("test.in"):].lstrip(":").strip()
    return code == 0, line


def indented(lines):
    """A tool's lines for a message, under the line they belong to: the first as it is, each
    further one indented by four blanks."""
    return "\n    ".join(lines.split("\n"))


def named_lines(said, name, path):
    """rk-validate's lines on the file `name`, each that starts with the name naming `path`."""
    return "\n".join(shown(path) + line[len(name):] if line.startswith(name + ":") else line
                     for line in said.split("\n"))


def precheck(tools, tests, scratch):
    """Stops the export, with rk-validate's message for each, when the checker rejects a jury
    file. rk-validate --as-read reads the bytes discovery read (a copy in `scratch`: a file
    swapped since, say for a FIFO, is never opened again), and its lines name the jury file's own
    path."""
    rejected = []
    with Progress("jury files read as the checker reads them", len(tests)) as progress:
        for test in progress.each(tests):
            with scratch_folder(scratch, {"test.in": test.original}) as folder:
                code, out, err = run_tool(tools, "rk-validate", ["--as-read", "--", "test.in"],
                                          cwd=folder)
            if code != 0:
                said = named_lines(text(out + err), "test.in", test.path)
                rejected.append(indented(said) or
                                f"{shown(test.path)}: rk-validate exit code {code}")
        progress.finish(f", {len(rejected)} rejected" if rejected else ", done.")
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
        code, out, err = run_tool(tools, program, ["--", os.path.join(folder, "test.in")])
    if code != 0:
        raise ExportStopped(f'test "{shown(test.source_name)}": {program} fails: '
                            f"{indented(text(err))}")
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


def greedy_caught(tools, tests, scratch):
    """Whether the tests catch rk-greedy: the checker rejects its answer to one of them (the
    step stops at the first, and its line names it)."""
    with Progress("rk-greedy's answers judged", len(tests)) as progress:
        for test in progress.each(tests):
            if greedy_rejected(tools, test, scratch):
                progress.update(progress.done + 1)  # this test, judged
                progress.finish(f", caught: the checker rejects its answer to "
                                f"{test.package_name}.")
                return True
        progress.finish(", done: accepted on every test.")
    return False


def choose_all_bytes(tools, samples, secret, keep_bytes, scratch):
    """Chooses each test's bytes; ExportStopped when a sample is not strict-valid."""
    tests = samples + secret
    with Progress("line ends and strict form", len(tests)) as progress:
        for test in progress.each(tests):
            choose_bytes(tools, test, keep_bytes, scratch)
        converted = sum(test.converted for test in tests)
        kept = sum(bool(test.strict_problem) for test in tests)
        progress.finish(f", done: {converted} written as LF, {kept} not strict-valid"
                        if converted or kept else ", done: all strict-valid")
    not_strict = [t for t in samples if t.strict_problem]
    if not_strict:
        raise ExportStopped("samples are shown to contestants and must be strict-valid:\n  " +
                            "\n  ".join(f'sample "{shown(t.source)}": {indented(t.strict_problem)}'
                                        for t in not_strict))


def prepare_tests(tools, samples, secret, keep_bytes, scratch):
    """Chooses each test's bytes and answer; ExportStopped when a sample is not strict-valid."""
    choose_all_bytes(tools, samples, secret, keep_bytes, scratch)
    tests = samples + secret
    with Progress("answers written and judged", len(tests)) as progress:
        for test in progress.each(tests):
            solve(tools, test, scratch)
