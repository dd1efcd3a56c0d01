#!/usr/bin/env python3
"""Writes each executable of the project as one self-contained C++ source file.

    tools/amalgamate.py --out-dir DIR [--include-dir DIR]... [--version V] [--commit C]

For every row of executables.table with a single source, DIR receives <name>.cpp: the project
headers its entry source reaches through `#include "..."` lines, each once and after the headers
it includes; then the source x.cpp of every such header x.h, lower layers first; then the entry; then the platform
layer. A header x.h with x_posix.cpp or x_win32.cpp beside it is the platform layer: an executable
built for Windows too gets both sources, chosen by `#ifdef _WIN32`, and the others the POSIX one
alone. The project's own `#include` lines and `#pragma once` are dropped, a repeated system
include is dropped, and a comment marks where each file starts. DIR also receives
single_files.txt, one line per file written: name, platforms, case runner, tab-separated.

The single files rest on the include order and on the naming rule, which the generator checks
line by line, without reading C++ (see "The naming rule" below): each source file keeps its
internal names in one unnamed namespace and declares nothing else a header does not declare; no
internal name is declared by two files of one single file, or by a header of it. It stops with a
message naming the files and lines when the rule is broken, or when a using-directive or
using-declaration stands at namespace scope, a macro of one source file is used by a later file,
a project include stands inside a conditional, or _WIN32 is tested outside the platform files.
Exit code 0 on success, 1 on such a fault, 2 for a usage error.
"""

import argparse
import os
import re
import sys
from dataclasses import dataclass

POSIX = "posix"
BOTH = "posix+win32"


@dataclass(frozen=True)
class Executable:
    name: str      # the executable, and <name>.cpp
    entry: str     # its source with main(), relative to the source directory
    platforms: str  # POSIX or BOTH
    # The case runner, relative to the source directory, with any arguments of its own;
    # tools/check_single_files.sh calls it once per folder of tests/cases as
    # `bash RUNNER [ARGS...] EXECUTABLE CASE_DIR [LAUNCHER...]` (LAUNCHER: wine for the .exe),
    # and a folder passes with exit code 0. "-": the file is compiled, not run.
    runner: str


# The case runner of each kind of protocol test in executables.table ("frontend P": P follows).
CASE_RUNNERS = {
    "case": "tests/run_case.sh",
    "frontend": "tests/frontends/run_frontend_case.sh",
}


TABLE_COLUMNS = ("name", "entry", "platforms", "single", "tests", "archives", "links")


def read_table(source_dir):
    """Every row of executables.table as a dict of its columns, in the table's order. A row
    that does not parse raises Fault."""
    rows = []
    with open(os.path.join(source_dir, "executables.table"), encoding="utf-8") as stream:
        for number, line in enumerate(stream, 1):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            row = dict(zip(TABLE_COLUMNS, (field.strip() for field in line.split("|"))))
            if line.count("|") != len(TABLE_COLUMNS) - 1 or \
                    row["platforms"] not in (POSIX, BOTH) or row["single"] not in ("yes", "no") \
                    or row["archives"] not in ("yes", "no") or \
                    not all(row[column] for column in TABLE_COLUMNS):
                raise Fault(f"executables.table:{number}: a bad row: {line.rstrip()}")
            rows.append(row)
    return rows


def read_executables(source_dir):
    """The rows of executables.table with a single source, in the table's order."""
    executables = []
    for row in read_table(source_dir):
        if row["single"] != "yes":
            continue
        kind, _, protocol = row["tests"].partition(" ")
        runner = CASE_RUNNERS.get(kind, "-")
        if protocol:
            runner += " " + protocol
        executables.append(Executable(row["name"], row["entry"], row["platforms"], runner))
    return executables


class Fault(Exception):
    """A reason not to write the file; the message names the files involved."""


INCLUDE_RE = re.compile(r'^\s*#\s*include\s*(["<])([^">]+)[">]')
CONDITIONAL_START_RE = re.compile(r"^\s*#\s*if")
CONDITIONAL_END_RE = re.compile(r"^\s*#\s*endif")
PRAGMA_ONCE_RE = re.compile(r"^\s*#\s*pragma\s+once\b")
DEFINE_RE = re.compile(r"^\s*#\s*define\s+([A-Za-z_]\w*)")
PLATFORM_TEST_RE = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif)\b.*\b_WIN32\b")


@dataclass
class SourceFile:
    label: str   # shown in the start comment and in messages
    path: str    # on disk
    lines: list  # the text, line ends kept
    project_includes: list  # labels of the project files it includes, in order


class Project:
    """Reads project files and resolves their quoted includes."""

    def __init__(self, source_dir, include_dirs):
        self.source_dir = source_dir
        self.include_dirs = include_dirs
        self.files = {}

    def resolve(self, name, including):
        """The label and path of the file `#include "name"` in `including` refers to."""
        candidates = [(name, os.path.join(self.source_dir, name))]
        if including is not None:
            here = os.path.dirname(including.label)
            label = os.path.normpath(os.path.join(here, name))
            candidates.append((label, os.path.join(self.source_dir, label)))
        for directory in self.include_dirs:
            candidates.append((name + " (generated)", os.path.join(directory, name)))
        for label, path in candidates:
            if os.path.isfile(path):
                return label, path
        where = including.label if including is not None else "the command line"
        raise Fault(f'{where}: cannot find the project file "{name}"')

    def load(self, label, path=None):
        if label in self.files:
            return self.files[label]
        if path is None:
            path = os.path.join(self.source_dir, label)
        with open(path, encoding="utf-8") as stream:
            lines = stream.read().splitlines(keepends=True)
        if lines and not lines[-1].endswith("\n"):
            lines[-1] += "\n"
        source = SourceFile(label, path, lines, [])
        self.files[label] = source
        depth = 0
        for number, line in enumerate(lines, 1):
            if CONDITIONAL_START_RE.match(line):
                depth += 1
            elif CONDITIONAL_END_RE.match(line):
                depth -= 1
            match = INCLUDE_RE.match(line)
            if match and match.group(1) == '"':
                if depth > 0:
                    raise Fault(f"{label}:{number}: a project include inside #if cannot be "
                                "dropped safely; include it unconditionally")
                included, included_path = self.resolve(match.group(2), source)
                self.load(included, included_path)
                source.project_includes.append(included)
        return source

    def exists(self, label):
        return os.path.isfile(os.path.join(self.source_dir, label))


def collect(project, executable):
    """The headers in dependency order, the portable sources, and the platform sources as
    (posix, win32); win32 is None for a POSIX executable."""
    if not project.exists(executable.entry):
        raise Fault(f"{executable.name}: the entry source {executable.entry} does not exist")
    entry = project.load(executable.entry)
    headers = []
    sources = []
    platform = {POSIX: [], "win32": []}
    state = {}

    def visit(label, chain):
        if state.get(label) == "done":
            return
        if state.get(label) == "visiting":
            raise Fault("include cycle: " + " -> ".join(chain + [label]))
        state[label] = "visiting"
        for included in project.files[label].project_includes:
            visit(included, chain + [label])
        state[label] = "done"
        if label.endswith(".h") or label.endswith("(generated)"):
            headers.append(label)

    def add_source(label):
        if label not in sources and label != entry.label:
            sources.append(label)
            project.load(label)

    visit(entry.label, [])
    checked = 0
    # The sources of the headers found so far; their includes may add headers, and so sources.
    while True:
        for source in [entry.label] + sources:
            visit(source, [])
        if checked == len(headers):
            break
        for header in headers[checked:]:
            checked += 1
            stem, extension = os.path.splitext(header)
            if extension != ".h" or header.endswith("(generated)"):
                continue
            posix, win32 = stem + "_posix.cpp", stem + "_win32.cpp"
            if project.exists(posix) or project.exists(win32):
                wanted = [(POSIX, posix)]
                if executable.platforms == BOTH:
                    wanted.append(("win32", win32))
                for kind, label in wanted:
                    if not project.exists(label):
                        raise Fault(f"{executable.name}: {header} has no {label}")
                    if label not in platform[kind]:
                        platform[kind].append(label)
                        project.load(label)
            elif project.exists(stem + ".cpp"):
                add_source(stem + ".cpp")
        for kind in platform:
            for label in platform[kind]:
                visit(label, [])
    # Lower layers first: each source at the place of its header in an order where a header
    # comes after the headers that it and its source include (where those form a cycle, in any
    # order).
    layered = []

    def layer(label, open_labels):
        if label in layered or label in open_labels:
            return
        open_labels.add(label)
        followed = list(project.files[label].project_includes)
        source = os.path.splitext(label)[0] + ".cpp"
        if source in sources:
            followed += project.files[source].project_includes
        for included in followed:
            layer(included, open_labels)
        layered.append(label)

    for header in headers:
        layer(header, set())
    sources.sort(key=lambda label: layered.index(os.path.splitext(label)[0] + ".h"))
    return headers, sources + [entry.label], platform[POSIX], (
        platform["win32"] if executable.platforms == BOTH else None)


# ---- The naming rule ----
#
# The files of one single source share one translation unit, so their internal names must not
# meet. The rule that keeps them apart is checked line by line, on the layout every product file
# has (declarations at namespace scope start in column 0, what is inside a declaration is
# indented), without reading C++ itself:
# - each source file keeps its internal names in one unnamed namespace, opened by a line
#   "namespace {" and closed by a line "}  // namespace"; outside it a source file declares only
#   what a header declares (and main), and nothing static;
# - no unscoped enum in an unnamed namespace (its enumerators would be internal names too);
# - no two files of one single source declare one internal name, and no internal name is one
#   that a header of the single source declares;
# - no using-directive or using-declaration at namespace scope, which reaches every later file;
# - a macro a source file defines is used by no later file.

SPECIFIERS_RE = re.compile(r"^(?:template\s*<[^>]*>\s*)?"
                           r"(?:(?:static|inline|constexpr|const|extern|volatile|unsigned|signed)"
                           r"\s+|__attribute__\(\([^)]*\)\)\s*|\[\[\w+\]\]\s*)*")
TYPE_RE = re.compile(r"^(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+([A-Za-z_]\w*)")
ALIAS_RE = re.compile(r"^using\s+([A-Za-z_]\w*)\s*=")
# The first name followed by what ends a declarator: a parameter list, an initializer, an array
# bound, a body, or the end of the declaration.
DECLARATOR_RE = re.compile(r"([A-Za-z_]\w*)\s*(?:\(|=|\[|\{|;)")
USING_RE = re.compile(r"^using\s+(?:namespace\b|[\w:]*::)")
UNNAMED_OPEN = "namespace {"
UNNAMED_CLOSE = "}  // namespace"
NOT_DECLARATIONS = ("//", "/*", "*", "#", "}", "{", ")", "static_assert", "namespace",
                    "extern \"C\"", "template")


@dataclass
class Declaration:
    name: str
    kind: str  # "type", "alias", "constant", "static", or "function or variable"
    line: int


def declaration(text, number):
    """The declaration a column-0 line starts, or None (no declaration, or one that names an
    operator)."""
    if not text[:1].strip() or text.startswith(NOT_DECLARATIONS) or USING_RE.match(text):
        return None
    specifiers = SPECIFIERS_RE.match(text).group(0)
    rest = text[len(specifiers):]
    match = TYPE_RE.match(rest)
    if match:
        return Declaration(match.group(1), "type", number)
    match = ALIAS_RE.match(rest)
    if match:
        return Declaration(match.group(1), "alias", number)
    match = DECLARATOR_RE.search(rest)
    if not match or re.search(r"\boperator\b", rest[:match.end()]):
        return None
    kind = "function or variable"
    if re.search(r"\bstatic\b", specifiers):
        kind = "static"
    elif re.search(r"\b(?:constexpr|const)\b", specifiers) and rest[match.end() - 1] != "(":
        kind = "constant"
    return Declaration(match.group(1), kind, number)


@dataclass
class Names:
    internal: list  # declarations in the unnamed namespace
    outside: list   # declarations at namespace scope outside it
    problems: list  # breaches of the rule, each a message naming the place


def names_of(source):
    """The names one file declares at namespace scope, by where they stand."""
    names = Names([], [], [])
    unnamed = 0     # unnamed namespaces opened
    inside = False
    for number, line in enumerate(source.lines, 1):
        text = line.rstrip("\n")
        where = f"{source.label}:{number}"
        if USING_RE.match(text):
            names.problems.append(f"{where}: a using-directive or using-declaration at namespace "
                                  "scope reaches every later file")
            continue
        if text.rstrip() == UNNAMED_OPEN:
            unnamed += 1
            inside = True
            if unnamed == 2:
                names.problems.append(f"{where}: a second unnamed namespace; keep the file's "
                                      "internal names in one")
            continue
        if inside and text.startswith(UNNAMED_CLOSE) and text.rstrip() == UNNAMED_CLOSE:
            inside = False
            continue
        found = declaration(text, number)
        if found is None:
            continue
        if inside:
            if re.match(r"^enum\s+(?!class\b|struct\b)", SPECIFIERS_RE.sub("", text, 1)):
                names.problems.append(f"{where}: the unscoped enum {found.name} makes its "
                                      "enumerators internal names; make it an enum class")
            names.internal.append(found)
        else:
            names.outside.append(found)
    if inside:
        names.problems.append(f"{source.label}: the unnamed namespace is not closed by a line "
                              f'"{UNNAMED_CLOSE}"')
    return names


def check_naming_rule(project, labels):
    """Raises Fault when the files `labels`, in this order in one single source, break the
    naming rule."""
    problems = []
    public = {}    # name -> the header that declares it
    internal = {}  # name -> the places that declare it in an unnamed namespace
    for label in labels:
        names = names_of(project.files[label])
        problems += names.problems
        if label.endswith(".h") or label.endswith("(generated)"):
            for item in names.outside + names.internal:
                public.setdefault(item.name, f"{label}:{item.line}")
            continue
        for item in names.internal:
            internal.setdefault(item.name, []).append(f"{label}:{item.line}")
        for item in names.outside:
            if item.kind == "static":
                problems.append(f"{label}:{item.line}: {item.name} is static outside the unnamed "
                                "namespace; move it inside")
            elif item.name not in public and item.name != "main":
                problems.append(f"{label}:{item.line}: {item.name} ({item.kind}) is declared in no "
                                "header; move it into the unnamed namespace")
    for name, places in internal.items():
        if len(set(p.split(":")[0] for p in places)) > 1:
            problems.append(f"the internal name {name} is declared in {', '.join(places)}: give "
                            "each its own name")
        if name in public:
            problems.append(f"the internal name {name} of {places[0]} is also declared in "
                            f"{public[name]}: give it a name of its own")
    # A macro that a source file defines reaches every later file.
    for index, label in enumerate(labels):
        if label.endswith(".h") or label.endswith("(generated)"):
            continue
        for number, line in enumerate(project.files[label].lines, 1):
            match = DEFINE_RE.match(line)
            if not match:
                continue
            word = re.compile(r"\b" + re.escape(match.group(1)) + r"\b")
            for later in labels[index + 1:]:
                if any(word.search(text) for text in project.files[later].lines):
                    problems.append(f"the macro {match.group(1)} of {label}:{number} reaches "
                                    f"{later}, which uses that name")
    if problems:
        raise Fault("concatenation would change the meaning of the code:\n  " +
                    "\n  ".join(problems))


# ---- Writing ----

def emit(project, label, seen_system, out):
    out.append(f"// ---- {label} ----\n")
    depth = 0
    for line in project.files[label].lines:
        if CONDITIONAL_START_RE.match(line):
            depth += 1
        elif CONDITIONAL_END_RE.match(line):
            depth -= 1
        if PRAGMA_ONCE_RE.match(line):
            continue
        match = INCLUDE_RE.match(line)
        if match and match.group(1) == '"':
            continue
        # A system include is dropped when an earlier one outside any conditional made it.
        if match and depth == 0:
            if match.group(2) in seen_system:
                continue
            seen_system.add(match.group(2))
        out.append(line)
    while len(out) >= 2 and out[-1] == "\n" and out[-2] == "\n":
        out.pop()
    if out[-1] != "\n":
        out.append("\n")


def amalgamate(project, executable, version, commit):
    headers, sources, posix, win32 = collect(project, executable)
    portable = headers + sources
    for label in portable:
        for number, line in enumerate(project.files[label].lines, 1):
            if PLATFORM_TEST_RE.match(line):
                raise Fault(f"{label}:{number}: tests _WIN32; only the platform files "
                            "(x_posix.cpp, x_win32.cpp) may")
    check_naming_rule(project, portable + posix)
    if win32 is not None:
        check_naming_rule(project, portable + win32)

    files = portable + posix + (win32 or [])
    out = [
        f"// {executable.name} {version}, commit {commit}, as one C++17 source file for judges\n",
        "// that compile it themselves. Made by tools/amalgamate.py from the files listed below;\n",
        "// do not edit. It compiles alone, for example:\n",
        f"//   g++ -std=c++17 -O2 -static -o {executable.name} {executable.name}.cpp\n",
    ]
    if win32 is not None:
        out.append(f"//   i686-w64-mingw32-g++ -std=c++17 -O2 -static -o {executable.name}.exe "
                   f"{executable.name}.cpp\n")
        out.append("// The platform layer comes last: the Win32 one, with windows.h, where _WIN32 "
                   "is\n// defined, the POSIX one elsewhere.\n")
    else:
        out.append("// For POSIX systems only.\n")
    out.append("//\n// Files:\n")
    for label in files:
        out.append(f"//   {label}\n")
    out.append("\n")
    seen = set()
    for label in portable:
        emit(project, label, seen, out)
        out.append("\n")
    if win32 is None:
        for label in posix:
            emit(project, label, seen, out)
            out.append("\n")
    else:
        out.append("#ifdef _WIN32\n\n")
        seen_win32 = set(seen)
        for label in win32:
            emit(project, label, seen_win32, out)
            out.append("\n")
        out.append("#else  // not _WIN32\n\n")
        for label in posix:
            emit(project, label, seen, out)
            out.append("\n")
        out.append("#endif  // _WIN32\n")
    while out and out[-1] == "\n":
        out.pop()
    return "".join(out)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as stream:
            if stream.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8", newline="\n") as stream:
        stream.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source-dir", default=os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))), help="the project's top folder (default: this script's)")
    parser.add_argument("--out-dir", required=True, help="where <executable>.cpp go")
    parser.add_argument("--include-dir", action="append", default=[],
                        help="a folder of generated headers, searched after the project's")
    parser.add_argument("--version", default="unknown")
    parser.add_argument("--commit", default="unknown")
    parser.add_argument("--only", action="append", default=[], metavar="NAME",
                        help="write only this executable (repeatable)")
    args = parser.parse_args()

    source_dir = os.path.abspath(args.source_dir)
    try:
        executables = read_executables(source_dir)
    except Fault as fault:
        print(f"amalgamate.py: {fault}", file=sys.stderr)
        return 1
    names = {executable.name for executable in executables}
    if len(names) != len(executables):
        print("amalgamate.py: executables.table has a repeated name", file=sys.stderr)
        return 1
    for name in args.only:
        if name not in names:
            parser.error(f"no executable {name} in the table")
    project = Project(source_dir, [os.path.abspath(d) for d in args.include_dir])
    os.makedirs(args.out_dir, exist_ok=True)
    manifest = []
    failed = False
    for executable in executables:
        if args.only and executable.name not in args.only:
            continue
        try:
            text = amalgamate(project, executable, args.version, args.commit)
        except Fault as fault:
            print(f"amalgamate.py: {executable.name}.cpp not written: {fault}", file=sys.stderr)
            failed = True
            continue
        write_if_changed(os.path.join(args.out_dir, executable.name + ".cpp"), text)
        manifest.append(f"{executable.name}\t{executable.platforms}\t{executable.runner}\n")
    write_if_changed(os.path.join(args.out_dir, "single_files.txt"), "".join(manifest))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
