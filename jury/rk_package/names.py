"""The tests' names in the package: cleaned to [A-Za-z0-9_.-], their runs of digits padded so
that byte order is natural order, and refused when two would collide."""

import re

from .common import ExportStopped, shown

NAME_CHARACTER = re.compile(r"[^A-Za-z0-9_.-]")
EDGE = re.compile(r"^[^A-Za-z0-9]+|[^A-Za-z0-9]+$")
VALID_NAME = re.compile(r"^[A-Za-z0-9]([A-Za-z0-9_.-]*[A-Za-z0-9])?$")
DIGIT_RUN = re.compile(r"([0-9]+)")


def clean_name(source):
    """The test name `source` with every character outside [A-Za-z0-9_.-] made "_" and the
    characters other than letters and digits taken off both ends; "" when nothing is left."""
    return EDGE.sub("", NAME_CHARACTER.sub("_", source))


def natural_key(text):
    """A sort key that orders the runs of digits in `text` by value: "2" before "10"."""
    return tuple((0, int(part), part) if index % 2 else (1, 0, part)
                 for index, part in enumerate(DIGIT_RUN.split(text)))


def pad_numbers(names):
    """The names with their runs of digits zero-padded so that byte order is natural order: a
    run gets the width of the widest run that follows the same text (runs of digits in that text
    compared by value) in any of the names."""
    split = [DIGIT_RUN.split(name) for name in names]  # text, digits, text, digits, ..., text

    def key(parts, index):
        return tuple(int(part) if i % 2 else part for i, part in enumerate(parts[:index]))

    width = {}
    for parts in split:
        for index in range(1, len(parts), 2):
            k = key(parts, index)
            width[k] = max(width.get(k, 0), len(parts[index]))
    padded = []
    for parts in split:
        out = list(parts)
        for index in range(1, len(parts), 2):
            out[index] = parts[index].zfill(width[key(parts, index)])
        padded.append("".join(out))
    return padded


def name_clashes(items, label):
    """Lines naming each set of `items` ((source, shown source, package name)) whose package
    names are the same when letter case is ignored."""
    seen = {}
    for item in items:
        seen.setdefault(item[2].lower(), []).append(item)
    lines = []
    for group in seen.values():
        if len(group) > 1:
            lines.append(" and ".join(f'{label} "{shown(source)}" ({shown(where)}) named {name}'
                                      for source, where, name in group))
    return lines


def assign_names(tests):
    """Gives each test and group its package name: cleaned, with the runs of digits padded to
    one width over all the names (so that "2" comes before "10" in every folder). Raises
    ExportStopped for a name with nothing to make a package name from, or for names that would be
    the same in one folder when letter case is ignored (a zip may be unpacked where case does not
    count)."""
    sources = []
    for test in tests:
        for source in (test.source, test.group_source):
            if source and not clean_name(source):
                raise ExportStopped(f'{test.folder} test "{shown(test.source_name)}" '
                                    f"({shown(test.path)}): the name \"{shown(source)}\" has no "
                                    "letter or digit to make a package name from")
        sources.append(test.source)
        if test.group_source:
            sources.append(test.group_source)
    padded = dict(zip(sources, pad_numbers([clean_name(source) for source in sources])))
    for test in tests:
        test.name = padded[test.source]
        test.group = padded[test.group_source] if test.group_source else ""
        assert VALID_NAME.match(test.name), test.name
    clashes = []
    for folder in ("sample", "secret"):
        groups = {}
        for test in tests:
            if test.folder == folder and test.group_source:
                groups.setdefault(test.group_source, test.group)
        clashes += name_clashes([(source, source + "/", name) for source, name in groups.items()],
                                f"{folder} group")
        by_group = {}
        for test in tests:
            if test.folder == folder:
                by_group.setdefault(test.group_source, []).append(test)
        for members in by_group.values():
            clashes += name_clashes([(t.source, t.relative or t.path, t.package_name)
                                     for t in members], f"{folder} test")
    if clashes:
        raise ExportStopped("test names collide (the names are compared ignoring letter case, "
                            "since a zip may be unpacked where case does not count):\n  " +
                            "\n  ".join(clashes) + "\n  rename the folders or files so that "
                            "each test gets a name of its own")


def owner_words(owner):
    """The words of an owner of check_package_paths: a text as it stands, or a test's file or
    group folder from its facts."""
    if isinstance(owner, str):
        return owner
    if owner[0] == "file":
        _, folder, source_name, where = owner
        return f'the file of {folder} test "{shown(source_name)}" ({shown(where)})'
    _, folder, group_source = owner
    return f'the folder of {folder} group "{shown(group_source)}" ({shown(group_source)}/)'


def check_package_paths(tests, export_format):
    """ExportStopped naming the jury's own paths when two of the package's paths are one when
    letter case is ignored: a test's file and a group's folder, a group's folder and a file the
    format writes itself (its reserved paths, export_format.reserved, a path with "{group}" once
    for each group's package folder, as "secret/group1"), two tests' files. The tests' paths are
    export_format.test_files with each test's package name; every folder on a path counts as a
    folder of the package."""
    entries = {}  # the path in lower case -> [(path, folder, owner)]

    def add(path, folder, owner):
        entries.setdefault(path.lower(), []).append((path, folder, owner))

    groups = sorted({f"{test.folder}/{test.group}" for test in tests if test.group})
    for pattern in export_format.reserved:
        for path in ([pattern.format(group=group) for group in groups] if "{group}" in pattern
                     else [pattern]):
            add(path.rstrip("/"), path.endswith("/"),
                f"the {'folder' if path.endswith('/') else 'file'} {path.rstrip('/')} that the "
                f"{export_format.title} format has for itself")
    # A test's owners stand as the facts their words are made of, and are put in words only for
    # a clash: the same facts give the same words.
    for test in tests:
        file_owner = ("file", test.folder, test.source_name, test.relative or test.path)
        group_owner = ("group", test.folder, test.group_source) if test.group else None
        name = test.package_name
        for pattern in export_format.test_files:
            path = pattern.format(name=name)
            add(path, False, file_owner)
            parts = path.split("/")
            for depth in range(1, len(parts)):
                add("/".join(parts[:depth]), True,
                    group_owner if depth == len(parts) - 1 else None)
    clashes = []
    for found in entries.values():
        files = {owner for _, folder, owner in found if not folder}
        folders = {owner for _, folder, owner in found if folder and owner}
        spellings = {path for path, folder, _ in found if folder}
        if len(files) > 1 or (files and any(folder for _, folder, _ in found)) \
                or len(spellings) > 1:
            owners = sorted(map(owner_words, files)) + sorted(map(owner_words, folders))
            if len(owners) < 2:
                owners.append("a folder of the package")
            clashes.append(f"{found[0][0]}: " + " and ".join(owners))
    if clashes:
        raise ExportStopped("paths in the package collide (compared ignoring letter case, since a "
                            "zip may be unpacked where case does not count):\n  " +
                            "\n  ".join(clashes) + "\n  rename the folders or files so that "
                            "each test and group gets a path of its own")
