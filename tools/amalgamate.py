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

The generator stops with a message naming the files when the concatenation could change what the
code means: two files that declare the same name with internal linkage (or one with internal and
one with external linkage) in the same namespace, a using-directive or using-declaration at
namespace scope, a macro of one source file that a later file uses, a project include inside a
conditional, or a test of _WIN32 outside the platform files. Exit code 0 on success, 1 on such a
fault, 2 for a usage error.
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


# ---- The scan for names that concatenation could make meet ----

TOKEN_RE = re.compile(r"""
    (?P<space>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<string>(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"
              |(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*"
              |(?:u8|u|U|L)?'(?:\\.|[^'\\\n])*')
  | (?P<number>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<name>[A-Za-z_]\w*)
  | (?P<punct>::|.)
""", re.VERBOSE | re.DOTALL)


def tokens_of(source):
    """The tokens of a file outside preprocessor lines, comments and literals, as
    (text, line number); literals become the token '""'."""
    text_lines = []
    continued = False
    for line in source.lines:
        directive = continued or line.lstrip().startswith("#")
        continued = directive and line.rstrip("\n").endswith("\\")
        text_lines.append("\n" if directive else line)
    text = "".join(text_lines)
    result = []
    line = 1
    for match in TOKEN_RE.finditer(text):
        kind = match.lastgroup if match.lastgroup != "delim" else "string"
        value = match.group(0)
        if kind == "string":
            result.append(('""', line))
        elif kind in ("name", "punct", "number"):
            result.append((value, line))
        line += value.count("\n")
    return result


DECLARATION_KEYWORDS = {"struct", "class", "union", "enum"}
SPECIFIERS = {"static", "inline", "constexpr", "const", "extern", "volatile", "typename",
              "unsigned", "signed", "thread_local", "consteval", "constinit", "mutable"}


def skip_group(tokens, i, open_char, close_char):
    """The index after the group that opens at tokens[i]."""
    depth = 0
    while i < len(tokens):
        if tokens[i][0] == open_char:
            depth += 1
        elif tokens[i][0] == close_char:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


@dataclass
class Declared:
    name: str       # qualified by the named namespaces around it; "using" for a using-directive
    internal: bool  # or using-declaration, which reaches every later file
    external_declaration: bool  # declared `extern` here
    line: int


def declaration_name(decl):
    """The declared name (with its qualifiers) and whether it is a function or a type, from the
    tokens of one declaration up to its body or initializer; None for none."""
    i = 0
    # template <...>, [[attributes]], __attribute__((...)), alignas(...)
    cleaned = []
    while i < len(decl):
        text = decl[i][0]
        if text == "template" and i + 1 < len(decl) and decl[i + 1][0] == "<":
            i = skip_group(decl, i + 1, "<", ">")
            continue
        if text == "[" and i + 1 < len(decl) and decl[i + 1][0] == "[":
            i = skip_group(decl, i, "[", "]")
            continue
        if text in ("__attribute__", "alignas", "__declspec") and i + 1 < len(decl) \
                and decl[i + 1][0] == "(":
            i = skip_group(decl, i + 1, "(", ")")
            continue
        cleaned.append(decl[i])
        i += 1
    decl = cleaned
    texts = [token[0] for token in decl]
    if not texts or texts[0] in ("using", "static_assert", "friend", "typedef"):
        if texts and texts[0] == "using" and len(texts) > 2 and texts[2] == "=":
            return texts[1], "type"
        if texts and texts[0] == "typedef":
            names = [t for t in texts if re.match(r"[A-Za-z_]", t)]
            return (names[-1], "type") if names else (None, None)
        return None, None
    for position, text in enumerate(texts):
        if text in DECLARATION_KEYWORDS and "(" not in texts[:position]:
            rest = [t for t in texts[position + 1:] if t not in ("class", "struct")]
            if rest and re.match(r"[A-Za-z_]", rest[0]):
                return rest[0], "type"
            return None, None
    stop = len(texts)
    kind = "variable"
    for position, text in enumerate(texts):
        if text in ("(", "=", "[", "{", ";", ":"):
            stop = position
            kind = "function" if text == "(" else "variable"
            break
    if stop == 0:
        return None, None
    name_end = stop
    if texts[stop - 1] != "operator" and "operator" in texts[:stop]:
        name_end = texts.index("operator") + 1
    name = texts[name_end - 1]
    if name == "operator":
        name = "operator" + "".join(texts[name_end:stop + (2 if stop < len(texts) and
                                                             texts[stop] == "(" and
                                                             texts[stop:stop + 2] == ["(", ")"]
                                                             else 0)])
    elif not re.match(r"[A-Za-z_]", name):
        return None, None
    qualifiers = []
    j = name_end - 2
    while j >= 1 and texts[j] == "::" and re.match(r"[A-Za-z_]", texts[j - 1]):
        qualifiers.insert(0, texts[j - 1])
        j -= 2
    return "::".join(qualifiers + [name]), kind


def scan_names(source):
    """Every name declared at namespace scope in `source`."""
    tokens = tokens_of(source)
    found = []
    n = len(tokens)

    def scope(i, path, anonymous):
        while i < n:
            text = tokens[i][0]
            if text == "}":
                return i + 1
            if text == ";":
                i += 1
                continue
            if text == "namespace":
                j = i + 1
                names = []
                while j < n and tokens[j][0] not in ("{", "=", ";"):
                    if tokens[j][0] != "::" and tokens[j][0] != "inline":
                        names.append(tokens[j][0])
                    j += 1
                if j < n and tokens[j][0] == "{":
                    i = scope(j + 1, path + names, anonymous or not names)
                else:
                    while j < n and tokens[j][0] != ";":
                        j += 1
                    i = j + 1
                continue
            if text == "extern" and i + 2 < n and tokens[i + 1][0] == '""' \
                    and tokens[i + 2][0] == "{":
                i = scope(i + 3, path, anonymous)
                continue
            i = declaration(i, path, anonymous)
        return i

    def declaration(i, path, anonymous):
        start = i
        head = None  # the tokens before the body or initializer
        parens = 0
        while i < n:
            text = tokens[i][0]
            if text == "(":
                parens += 1
            elif text == ")":
                parens -= 1
            elif parens == 0 and text == "=" and head is None:
                head = tokens[start:i]
            elif parens == 0 and text == "{":
                before = head if head is not None else tokens[start:i]
                texts = [t[0] for t in before]
                is_type = any(t in DECLARATION_KEYWORDS for t in texts) and "(" not in texts
                is_function = head is None and "(" in texts and not is_type
                if head is None:
                    head = before
                if is_type:
                    end = skip_group(tokens, i, "{", "}")
                    if "enum" in texts and "class" not in texts and "struct" not in texts:
                        enumerators(tokens[i + 1:end - 1], path, anonymous, texts)
                    i = end
                    continue
                i = skip_group(tokens, i, "{", "}")
                if is_function:
                    record(head, path, anonymous)
                    return i
                continue
            elif parens == 0 and text == ";":
                record(head if head is not None else tokens[start:i], path, anonymous)
                return i + 1
            elif parens == 0 and text == "}":
                record(head if head is not None else tokens[start:i], path, anonymous)
                return i
            i += 1
        return i

    def enumerators(body, path, anonymous, head_texts):
        internal = anonymous or "static" in head_texts
        expect = True
        depth = 0
        for text, line in body:
            if text in "([{":
                depth += 1
            elif text in ")]}":
                depth -= 1
            elif text == "," and depth == 0:
                expect = True
            elif expect and re.match(r"[A-Za-z_]", text):
                found.append(Declared("::".join(path + [text]), internal, False, line))
                expect = False

    def record(head, path, anonymous):
        if not head:
            return
        texts = [t[0] for t in head]
        if texts[0] == "using" and ("namespace" in texts or "::" in texts):
            found.append(Declared("using", False, False, head[0][1]))
            return
        name, kind = declaration_name(head)
        if name is None:
            return
        extern = "extern" in texts
        internal = anonymous or "static" in texts
        if kind == "variable" and not extern and "inline" not in texts:
            # A namespace-scope constant has internal linkage. (A pointer to const has not, but
            # two files that define one name meet whatever its linkage.)
            if "constexpr" in texts or "const" in texts:
                internal = True
        found.append(Declared("::".join(path + [name]), internal, extern, head[-1][1]))

    scope(0, [], False)
    return found


def check_names(project, labels):
    """Raises Fault when two of `labels` (in this order in one file) declare a name that meets."""
    declared = {}
    for label in labels:
        for item in scan_names(project.files[label]):
            declared.setdefault(item.name, {}).setdefault(label, []).append(item)
    problems = []
    for label, items in declared.pop("using", {}).items():
        problems.append(f"{label}:{items[0].line}: a using-directive or using-declaration at "
                        "namespace scope reaches every later file")
    for name, by_file in declared.items():
        if len(by_file) < 2:
            continue
        if any(item.external_declaration for items in by_file.values() for item in items):
            continue
        internal = [label for label, items in by_file.items() if any(i.internal for i in items)]
        if internal:
            places = ", ".join(f"{label}:{items[0].line}" for label, items in by_file.items())
            problems.append(f"{name} is declared in {places}, with internal linkage in "
                            f"{', '.join(internal)}: give each its own name, or each file's "
                            "helpers a namespace of their own")
    # A macro that a source file defines reaches every later file.
    for index, label in enumerate(labels):
        if label.endswith(".h") or label.endswith("(generated)"):
            continue
        macros = {}
        for number, line in enumerate(project.files[label].lines, 1):
            match = DEFINE_RE.match(line)
            if match:
                macros[match.group(1)] = number
        for later in labels[index + 1:]:
            used = {text for text, _ in tokens_of(project.files[later])}
            for macro, number in macros.items():
                if macro in used:
                    problems.append(f"the macro {macro} of {label}:{number} reaches {later}, "
                                    "which uses that name")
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
    check_names(project, portable + posix)
    if win32 is not None:
        check_names(project, portable + win32)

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
