"""How rk-package and rk-audit find and run the jury tools: the tools folder, a run of a tool
under its time limit (several at once, each a worker's part), and the parts a list of files is
cut into so that no command line grows too long."""

import dataclasses
import os
import subprocess
import time

from .common import ToolFailure, UsageError, shown

EXECUTABLES = ("rk-validate", "rk-solve", "rk-greedy", "rk-judge")

# Seconds one run of a tool may take; a tool that runs longer stops the export.
TOOL_TIME_LIMIT = 60


@dataclasses.dataclass
class Tools:
    executables: dict
    single_files: dict
    comparator: str = None  # CMS: the executable checker-cms, when the folder has one
    jobs: int = 1  # the workers the tool runs are split over
    stores: dict = dataclasses.field(default_factory=dict)  # scratch folder -> its Store
    removals: list = dataclasses.field(default_factory=list)  # threads removing tool files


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


def start_tool(tools, name, arguments, cwd=None):
    """The executable `name` started with the arguments as they are (the callers put each path
    after "--", which ends a jury tool's options), standard input empty."""
    return subprocess.Popen([tools.executables[name]] + arguments, cwd=cwd,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)


def finish_tools(runs):
    """Waits for each started run (name, process) in turn; returns (exit code, stdout bytes,
    stderr bytes) of each. ToolFailure when one runs longer than TOOL_TIME_LIMIT; on that or
    any other way out (a stop signal) every run still going is killed."""
    started = time.monotonic()
    results = []
    try:
        for name, process in runs:
            try:
                out, err = process.communicate(
                    timeout=max(0.0, started + TOOL_TIME_LIMIT - time.monotonic()))
            except subprocess.TimeoutExpired:
                command = process.args if len(process.args) < 8 else process.args[:7] + ["..."]
                raise ToolFailure(f"{name} ran longer than its time limit of {TOOL_TIME_LIMIT} s "
                                  f"and was stopped: {' '.join(shown(part) for part in command)}"
                                  ) from None
            results.append((process.returncode, out, err))
    finally:
        stop_tools(runs)
    return results


def stop_tools(runs):
    """Kills each run (name, process) still going, and closes its pipes."""
    for _, process in runs:
        if process.returncode is None:
            process.kill()
            process.wait()
        for stream in (process.stdout, process.stderr):
            stream.close()


def run_tool(tools, name, arguments, cwd=None):
    """Runs the executable `name` (see start_tool); returns (exit code, stdout bytes, stderr
    bytes). ToolFailure when it runs longer than TOOL_TIME_LIMIT."""
    return finish_tools([(name, start_tool(tools, name, arguments, cwd))])[0]


# The bytes of the file names on one command line: Windows takes 32,767 characters in all.
COMMAND_LINE_BYTES = 30000 if os.name == "nt" else 120000

# The name a tool's lines give a file of a single run, as the messages show them.
SINGLE_NAME = "test.in"


def chunks(items, jobs, size=len):
    """`items` in order, split over `jobs` workers and then wherever the names of one part would
    pass COMMAND_LINE_BYTES (`size` gives an item's bytes on the command line)."""
    parts = []
    share = -(-len(items) // max(1, jobs))
    for start in range(0, len(items), max(1, share)):
        part, used = [], 0
        for item in items[start:start + share]:
            if part and used + size(item) > COMMAND_LINE_BYTES:
                parts.append(part)
                part, used = [], 0
            part.append(item)
            used += size(item)
        parts.append(part)
    return parts


@dataclasses.dataclass
class Step:
    """The runs of one tool over the parts of a list: arguments(part) gives a run's arguments,
    collect(part, stdout, stderr) takes its output."""
    name: str
    parts: list
    arguments: object
    collect: object


def run_steps(tools, scratch, steps):
    """Every run of every step started at once, in the scratch folder, and each collected in
    their order."""
    pending = [(step, part) for step in steps for part in step.parts]
    runs = []
    try:
        for step, part in pending:
            runs.append((step.name, start_tool(tools, step.name, step.arguments(part), scratch)))
    except BaseException:
        stop_tools(runs)
        raise
    for (step, part), (_, out, err) in zip(pending, finish_tools(runs)):
        step.collect(part, out, err)


def lines_by_name(output, names):
    """A tool's lines that start with one of `names` and a colon, by name: the rest of each
    line after the name ("...: ok (n = 1, ...)"), in their order."""
    found = {name: [] for name in names}
    for line in output.split(b"\n"):
        name, colon, rest = line.partition(b":")
        if colon and name in found:
            found[name].append(b":" + rest)
    return found
