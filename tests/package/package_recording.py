"""A recording of rk-package's runs in the package tests, made when RK_PACKAGE_RECORD names a
folder (tests/package/record_package.sh sets it): for each run, its arguments, exit code,
standard output and error, and what it wrote (the --out folder and the --zip file: paths,
modes, bytes; a zip's entries with their modes, times and the system that made them). A change
that must keep rk-package's behaviour records before and after and compares with diff -r.

Paths are written with the random part of each temporary folder's name masked, so that two
recordings of one behaviour are the same bytes."""

import hashlib
import inspect
import os
import re
import stat
import subprocess
import zipfile

FOLDER = os.environ.get("RK_PACKAGE_RECORD") or None
# The top of the source tree, written as SOURCE.
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
_counts = {}


def _head():
    """The 12 hex digits of the source tree's commit, which the built tools and their single
    files carry; None outside a git checkout."""
    try:
        result = subprocess.run(["git", "-C", SOURCE, "rev-parse", "--short=12", "HEAD"],
                                capture_output=True, text=True, check=False)
    except OSError:
        return None
    return result.stdout.strip() if result.returncode == 0 and result.stdout.strip() else None


# The random part of the temporary folders' names: Python's tempfile (tmp..., and the prefixes
# the tests and rk-package give), mktemp's tmp.XXXXXXXXXX; and a commit's 12 hex digits.
_RANDOM = [
    (re.compile(r"(?<=/)(tmp|check-package-|rk-package-|\.[A-Za-z0-9_.-]+?-)[a-z0-9_]{8}"
                r"(?![a-z0-9_])"), r"\1XXXXXXXX"),
    (re.compile(r"(?<=/)tmp\.[A-Za-z0-9]{10}(?![A-Za-z0-9])"), "tmp.XXXXXXXXXX"),
    (re.compile(r"\((?:[0-9a-f]{12})\)"), "(COMMIT)"),
]
_COMMIT = _head() if FOLDER else None
if _COMMIT:
    _RANDOM.append((re.compile(re.escape(_COMMIT)), "COMMIT"))


def masked(text):
    text = text.replace(SOURCE + "/", "SOURCE/")
    for pattern, replacement in _RANDOM:
        text = pattern.sub(replacement, text)
    return text


def _masked_bytes(data):
    """The bytes with the random names and commits masked as in `masked`, each by as many bytes
    (a built executable holds its version's commit, one compiled here its source's path)."""
    text = data.decode("latin-1")
    for pattern, _ in _RANDOM:
        text = pattern.sub(lambda found: "X" * len(found.group(0)), text)
    return text.encode("latin-1")


# An ELF file's build ID (a hash of its bytes, the commit among them): its note's head.
_BUILD_ID = re.compile(re.escape(b"\x04\x00\x00\x00\x14\x00\x00\x00\x03\x00\x00\x00GNU\x00")
                       + b"(.{20})", re.S)


def _digest(data):
    if data.startswith(b"\x7fELF"):
        data = _BUILD_ID.sub(lambda found: found.group(0)[:16] + b"\0" * 20, data)
    return f"{len(data)} {hashlib.sha256(_masked_bytes(data)).hexdigest()}"


def _text(data):
    return masked(data.decode("utf-8", "replace") if isinstance(data, bytes) else data or "")


def _caller():
    """The test method that made the run (unittest), else None."""
    for frame in inspect.stack()[2:]:
        if frame.function.startswith("test_") and "self" in frame.frame.f_locals:
            return f"{type(frame.frame.f_locals['self']).__name__}.{frame.function}"
    return None


def _outputs(arguments):
    """The --out folder and the --zip file the arguments name."""
    found = []
    for index, argument in enumerate(arguments):
        for option in ("--out", "--zip"):
            if argument == option and index + 1 < len(arguments):
                found.append((option, arguments[index + 1]))
            elif argument.startswith(option + "="):
                found.append((option, argument[len(option) + 1:]))
    return found


def _listing(path):
    lines = []
    if os.path.islink(path) or not os.path.exists(path):
        return ["absent" if not os.path.lexists(path) else "a link"]
    if os.path.isfile(path):
        return _zip_listing(path)
    for folder, folders, files in os.walk(path):
        folders.sort()
        for name in sorted(folders) + sorted(files):
            full = os.path.join(folder, name)
            mode = os.lstat(full).st_mode
            relative = os.path.relpath(full, path)
            if stat.S_ISDIR(mode):
                lines.append(f"{stat.filemode(mode)} {relative}/")
            else:
                with open(full, "rb") as stream:
                    data = stream.read()
                lines.append(f"{stat.filemode(mode)} {_digest(data)} {relative}")
    return lines


def _zip_listing(path):
    lines = ["a file"]
    try:
        with zipfile.ZipFile(path) as archive:
            for info in archive.infolist():
                content = archive.read(info)
                lines.append(f"{oct(info.external_attr >> 16)} system {info.create_system} "
                             f"{info.date_time} method {info.compress_type} flags "
                             f"{info.flag_bits} extra {info.extra!r} {_digest(content)} "
                             f"{info.filename}")
    except zipfile.BadZipFile:
        lines.append("not a zip")
    return lines


def record(label, arguments, code, out, err, shown_err=True):
    """Records one run of rk-package with `arguments` (those after the entry) when recording;
    `shown_err` False: standard error depends on timing (a terminal) and is left out."""
    if FOLDER is None:
        return
    caller = _caller()
    key = re.sub(r"[^A-Za-z0-9_.-]+", "_", f"{caller}.{label}" if caller else label).strip("_")
    _counts[key] = _counts.get(key, 0) + 1
    folder = os.path.join(FOLDER, f"{key}.{_counts[key]}")
    os.makedirs(folder)
    written = []
    for option, path in _outputs(arguments):
        written.append(f"{option} {masked(path)}")
        written += [f"  {line}" for line in _listing(path)]
    for name, content in (("arguments", "\n".join(masked(a) for a in arguments) + "\n"),
                          ("code", f"{code}\n"), ("stdout", _text(out)),
                          ("stderr", _text(err) if shown_err else "(a terminal)\n"),
                          ("written", "\n".join(written) + "\n")):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as stream:
            stream.write(content)
