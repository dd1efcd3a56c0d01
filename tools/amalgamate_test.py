#!/usr/bin/env python3
"""Tests of tools/amalgamate.py on small projects written to a temporary folder.

    python3 tools/amalgamate_test.py
"""

import os
import re
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import amalgamate  # noqa: E402  (after the path is set)
from amalgamate import BOTH, POSIX, Executable, Fault, Project  # noqa: E402

# A project shaped like the checker's: an entry, two layers with sources, a generated header and
# a platform layer with both implementations, laid out as the product's files are (declarations
# at namespace scope in column 0).
LAYERED = {
    "main.cpp": """
        #include "front/front.h"
        #include "version.h"
        int main() { return run(); }
    """,
    "front/front.h": """
        #pragma once
        int run();
    """,
    "front/front.cpp": """
        #include "front/front.h"
        #include "core/core.h"
        #include "sys/sys.h"
        int run() { return sysWrite(coreValue()); }
    """,
    "core/core.h": """
        #pragma once
        #include <cstdint>
        #include "core/types.h"
        Value coreValue();
    """,
    "core/types.h": """
        #pragma once
        #include <cstdint>
        using Value = std::int32_t;
    """,
    "core/core.cpp": """
        #include "core/core.h"
        #include <cstdint>
        namespace {
        Value twice(Value v) { return 2 * v; }
        }  // namespace
        Value coreValue() { return twice(21); }
    """,
    "sys/sys.h": """
        #pragma once
        #include "core/types.h"
        int sysWrite(Value value);
    """,
    "sys/sys_posix.cpp": """
        #include "sys/sys.h"
        #include <unistd.h>
        namespace {
        int code(Value value) { return value == 42 ? 0 : 1; }
        }  // namespace
        int sysWrite(Value value) { return code(value); }
    """,
    "sys/sys_win32.cpp": """
        #include "sys/sys.h"
        #define WIN32_LEAN_AND_MEAN
        #include <windows.h>
        namespace {
        int code(Value value) { return value == 42 ? 0 : 1; }
        }  // namespace
        int sysWrite(Value value) { return code(value); }
    """,
}
LAYERED = {label: textwrap.dedent(text).lstrip("\n") for label, text in LAYERED.items()}
GENERATED = {"version.h": '#pragma once\n#define VERSION "1.2.3"\n'}


def write_tree(root, files):
    for label, text in files.items():
        path = os.path.join(root, label)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as stream:
            stream.write(textwrap.dedent(text).lstrip("\n"))


class Fixture(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.generated = os.path.join(self.folder, "generated")
        write_tree(self.generated, GENERATED)
        self.projects = 0

    def amalgamate(self, files, platforms=POSIX):
        """The single file of `files` (a fresh project each call) with main.cpp as entry."""
        self.projects += 1
        root = os.path.join(self.folder, f"project{self.projects}")
        write_tree(root, files)
        project = Project(root, [self.generated])
        executable = Executable("tool", "main.cpp", platforms, "run.sh")
        return amalgamate.amalgamate(project, executable, "1.2.3", "0123456789ab")


def markers(text):
    return re.findall(r"^// ---- (.*) ----$", text, re.MULTILINE)


class Layout(Fixture):
    def test_headers_in_dependency_order_then_sources_then_entry_then_platform(self):
        text = self.amalgamate(LAYERED, BOTH)
        self.assertEqual(markers(text), [
            "front/front.h", "version.h (generated)", "core/types.h", "core/core.h",
            "sys/sys.h", "core/core.cpp", "front/front.cpp", "main.cpp",
            "sys/sys_win32.cpp", "sys/sys_posix.cpp"])
        self.assertTrue(text.startswith("// tool 1.2.3, commit 0123456789ab, as one C++17"))

    def test_project_includes_and_pragma_once_dropped_system_includes_once(self):
        text = self.amalgamate(LAYERED, POSIX)
        self.assertNotIn('#include "', text)
        self.assertNotIn("#pragma once", text)
        self.assertEqual(text.count("#include <cstdint>"), 1)
        self.assertEqual(text.count("#include <unistd.h>"), 1)
        self.assertIn('#define VERSION "1.2.3"', text)

    def test_windows_layer_chosen_by_win32_test_after_all_portable_code(self):
        text = self.amalgamate(LAYERED, BOTH)
        lines = text.splitlines()
        self.assertEqual(sum(1 for line in lines if "_WIN32" in line and
                             line.startswith("#")), 3)  # #ifdef, #else, #endif
        start = lines.index("#ifdef _WIN32")
        middle = lines.index("#else  // not _WIN32")
        self.assertGreater(start, lines.index("// ---- main.cpp ----"))
        self.assertLess(start, lines.index("#include <windows.h>"))
        self.assertLess(lines.index("#include <windows.h>"), middle)
        self.assertLess(middle, lines.index("// ---- sys/sys_posix.cpp ----"))
        self.assertEqual(lines[-1], "#endif  // _WIN32")

    def test_posix_executable_carries_no_windows_layer(self):
        text = self.amalgamate(LAYERED, POSIX)
        self.assertNotIn("_WIN32", text)
        self.assertNotIn("windows.h", text)
        self.assertEqual(markers(text)[-1], "sys/sys_posix.cpp")

    def test_system_include_repeated_in_the_windows_layer_kept_apart(self):
        files = dict(LAYERED)
        files["sys/sys_win32.cpp"] = files["sys/sys_win32.cpp"].replace(
            "#include <windows.h>", "#include <windows.h>\n#include <unistd.h>")
        text = self.amalgamate(files, BOTH)
        # unistd.h of the POSIX layer is not dropped because the Windows layer has it.
        self.assertEqual(text.count("#include <unistd.h>"), 2)


class Refusals(Fixture):
    """Each row breaks the layered project in one way; the fault message must name the cause."""

    def check(self, changes, expected, platforms=BOTH):
        files = dict(LAYERED)
        files.update(changes)
        with self.assertRaises(Fault) as caught:
            self.amalgamate(files, platforms)
        for part in expected:
            self.assertIn(part, str(caught.exception))

    def test_rows(self):
        core, front = LAYERED["core/core.cpp"], LAYERED["front/front.cpp"]

        def inside(text, added):
            """`text` with `added` at the end of its unnamed namespace."""
            return text.replace("}  // namespace", added + "}  // namespace")

        def unnamed(added):
            return "namespace {\n" + added + "}  // namespace\n"

        rows = [
            # One internal name in the unnamed namespaces of two files.
            ({"front/front.cpp": front + unnamed("int twice(int v) { return v + v; }\n")},
             ["twice", "core/core.cpp:4", "front/front.cpp:6"]),
            ({"core/core.cpp": inside(core, "struct Buffer {};\n"),
              "front/front.cpp": front + unnamed("struct Buffer;\n")}, ["Buffer"]),
            ({"core/core.cpp": inside(core, "constexpr int Limit = 3;\n"),
              "front/front.cpp": front + unnamed("constexpr long Limit = 4;\n")}, ["Limit"]),
            ({"core/core.cpp": inside(core, "using Count = int;\n"),
              "front/front.cpp": front + unnamed("using Count = long;\n")}, ["Count"]),
            # An internal name that a header of the single source declares.
            ({"front/front.cpp": front + unnamed("int coreValue(int) { return 0; }\n")},
             ["coreValue", "core/core.h"]),
            # A clash inside one platform layer with the portable code.
            ({"sys/sys_win32.cpp": inside(LAYERED["sys/sys_win32.cpp"],
                                          "int twice(int v) { return v; }\n")},
             ["twice", "sys/sys_win32.cpp"]),
            # Internal names outside the one unnamed namespace.
            ({"front/front.cpp": front + "static int helper(long v) { return int(v); }\n"},
             ["front/front.cpp:5", "helper", "static"]),
            ({"front/front.cpp": front + "int helper() { return 1; }\n"},
             ["front/front.cpp:5", "helper", "no header"]),
            ({"front/front.cpp": front + "constexpr int Limit = 3;\n"},
             ["front/front.cpp:5", "Limit", "no header"]),
            ({"front/front.cpp": front + "struct Holder {\n    int twice;\n};\n"},
             ["front/front.cpp:5", "Holder", "no header"]),
            ({"core/core.cpp": core + unnamed("int more() { return 1; }\n")},
             ["core/core.cpp:7", "second unnamed namespace"]),
            ({"core/core.cpp": core.replace("}  // namespace", "}")}, ["not closed"]),
            ({"core/core.cpp": inside(core, "enum Kind { Plain, Odd };\n")},
             ["core/core.cpp:5", "Kind", "enum class"]),
            # A macro of a source that a later file uses.
            ({"core/core.cpp": "#define run runCore\n" + core},
             ["macro run", "core/core.cpp", "front/front.cpp"]),
            ({"core/core.cpp": core + "namespace n {}\nusing namespace n;\n"},
             ["core/core.cpp:8", "using-directive"]),
            ({"core/core.h": LAYERED["core/core.h"] + "namespace n {\nusing std::int32_t;\n}\n"},
             ["core/core.h:6", "using-declaration"]),
            ({"front/front.cpp": '#if 1\n#include "core/types.h"\n#endif\n' + front},
             ["front/front.cpp:2", "#if"]),
            ({"core/types.h": LAYERED["core/types.h"] + '#include "core/core.h"\n'},
             ["include cycle", "core/types.h", "core/core.h"]),
            ({"core/core.cpp": '#include "core/missing.h"\n'}, ["core/core.cpp", "missing.h"]),
            ({"front/front.cpp": "#ifdef _WIN32\n#endif\n" + front},
             ["front/front.cpp:1", "_WIN32"]),
        ]
        for changes, expected in rows:
            with self.subTest(changed=sorted(changes), expected=expected):
                self.check(changes, expected)

    def test_windows_executable_needs_the_win32_layer(self):
        files = dict(LAYERED)
        del files["sys/sys_win32.cpp"]
        with self.assertRaises(Fault) as caught:
            self.amalgamate(files, BOTH)
        self.assertIn("sys/sys_win32.cpp", str(caught.exception))
        self.amalgamate(files, POSIX)


class Accepted(Fixture):
    """Names that meet nothing: the generator must not refuse them."""

    def test_rows(self):
        core, front = LAYERED["core/core.cpp"], LAYERED["front/front.cpp"]
        rows = [
            # The same internal name in the two platform layers, which never meet (the fixture).
            {},
            # Members, parameters, function-local statics and using-directives are indented.
            {"front/front.cpp": front + "namespace {\n"
             "struct Holder {\n    static int twice();\n    int Limit;\n};\n"
             "int counter() {\n    using namespace std;\n    static int twice = 0;\n"
             "    return ++twice;\n}\n}  // namespace\n"},
            # What a header declares, defined in a source outside its unnamed namespace; main.
            {"core/core.h": LAYERED["core/core.h"] + "extern const int Shared;\n"
             "struct Totals;\n",
             "core/core.cpp": core + "const int Shared = 1;\nstruct Totals {\n    int sum;\n};\n"},
            # An unnamed namespace inside a named one; an enum class in the unnamed namespace.
            {"front/front.cpp": front + "namespace ui {\nnamespace {\n"
             "enum class Kind { Plain, Odd };\nint ui() { return 0; }\n}  // namespace\n"
             "}  // namespace ui\n"},
            # A macro its own file alone uses, and names inside comments and strings.
            {"core/core.cpp": "#define LOCAL_ONLY 1\n" + core.replace(
                "}  // namespace", "int local() { return LOCAL_ONLY; }\n"
                "// int twice;\nconst char* text() { return \"static int coreValue;\"; }\n"
                "}  // namespace")},
        ]
        for changes in rows:
            with self.subTest(changed=sorted(changes)):
                files = dict(LAYERED)
                files.update(changes)
                self.amalgamate(files, BOTH)


if __name__ == "__main__":
    unittest.main()
