#!/usr/bin/env python3
"""Unit tests of rk-package's parts that need no tools: test names, the tests found in a folder,
the command line, the tools folder, YAML strings, the zip, and the executable entry beside its
module. check_package.sh runs the whole export with the built tools."""

import os
import random
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.dont_write_bytecode = True  # no __pycache__ in jury/
HERE = os.path.dirname(os.path.abspath(__file__))
JURY = os.path.join(os.path.dirname(os.path.dirname(HERE)), "jury")
sys.path.insert(0, JURY)

import rk_package as rk  # noqa: E402  (found in JURY)


def tests_named(*sources):
    return [rk.Test(source, f"/x/{source}") for source in sources]


def natural_key(name):
    return [int(part) if index % 2 else part
            for index, part in enumerate(re.split(r"([0-9]+)", name))]


class Names(unittest.TestCase):
    def test_names(self):
        rows = [
            # sources, package names
            (["1", "2", "10"], ["01", "02", "10"]),
            (["9", "100", "test"], ["009", "100", "test"]),
            # a run is padded against the runs after the same text only
            (["t1", "t10", "u3", "line_3"], ["t01", "t10", "u3", "line_3"]),
            (["a1b2", "a1b10", "a2b1"], ["a1b02", "a1b10", "a2b1"]),
            (["g1_5", "g01_7"], ["g01_5", "g01_7"]),
            # earlier runs of different widths but one value: the later runs share one width
            (["t1_5", "t01_10"], ["t01_05", "t01_10"]),
            # characters outside [A-Za-z0-9_.-] become "_", the ends are letters or digits
            (["a b", "t\u00e4st", "-x-", "x.y", "_007_"], ["a_b", "t_st", "x", "x.y", "007"]),
            (["a.b-c_d"], ["a.b-c_d"]),
        ]
        for sources, expected in rows:
            with self.subTest(sources=sources):
                tests = tests_named(*sources)
                rk.assign_names(tests, "secret")
                self.assertEqual([t.name for t in tests], expected)

    def test_byte_order_is_natural_order(self):
        generator = random.Random(14)
        for _ in range(300):
            sources = {"".join(generator.choice(["a", "b", "_", "0", "1", "7", "12", "305"])
                               for _ in range(generator.randint(1, 5))) for _ in range(8)}
            sources = {s for s in sources if rk.clean_name(s)}
            by_value = {}
            for s in sources:  # names equal but for leading zeros collide; keep one
                by_value.setdefault(tuple(natural_key(rk.clean_name(s))), s)
            tests = tests_named(*sorted(by_value.values()))
            rk.assign_names(tests, "secret")
            for test in tests:
                self.assertTrue(rk.VALID_NAME.match(test.name), test.name)
            by_bytes = sorted(tests, key=lambda t: t.name)
            self.assertEqual([t.name for t in by_bytes],
                             [t.name for t in sorted(tests, key=lambda t: natural_key(
                                 rk.clean_name(t.source)))], [t.source for t in tests])

    def test_collisions_stop_with_both_names(self):
        for pair in (("7", "07"), ("a b", "a_b"), ("Test", "test"), ("x", "-x-")):
            with self.subTest(pair=pair):
                with self.assertRaises(rk.ExportStopped) as caught:
                    rk.assign_names(tests_named("other", *pair), "secret")
                for source in pair:
                    self.assertIn(f'"{source}"', str(caught.exception))
                self.assertNotIn('"other"', str(caught.exception))

    def test_a_name_without_letters_or_digits_stops(self):
        with self.assertRaises(rk.ExportStopped) as caught:
            rk.assign_names(tests_named("ok", "__"), "sample")
        self.assertIn('"__"', str(caught.exception))


class Folders(unittest.TestCase):
    def test_tests_found_in_a_folder(self):
        with tempfile.TemporaryDirectory() as root:
            for folder in ("01", "02", "empty"):
                os.mkdir(os.path.join(root, folder))
            for path in ("01/rk.sis", "02/rk.sis", "03.sis", "04.in", "04.ans", "notes.txt",
                         "empty/rk.val"):
                with open(os.path.join(root, path), "w") as stream:
                    stream.write("0\n")
            found = [(t.source, os.path.relpath(t.path, root))
                     for t in rk.collect_tests(root, "tests")]
        self.assertEqual(found, [("01", "01/rk.sis"), ("02", "02/rk.sis"), ("03", "03.sis"),
                                 ("04", "04.in")])

    def test_a_folder_without_tests_is_a_usage_error(self):
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, "rk.val"), "w") as stream:
                stream.write("EI\n")
            for folder in (root, os.path.join(root, "missing")):
                with self.subTest(folder=folder), self.assertRaises(rk.UsageError):
                    rk.collect_tests(folder, "tests")


class CommandLine(unittest.TestCase):
    def test_usage_errors(self):
        with tempfile.TemporaryDirectory() as root:
            os.mkdir(os.path.join(root, "taken"))
            base = ["--tests", root, "--name", "N"]
            rows = [
                ["--short-name", "Rk", "--out", root],
                ["--short-name", "rk-1", "--out", root],
                ["--short-name", "rk"],
                ["--short-name", "rk", "--out", root, "--name", " "],
                ["--short-name", "rk", "--out", root, "--name", "two\nlines"],
                ["--short-name", "rk", "--out", root, "--license", "gpl"],
                ["--short-name", "rk", "--out", root, "--license", "cc by"],
                ["--short-name", "taken", "--out", root],
                ["--short-name", "rk", "--zip", os.path.join(root, "taken")],
                ["--short-name", "rk", "--out", root, "--statement", os.path.join(root, "x")],
            ]
            for row in rows:
                with self.subTest(row=row), self.assertRaises(rk.UsageError):
                    rk.parse_arguments(base + row)
            rows = [
                # license options, the license and whether it was given
                (["--license", "CC BY", "--source", "Contest"], "cc by", True),
                (["--license", "Unknown"], "unknown", True),
                ([], "unknown", False),
            ]
            for options, license_name, given in rows:
                with self.subTest(options=options):
                    settings = rk.parse_arguments(base + ["--short-name", "rk", "--out", root]
                                                  + options)
                    self.assertEqual((settings.license, settings.license_given),
                                     (license_name, given))

    def test_missing_tools_are_named(self):
        with tempfile.TemporaryDirectory() as root:
            os.mkdir(os.path.join(root, "src"))
            for name in ("rk-solve", "checker.exe"):
                path = os.path.join(root, name)
                with open(path, "w") as stream:
                    stream.write("")
                os.chmod(path, 0o755)
            with open(os.path.join(root, "rk-greedy"), "w") as stream:  # not executable
                stream.write("")
            for path in ("src/rk-solve.cpp", "rk-greedy.cpp", "src/checker-kattis.cpp"):
                with open(os.path.join(root, path), "w") as stream:
                    stream.write("")
            with self.assertRaises(rk.UsageError) as caught:
                rk.find_tools(root)
            message = str(caught.exception)
            self.assertIn("missing rk-validate, rk-greedy, rk-validate.cpp", message)
            self.assertNotIn("rk-solve", message)
            os.chmod(os.path.join(root, "rk-greedy"), 0o755)
            for path in ("rk-validate", "src/rk-validate.cpp"):
                with open(os.path.join(root, path), "w") as stream:
                    stream.write("")
            os.chmod(os.path.join(root, "rk-validate"), 0o755)
            tools = rk.find_tools(root)
            self.assertEqual(tools.single_files["rk-greedy.cpp"],
                             os.path.join(root, "rk-greedy.cpp"))
            self.assertEqual(tools.single_files["rk-solve.cpp"],
                             os.path.join(root, "src", "rk-solve.cpp"))


class Files(unittest.TestCase):
    def test_yaml_strings_read_back(self):
        try:
            import yaml
        except ImportError:
            self.skipTest("PyYAML (python3-yaml) is not installed")
        for value in ['Valimised', 'a "b" \\ c', "line\nbreak\ttab", "#1: {x} [y], &z *w",
                      "\u00e4\u00f5 \u20ac \U0001f600", "\x00\x1b\x7f\x85\u2028", "yes", "",
                      "- x", "  spaced  "]:
            with self.subTest(value=value):
                loaded = yaml.safe_load(rk.problem_yaml(value, value, "unknown"))
                self.assertEqual(loaded["name"], value)
                self.assertEqual(loaded.get("source", ""), value)

    def test_zip(self):
        with tempfile.TemporaryDirectory() as root:
            package = os.path.join(root, "p")
            rk.write_file(package, "data/secret/b.in", b"1\n")
            rk.write_file(package, "data/secret/a.in", b"0\n")
            rk.write_file(package, "output_validators/v/build", b"#!/bin/sh\n")
            rk.write_file(package, "problem.yaml", b"name: x\n")
            rk.write_file(package, "A.txt", b"")
            first, second = os.path.join(root, "1.zip"), os.path.join(root, "2.zip")
            rk.write_zip(package, first)
            os.utime(os.path.join(package, "data/secret/a.in"), (1e9, 1e9))
            rk.write_zip(package, second)
            with open(first, "rb") as a, open(second, "rb") as b:
                self.assertEqual(a.read(), b.read())
            with zipfile.ZipFile(first) as archive:
                self.assertEqual(archive.namelist(), ["problem.yaml", "A.txt", "data/secret/a.in",
                                                      "data/secret/b.in",
                                                      "output_validators/v/build"])
                modes = {i.filename: stat.S_IMODE(i.external_attr >> 16)
                         for i in archive.infolist()}
                self.assertEqual(modes["output_validators/v/build"], 0o755)
                self.assertEqual(modes["data/secret/a.in"], 0o644)
                self.assertEqual(archive.read("data/secret/b.in"), b"1\n")
            self.assertFalse(os.path.exists(first + ".partial"))


class Entry(unittest.TestCase):
    def test_the_entry_runs_the_module_beside_it(self):
        """rk-package and rk_package.py copied together (as into an installed bin folder or a
        release folder): run there or through a link from elsewhere, the entry takes that folder
        for --tools and writes nothing into it. With PYTHONSAFEPATH Python puts no folder of its
        own on sys.path, so the module is found only as the entry finds it."""
        environment = {name: value for name, value in os.environ.items()
                       if name != "PYTHONDONTWRITEBYTECODE"}
        environment["PYTHONSAFEPATH"] = "1"
        with tempfile.TemporaryDirectory() as root:
            folder, links = os.path.join(root, "bin"), os.path.join(root, "links")
            os.mkdir(folder)
            os.mkdir(links)
            for name in ("rk-package", "rk_package.py"):
                shutil.copy2(os.path.join(JURY, name), folder)
            os.symlink(os.path.join(folder, "rk-package"), os.path.join(links, "rk-package"))
            for entry in (os.path.join(folder, "rk-package"), os.path.join(links, "rk-package")):
                with self.subTest(entry=entry):
                    result = subprocess.run(
                        [entry, "--tests", root, "--short-name", "rk", "--name", "N", "--zip",
                         os.path.join(root, "rk.zip")], cwd=links, stdin=subprocess.DEVNULL,
                        env=environment, capture_output=True, text=True, check=False)
                    self.assertEqual(result.returncode, 2, result.stderr)
                    self.assertTrue(result.stderr.startswith(
                        f"rk-package: --tools {folder}: missing rk-validate, "), result.stderr)
            self.assertEqual(sorted(os.listdir(folder)), ["rk-package", "rk_package.py"])


if __name__ == "__main__":
    unittest.main(verbosity=1)
