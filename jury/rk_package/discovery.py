"""The tests in a folder: what is a test, a group and an entry that is not a test, and the
jury files read once, as regular files only."""

import dataclasses
import fnmatch
import os
import stat

from .common import (ADDED_GROUP, COMMANDS_FILE, ExportStopped, JURY_FILE, Test, UsageError,
                     shown)
from .generate import commands_of
from .names import assign_names, check_package_paths, natural_key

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


def scan_level(directory, prefix, top, group_source, inner, not_tests, leave_out=None):
    """The tests directly in `directory` (`prefix`: its path in the folder of tests, "" for the
    folder itself); folders there that are not tests are handed to `inner(path, where)`, which
    returns the tests found in them or records why there are none. `leave_out(path, where,
    folder)`, when given, names why an entry is left out unread (else None)."""
    tests = []
    for entry in sorted(os.listdir(directory)):
        path = os.path.join(directory, entry)
        where = f"{prefix}/{entry}" if prefix else entry
        kind = entry_kind(path, top)
        if leave_out and leave_out(path, where, kind == "folder"):
            continue
        if kind == "file":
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


def collect_tests(directory, what, groups=True, leave_out=None):
    """The tests in `directory` (--tests or --samples, named by `what`) as a Discovery: each
    folder holding "rk.sis" and each file NAME.sis or NAME.in, in any letter case, and, when
    `groups`, the tests of each folder that holds tests but no rk.sis of its own, in one level;
    `leave_out` as scan_level takes it. Raises UsageError when the folder cannot be listed or
    holds no test."""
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
        found = scan_level(path, where, top, entry, deeper, listed, leave_out)
        if not found:
            not_tests.append((where + "/", NO_TEST))
            return []
        not_tests.extend(listed)
        return found

    tests = scan_level(directory, "", top, "", group, not_tests, leave_out)
    if not tests:
        raise UsageError(f"--{what} {directory}: no test (a folder holding rk.sis, or a file "
                         "NAME.sis or NAME.in)")
    folder = "secret" if what == "tests" else "sample"
    for test in tests:
        test.folder = folder
    not_tests.sort(key=lambda entry: natural_key(entry[0]))
    return Discovery(tests, not_tests)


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


def package_order(test):
    """The package's order: the samples, then the secret tests outside groups, then each group,
    groups in natural order ignoring letter case (g1, g2, G10), the added tests last, and the
    tests of a folder in the byte order of their names, which their padding makes natural order
    (2 before 10)."""
    group = (natural_key(test.group.lower()), test.group.encode()) if test.group else ()
    return (test.folder != "sample", test.added, group, test.name.encode())


class LeftOut:
    """What --tests holds but the export leaves out unread: the folder --samples when it lies in
    --tests (its tests are the samples, not secret tests too), and what --exclude matches."""

    def __init__(self, settings):
        self.patterns = list(settings.exclude)
        self.matched = set()     # the patterns that matched an entry
        self.excluded = []       # the entries left out by --exclude, paths in --tests
        self.samples = None      # the path of --samples in --tests, when it lies there
        self.samples_real = None
        if settings.samples:
            real, top = os.path.realpath(settings.samples), os.path.realpath(settings.tests)
            if real == top:
                raise UsageError(f"--samples {settings.samples} is the folder --tests "
                                 f"{settings.tests}: give the samples a folder of their own")
            if os.path.commonpath([real, top]) == top:
                self.samples_real = real

    def __call__(self, path, where, folder):
        if folder and self.samples_real and os.path.realpath(path) == self.samples_real:
            self.samples = where
            return True
        hits = [pattern for pattern in self.patterns if fnmatch.fnmatchcase(where, pattern)
                or (folder and pattern.endswith("/") and fnmatch.fnmatchcase(where + "/", pattern))]
        if hits:
            self.matched.update(hits)
            self.excluded.append(where + ("/" if folder else ""))
        return bool(hits)

    def unmatched(self):
        return [p for p in self.patterns if p not in self.matched]


def collect_added(folders):
    """The tests of each --added folder (its files and test folders; a COMMANDS.txt at its top is
    rk-gen's list, not a test) as the secret group ADDED_GROUP, each with the command that list
    gives for it (its path stays the one in its folder), and the entries that are not tests
    (path shown with its folder, why)."""
    tests, not_tests = [], []
    for folder in folders:
        listing = os.path.join(folder, COMMANDS_FILE)
        found = collect_tests(folder, "added", groups=False,
                              leave_out=lambda path, where, _: where == COMMANDS_FILE)
        commands = commands_of(folder) if os.path.isfile(listing) else {}
        for test in found.tests:
            test.folder, test.group_source, test.added = "secret", ADDED_GROUP, True
            test.command = commands.get(test.relative.split("/")[0], "")
        tests += found.tests
        not_tests += [(os.path.join(folder, path), why) for path, why in found.not_tests]
    return tests, not_tests


def gather_tests(settings, export_format):
    """The sample and secret tests, named (their paths in the package checked against each
    other and the format's own) and read, the entries that are not tests (path shown with its
    folder, why), and what was left out (LeftOut)."""
    left_out = LeftOut(settings)
    found = collect_tests(settings.tests, "tests", leave_out=left_out)
    sample_found = (collect_tests(settings.samples, "samples", groups=False) if settings.samples
                    else Discovery([], []))
    not_tests = ([(os.path.join(settings.samples, path), why)
                  for path, why in sample_found.not_tests] +
                 [(os.path.join(settings.tests, path), why) for path, why in found.not_tests])
    added, added_not_tests = collect_added(getattr(settings, "added", ()))
    not_tests += added_not_tests
    if not_tests and settings.strict_discovery:
        raise ExportStopped("--strict-discovery: these are not tests:\n  " +
                            "\n  ".join(f"{shown(path)}: {why}" for path, why in not_tests))
    if added:
        clash = next((t for t in found.tests if t.group_source.lower() == ADDED_GROUP), None)
        if clash:
            raise ExportStopped(f'--tests {shown(settings.tests)} has a group '
                                f'"{shown(clash.group_source)}", the name of the group of '
                                "--added: rename it")
    tests = sample_found.tests + found.tests + added
    assign_names(tests)
    check_package_paths(tests, export_format)
    tests.sort(key=package_order)
    read_tests(tests)
    return ([t for t in tests if t.folder == "sample"], [t for t in tests if t.folder == "secret"],
            not_tests, left_out)
