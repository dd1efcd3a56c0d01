"""The package on disk: its files with their modes, the zip of them (the same bytes for the
same package), and the staging that writes everything or, on any failure, leaves nothing."""

import contextlib
import errno
import os
import re
import shutil
import struct
import tempfile
import time
import zipfile
import zlib

from .common import UsageError, named, shown
from .report import warn
from .tools import remove_tool_files

# The package's executables: the validators' scripts, and a CMS task's comparator. They are
# known by name, since Windows keeps no executable bit for the zip to take.
SCRIPTS = ("build", "run")
EXECUTABLE_PATHS = ("check/checker",)


def executable(relative):
    """Whether the package file `relative` (a path with "/") is one of its executables."""
    return relative.rsplit("/", 1)[-1] in SCRIPTS or relative in EXECUTABLE_PATHS


def deflated(data):
    """(the bytes deflated at level 6 as a zip entry holds them, their CRC-32)."""
    compressor = zlib.compressobj(6, zlib.DEFLATED, -15)
    return compressor.compress(data) + compressor.flush(), zlib.crc32(data)


class Package:
    """A package being written: each file's bytes by its relative path (with "/"), kept for the
    zip, and written into `folder` as well when there is one (--out's staging folder)."""

    def __init__(self, folder=None):
        self.folder = folder
        self.files = {}


def write_file(root, relative, data):
    """Writes the package file `relative` of `root`, a Package or a folder."""
    if isinstance(root, Package):
        root.files[relative] = data
        if root.folder is None:
            return
        root = root.folder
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
    return in_zip_order(found, first)


def in_zip_order(paths, first):
    """The relative paths, `first` first and the others in byte order."""
    return sorted(paths, key=lambda p: (p != first, p.encode("utf-8", "surrogateescape")))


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


# The largest file and the most entries the zip is written for without zipfile: no ZIP64
# records are needed below them.
PLAIN_ZIP_FILE_BYTES = 1 << 30
PLAIN_ZIP_ENTRIES = 0xFFFF


def zip_entries(root, first):
    """(relative path, bytes) of each file of `root` (a Package or a folder), in the zip's
    order."""
    if isinstance(root, Package):
        return [(relative, root.files[relative])
                for relative in in_zip_order(root.files, first)]
    entries = []
    for relative in package_files(root, first):
        with open(os.path.join(root, *relative.split("/")), "rb") as stream:
            entries.append((relative, stream.read()))
    return entries


def plain_zip(entries, stamp, folder):
    """The bytes of the zip of `entries` ((relative path, bytes), in order): the bytes zipfile
    writes for them (see write_zip), built in one pass, each file deflated at level 6 at
    once."""
    dostime = stamp[3] << 11 | stamp[4] << 5 | stamp[5] // 2
    dosdate = (stamp[0] - 1980) << 9 | stamp[1] << 5 | stamp[2]
    parts, central, offset = [], [], 0
    for relative, data in entries:
        name = folder + "/" + relative if folder else relative
        try:
            encoded, flags = name.encode("ascii"), 0
        except UnicodeEncodeError:
            encoded, flags = name.encode("utf-8"), 0x800
        packed, crc = deflated(data)
        header = struct.pack("<4s2B4HL2L2H", b"PK\x03\x04", 20, 0, flags, 8, dostime, dosdate,
                             crc, len(packed), len(data), len(encoded), 0)
        mode = 0o755 if executable(relative) else 0o644
        central.append(struct.pack("<4s4B4HL2L5H2L", b"PK\x01\x02", 20, 3, 20, 0, flags, 8,
                                   dostime, dosdate, crc, len(packed), len(data), len(encoded),
                                   0, 0, 0, 0, (0o100000 | mode) << 16, offset) + encoded)
        parts += [header, encoded, packed]
        offset += len(header) + len(encoded) + len(packed)
    directory = b"".join(central)
    end = struct.pack("<4s4H2LH", b"PK\x05\x06", 0, 0, len(central), len(central),
                      len(directory), offset, 0)
    return b"".join(parts) + directory + end


def write_zip(root, target, first="problem.yaml", folder=""):
    """Writes the package `root` (a Package, or a folder) as a zip with its contents at the
    zip's root (or in `folder`/): one entry per file in package_files order (`first` first),
    one time stamp, the Unix mode 755 for the executables and 644 for the rest; the same package
    gives the same bytes. The zip is written as TARGET.partial (which must not exist) and
    renamed; on any failure the partial file is removed."""
    stamp = zip_time()
    partial = target + ".partial"
    try:
        stream = open(partial, "xb")
    except FileExistsError as error:
        raise OSError(error.errno, f"{error.strerror} (a zip left by an earlier export? remove "
                      "it)", partial) from None
    try:
        try:
            with stream:
                entries = zip_entries(root, first)
                if len(entries) < PLAIN_ZIP_ENTRIES and \
                        all(len(data) < PLAIN_ZIP_FILE_BYTES for _, data in entries):
                    stream.write(plain_zip(entries, stamp, folder))
                else:
                    write_zipfile(stream, entries, stamp, folder)
        except OSError as error:
            raise named(error, partial) from None
        os.replace(partial, target)
    except BaseException:
        with contextlib.suppress(OSError):
            os.remove(partial)
        raise


def write_zipfile(stream, entries, stamp, folder):
    """The zip of `entries` through zipfile, which writes ZIP64 records where they are needed."""
    with zipfile.ZipFile(stream, "w") as archive:
        for relative, data in entries:
            info = zipfile.ZipInfo(folder + "/" + relative if folder else relative, stamp)
            info.create_system = 3
            mode = 0o755 if executable(relative) else 0o644
            info.external_attr = (0o100000 | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data)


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
    made, a CMS task's comparator) in memory and, with --out, in a staging folder there, writes
    the zip from the bytes in memory and moves the folder to --out/<short-name>. Any failure leaves nothing: the staging
    folder, the zip and its partial file, and every folder made for them go. Returns whether the
    tests catch rk-greedy."""
    made, written, staging, done = [], [], None, False
    try:
        if settings.out:
            made += make_folders(settings.out)
            staging = tempfile.mkdtemp(prefix=f".{settings.short_name}-", dir=settings.out)
        package = Package(staging)
        greedy_caught = export_format.build(settings, tools, samples, secret, scratch, package,
                                            prepared)
        remove_tool_files(tools, scratch)
        if settings.zip:
            made += make_folders(os.path.dirname(os.path.abspath(settings.zip)))
            write_zip(package, settings.zip, export_format.zip_first,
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
