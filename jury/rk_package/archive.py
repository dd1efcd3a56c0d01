"""The package on disk: its files with their modes, the zip of them (the same bytes for the
same package), and the staging that writes everything or, on any failure, leaves nothing."""

import contextlib
import errno
import os
import re
import shutil
import tempfile
import time
import zipfile

from .common import UsageError, named, shown
from .report import warn

# The package's executables: the validators' scripts, and a CMS task's comparator. They are
# known by name, since Windows keeps no executable bit for the zip to take.
SCRIPTS = ("build", "run")
EXECUTABLE_PATHS = ("check/checker",)


def executable(relative):
    """Whether the package file `relative` (a path with "/") is one of its executables."""
    return relative.rsplit("/", 1)[-1] in SCRIPTS or relative in EXECUTABLE_PATHS


def write_file(root, relative, data):
    path = os.path.join(root, *relative.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    try:
        with open(path, "wb") as stream:
            stream.write(data)
    except OSError as error:
        raise named(error, path) from None
    os.chmod(path, 0o755 if executable(relative) else 0o644)


def package_files(root, first="problem.yaml"):
    """The package's files, as paths relative to `root` with "/", `first` first and the others
    in byte order."""
    found = []
    for folder, folders, files in os.walk(root):
        folders.sort()
        for name in files:
            found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    found.sort(key=lambda p: (p != first, p.encode("utf-8", "surrogateescape")))
    return found


# The times a zip entry can carry: from 1980-01-01 00:00:00 to 2107-12-31 23:59:58 (UTC).
ZIP_FIRST_TIME = 315532800
ZIP_LAST_TIME = 4354819198
# The digits SOURCE_DATE_EPOCH may have: past any time a zip can carry, short of Python's limit
# on the digits of an integer.
EPOCH_DIGITS = 18


def zip_time():
    """The time stamp every zip entry carries: SOURCE_DATE_EPOCH when set, brought into the
    times a zip can carry (0 or a negative value gives 1980-01-01), else 1980-01-01. UsageError
    when it is set to anything but a whole number of seconds in ASCII digits (with a "-" for a
    time before 1970), of at most EPOCH_DIGITS digits."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not epoch:
        return time.gmtime(ZIP_FIRST_TIME)[:6]
    if not re.fullmatch(f"-?[0-9]{{1,{EPOCH_DIGITS}}}", epoch, re.ASCII):
        raise UsageError(f"SOURCE_DATE_EPOCH={shown(epoch)[:40]}"
                         f"{'...' if len(epoch) > 40 else ''}: a whole number of seconds since "
                         f"1970-01-01 00:00:00 UTC, in digits 0 to 9, at most {EPOCH_DIGITS} of "
                         "them")
    return time.gmtime(min(max(int(epoch), ZIP_FIRST_TIME), ZIP_LAST_TIME))[:6]


def write_zip(root, target, first="problem.yaml", folder=""):
    """Writes the package folder `root` as a zip with its contents at the zip's root (or in
    `folder`/): one entry per file in package_files order (`first` first), one time stamp, the
    Unix mode 755 for the executables and 644 for the rest; the same package gives the same
    bytes. The zip is written as TARGET.partial (which must not exist) and renamed; on any
    failure the partial file is removed."""
    stamp = zip_time()
    partial = target + ".partial"
    try:
        archive = zipfile.ZipFile(partial, "x")
    except FileExistsError as error:
        raise OSError(error.errno, f"{error.strerror} (a zip left by an earlier export? remove "
                      "it)", partial) from None
    try:
        try:
            with archive:
                for relative in package_files(root, first):
                    path = os.path.join(root, *relative.split("/"))
                    info = zipfile.ZipInfo(folder + "/" + relative if folder else relative,
                                           stamp)
                    info.create_system = 3
                    mode = 0o755 if executable(relative) else 0o644
                    info.external_attr = (0o100000 | mode) << 16
                    info.compress_type = zipfile.ZIP_DEFLATED
                    with open(path, "rb") as stream:
                        archive.writestr(info, stream.read())
        except OSError as error:
            raise named(error, partial) from None
        os.replace(partial, target)
    except BaseException:
        with contextlib.suppress(OSError):
            os.remove(partial)
        raise


def make_folders(path):
    """Makes the folder `path` and its missing parents; returns those it made, outermost first.
    An OSError names the path that failed (a file where a folder must be: ENOTDIR)."""
    missing = []
    path = os.path.abspath(path)
    while not os.path.isdir(path):
        if os.path.lexists(path):
            raise OSError(errno.ENOTDIR, "not a folder", path)
        missing.append(path)
        parent = os.path.dirname(path)
        if parent == path:
            break
        path = parent
    made = []
    for folder in reversed(missing):
        os.mkdir(folder)
        made.append(folder)
    return made


def remove_quietly(path):
    """Removes a file or folder tree that this export wrote; a warning when it cannot."""
    try:
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        elif os.path.lexists(path):
            os.remove(path)
    except OSError as error:
        warn(f"could not remove {shown(path)}, written by this export: {error.strerror}")


def write_outputs(settings, export_format, tools, samples, secret, scratch, prepared=None):
    """Builds the package with the format's builder (`prepared`: what the format's prepare step
    made, a CMS task's comparator) in a staging folder (in --out, else in `scratch`), writes the
    zip from it and moves it to --out/<short-name>. Any failure leaves nothing: the staging
    folder, the zip and its partial file, and every folder made for them go. Returns whether the
    tests catch rk-greedy."""
    made, written, staging, done = [], [], None, False
    try:
        staging_parent = settings.out if settings.out else scratch
        made += make_folders(staging_parent)
        staging = tempfile.mkdtemp(prefix=f".{settings.short_name}-", dir=staging_parent)
        greedy_caught = export_format.build(settings, tools, samples, secret, scratch, staging,
                                            prepared)
        if settings.zip:
            made += make_folders(os.path.dirname(os.path.abspath(settings.zip)))
            write_zip(staging, settings.zip, export_format.zip_first,
                      settings.short_name if export_format.zip_folder else "")
            written.append(settings.zip)
        if settings.out:
            target = os.path.join(settings.out, settings.short_name)
            os.rename(staging, target)
            staging = None
            written.append(target)
            os.chmod(target, 0o755)
        done = True
    finally:
        if staging:
            remove_quietly(staging)
        if not done:
            for path in written:
                remove_quietly(path)
            for folder in reversed(made):
                with contextlib.suppress(OSError):
                    os.rmdir(folder)
    return greedy_caught
