"""What every part of rk-package shares: its name, the three ways an export stops, a test as
discovery finds it and the steps fill in, an export format's row, and names and YAML strings
as messages and files show them."""

import argparse
import contextlib
import dataclasses
import os
import sys
import typing

PROGRAM = "rk-package"

JURY_FILE = "rk.sis"

# The group of the tests of --added (rk-gen's counter-tests), after every other group, and the
# file in such a folder that gives the command of each.
ADDED_GROUP = "added"
COMMANDS_FILE = "COMMANDS.txt"
ANSWER_FILE = "rk.val"

# The first bytes of a PDF file.
PDF_MAGIC = b"%PDF-"


class UsageError(Exception):
    """A command line or a tools folder that cannot be used; exit code 2."""


class ExportStopped(Exception):
    """The tests stop the export; exit code 1."""


class ToolFailure(Exception):
    """A tool that runs longer than TOOL_TIME_LIMIT; exit code 2."""


class Parser(argparse.ArgumentParser):
    """A usage error as UsageError: one line and exit code 2, as the other tools."""

    def error(self, message):
        raise UsageError(f"{message} (see --help)")


def messages_never_stop():
    """Standard output and error write a name that is not UTF-8 with backslashes, never
    stopping the message."""
    for stream in (sys.stdout, sys.stderr):
        with contextlib.suppress(AttributeError, ValueError):
            stream.reconfigure(errors="backslashreplace")


def version_action(program):
    """The argparse action of --version for `program`: its version line on standard output,
    exit code 0."""

    class VersionAction(argparse.Action):
        def __init__(self, option_strings, dest, **kwargs):
            super().__init__(option_strings, dest, nargs=0, default=argparse.SUPPRESS, **kwargs)

        def __call__(self, parser, namespace, values, option_string=None):
            from .cli import version_line  # the export's modules, loaded only for this
            print(version_line(program))
            parser.exit(0)

    return VersionAction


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
    added: bool = False     # from an --added folder, in the group ADDED_GROUP
    command: str = ""       # an added test's command in its folder's COMMANDS.txt (rk-gen's)

    @property
    def package_name(self):
        """The test's place in data/: "secret/group/name"."""
        return "/".join(part for part in (self.folder, self.group, self.name) if part)

    @property
    def source_name(self):
        """The test's name as the jury's folder has it: "group/name"."""
        return "/".join(part for part in (self.group_source, self.source) if part)


@dataclasses.dataclass(frozen=True)
class Format:
    """An export format: a row of the table formats.FORMATS, which the command line reads. Its
    module turns the discovered tests (named, read, with their written bytes and answers) into
    the files of the package."""
    name: str                # --format's value
    help: str                # --format's words for it
    single_files: tuple      # the single source files it takes from --tools
    # (args, pdf) -> None: UsageError for an option the format has no place for; `pdf`: whether
    # --statement is a PDF.
    check_options: typing.Callable
    # (settings, tools, samples, secret, scratch, root, prepared) -> whether the tests catch
    # rk-greedy: writes the package into the empty folder `root`.
    build: typing.Callable
    # (settings, samples, secret, where, counts, kept, origin) -> None: the summary on standard
    # output (and the lines before it on standard error), once the package is written.
    summary: typing.Callable
    names_file: str          # the file that names every test's source
    zip_first: str           # the zip's first entry
    zip_folder: bool = False  # whether the zip holds the folder <short-name>/, not its contents
    license: bool = True     # whether the package names a license (its warning when unknown)
    kept_words: str = ""     # why the secret tests that are not strict-valid keep their bytes
    greedy_words: str = ""   # the end of the warning when the tests do not catch rk-greedy
    comparator: str = None   # the tools' executable the format needs (or its .cpp), if any
    # (tools, scratch) -> (prepared, origin): what `build` needs made before the tests' answers,
    # and where it comes from, for the summary; None: nothing.
    prepare: typing.Callable = None
    title: str = ""          # the format's name in messages: "Kattis"
    # The package's paths each test gives ("data/{name}.in": name is its package name), and
    # those the format has for itself (a folder with a final "/"), which no test or group may
    # take: see names.check_package_paths. Each export module adds its own.
    test_files: tuple = ()
    reserved: tuple = ()
    # (samples, secret) -> None: ExportStopped for tests the format cannot hold, checked once
    # they are found, before any tool runs (and where the format's layout asks, their groups
    # set as it holds them); None: none.
    check_tests: typing.Callable = None
    takes: tuple = ()        # the options only some formats take (cli.FORMAT_OPTIONS) it takes
    memory_limit: int = None  # the memory limit (MiB) without --memory-limit
    time_limit: str = None   # the time limit (seconds) without --time-limit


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


def named(error, path):
    """The OSError `error` naming `path` when it names no file: a write that fails (a full disk,
    a file size limit) names none, and every failure's line names its path."""
    if error.filename is None:
        return OSError(error.errno, error.strerror or str(error), path)
    return error


def text(data):
    """Tool output as text for a message, without its final line end."""
    return data.decode("utf-8", "replace").rstrip("\n")


def read_bytes(path):
    with open(path, "rb") as stream:
        return stream.read()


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
