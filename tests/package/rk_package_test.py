#!/usr/bin/env python3
"""Unit tests of rk-package's parts that need no tools: test names, the tests found in a folder,
the command line, the tools folder, YAML strings, the zip, and the executable entry beside its
module. check_package.sh runs the whole export with the built tools."""

import contextlib
import io
import os
import random
import re
import shutil
import signal
import socket
import stat
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import unittest.mock
import zipfile
import argparse

sys.dont_write_bytecode = True  # no __pycache__ in jury/
HERE = os.path.dirname(os.path.abspath(__file__))
JURY = os.path.join(os.path.dirname(os.path.dirname(HERE)), "jury")
sys.path.insert(0, JURY)
sys.path.insert(0, HERE)

import package_recording  # noqa: E402  (found in HERE)
from rk_package import (archive as rk_archive, cli as rk_cli, cms as rk_cms,  # noqa: E402
                        common as rk_common, discovery as rk_discovery, kattis as rk_kattis,
                        names as rk_names, report as rk_report, runner as rk_runner,
                        tools as rk_tools)
from rk_package import kattis_2025_09 as rk_2025  # noqa: E402


def tests_named(*sources):
    return [rk_common.Test(source, f"/x/{source}") for source in sources]


def elf(bits=64, order="<", abi=3, file_type=2, segments=(1,)):
    """The bytes of an ELF file's header and program headers, of the given segment types (1:
    load, 2: dynamic, 3: interpreter)."""
    header, entry = (64, 56) if bits == 64 else (52, 32)
    data = bytearray(header + entry * len(segments))
    data[:8] = b"\x7fELF" + bytes([2 if bits == 64 else 1, 1 if order == "<" else 2, 1, abi])
    struct.pack_into(order + "H", data, 16, file_type)
    if bits == 64:
        struct.pack_into(order + "Q", data, 32, header)
        struct.pack_into(order + "HHH", data, 52, header, entry, len(segments))
    else:
        struct.pack_into(order + "I", data, 28, header)
        struct.pack_into(order + "HHH", data, 40, header, entry, len(segments))
    for index, kind in enumerate(segments):
        struct.pack_into(order + "I", data, header + index * entry, kind)
    return bytes(data)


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
                rk_names.assign_names(tests)
                self.assertEqual([t.name for t in tests], expected)

    def test_byte_order_is_natural_order(self):
        generator = random.Random(14)
        for _ in range(300):
            sources = {"".join(generator.choice(["a", "b", "_", "0", "1", "7", "12", "305"])
                               for _ in range(generator.randint(1, 5))) for _ in range(8)}
            sources = {s for s in sources if rk_names.clean_name(s)}
            by_value = {}
            for s in sources:  # names equal but for leading zeros collide; keep one
                by_value.setdefault(tuple(natural_key(rk_names.clean_name(s))), s)
            tests = tests_named(*sorted(by_value.values()))
            rk_names.assign_names(tests)
            for test in tests:
                self.assertTrue(rk_names.VALID_NAME.match(test.name), test.name)
            by_bytes = sorted(tests, key=lambda t: t.name)
            self.assertEqual([t.name for t in by_bytes],
                             [t.name for t in sorted(tests, key=lambda t: natural_key(
                                 rk_names.clean_name(t.source)))], [t.source for t in tests])

    def test_collisions_stop_with_both_names(self):
        for pair in (("7", "07"), ("a b", "a_b"), ("Test", "test"), ("x", "-x-")):
            with self.subTest(pair=pair):
                with self.assertRaises(rk_common.ExportStopped) as caught:
                    rk_names.assign_names(tests_named("other", *pair))
                for source in pair:
                    self.assertIn(f'"{source}"', str(caught.exception))
                self.assertNotIn('"other"', str(caught.exception))

    def test_a_collision_names_each_source_and_package_name(self):
        tests = [rk_common.Test("Test A", "/x/Test A/rk.sis", relative="Test A/rk.sis"),
                 rk_common.Test("test_a", "/x/test_a.sis", relative="test_a.sis"),
                 rk_common.Test("test_a", "/y/test_a.sis", relative="test_a.sis", folder="sample")]
        with self.assertRaises(rk_common.ExportStopped) as caught:
            rk_names.assign_names(tests)
        self.assertIn('secret test "Test A" (Test A/rk.sis) named secret/Test_A and secret '
                      'test "test_a" (test_a.sis) named secret/test_a', str(caught.exception))
        self.assertIn("ignoring letter case", str(caught.exception))
        self.assertNotIn("sample", str(caught.exception))  # a sample of one name is elsewhere
        groups = [rk_common.Test("1", "/x/G 1/1.sis", group_source="G 1"),
                  rk_common.Test("1", "/x/g_1/1.sis", group_source="g_1")]
        with self.assertRaises(rk_common.ExportStopped) as caught:
            rk_names.assign_names(groups)
        self.assertIn('secret group "G 1" (G 1/) named G_1 and secret group "g_1" (g_1/) named '
                      "g_1", str(caught.exception))

    def test_one_width_for_samples_groups_and_tests(self):
        tests = [rk_common.Test("1", "/s/1.sis", folder="sample"), rk_common.Test("10", "/t/10.sis"),
                 rk_common.Test("2", "/t/g2/2.sis", group_source="g2"),
                 rk_common.Test("3", "/t/g10/3.sis", group_source="g10")]
        rk_names.assign_names(tests)
        self.assertEqual([t.package_name for t in tests],
                         ["sample/01", "secret/10", "secret/g02/02", "secret/g10/03"])

    def test_a_name_without_letters_or_digits_stops(self):
        with self.assertRaises(rk_common.ExportStopped) as caught:
            rk_names.assign_names(tests_named("ok", "__"))
        self.assertIn('"__"', str(caught.exception))


def make_tree(root, files):
    """Files (relative path -> text) under `root`, folders made as needed."""
    for path, data in files.items():
        full = os.path.join(root, *path.split("/"))
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", newline="") as stream:
            stream.write(data)


class Folders(unittest.TestCase):
    def test_tests_found_in_a_folder(self):
        with tempfile.TemporaryDirectory() as root:
            for folder in ("01", "02", "empty"):
                os.mkdir(os.path.join(root, folder))
            for path in ("01/rk.sis", "02/rk.sis", "03.sis", "04.in", "04.ans", "notes.txt",
                         "empty/rk.val"):
                with open(os.path.join(root, path), "w") as stream:
                    stream.write("0\n")
            found = rk_discovery.collect_tests(root, "tests")
            tests = [(t.source, os.path.relpath(t.path, root)) for t in found.tests]
        self.assertEqual(tests, [("01", "01/rk.sis"), ("02", "02/rk.sis"), ("03", "03.sis"),
                                 ("04", "04.in")])
        self.assertEqual(found.not_tests, [("04.ans", rk_discovery.NOT_A_JURY_FILE),
                                           ("empty/", rk_discovery.NO_TEST),
                                           ("notes.txt", rk_discovery.NOT_A_JURY_FILE)])

    def test_a_dos_folder_with_groups_and_upper_case_names(self):
        """Every test of a DOS-era folder is found, in any letter case and in groups one level
        deep; every other entry is listed once with its reason, in natural order."""
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"1/rk.sis": "", "2/RK.SIS": "", "2/RK.VAL": "", "T3.SIS": "",
                             "t5.IN": "", "README.TXT": "",
                             "GROUP1/1/Rk.Sis": "", "GROUP1/10/rk.sis": "", "GROUP1/2.SIS": "",
                             "GROUP1/DEEP/3/rk.sis": "", "GROUP1/NOTES": "",
                             "group2/10.in": "", "group2/9.in": "",
                             "empty/rk.val": "", "10/rk.sis": ""})
            found = rk_discovery.collect_tests(root, "tests")
            tests = [(t.group_source, t.source, t.relative) for t in found.tests]
            self.assertEqual(tests, [
                ("", "1", "1/rk.sis"), ("", "10", "10/rk.sis"), ("", "2", "2/RK.SIS"),
                ("GROUP1", "1", "GROUP1/1/Rk.Sis"), ("GROUP1", "10", "GROUP1/10/rk.sis"),
                ("GROUP1", "2", "GROUP1/2.SIS"), ("", "T3", "T3.SIS"),
                ("group2", "10", "group2/10.in"), ("group2", "9", "group2/9.in"),
                ("", "t5", "t5.IN")])
            self.assertEqual(found.not_tests, [
                ("2/RK.VAL", rk_discovery.BESIDE_THE_JURY_FILE), ("GROUP1/DEEP/", rk_discovery.TOO_DEEP),
                ("GROUP1/NOTES", rk_discovery.NOT_A_JURY_FILE), ("README.TXT", rk_discovery.NOT_A_JURY_FILE),
                ("empty/", rk_discovery.NO_TEST)])
            rk_names.assign_names(found.tests)
            found.tests.sort(key=lambda t: t.package_name.encode())
            self.assertEqual([t.package_name for t in found.tests], [
                "secret/01", "secret/02", "secret/10", "secret/GROUP1/01", "secret/GROUP1/02",
                "secret/GROUP1/10", "secret/T3", "secret/group2/09", "secret/group2/10",
                "secret/t5"])
            # Samples have no groups: a folder without rk.sis is listed, its tests not read.
            samples = rk_discovery.collect_tests(root, "samples", groups=False)
            self.assertNotIn("GROUP1", {t.group_source for t in samples.tests})
            self.assertIn(("GROUP1/", rk_discovery.NO_SAMPLE_GROUPS), samples.not_tests)
            self.assertEqual({t.folder for t in samples.tests}, {"sample"})

    def test_the_package_order(self):
        """The samples, the secret tests outside groups, then the groups in natural order
        ignoring letter case; a folder's tests by their padded names."""
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"tests/G10/1.in": "0\n", "tests/g2/b.in": "0\n",
                             "tests/g2/A.in": "0\n", "tests/g1/1.in": "0\n",
                             "tests/zeta.in": "0\n", "tests/2.in": "0\n", "tests/10.in": "0\n",
                             "tests/group/1.in": "0\n", "samples/s.in": "0\n"})
            settings = rk_cli.parse_arguments(
                ["--tests", os.path.join(root, "tests"), "--samples", os.path.join(root, "samples"),
                 "--short-name", "rk", "--name", "N", "--out", root])
            samples, secret, _, _ = rk_discovery.gather_tests(settings, rk_kattis.FORMAT)
        self.assertEqual([t.package_name for t in samples + secret], [
            "sample/s", "secret/02", "secret/10", "secret/zeta", "secret/g1/01", "secret/g2/A",
            "secret/g2/b", "secret/G10/01", "secret/group/01"])

    def test_only_regular_files_and_folders_inside_are_read(self):
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as outside:
            make_tree(outside, {"9/rk.sis": "", "x.sis": ""})
            rows = [
                # where the entry lies, what it is, the words of the refusal
                ("t.sis", "fifo", "a FIFO"),
                ("notes", "fifo", "a FIFO"),
                ("g/t.sis", "fifo", "a FIFO"),
                ("1/rk.val", "fifo", "a FIFO"),
                ("1/rk.sis", "fifo", "a FIFO"),
                ("s.sis", "socket", "a socket"),
                ("dev.in", "device", "a character device"),
                ("linked", "outside", "a link to a folder outside"),
                ("g/linked", "outside", "a link to a folder outside"),
                ("top", "top", "a link to a folder outside"),
            ]
            for where, kind, words in rows:
                with self.subTest(where=where, kind=kind):
                    tests = os.path.join(root, f"tests-{rows.index((where, kind, words))}")
                    make_tree(tests, {"1/rk.sis": "", "g/2.sis": ""})
                    path = os.path.join(tests, *where.split("/"))
                    with contextlib.suppress(FileNotFoundError):
                        os.remove(path)
                    if kind == "fifo":
                        os.mkfifo(path)
                    elif kind == "socket":
                        server = socket.socket(socket.AF_UNIX)
                        self.addCleanup(server.close)
                        server.bind(path)
                    elif kind == "device":
                        os.symlink("/dev/null", path)
                    elif kind == "outside":
                        os.symlink(outside, path)
                    else:
                        os.symlink(tests, path)
                    with self.assertRaises(rk_common.ExportStopped) as caught:
                        rk_discovery.collect_tests(tests, "tests")
                    self.assertIn(path, str(caught.exception))
                    self.assertIn(words, str(caught.exception))
            # A link to a file anywhere, or to a folder inside the tests, is read.
            tests = os.path.join(root, "links")
            make_tree(tests, {"g/2.sis": ""})
            os.symlink(os.path.join(outside, "x.sis"), os.path.join(tests, "x.sis"))
            os.symlink(os.path.join(tests, "g"), os.path.join(tests, "h"))
            found = rk_discovery.collect_tests(tests, "tests")
            self.assertEqual([t.relative for t in found.tests], ["g/2.sis", "h/2.sis", "x.sis"])

    def test_a_fifo_is_refused_when_read_not_waited_for(self):
        with tempfile.TemporaryDirectory() as root:
            fifo = os.path.join(root, "t.sis")
            os.mkfifo(fifo)
            signal.signal(signal.SIGALRM, lambda *_: self.fail("reading a FIFO waits"))
            signal.alarm(5)
            try:
                with self.assertRaises(rk_common.ExportStopped) as caught:
                    rk_discovery.read_tests([rk_common.Test("t", fifo)])
            finally:
                signal.alarm(0)
            self.assertIn(f"{fifo}: a FIFO", str(caught.exception))

    def test_two_jury_files_in_one_folder_stop(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"1/rk.sis": "", "1/RK.SIS": ""})
            with self.assertRaises(rk_common.ExportStopped) as caught:
                rk_discovery.collect_tests(root, "tests")
            self.assertIn("two jury files, RK.SIS and rk.sis", str(caught.exception))

    def test_a_folder_without_tests_is_a_usage_error(self):
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, "rk.val"), "w") as stream:
                stream.write("EI\n")
            for folder in (root, os.path.join(root, "missing")):
                with self.subTest(folder=folder), self.assertRaises(rk_common.UsageError):
                    rk_discovery.collect_tests(folder, "tests")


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
                # the zip in the package folder; --out a file; a statement language
                ["--short-name", "rk", "--out", root, "--zip", os.path.join(root, "rk", "p.zip")],
                ["--short-name", "rk", "--out", os.path.join(root, "a-file")],
                ["--short-name", "rk", "--out", root, "--language", "EN"],
            ]
            with open(os.path.join(root, "a-file"), "w") as stream:
                stream.write("")
            for row in rows:
                with self.subTest(row=row), self.assertRaises(rk_common.UsageError):
                    rk_cli.parse_arguments(base + row)
            rows = [
                # license options, the license and whether it was given
                (["--license", "CC BY", "--source", "Contest"], "cc by", True),
                (["--license", "Unknown"], "unknown", True),
                ([], "unknown", False),
            ]
            for options, license_name, given in rows:
                with self.subTest(options=options):
                    settings = rk_cli.parse_arguments(base + ["--short-name", "rk", "--out", root]
                                                  + options)
                    self.assertEqual((settings.license, settings.license_given),
                                     (license_name, given))

    def test_jobs(self):
        """--jobs: a count of workers from 1 to 9999, by default the cores the process may run
        on; anything else is a usage error, exit code 2."""
        with tempfile.TemporaryDirectory() as root:
            base = ["--tests", root, "--name", "N", "--short-name", "rk", "--out", root]
            for value in ("0", "x", "-1", "10000", "1.5", ""):
                with self.subTest(value=value), self.assertRaises(SystemExit) as caught, \
                        contextlib.redirect_stderr(io.StringIO()) as err:
                    rk_cli.parse_arguments(base + ["--jobs", value])
                self.assertEqual(caught.exception.code, 2)
                self.assertIn("a number of workers, from 1 to 9999", err.getvalue())
            self.assertEqual(rk_cli.parse_arguments(base + ["--jobs", "3"]).jobs, 3)
            self.assertEqual(rk_cli.parse_arguments(base + ["--jobs", "9999"]).jobs, 9999)
            cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else \
                os.cpu_count()
            self.assertEqual(rk_cli.parse_arguments(base).jobs, cores)

    def test_the_parts_of_a_run(self):
        """A run's items split over the jobs in order, and further where the command line would
        grow past its limit; every item once."""
        items = [("n%d" % index, index) for index in range(10)]
        with unittest.mock.patch.object(rk_runner, "COMMAND_LINE_BYTES", 30):
            rows = [(1, [[0, 1, 2], [3, 4, 5], [6, 7, 8], [9]]),
                    (3, [[0, 1, 2], [3], [4, 5, 6], [7], [8, 9]]),
                    (20, [[index] for index in range(10)])]
            for jobs, expected in rows:
                with self.subTest(jobs=jobs):
                    parts = rk_runner.chunks(items, jobs, lambda item: 10)
                    self.assertEqual([[number for _, number in part] for part in parts],
                                     expected)
        self.assertEqual(rk_runner.chunks([], 4), [])

    def test_options_of_the_2025_09_format(self):
        """--uuid and --author belong to kattis-2025-09 alone; the uuid is checked and kept in
        lower case, the authors in order."""
        with tempfile.TemporaryDirectory() as root:
            base = ["--tests", root, "--name", "N", "--short-name", "rk", "--out", root]
            given = "0F2E7C2A-1B3D-4C5E-8F90-A1B2C3D4E5F6"
            for options in (["--uuid", given], ["--format", "kattis", "--author", "A"],
                            ["--format", "cms", "--uuid", given.lower()]):
                with self.subTest(options=options), \
                        self.assertRaises(rk_common.UsageError) as caught:
                    rk_cli.parse_arguments(base + options)
                self.assertIn("only kattis-2025-09 has a place for it", str(caught.exception))
            for value in (given[:-1], given + "0", given.replace("-", ""), "x" + given[1:]):
                with self.subTest(uuid=value), self.assertRaises(rk_common.UsageError):
                    rk_cli.parse_arguments(base + ["--format", "kattis-2025-09", "--uuid", value])
            settings = rk_cli.parse_arguments(base + ["--format", "kattis-2025-09", "--uuid", given,
                                                      "--author", "B", "--author", "A"])
            self.assertEqual((settings.uuid, settings.authors), (given.lower(), ("B", "A")))
            settings = rk_cli.parse_arguments(base + ["--format", "kattis-2025-09"])
            self.assertEqual((settings.uuid, settings.authors), (None, ()))

    def test_format_options(self):
        """Each format refuses what it has no place for, by name; a CMS task's limits are 1.0 s
        and 256 MiB unless given."""
        with tempfile.TemporaryDirectory() as root:
            pdf, tex = os.path.join(root, "s.pdf"), os.path.join(root, "s.tex")
            with open(pdf, "wb") as stream:
                stream.write(b"%PDF-1.4\n%%EOF\n")
            with open(tex, "wb") as stream:
                stream.write(b"\\section*{Input}\n")
            base = ["--tests", root, "--name", "N", "--short-name", "rk", "--out", root]
            rows = [
                # options, the words of the refusal
                (["--stdio"], "--stdio: the Kattis format"),
                (["--format", "kattis", "--time-limit", "2"], "--time-limit: the Kattis format"),
                (["--statement", pdf], f"--statement {pdf}: a PDF"),
                (["--format", "cms", "--statement", tex], f"--statement {tex}: not a PDF"),
                (["--format", "cms", "--source", "Contest"], "--source: a CMS task has no field"),
                (["--format", "cms", "--license", "cc by"], "--license: a CMS task has no field"),
                (["--score-mode", "max"], "--score-mode: only cms has a place for it, not "
                 "kattis"),
                (["--public", "all"], "--public: only cms has"),
                (["--format", "kattis-2025-09", "--feedback-level", "full"],
                 "--feedback-level: only cms has a place for it, not kattis-2025-09"),
                (["--previous", root], "--previous: only cms has"),
                (["--format", "cms", "--previous", root], f"--previous {root}: not a CMS task"),
                (["--format", "cms", "--previous", os.path.join(root, "none")],
                 "not a CMS task folder"),
            ]
            for options, words in rows:
                with self.subTest(options=options):
                    with self.assertRaises(rk_common.UsageError) as caught:
                        rk_cli.parse_arguments(base + options)
                    self.assertIn(words, str(caught.exception))
            for value in ("0", "0.0", "-1", "1e3", "abc", "", "1,5"):
                with self.subTest(time_limit=value), contextlib.redirect_stderr(io.StringIO()):
                    with self.assertRaises(SystemExit):
                        rk_cli.parse_arguments(base + ["--format", "cms", "--time-limit", value])
            for options in (["--format", "xml"], ["--format", "cms", "--score-mode", "last"],
                            ["--format", "cms", "--public", "none"],
                            ["--format", "cms", "--feedback-level", "oi"]):
                with self.subTest(options=options), contextlib.redirect_stderr(io.StringIO()):
                    with self.assertRaises(SystemExit):
                        rk_cli.parse_arguments(base + options)
            rows = [
                # options, (format, time limit, memory limit, standard input and output)
                ([], ("kattis", None, None, False)),
                (["--memory-limit", "64", "--statement", tex], ("kattis", None, 64, False)),
                (["--format", "cms"], ("cms", "1.0", 256, False)),
                (["--format", "cms", "--statement", pdf], ("cms", "1.0", 256, False)),
                (["--format", "cms", "--time-limit", "2", "--memory-limit", "64", "--stdio"],
                 ("cms", "2.0", 64, True)),
                (["--format", "cms", "--time-limit", "2.50"], ("cms", "2.5", 256, False)),
                (["--format", "cms", "--time-limit", ".5"], ("cms", "0.5", 256, False)),
                (["--format", "cms", "--time-limit", "007."], ("cms", "7.0", 256, False)),
                (["--format", "cms", "--time-limit", "0.001"], ("cms", "0.001", 256, False)),
            ]
            for options, expected in rows:
                with self.subTest(options=options):
                    settings = rk_cli.parse_arguments(base + options)
                    self.assertEqual((settings.format, settings.time_limit,
                                      settings.memory_limit, settings.stdio), expected)

    def test_missing_tools_are_named(self):
        with tempfile.TemporaryDirectory() as root:
            os.mkdir(os.path.join(root, "src"))
            for name in ("rk-solve", "rk-judge.exe"):
                path = os.path.join(root, name)
                with open(path, "w") as stream:
                    stream.write("")
                os.chmod(path, 0o755)
            with open(os.path.join(root, "rk-greedy"), "w") as stream:  # not executable
                stream.write("")
            for path in ("src/rk-solve.cpp", "rk-greedy.cpp", "src/checker-kattis.cpp"):
                with open(os.path.join(root, path), "w") as stream:
                    stream.write("")
            with self.assertRaises(rk_common.UsageError) as caught:
                rk_runner.find_tools(root, rk_kattis.FORMAT)
            message = str(caught.exception)
            self.assertIn("missing rk-validate, rk-greedy, rk-validate.cpp", message)
            self.assertNotIn("rk-solve", message)
            os.chmod(os.path.join(root, "rk-greedy"), 0o755)
            for path in ("rk-validate", "src/rk-validate.cpp"):
                with open(os.path.join(root, path), "w") as stream:
                    stream.write("")
            os.chmod(os.path.join(root, "rk-validate"), 0o755)
            tools = rk_runner.find_tools(root, rk_kattis.FORMAT)
            self.assertEqual(tools.single_files["rk-greedy.cpp"],
                             os.path.join(root, "rk-greedy.cpp"))
            self.assertEqual(tools.single_files["rk-solve.cpp"],
                             os.path.join(root, "src", "rk-solve.cpp"))


class Kattis2025(unittest.TestCase):
    def test_the_uuid_follows_the_short_name_and_the_source(self):
        one = rk_2025.problem_uuid("rk", "Contest")
        self.assertEqual(one, rk_2025.problem_uuid("rk", "Contest"))
        self.assertRegex(one, r"\A[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                              r"[0-9a-f]{12}\Z")
        others = {rk_2025.problem_uuid(*pair) for pair in
                  (("rk", "Contest "), ("rk2", "Contest"), ("rk", None), ("rkC", "ontest"))}
        self.assertEqual(len(others | {one}), 5)
        self.assertEqual(rk_2025.problem_uuid("rk", None), rk_2025.problem_uuid("rk", ""))

    def test_greedy_message_as_the_judge_message_holds_it(self):
        rows = [
            (b"200\r\nScore: 0\r\nError: Vale h\x84\x84lte vahe\r\n", "Vale h\u00e4\u00e4lte vahe"),
            (b"200\r\nScore: 0\r\nError: Vale vastus JAH\r\n", "Vale vastus"),
            (b"200\r\nScore: 0\r\nError: Vale vastus \x84\"\r\n", "Vale vastus"),
            (b"200\r\nScore: 0\r\nError: Lubamatu valijameeste arv\r\n",
             "Lubamatu valijameeste arv"),
        ]
        for report, message in rows:
            with self.subTest(report=report):
                self.assertEqual(rk_2025.legacy_message(report), message)

    def test_submissions_yaml(self):
        self.assertEqual(rk_2025.submissions_yaml(None).splitlines()[1:],
                         ["accepted/rk-solve.cpp:", "  model_solution: true"])
        self.assertEqual(rk_2025.submissions_yaml('Vale "x"').splitlines()[3:],
                         ["wrong_answer/rk-greedy.cpp:", "  permitted: [AC, WA]",
                          "  required: [WA]", '  message: "Vale \\"x\\""'])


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
                loaded = yaml.safe_load(rk_kattis.problem_yaml(value, value, "unknown"))
                self.assertEqual(loaded["name"], value)
                self.assertEqual(loaded.get("source", ""), value)

    def test_cms_groups_and_their_order(self):
        """The samples a group of 0 points, the secret tests outside groups one group, then each
        group; 100 points over the scored groups in whole points; the testcases group by group.
        No group among the secret tests: Sum, the package's order."""
        def tests(*names):
            return [rk_common.Test(name, f"/x/{name}", folder=name.split("/")[0],
                            group=name.split("/")[1] if name.count("/") == 2 else "",
                            name=name.split("/")[-1]) for name in names]
        rows = [
            # samples, secret tests (package order), the groups (label, points, tests)
            (["sample/1", "sample/2"], ["secret/3", "secret/4"], None),
            ([], ["secret/g/1", "secret/g/2"], [("g", 100, 2)]),
            (["sample/s"], ["secret/01", "secret/G/01", "secret/T", "secret/g2/01", "secret/t"],
             [("samples", 0, 1), ("no group", 34, 3), ("G", 33, 1), ("g2", 33, 1)]),
            ([], [f"secret/g{i}/1" for i in range(7)],
             [(f"g{i}", 15 if i < 2 else 14, 1) for i in range(7)]),
        ]
        for samples, secret, expected in rows:
            with self.subTest(samples=samples, secret=secret):
                samples, secret = tests(*samples), tests(*secret)
                groups = rk_cms.cms_groups(samples, secret)
                if expected is None:
                    self.assertIsNone(groups)
                    self.assertEqual(rk_cms.cms_tests(samples, secret, groups), samples + secret)
                    continue
                self.assertEqual([(g.label, g.points, len(g.tests)) for g in groups], expected)
                self.assertEqual(sum(g.points for g in groups), 100)
        samples, secret = tests("sample/s"), tests("secret/01", "secret/G/01", "secret/T",
                                                   "secret/g2/01", "secret/t")
        order = rk_cms.cms_tests(samples, secret, rk_cms.cms_groups(samples, secret))
        self.assertEqual([t.package_name for t in order],
                         ["sample/s", "secret/01", "secret/T", "secret/t", "secret/G/01",
                          "secret/g2/01"])

    def test_cms_task_yaml_reads_back(self):
        """task.yaml as PyYAML (the loader's reader) takes it: a short name of digits and the
        public testcases stay strings, the time limit a float, the scoring all three fields."""
        try:
            import yaml
        except ImportError:
            self.skipTest("PyYAML (python3-yaml) is not installed")
        with tempfile.TemporaryDirectory() as root:
            def settings(*options):
                return rk_cli.parse_arguments(["--tests", root, "--short-name", "2024", "--name",
                                           'Valimised: "JAH" #1', "--zip", "x.zip",
                                           "--format", "cms"] + list(options))
            samples = [rk_common.Test(n, n, folder="sample", name=n) for n in ("a", "b")]
            secret = [rk_common.Test(n, n, name=n) for n in ("c",)]
            grouped = [rk_common.Test(n, n, name=n, group="g") for n in ("d", "e")]
            rows = [
                # options, samples, secret tests, the fields that differ from the defaults
                ([], samples, secret, {"score_type_parameters": 100 / 3}),
                (["--stdio", "--time-limit", "2", "--memory-limit", "64", "--language", "et",
                  "--public", "samples"],
                 [], secret, {"infile": "", "outfile": "", "time_limit": 2.0, "memory_limit": 64,
                              "primary_language": "et", "public_testcases": "", "n_input": 1,
                              "score_type_parameters": 100.0}),
                (["--public", "samples", "--feedback-level", "full"], samples[:1], secret,
                 {"public_testcases": "0", "n_input": 2, "score_type_parameters": 50.0,
                  "feedback_level": "full"}),
                (["--public", "samples"], samples, secret,
                 {"public_testcases": "0,1", "score_type_parameters": 100 / 3}),
                ([], samples, grouped,
                 {"n_input": 4, "score_type": "GroupMin", "score_mode": "max_subtask",
                  "score_type_parameters": [[0, 2], [100, 2]]}),
                (["--score-mode", "max_tokened_last", "--feedback-level", "oi_restricted"],
                 samples, grouped,
                 {"n_input": 4, "score_type": "GroupMin", "score_mode": "max_tokened_last",
                  "feedback_level": "oi_restricted",
                  "score_type_parameters": [[0, 2], [100, 2]]}),
                (["--score-mode", "max_subtask"], samples, secret,
                 {"score_mode": "max_subtask", "score_type_parameters": 100 / 3}),
            ]
            for options, samples_, secret_, fields in rows:
                with self.subTest(options=options, secret=[t.name for t in secret_]):
                    groups = rk_cms.cms_groups(samples_, secret_)
                    text = rk_cms.cms_task_yaml(settings(*options), samples_,
                                            rk_cms.cms_tests(samples_, secret_, groups), groups)
                    expected = {"name": "2024", "title": 'Valimised: "JAH" #1',
                                "primary_language": "en", "time_limit": 1.0,
                                "memory_limit": 256, "infile": "rk.sis", "outfile": "rk.val",
                                "n_input": 3, "public_testcases": "all",
                                "feedback_level": "restricted", "token_mode": "disabled",
                                "score_mode": "max", "score_type": "Sum"}
                    expected.update(fields)
                    loaded = yaml.safe_load(text)
                    self.assertEqual(loaded, expected)
                    self.assertIsInstance(loaded["time_limit"], float)
        for value in (100 / 3, 100.0, 1e-5, 100 / 300000, 0.1):
            with self.subTest(value=value):
                self.assertEqual(yaml.safe_load(f"x: {rk_cms.yaml_float(value)}"), {"x": value})

    def test_static_linux_executable(self):
        rows = [
            # ELF bytes, the problem named (None: a static Linux executable)
            (elf(), None),
            (elf(abi=0, file_type=rk_cms.ET_DYN), None),
            (elf(bits=32, order=">"), None),
            (elf(segments=(1, 3, 1)), "program interpreter"),
            (elf(segments=(1, 2)), "dynamic section"),
            (elf(abi=9), "another system (OS ABI 9)"),
            (elf(file_type=1), "not an executable"),
            (elf()[:70], "without its program headers"),
            (elf(segments=()), "without its program headers"),
            (b"#!/bin/sh\nexit 0\n", "not an ELF executable"),
            (b"MZ" + bytes(100), "not an ELF executable"),
        ]
        for data, words in rows:
            with self.subTest(data=data[:20], words=words):
                problem = rk_cms.static_linux_problem(data)
                if words is None:
                    self.assertIsNone(problem)
                else:
                    self.assertIn(words, problem or "")

    def test_zip(self):
        with tempfile.TemporaryDirectory() as root:
            package = os.path.join(root, "p")
            rk_archive.write_file(package, "data/secret/b.in", b"1\n")
            rk_archive.write_file(package, "data/secret/a.in", b"0\n")
            rk_archive.write_file(package, "output_validators/v/build", b"#!/bin/sh\n")
            rk_archive.write_file(package, "problem.yaml", b"name: x\n")
            rk_archive.write_file(package, "A.txt", b"")
            first, second = os.path.join(root, "1.zip"), os.path.join(root, "2.zip")
            rk_archive.write_zip(package, first)
            os.utime(os.path.join(package, "data/secret/a.in"), (1e9, 1e9))
            rk_archive.write_zip(package, second)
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
            # The zip written in one pass holds the bytes zipfile writes for the same entries:
            # names in ASCII and not, an empty file, executables, a file that does not shrink,
            # any time stamp, in a folder or not; and a Package in memory zips as its folder.
            entries = [("problem.yaml", b"name: x\n"), ("data/secret/a.in", b""),
                       ("data/secret/\u00e4/b.in", bytes(range(256)) * 20),
                       ("output_validators/v/build", b"#!/bin/sh\n" * 100),
                       ("check/checker", os.urandom(70000)), ("z.txt", b"a" * 100000)]
            for stamp in ((1980, 1, 1, 0, 0, 0), (2107, 12, 31, 23, 59, 58)):
                for folder in ("", "short"):
                    with self.subTest(stamp=stamp, folder=folder):
                        through = io.BytesIO()
                        rk_archive.write_zipfile(through, entries, stamp, folder)
                        self.assertEqual(rk_archive.plain_zip(entries, stamp, folder),
                                         through.getvalue())
            memory = rk_archive.Package()
            for relative in ("data/secret/b.in", "data/secret/a.in", "output_validators/v/build",
                             "problem.yaml", "A.txt"):
                with open(os.path.join(package, *relative.split("/")), "rb") as stream:
                    rk_archive.write_file(memory, relative, stream.read())
            from_memory = os.path.join(root, "memory.zip")
            rk_archive.write_zip(memory, from_memory)
            with open(second, "rb") as a, open(from_memory, "rb") as b:
                self.assertEqual(a.read(), b.read())
            # A file that cannot be read stops the zip, and its partial file goes.
            os.symlink(os.path.join(root, "missing"), os.path.join(package, "data", "c.in"))
            third = os.path.join(root, "3.zip")
            with self.assertRaises(FileNotFoundError):
                rk_archive.write_zip(package, third)
            self.assertFalse(os.path.exists(third) or os.path.exists(third + ".partial"))


# The options of a stand-in, which it passes over, up to "--".
FAKE_OPTIONS = 'while [ $# -gt 0 ]; do case $1 in --) shift; break;; *) shift;; esac; done\n'

FAKE_TOOLS = {
    # Every jury file valid and strict; the paths rk-validate is given are logged.
    "rk-validate": '#!/bin/sh\n' + FAKE_OPTIONS +
                   'for file; do\n'
                   '[ -z "$RK_FAKE_LOG" ] || printf "%s\\n" "$file" >> "$RK_FAKE_LOG"\n'
                   'echo "$file: ok (n = 0, total 0, EI)"\ndone\n',
    # rk-solve and rk-greedy with --pairs: each answer file written.
    "rk-solve": '#!/bin/sh\n' + FAKE_OPTIONS +
                'while [ $# -gt 1 ]; do printf \'EI\\n\\n\' > "$2"; shift 2; done\n',
    "rk-greedy": '#!/bin/sh\n' + FAKE_OPTIONS +
                 'while [ $# -gt 1 ]; do printf \'EI\\n\\n\' > "$2"; shift 2; done\n',
    # Every pair accepted.
    "rk-judge": '#!/bin/sh\n' + FAKE_OPTIONS +
                'n=0; while [ $# -gt 1 ]; do n=$((n + 1)); echo "$n 200 100 OK"; shift 2; done\n',
}


def fake_tools(folder, comparator=b"", comparator_source=True, **replaced):
    """Stand-ins for the tools, shell scripts, and empty single source files: enough for a whole
    export without a build. `replaced`: tool name (with _ for -) -> script. `comparator`: the
    bytes of the executable checker-cms (default: a static ELF header; None: none);
    `comparator_source`: whether checker-cms.cpp is there."""
    os.makedirs(folder)
    for name, script in FAKE_TOOLS.items():
        path = os.path.join(folder, name)
        with open(path, "w") as stream:
            stream.write(replaced.get(name.replace("-", "_"), script))
        os.chmod(path, 0o755)
    for name in rk_kattis.SINGLE_FILES + (("checker-cms.cpp",) if comparator_source else ()):
        with open(os.path.join(folder, name), "w") as stream:
            stream.write(f"// {name}\n")
    if comparator is not None:
        with open(os.path.join(folder, "checker-cms"), "wb") as stream:
            stream.write(comparator or elf())
        os.chmod(os.path.join(folder, "checker-cms"), 0o755)
    return folder


def listing(root):
    """Every path under `root`, folders with a trailing slash."""
    found = []
    for folder, folders, files in os.walk(root):
        found += [os.path.relpath(os.path.join(folder, n), root) + "/" for n in folders]
        found += [os.path.relpath(os.path.join(folder, n), root) for n in files]
    return sorted(found)


def export(arguments, tools):
    """rk-package's main in this process: (exit code, standard output, standard error)."""
    out, err = io.StringIO(), io.StringIO()
    arguments = ["--tools", tools, "--short-name", "rk", "--name", "N"] + arguments
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        try:
            code = rk_cli.main(arguments)
        except SystemExit as stop:
            code = stop.code
    package_recording.record("main", arguments, code, out.getvalue(), err.getvalue())
    return code, out.getvalue(), err.getvalue()


# The interpreter a run without privileges can start (the one running the tests may lie in a
# folder only root can enter).
UNPRIVILEGED_PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


def drop_privileges():
    os.setgroups([])
    os.setgid(65534)
    os.setuid(65534)


def copy_entry(folder):
    """rk-package and its package folder rk_package/ copied into `folder`, as the install and a
    release lay them out."""
    shutil.copy2(os.path.join(JURY, "rk-package"), folder)
    shutil.copytree(os.path.join(JURY, "rk_package"), os.path.join(folder, "rk_package"),
                    ignore=shutil.ignore_patterns("__pycache__"))


def run_entry(arguments, unprivileged=False, folder=JURY, **options):
    """The entry rk-package in `folder` as a process; as root with `unprivileged`, as the user
    nobody, for whom a folder's mode counts."""
    as_nobody = unprivileged and os.geteuid() == 0
    result = subprocess.run([UNPRIVILEGED_PYTHON if as_nobody else sys.executable,
                             os.path.join(folder, "rk-package")] + arguments,
                            stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            check=False, preexec_fn=drop_privileges if as_nobody else None,
                            **options)
    package_recording.record("entry", arguments, result.returncode, result.stdout, result.stderr)
    return result


class Comparator(unittest.TestCase):
    """check/checker: the tools' checker-cms when it is static, else its source compiled with the
    g++ on PATH (a stand-in here, which logs its arguments and writes FAKE_GXX_OUTPUT), else a
    stop that names what is missing."""

    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        self.bin = os.path.join(self.root, "bin")
        os.mkdir(self.bin)
        self.log = os.path.join(self.root, "g++.log")

    def gxx(self, output=None, error="", code=0):
        """A stand-in g++ on PATH that writes the bytes `output` to its -o file, `error` on
        standard error, and exits with `code`."""
        made = os.path.join(self.root, "made")
        with open(made, "wb") as stream:
            stream.write(output or b"")
        path = os.path.join(self.bin, "g++")
        with open(path, "w") as stream:
            stream.write(f'#!/bin/sh\nprintf "%s\\n" "$@" > {self.log}\n'
                         'while [ $# -gt 0 ]; do [ "$1" = -o ] && out=$2; shift; done\n'
                         f'/bin/cat {made} > "$out"\nprintf "%b" "{error}" >&2\nexit {code}\n')
        os.chmod(path, 0o755)

    def comparator(self, tools, path=None):
        with unittest.mock.patch.dict(os.environ, {"PATH": path or self.bin}):
            return rk_cms.comparator_executable(rk_runner.find_tools(tools, rk_cms.FORMAT), self.root)

    def test_a_static_executable_is_taken_as_it_is(self):
        tools = fake_tools(os.path.join(self.root, "tools"), comparator=elf())
        self.gxx(elf(segments=(1, 1)))
        data, origin = self.comparator(tools)
        self.assertEqual((data, origin), (elf(), "the tools' checker-cms, a static Linux "
                                                 "executable"))
        self.assertFalse(os.path.exists(self.log))

    def test_the_source_compiled_static_otherwise(self):
        for label, comparator in (("no executable", None), ("a dynamic one", elf(segments=(3,))),
                                  ("a script", b"#!/bin/sh\n")):
            with self.subTest(label):
                tools = fake_tools(tempfile.mkdtemp(dir=self.root) + "/tools",
                                   comparator=comparator)
                self.gxx(elf(segments=(1, 1)))
                data, origin = self.comparator(tools)
                self.assertEqual(data, elf(segments=(1, 1)))
                source = os.path.join(tools, "checker-cms.cpp")
                self.assertIn(f"{source} compiled with g++ -static (", origin)
                with open(self.log) as stream:
                    arguments = stream.read().split("\n")
                self.assertIn("-static", arguments)
                self.assertIn("-std=c++17", arguments)
                self.assertEqual(arguments[-2], source)

    def test_what_is_missing_is_named(self):
        tools = fake_tools(os.path.join(self.root, "tools"), comparator=elf(segments=(2,)))
        lacking = fake_tools(os.path.join(self.root, "lacking"), comparator=elf(segments=(2,)),
                             comparator_source=False)
        rows = [
            # tools, the g++ on PATH (None: none), the words of the stop
            (tools, None, "g++, which would compile checker-cms.cpp with -static, is not on PATH"),
            (tools, dict(error="/usr/bin/ld: cannot find -lc: No such file or directory\\n",
                         code=1), "the static C library (libc.a; Debian: libc6-dev) is missing"),
            (tools, dict(error="ld: cannot find -lstdc++\\nld: cannot find -lc\\n", code=1),
             "the static C++ library (libstdc++.a; Debian: libstdc++-12-dev) and the static C "
             "library (libc.a; Debian: libc6-dev) are missing"),
            (tools, dict(error="checker-cms.cpp:1:1: error: oops\\n", code=1),
             "g++ -static fails on"),
            (tools, dict(output=elf(segments=(1, 3))),
             "made of checker-cms.cpp linked dynamically"),
            (lacking, dict(output=elf()), "there is no checker-cms.cpp to compile"),
        ]
        for folder, compiler, words in rows:
            with self.subTest(words=words):
                if os.path.exists(os.path.join(self.bin, "g++")):
                    os.remove(os.path.join(self.bin, "g++"))
                if compiler is not None:
                    self.gxx(**compiler)
                with self.assertRaises(rk_common.ToolFailure) as caught:
                    self.comparator(folder)
                self.assertIn(words, str(caught.exception))
                self.assertIn(f"{folder}/checker-cms is linked dynamically (it has a dynamic "
                              "section)", str(caught.exception))
        self.gxx(elf())
        with unittest.mock.patch.object(rk_cms.sys, "platform", "win32"), \
                self.assertRaises(rk_common.ToolFailure) as caught:
            self.comparator(tools)
        self.assertIn("compiles into one only on Linux (this is win32)", str(caught.exception))

    def test_tools_without_the_comparator_are_named(self):
        tools = fake_tools(os.path.join(self.root, "tools"), comparator=None,
                           comparator_source=False)
        with self.assertRaises(rk_common.UsageError) as caught:
            rk_runner.find_tools(tools, rk_cms.FORMAT)
        self.assertIn("missing checker-cms (or checker-cms.cpp)", str(caught.exception))
        rk_runner.find_tools(tools, rk_kattis.FORMAT)  # the Kattis format does not need it


class Export(unittest.TestCase):
    """Whole exports with stand-in tools."""

    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        os.chmod(self.root, 0o755)
        self.tools = fake_tools(os.path.join(self.root, "tools"))
        self.tests = os.path.join(self.root, "tests")
        make_tree(self.tests, {"1/rk.sis": "1\r\n5\r\n", "2/RK.SIS": "0\n", "10.IN": "0\n",
                               "GROUP/3.sis": "0\n", "GROUP/NOTES.TXT": "",
                               "group 2/20/rk.sis": "0\n", "group 2/4.in": "0\n"})

    def test_a_dos_folder_exports_every_test(self):
        out = os.path.join(self.root, "out")
        code, stdout, stderr = export(["--tests", self.tests, "--out", out], self.tools)
        self.assertEqual(code, 0, stderr)
        data = os.path.join(out, "rk", "data")
        self.assertEqual(listing(data), [
            "NAMES.txt", "secret/", "secret/01.ans", "secret/01.in", "secret/02.ans",
            "secret/02.in", "secret/10.ans", "secret/10.in", "secret/GROUP/",
            "secret/GROUP/03.ans", "secret/GROUP/03.in", "secret/group_2/",
            "secret/group_2/04.ans", "secret/group_2/04.in", "secret/group_2/20.ans",
            "secret/group_2/20.in"])
        with open(os.path.join(data, "NAMES.txt")) as stream:
            self.assertEqual(stream.read(), "secret/01\t1/rk.sis\nsecret/02\t2/RK.SIS\n"
                             "secret/10\t10.IN\nsecret/GROUP/03\tGROUP/3.sis\n"
                             "secret/group_2/04\tgroup 2/4.in\n"
                             "secret/group_2/20\tgroup 2/20/rk.sis\n")
        self.assertIn("0 sample and 6 secret tests (no group: 3, GROUP: 1, group_2: 2)", stdout)
        self.assertIn("tests renamed for the package (data/NAMES.txt names every test's "
                      "source):\n  1 -> secret/01\n  2 -> secret/02\n  GROUP/3 -> secret/GROUP/03"
                      "\n  group 2/4 -> secret/group_2/04\n  group 2/20 -> secret/group_2/20\n",
                      stderr)
        self.assertIn("1 entry is not a test and left out (--strict-discovery stops at them):\n"
                      f"  {self.tests}/GROUP/NOTES.TXT: not a jury file", stderr)
        self.assertIn("same bytes: secret/02, secret/10, secret/GROUP/03, secret/group_2/04, "
                      "secret/group_2/20", stderr)
        # Names that need no change are not listed as renamed.
        tests = os.path.join(self.root, "plain")
        make_tree(tests, {"a/rk.sis": "0\n", "b.sis": "1\n"})
        code, _, stderr = export(["--tests", tests, "--zip", os.path.join(self.root, "p.zip")],
                                 self.tools)
        self.assertEqual(code, 0, stderr)
        self.assertNotIn("renamed", stderr)

    def test_a_cms_task(self):
        """The DOS folder with a sample as a CMS task: the testcases samples first, then the
        tests outside groups, then group by group, each named in NAMES.txt; the zip holds the
        task folder, task.yaml first and the comparator executable; the summary gives the import
        command, without a statement."""
        samples = os.path.join(self.root, "samples")
        make_tree(samples, {"s1.sis": "0\n"})
        out, archive = os.path.join(self.root, "out"), os.path.join(self.root, "rk.zip")
        code, stdout, stderr = export(["--format", "cms", "--tests", self.tests, "--samples",
                                       samples, "--out", out, "--zip", archive], self.tools)
        self.assertEqual(code, 0, stderr)
        task = os.path.join(out, "rk")
        self.assertEqual(listing(task), ["NAMES.txt", "check/", "check/checker", "input/"] +
                         [f"input/input{i}.txt" for i in range(7)] + ["output/"] +
                         [f"output/output{i}.txt" for i in range(7)] +
                         ["sol/", "sol/rk-solve.cpp", "task.yaml"])
        with open(os.path.join(task, "NAMES.txt")) as stream:
            self.assertEqual(stream.read(), "input0.txt\tsample/s1\ts1.sis\n"
                             "input1.txt\tsecret/01\t1/rk.sis\ninput2.txt\tsecret/02\t2/RK.SIS\n"
                             "input3.txt\tsecret/10\t10.IN\n"
                             "input4.txt\tsecret/GROUP/03\tGROUP/3.sis\n"
                             "input5.txt\tsecret/group_2/04\tgroup 2/4.in\n"
                             "input6.txt\tsecret/group_2/20\tgroup 2/20/rk.sis\n")
        with open(os.path.join(task, "input", "input1.txt"), "rb") as stream:
            self.assertEqual(stream.read(), b"1\r\n5\r\n")
        with open(os.path.join(task, "output", "output6.txt"), "rb") as stream:
            self.assertEqual(stream.read(), b"EI\n\n")
        with open(os.path.join(task, "task.yaml")) as stream:
            self.assertIn("\nscore_type: GroupMin\nscore_type_parameters: [[0, 1], [34, 3], "
                          "[33, 1], [33, 2]]\n", stream.read())
        with open(os.path.join(task, "check", "checker"), "rb") as stream:
            self.assertEqual(stream.read(), elf())
        self.assertEqual(stat.S_IMODE(os.stat(os.path.join(task, "check", "checker")).st_mode),
                         0o755)
        with zipfile.ZipFile(archive) as stream:
            names = stream.namelist()
            modes = {i.filename: stat.S_IMODE(i.external_attr >> 16) for i in stream.infolist()}
        self.assertEqual(names, ["rk/task.yaml"] + sorted("rk/" + p for p in listing(task)
                                                          if not p.endswith("/")
                                                          and p != "task.yaml"))
        self.assertEqual({n for n, mode in modes.items() if mode == 0o755}, {"rk/check/checker"})
        self.assertEqual(set(modes.values()), {0o644, 0o755})
        self.assertIn(f"import it with `cmsImportTask --loader italy_yaml --no-statement {task}` "
                      "(no statement", stdout)
        self.assertIn("scored GroupMin, samples 0, no group 34, GROUP 33, group_2 33 points",
                      stdout)
        self.assertIn("check/checker: the tools' checker-cms, a static Linux executable\n",
                      stderr)
        self.assertNotIn("license", stderr)

    def test_a_cms_task_against_a_previous_one(self):
        """With --previous, NAMES.txt and the summary give each testcase's word against the
        earlier task by position (same, changed, new; removed beyond), and the summary the
        cmsImportDataset route; the solution reads rk.sis and writes rk.val unless --stdio."""
        make_tree(self.tests, {"2/RK.SIS": "1\n2\n", "10.IN": "1\n10\n", "GROUP/3.sis": "1\n3\n",
                               "group 2/20/rk.sis": "1\n20\n", "group 2/4.in": "1\n4\n"})
        out = os.path.join(self.root, "out")
        code, stdout, stderr = export(["--format", "cms", "--tests", self.tests, "--out", out],
                                      self.tools)
        self.assertEqual(code, 0, stderr)
        old = os.path.join(self.root, "old")
        os.rename(os.path.join(out, "rk"), old)
        with open(os.path.join(old, "sol", "rk-solve.cpp"), "rb") as stream:
            self.assertEqual(stream.read(), rk_cms.TASK_FILES_SOLUTION + b"// rk-solve.cpp\n")
        # 10.IN changed (testcase 2), a test added after 2 (testcase 3 and every later one
        # shifts): 000, 001 the same; 002 changed; 003 to 005 changed by the shift; 006 new.
        make_tree(self.tests, {"10.IN": "1\n7\n", "3.in": "0\n"})
        code, stdout, stderr = export(["--format", "cms", "--tests", self.tests, "--out", out,
                                       "--previous", old, "--stdio"], self.tools)
        self.assertEqual(code, 0, stderr)
        task = os.path.join(out, "rk")
        with open(os.path.join(task, "NAMES.txt")) as stream:
            words = [line.split("\t")[3] for line in stream.read().splitlines()]
        self.assertEqual(words, ["same", "same", "changed", "changed", "changed", "changed",
                                 "new"])
        self.assertIn(f"against {old}, by CMS's testcase codenames: 000 and 001 keep their "
                      "bytes; changed: 002 to 005; new: 006; removed: none\n", stdout)
        self.assertIn("import it as a new dataset of the task rk (the task.yaml name CMS finds "
                      f"it by) with `echo DESCRIPTION | cmsImportDataset --loader italy_yaml "
                      f"{task}`", stdout)
        self.assertNotIn("cmsImportTask", stdout)
        with open(os.path.join(task, "sol", "rk-solve.cpp"), "rb") as stream:
            self.assertEqual(stream.read(), b"// rk-solve.cpp\n")
        # Fewer tests than before, and another comparator.
        shutil.rmtree(task)
        for name in ("3.in", "10.IN"):
            os.remove(os.path.join(self.tests, name))
        other = fake_tools(os.path.join(self.root, "other"), comparator=elf(abi=0))
        code, stdout, stderr = export(["--format", "cms", "--tests", self.tests, "--out", out,
                                       "--previous", old], other)
        self.assertEqual(code, 0, stderr)
        with open(os.path.join(task, "NAMES.txt")) as stream:
            lines = stream.read().splitlines()
        self.assertEqual([line.split("\t")[3] for line in lines[:5]],
                         ["same", "same", "changed", "changed", "changed"])
        self.assertEqual(lines[5:], ["input5.txt\t\t\tremoved"])
        self.assertIn("000 and 001 keep their bytes; changed: 002 to 004; new: none; removed: 005; "
                      "check/checker differs, so any testcase may judge otherwise\n", stdout)

    def test_a_cms_task_with_a_pdf_statement_as_a_zip(self):
        statement = os.path.join(self.root, "statement.pdf")
        with open(statement, "wb") as stream:
            stream.write(b"%PDF-1.4\n%%EOF\n")
        archive = os.path.join(self.root, "rk.zip")
        code, stdout, stderr = export(["--format", "cms", "--tests", self.tests, "--statement",
                                       statement, "--zip", archive], self.tools)
        self.assertEqual(code, 0, stderr)
        with zipfile.ZipFile(archive) as stream:
            self.assertEqual(stream.read("rk/statement/statement.pdf"), b"%PDF-1.4\n%%EOF\n")
            self.assertIn("rk/input/input5.txt", stream.namelist())
        self.assertIn(f"import it with `cmsImportTask --loader italy_yaml rk` once {archive} is "
                      "unpacked\n", stdout)

    def test_a_cms_task_without_its_comparator_leaves_nothing(self):
        tools = fake_tools(os.path.join(self.root, "dynamic"), comparator=elf(segments=(3,)))
        out, archive = os.path.join(self.root, "out"), os.path.join(self.root, "rk.zip")
        before = listing(self.root)
        with unittest.mock.patch.dict(os.environ, {"PATH": os.path.join(self.root, "none")}):
            code, _, stderr = export(["--format", "cms", "--tests", self.tests, "--out", out,
                                      "--zip", archive], tools)
        self.assertEqual(code, 2)
        self.assertIn("export stopped, nothing written: check/checker must be checker-cms as a "
                      f"static Linux executable, as CMS's sandbox runs it: {tools}/checker-cms is "
                      "linked dynamically (it names a program interpreter), and g++", stderr)
        self.assertEqual(listing(self.root), before)

    def test_strict_discovery_stops_at_what_is_not_a_test(self):
        out = os.path.join(self.root, "out")
        code, _, stderr = export(["--tests", self.tests, "--out", out, "--strict-discovery"],
                                 self.tools)
        self.assertEqual(code, 1)
        self.assertIn(f"--strict-discovery: these are not tests:\n  {self.tests}/GROUP/NOTES.TXT",
                      stderr)
        self.assertFalse(os.path.exists(out))

    def test_paths_that_collide_across_kinds_stop_with_the_jurys_paths(self):
        rows = [
            # the tests' files, --format, the line naming the collision (None: exported)
            ({"x.sis": "0\n", "x.in/1.sis": "0\n"}, "kattis",
             'data/secret/x.in: the file of secret test "x" (x.sis) and the folder of secret '
             'group "x.in" (x.in/)'),
            ({"X.sis": "0\n", "x.IN/1/rk.sis": "0\n"}, "kattis",
             'data/secret/X.in: the file of secret test "X" (X.sis) and the folder of secret '
             'group "x.IN" (x.IN/)'),
            ({"testdata.yaml/1.sis": "0\n", "2.sis": "0\n"}, "kattis",
             "data/secret/testdata.yaml: the file data/secret/testdata.yaml that the Kattis "
             'format has for itself and the folder of secret group "testdata.yaml" '
             "(testdata.yaml/)"),
            ({"Testdata.YAML/1.sis": "0\n", "2.sis": "0\n"}, "kattis",
             "data/secret/testdata.yaml: the file data/secret/testdata.yaml that the Kattis "
             'format has for itself and the folder of secret group "Testdata.YAML" '
             "(Testdata.YAML/)"),
            # A CMS task names its testcases input<i>.txt: the names make no paths.
            ({"x.sis": "0\n", "x.in/1.sis": "0\n"}, "cms", None),
            ({"testdata.yaml/1.sis": "0\n", "2.sis": "0\n"}, "cms", None),
            # Names that only look alike.
            ({"x.sis": "0\n", "x.txt/1.sis": "0\n", "NAMES.txt/1.sis": "0\n"}, "kattis", None),
            # 2025-09: a test's .yaml would be its group's test_group.yaml, in secret/ and in
            # every group; the legacy format has no such file.
            ({"test_group.sis": "0\n"}, "kattis-2025-09",
             "data/secret/test_group.yaml: the file data/secret/test_group.yaml that the Kattis "
             '2025-09 format has for itself and the file of secret test "test_group" '
             "(test_group.sis)"),
            ({"g/1.sis": "0\n", "g/Test_Group.sis": "0\n", "h/1.sis": "0\n"}, "kattis-2025-09",
             "data/secret/g/test_group.yaml: the file data/secret/g/test_group.yaml that the "
             'Kattis 2025-09 format has for itself and the file of secret test "g/Test_Group" '
             "(g/Test_Group.sis)"),
            ({"g/1.sis": "0\n", "test_group.yaml/1.sis": "0\n"}, "kattis-2025-09",
             "data/secret/test_group.yaml: the file data/secret/test_group.yaml that the Kattis "
             '2025-09 format has for itself and the folder of secret group "test_group.yaml" '
             "(test_group.yaml/)"),
            ({"test_group.sis": "0\n"}, "kattis", None),
        ]
        for index, (files, package_format, line) in enumerate(rows):
            with self.subTest(files=files, format=package_format):
                tests = os.path.join(self.root, f"across{index}")
                make_tree(tests, files)
                out = os.path.join(self.root, f"across-out{index}")
                code, _, stderr = export(["--tests", tests, "--out", out, "--format",
                                          package_format], self.tools)
                if line is None:
                    self.assertEqual(code, 0, stderr)
                    continue
                self.assertEqual(code, 1, stderr)
                self.assertIn("paths in the package collide", stderr)
                self.assertIn(f"\n  {line}\n", stderr)
                self.assertNotIn(self.root, stderr)  # no scratch path, only the jury's own
                self.assertFalse(os.path.exists(out))

    def test_options_in_problem_yaml_and_the_statement(self):
        out = os.path.join(self.root, "out")
        code, _, stderr = export(["--tests", self.tests, "--out", out, "--language", "et",
                                  "--memory-limit", "256"], self.tools)
        self.assertEqual(code, 0, stderr)
        package = os.path.join(out, "rk")
        self.assertEqual(os.listdir(os.path.join(package, "problem_statement")),
                         ["problem.et.tex"])
        with open(os.path.join(package, "problem.yaml")) as stream:
            self.assertIn("\nlimits:\n  memory: 256\n", stream.read())
        self.assertNotIn("limits", rk_kattis.problem_yaml("N", None, "unknown"))

    def test_the_tools_read_the_bytes_read_never_the_jury_files_again(self):
        """rk-validate and the others run on copies of the bytes discovery read, never on a jury
        file's path: a test swapped for a FIFO after discovery does not stall the export, and a
        rejection names the jury file's own path, however long, its further lines indented."""
        tests = os.path.join(self.root, *["d" * 100] * 3)
        make_tree(tests, {"t1/rk.sis": "0\n", "t2.sis": "0\n"})
        jury = os.path.join(tests, "t1", "rk.sis")
        self.assertGreater(len(os.fsencode(jury)), 255)
        log = os.path.join(self.root, "log")
        with unittest.mock.patch.dict(os.environ, {"RK_FAKE_LOG": log}):
            code, _, stderr = export(["--tests", tests, "--zip", os.path.join(self.root, "z")],
                                     self.tools)
        self.assertEqual(code, 0, stderr)
        with open(log) as stream:
            logged = set(stream.read().split())
        # Copies in the scratch folder, by relative names, one per content (both hold "0\n").
        self.assertEqual(logged, {"j/0/0"})
        # The first run of rk-validate swaps t2.sis for a FIFO, which reading would wait on.
        swap = os.path.join(tests, "t2.sis")
        tools = fake_tools(os.path.join(self.root, "swapping"), rk_validate=(
            '#!/bin/sh\n' + FAKE_OPTIONS +
            f'if [ -f "{swap}" ]; then rm "{swap}"; mkfifo "{swap}"; fi\n'
            'for file; do cat "$file" >/dev/null; echo "$file: ok (n = 0, total 0, EI)"; done\n'))
        with unittest.mock.patch.object(rk_runner, "TOOL_TIME_LIMIT", 3):
            code, _, stderr = export(["--tests", tests, "--zip", os.path.join(self.root, "z2")],
                                     tools)
        self.assertEqual(code, 0, stderr)
        self.assertTrue(stat.S_ISFIFO(os.lstat(swap).st_mode))
        os.remove(swap)
        # A rejection: rk-validate's lines, on the jury file's own path.
        tools = fake_tools(os.path.join(self.root, "rejecting"), rk_validate=(
            '#!/bin/sh\n' + FAKE_OPTIONS + 'for file; do\n'
            'echo "$file:2:3: jury file: value 1001 (2nd) is above 1000"\n'
            'echo "$file:1:2: warning: a CR LF line end"\ndone\nexit 1\n'))
        code, _, stderr = export(["--tests", tests, "--zip", os.path.join(self.root, "z3")],
                                 tools)
        self.assertEqual(code, 1, stderr)
        self.assertIn("the checker rejects these jury files (it would report a failure, 400):\n"
                      f"  {jury}:2:3: jury file: value 1001 (2nd) is above 1000\n"
                      f"    {jury}:1:2: warning: a CR LF line end\n", stderr + "\n")

    def test_a_tool_out_of_time_stops_the_export_with_its_name(self):
        tools = fake_tools(os.path.join(self.root, "slow"), rk_solve="#!/bin/sh\nexec sleep 30\n")
        out, archive = os.path.join(self.root, "out"), os.path.join(self.root, "p.zip")
        started = time.monotonic()
        with unittest.mock.patch.object(rk_runner, "TOOL_TIME_LIMIT", 0.5):
            code, _, stderr = export(["--tests", self.tests, "--out", out, "--zip", archive],
                                     tools)
        self.assertLess(time.monotonic() - started, 10)
        self.assertEqual(code, 2)
        self.assertRegex(stderr, r"rk-solve ran longer than its time limit of 0\.5 s and was "
                         r"stopped: \S*/slow/rk-solve ")
        self.assertFalse(os.path.exists(out) or os.path.exists(archive))
        self.assertEqual(rk_runner.TOOL_TIME_LIMIT, 60)

    def test_os_failures_are_one_line_and_leave_nothing(self):
        """Each failure to write: exit code 2, one line naming the path, and the folder of the
        export as it was before."""
        os.chmod(self.root, 0o777)  # (the export may run as nobody)
        read_only = os.path.join(self.root, "read-only")
        os.mkdir(read_only)
        os.chmod(read_only, 0o555)
        self.addCleanup(os.chmod, read_only, 0o755)
        a_file = os.path.join(self.root, "a-file")
        with open(a_file, "w") as stream:
            stream.write("")
        rows = [
            # options, the words of the one line
            (["--zip", f"{a_file}/sub/p.zip"], f"{a_file}: not a folder"),
            (["--out", f"{a_file}/sub"], f"{a_file}: not a folder"),
            (["--out", f"{read_only}/out"], f"{read_only}/out: Permission denied"),
            (["--out", read_only], f"{read_only}/.rk-"),
            (["--zip", f"{read_only}/p.zip"], f"{read_only}/p.zip.partial: Permission denied"),
            (["--out", f"{self.root}/out", "--zip", f"{read_only}/p.zip"],
             f"{read_only}/p.zip.partial: Permission denied"),
            (["--out", f"{self.root}/made/out", "--zip", f"{read_only}/sub/p.zip"],
             f"{read_only}/sub: Permission denied"),
        ]
        entry = os.path.join(self.root, "entry")  # where nobody can read it
        os.mkdir(entry)
        copy_entry(entry)
        before = listing(self.root)
        for options, words in rows:
            with self.subTest(options=options):
                result = run_entry(["--tools", self.tools, "--tests", self.tests, "--short-name",
                                    "rk", "--name", "N"] + options, unprivileged=True,
                                   folder=entry)
                self.assertEqual(result.returncode, 2, result.stderr)
                lines = result.stderr.splitlines()
                self.assertTrue(lines and lines[-1].startswith(
                    "rk-package: export stopped, nothing written: "), result.stderr)
                self.assertIn(words, lines[-1])
                self.assertNotIn("Traceback", result.stderr)
                self.assertEqual(listing(self.root), before)

    def test_a_write_that_fails_names_its_path(self):
        """A write that fails names no path in Python's error (a full disk: ENOSPC; here a file
        size limit: EFBIG, the same way to fail): the line names the file being written, and
        nothing is left."""
        import resource
        rows = [
            # the size of each single source file, options, the path the line must name
            (200_000, ["--out", "OUT"], "OUT/.rk-"),
            (60_000, ["--zip", "ZIP"], "ZIP.partial: "),
        ]
        for size, options, named in rows:
            with self.subTest(options=options[0]):
                place = tempfile.mkdtemp(dir=self.root)
                tools = fake_tools(os.path.join(place, "tools"))
                for name in rk_kattis.SINGLE_FILES:
                    with open(os.path.join(tools, name), "wb") as stream:
                        stream.write(random.Random(name).randbytes(size))
                out, archive = os.path.join(place, "out"), os.path.join(place, "p.zip")
                options = [out if o == "OUT" else archive if o == "ZIP" else o for o in options]
                named = named.replace("OUT", out).replace("ZIP", archive)
                scratch = os.path.join(place, "tmp")
                os.mkdir(scratch)
                result = subprocess.run(
                    [sys.executable, os.path.join(JURY, "rk-package"), "--tools", tools,
                     "--tests", self.tests, "--short-name", "rk", "--name", "N"] + options,
                    stdin=subprocess.DEVNULL, capture_output=True, text=True, check=False,
                    env=dict(os.environ, TMPDIR=scratch), preexec_fn=lambda: resource.setrlimit(
                        resource.RLIMIT_FSIZE, (100_000, 100_000)))
                package_recording.record("a file size limit", options, result.returncode,
                                         result.stdout, result.stderr)
                lines = result.stderr.splitlines()
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertTrue(lines and lines[-1].startswith(
                    "rk-package: export stopped, nothing written: "), result.stderr)
                self.assertIn(named, lines[-1])
                self.assertIn("File too large", lines[-1])
                self.assertNotIn("Traceback", result.stderr)
                self.assertEqual(sorted(os.listdir(place)), ["tmp", "tools"])
                self.assertEqual(os.listdir(scratch), [])

    def test_the_cms_limit_on_grouped_tests_stops_before_any_tool_runs(self):
        # The limit itself: 1000 testcases in groups, samples included.
        group = [rk_common.Test(str(i), "", group="g") for i in range(1000)]
        rk_cms.check_tests([], group)
        rk_cms.check_tests([], [rk_common.Test("x", "")] * 1001)  # no groups: Sum, no limit
        with self.assertRaises(rk_common.ExportStopped):
            rk_cms.check_tests([rk_common.Test("s", "", folder="sample")], group)
        rows = [
            # tests in the group, samples
            (1000, 1),
            (1001, 0),
        ]
        for count, samples in rows:
            with self.subTest(count=count, samples=samples):
                place = tempfile.mkdtemp(dir=self.root)
                make_tree(os.path.join(place, "tests"),
                          {f"g/{index}.sis": "0\n" for index in range(count)})
                arguments = ["--format", "cms", "--tests", os.path.join(place, "tests"), "--out",
                             os.path.join(place, "out")]
                if samples:
                    make_tree(os.path.join(place, "samples"), {"s.sis": "0\n"})
                    arguments += ["--samples", os.path.join(place, "samples")]
                log = os.path.join(place, "log")
                with unittest.mock.patch.dict(os.environ, {"RK_FAKE_LOG": log}):
                    code, _, stderr = export(arguments, self.tools)
                self.assertEqual(code, 1, stderr)
                self.assertIn(f"{count + samples} tests in groups: CMS orders testcases by their "
                              "names, 000 to 999", stderr)
                self.assertFalse(os.path.exists(log), "a tool ran before the stop")
                self.assertFalse(os.path.exists(os.path.join(place, "out")))

    def test_a_stop_signal_cleans_up_and_ends_in_one_line(self):
        """SIGTERM (kill, timeout), SIGHUP (a closed ssh session) and SIGINT (Ctrl-C) while the
        package is staged: the scratch folder, the staging folder and the folders made for --out
        go, one line, exit code 128 + the signal."""
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=number.name):
                place = tempfile.mkdtemp(dir=self.root)
                mark = os.path.join(place, "greedy-started")
                tools = fake_tools(os.path.join(place, "tools"), rk_greedy=(
                    f'#!/bin/sh\n: > "{mark}"\nexec sleep 30\n'))
                scratch = os.path.join(place, "tmp")
                os.mkdir(scratch)
                out, archive = os.path.join(place, "made", "out"), os.path.join(place, "p.zip")
                arguments = ["--tools", tools, "--tests", self.tests, "--short-name", "rk",
                             "--name", "N", "--out", out, "--zip", archive]
                process = subprocess.Popen(
                    [sys.executable, os.path.join(JURY, "rk-package")] + arguments,
                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                    text=True, env=dict(os.environ, TMPDIR=scratch))
                deadline = time.monotonic() + 20
                while not os.path.exists(mark) and time.monotonic() < deadline:
                    time.sleep(0.02)
                self.assertTrue(os.path.exists(mark), "rk-greedy never ran")
                self.assertTrue(os.listdir(scratch) and os.listdir(out))  # staged
                process.send_signal(number)
                stdout, stderr = process.communicate(timeout=20)
                package_recording.record(f"stopped by {number.name}", arguments,
                                         process.returncode, stdout, stderr)
                self.assertEqual(process.returncode, 128 + number, stderr)
                self.assertEqual(stderr, f"rk-package: stopped by {number.name}, nothing "
                                 "written\n")
                self.assertEqual(os.listdir(scratch), [])
                self.assertEqual(sorted(os.listdir(place)), ["greedy-started", "tmp", "tools"])

    def test_samples_inside_the_tests_are_samples_only(self):
        make_tree(os.path.join(self.root, "with-samples"),
                  {"1.sis": "1\n1\n", "samples/s1.sis": "0\n", "samples/s2/rk.sis": "0\n"})
        tests = os.path.join(self.root, "with-samples")
        samples = os.path.join(tests, "samples")
        out = os.path.join(self.root, "out")
        code, stdout, stderr = export(["--tests", tests, "--samples", samples, "--out", out],
                                      self.tools)
        self.assertEqual(code, 0, stderr)
        self.assertEqual(listing(os.path.join(out, "rk", "data")), [
            "NAMES.txt", "sample/", "sample/s1.ans", "sample/s1.in", "sample/s2.ans",
            "sample/s2.in", "secret/", "secret/1.ans", "secret/1.in"])
        self.assertIn(f"rk-package: --samples {samples} lies in --tests (as samples/): its "
                      "tests are the samples only, left out of the secret tests\n", stderr)
        self.assertIn("2 sample tests and 1 secret test", stdout)
        # The same folder for both: a usage error.
        code, _, stderr = export(["--tests", tests, "--samples", tests + "/", "--out", out + "2"],
                                 self.tools)
        self.assertEqual(code, 2, stderr)
        self.assertIn("is the folder --tests", stderr)

    def test_exclude_and_dry_run(self):
        rows = [
            # options, exit code, files in data/secret (None: nothing written), lines in stderr
            (["--exclude", "GROUP/*", "--exclude", "group 2"], 0,
             ["01.ans", "01.in", "02.ans", "02.in", "10.ans", "10.in"],
             ["rk-package: left out by --exclude: GROUP/3.sis, GROUP/NOTES.TXT, group 2/"]),
            (["--exclude", "*.IN", "--exclude", "nothing*"], 0,
             ["01.ans", "01.in", "02.ans", "02.in", "GROUP/", "GROUP/03.ans", "GROUP/03.in",
              "group_2/", "group_2/04.ans", "group_2/04.in", "group_2/20.ans", "group_2/20.in"],
             ["rk-package: left out by --exclude: 10.IN",
              "rk-package: warning: --exclude nothing* matches nothing in --tests"]),
            (["--exclude", "*", "--zip", "ZIP"], 2, None, ["no test"]),
            (["--dry-run"], 0, None,
             ["rk-package: 5 tests renamed for the package (data/NAMES.txt names every test's "
              "source):"]),
            (["--dry-run", "--exclude", "*/*", "--exclude", "group 2/"], 0, None,
             ["rk-package: left out by --exclude: GROUP/3.sis, GROUP/NOTES.TXT, group 2/\n",
              f"  {self.tests}/GROUP/: a folder that holds no test"]),
        ]
        for index, (options, code_wanted, files, lines) in enumerate(rows):
            with self.subTest(options=options):
                place = tempfile.mkdtemp(dir=self.root)
                out = os.path.join(place, "out")
                options = [os.path.join(place, "p.zip") if o == "ZIP" else o for o in options]
                if "--dry-run" not in options and "--zip" not in options:
                    options += ["--out", out]
                log = os.path.join(place, "log")
                with unittest.mock.patch.dict(os.environ, {"RK_FAKE_LOG": log}):
                    code, stdout, stderr = export(["--tests", self.tests] + options, self.tools)
                self.assertEqual(code, code_wanted, stderr)
                for line in lines:
                    self.assertIn(line, stderr)
                if files is not None:
                    self.assertEqual(listing(os.path.join(out, "rk", "data", "secret")), files)
                else:
                    self.assertEqual(os.listdir(place), ["log"] if code == 0 else [])
        # A dry run: the check as the checker reads runs, the summary says what an export holds.
        self.assertIn("rk-package: dry run, nothing written: 0 sample and 3 secret tests for a "
                      "Kattis package, every test strict-valid", stdout)
        # And its exit code is the export's: a jury file the checker rejects.
        tools = fake_tools(os.path.join(self.root, "rejecting"),
                           rk_validate='#!/bin/sh\n' + FAKE_OPTIONS +
                           'for file; do echo "$file:1:1: no"; done\nexit 1\n')
        code, stdout, stderr = export(["--tests", self.tests, "--dry-run"], tools)
        self.assertEqual((code, stdout), (1, ""), stderr)
        self.assertIn(f"{self.tests}/1/rk.sis:1:1: no", stderr)

    def test_long_lists_are_short_on_the_terminal(self):
        tests = os.path.join(self.root, "many")
        make_tree(tests, {f"t {index}.sis": "0\n" for index in range(1, 13)})
        code, _, stderr = export(["--tests", tests, "--zip", os.path.join(self.root, "m.zip")],
                                 self.tools)
        self.assertEqual(code, 0, stderr)
        self.assertIn("rk-package: 12 tests renamed for the package (data/NAMES.txt names "
                      "every test's source):\n  t 1 -> secret/t_01\n", stderr)
        self.assertIn("\n  t 10 -> secret/t_10\n  ... and 2 more (data/NAMES.txt lists every "
                      "one)\n", stderr)
        self.assertNotIn("t 11 ->", stderr)
        self.assertIn("these tests have the same bytes: secret/t_01, secret/t_02, ", stderr)
        self.assertIn("secret/t_10, ... and 2 more\n", stderr)
        self.assertLess(len(stderr.splitlines()), 20, stderr)
        # Tests strict-valid but for CR LF: the line of those written as LF is short too.
        tools = fake_tools(os.path.join(self.root, "crlf-tools"), rk_validate=(
            '#!/bin/sh\ncase " $* " in *" --crlf "*|*" --as-read "*) strict= ;; *) strict=1 ;; esac\n'
            + FAKE_OPTIONS + 'code=0\nfor file; do\n'
            '  if [ -n "$strict" ] && grep -q "$(printf \'\\r\')" "$file"; then\n'
            '    echo "$file:1:2: CR LF"; code=1\n'
            '  else echo "$file: ok (n = 0, total 0, EI)"; fi\n'
            'done\nexit $code\n'))
        tests = os.path.join(self.root, "crlf")
        make_tree(tests, {f"c{index:02}.sis": f"1\r\n{index}\r\n" for index in range(1, 16)})
        code, _, stderr = export(["--tests", tests, "--zip", os.path.join(self.root, "c.zip")],
                                 tools)
        self.assertEqual(code, 0, stderr)
        self.assertIn("rk-package: CR LF line ends written as LF (the same analysis and answer "
                      "either way): secret/c01, secret/c02, secret/c03, secret/c04, secret/c05, "
                      "secret/c06, secret/c07, secret/c08, secret/c09, secret/c10, ... and 5 "
                      "more\n", stderr)

    def test_a_list_is_shortened_past_its_limit_only(self):
        rows = [
            # items, limit, the list shown
            (["a", "b"], 2, ["a", "b"]),
            (["a", "b", "c"], 2, ["a", "b", "... and 1 more (all in X)"]),
            ([], 2, []),
            (["a"] * 11, 10, ["a"] * 10 + ["... and 1 more (all in X)"]),
        ]
        for items, limit, shown in rows:
            with self.subTest(items=len(items), limit=limit):
                self.assertEqual(rk_report.shortened(items, limit, " (all in X)"), shown)

    def test_a_failure_after_the_zip_removes_it(self):
        out, archive = os.path.join(self.root, "made", "out"), os.path.join(self.root, "p.zip")
        before = listing(self.root)
        failing = unittest.mock.patch.object(rk_archive.os, "rename",
                                             side_effect=PermissionError(13, "Permission denied",
                                                                         out))
        with failing:
            code, _, stderr = export(["--tests", self.tests, "--out", out, "--zip", archive],
                                     self.tools)
        self.assertEqual(code, 2)
        self.assertIn(f"nothing written: {out}: Permission denied", stderr)
        self.assertEqual(listing(self.root), before)

    def test_the_zip_time(self):
        rows = [
            # SOURCE_DATE_EPOCH, the time of every entry
            ("0", (1980, 1, 1, 0, 0, 0)),
            ("315532799", (1980, 1, 1, 0, 0, 0)),
            ("1700000000", (2023, 11, 14, 22, 13, 20)),
            ("99999999999", (2107, 12, 31, 23, 59, 58)),
            ("-5", (1980, 1, 1, 0, 0, 0)),
            ("", (1980, 1, 1, 0, 0, 0)),
        ]
        for epoch, stamp in rows:
            with self.subTest(epoch=epoch):
                archive = os.path.join(self.root, f"p{rows.index((epoch, stamp))}.zip")
                with unittest.mock.patch.dict(os.environ, {"SOURCE_DATE_EPOCH": epoch}):
                    code, _, stderr = export(["--tests", self.tests, "--zip", archive],
                                             self.tools)
                self.assertEqual(code, 0, stderr)
                with zipfile.ZipFile(archive) as stream:
                    self.assertEqual({i.date_time for i in stream.infolist()}, {stamp})
                self.assertFalse(os.path.exists(archive + ".partial"))
        # A value that dates nothing: a usage error, one line, before anything is read.
        for epoch in ("\u00b2", "1" * 5000, "1" * 19, "abc", " 5", "5 ", "1e9", "+5", "\u0665"):
            with self.subTest(epoch=epoch[:20]):
                archive = os.path.join(self.root, "bad-epoch.zip")
                log = os.path.join(self.root, "epoch.log")
                with unittest.mock.patch.dict(os.environ, {"SOURCE_DATE_EPOCH": epoch,
                                                           "RK_FAKE_LOG": log}):
                    code, stdout, stderr = export(["--tests", self.tests, "--zip", archive],
                                                  self.tools)
                self.assertEqual((code, stdout), (2, ""), stderr)
                self.assertEqual(len(stderr.splitlines()), 1, stderr)
                self.assertTrue(stderr.startswith("rk-package: SOURCE_DATE_EPOCH="), stderr)
                self.assertIn("a whole number of seconds", stderr)
                self.assertFalse(os.path.exists(archive) or os.path.exists(log))
        # Without --zip it dates nothing and is not read.
        with unittest.mock.patch.dict(os.environ, {"SOURCE_DATE_EPOCH": "\u00b2"}):
            code, _, stderr = export(["--tests", self.tests, "--out",
                                      os.path.join(self.root, "no-zip")], self.tools)
        self.assertEqual(code, 0, stderr)

    def test_existing_outputs_are_refused(self):
        archive = os.path.join(self.root, "p.zip")
        with open(archive, "w") as stream:
            stream.write("kept")
        code, _, stderr = export(["--tests", self.tests, "--zip", archive], self.tools)
        self.assertEqual(code, 2)
        self.assertIn(f"--zip {archive} exists", stderr)
        with open(archive) as stream:
            self.assertEqual(stream.read(), "kept")
        # A partial zip of an earlier run is never overwritten either.
        os.remove(archive)
        with open(archive + ".partial", "w") as stream:
            stream.write("kept")
        code, _, stderr = export(["--tests", self.tests, "--zip", archive], self.tools)
        self.assertEqual((code, os.path.exists(archive)), (2, False))
        self.assertIn(f"{archive}.partial: File exists", stderr)
        with open(archive + ".partial") as stream:
            self.assertEqual(stream.read(), "kept")


class Counts(unittest.TestCase):
    def test_the_summary_counts_in_singular_and_plural(self):
        rows = [
            # samples, secret tests, the words
            (2, 3, "2 sample and 3 secret tests"),
            (0, 5, "0 sample and 5 secret tests"),
            (0, 1, "0 sample tests and 1 secret test"),
            (1, 1, "1 sample test and 1 secret test"),
            (1, 4, "1 sample test and 4 secret tests"),
            (3, 1, "3 sample tests and 1 secret test"),
            # and how many of the secret tests are added
            (0, 5, "0 sample and 5 secret tests (2 of them added)", 2),
            (1, 1, "1 sample test and 1 secret test (1 of them added)", 1),
        ]
        for samples, secret, words, *added in rows:
            with self.subTest(samples=samples, secret=secret, added=added):
                tests = [rk_common.Test(str(i), "/x", added=i < sum(added))
                         for i in range(secret)]
                self.assertEqual(rk_report.tests_counted(tests_named(*"s" * samples), tests),
                                 words)


class Progress(unittest.TestCase):
    class Terminal(io.StringIO):
        def isatty(self):
            return True

    def test_a_line_rewritten_on_a_terminal_only(self):
        terminal = self.Terminal()
        with unittest.mock.patch.object(rk_report.Progress, "INTERVAL", 0):
            with rk_report.Progress("answers", 3, terminal) as progress:
                for _ in progress.each(range(3)):
                    pass
        self.assertEqual(terminal.getvalue(),
                         "\rrk-package: answers: 0/3\rrk-package: answers: 1/3"
                         "\rrk-package: answers: 2/3\rrk-package: answers: 3/3"
                         "\rrk-package: answers: 3/3, done.\n")
        pipe = io.StringIO()
        with rk_report.Progress("answers", 3, pipe) as progress:
            for _ in progress.each(range(3)):
                pass
        self.assertEqual(pipe.getvalue(), "")

    def test_each_steps_last_line_says_what_it_found(self):
        tests = [rk_common.Test(name, "", name=name) for name in ("a", "b", "c", "d", "e")]
        rows = [
            # rk-greedy rejected on each test, the line's end
            ([False, False, True, False, False],
             "rk-greedy's answers judged: 3/5, caught: the checker rejects its answer to "
             "secret/c.\n"),
            ([False] * 5, "rk-greedy's answers judged: 5/5, done: accepted on every test.\n"),
        ]
        for rejected, end in rows:
            with self.subTest(rejected=rejected):
                terminal = self.Terminal()
                with unittest.mock.patch.object(rk_report.Progress, "INTERVAL", 0), \
                        unittest.mock.patch.object(
                            rk_tools, "answers_and_reports",
                            return_value=[(b"", b"200\r\nScore: 0\r\nError: x\r\n" if no
                                           else rk_tools.REPORT_ACCEPTED) for no in rejected]), \
                        contextlib.redirect_stderr(terminal):
                    caught = rk_tools.greedy_caught(None, tests, None)
                self.assertEqual(caught, any(rejected))
                self.assertTrue(terminal.getvalue().endswith("\rrk-package: " + end),
                                terminal.getvalue())

    def test_a_stop_or_a_warning_clears_the_line_first(self):
        terminal = self.Terminal()
        with unittest.mock.patch.object(rk_report.Progress, "INTERVAL", 0), \
                contextlib.redirect_stderr(terminal):
            with self.assertRaises(rk_common.ExportStopped):
                with rk_report.Progress("answers", 10, terminal) as progress:
                    for index in progress.each(range(10)):
                        if index == 1:
                            rk_report.warn("w")
                        if index == 2:
                            raise rk_common.ExportStopped("x")
        self.assertEqual(terminal.getvalue(),
                         "\rrk-package: answers: 0/10\rrk-package: answers: 1/10"
                         "\r                         \rrk-package: warning: w\n"
                         "\rrk-package: answers: 2/10\rrk-package: answers: 2/10\n")


class Version(unittest.TestCase):
    def run_copy(self, version_file, arguments):
        with tempfile.TemporaryDirectory() as root:
            copy_entry(root)
            if version_file is not None:
                with open(os.path.join(root, rk_cli.VERSION_FILE), "w") as stream:
                    stream.write(version_file)
            result = subprocess.run([sys.executable, os.path.join(root, "rk-package")]
                                    + arguments, stdin=subprocess.DEVNULL, capture_output=True,
                                    text=True, check=False)
            package_recording.record("copy", arguments, result.returncode, result.stdout,
                                     result.stderr)
            return result

    def test_version(self):
        rows = [
            # the version file beside the module, the line
            ("checker 1.2.3 (0123456789ab)\n", "rk-package 1.2.3 (0123456789ab)\n"),
            ("checker 1.2.3 (unknown)\n", "rk-package 1.2.3 (unknown)\n"),
            ("something else\n", "rk-package unknown (unknown)\n"),
            (None, "rk-package unknown (unknown)\n"),
        ]
        for version_file, line in rows:
            with self.subTest(version_file=version_file):
                result = self.run_copy(version_file, ["--version"])
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (0, line, ""))

    def test_version_in_the_source_tree(self):
        top = os.path.dirname(JURY)
        with open(os.path.join(top, "CMakeLists.txt")) as stream:
            version = re.search(r"project\(checker VERSION ([0-9.]+)", stream.read()).group(1)
        head = subprocess.run(["git", "-C", top, "rev-parse", "HEAD"], capture_output=True,
                              text=True, check=False)
        commit = head.stdout.strip()[:12] if head.returncode == 0 else "unknown"
        result = run_entry(["--version"])
        self.assertEqual((result.returncode, result.stdout), (0, f"rk-package {version} "
                                                                 f"({commit})\n"))

    def test_help_explains_every_argument(self):
        result = self.run_copy(None, ["--help"])
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        help_text = re.sub(r"\s+", " ", result.stdout)
        for action in rk_cli.argument_parser()._actions:
            for option in action.option_strings:
                self.assertIn(option, help_text)
            if action.help is not argparse.SUPPRESS:
                self.assertIn(re.sub(r"\s+", " ", action.help % {"prog": "rk-package",
                                                                  "default": action.default}
                                     if "%(" in action.help else action.help)[:40], help_text)
        self.assertIn("MIT license", help_text)


class Entry(unittest.TestCase):
    def test_the_entry_runs_the_module_beside_it(self):
        """rk-package and its folder rk_package/ copied together (as into an installed bin folder or a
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
            copy_entry(folder)
            os.symlink(os.path.join(folder, "rk-package"), os.path.join(links, "rk-package"))
            for entry in (os.path.join(folder, "rk-package"), os.path.join(links, "rk-package")):
                with self.subTest(entry=entry):
                    result = subprocess.run(
                        [entry, "--tests", root, "--short-name", "rk", "--name", "N", "--zip",
                         os.path.join(root, "rk.zip")], cwd=links, stdin=subprocess.DEVNULL,
                        env=environment, capture_output=True, text=True, check=False)
                    package_recording.record("entry", result.args[1:], result.returncode,
                                             result.stdout, result.stderr)
                    self.assertEqual(result.returncode, 2, result.stderr)
                    self.assertTrue(result.stderr.startswith(
                        f"rk-package: --tools {folder}: missing rk-validate, "), result.stderr)
            self.assertEqual(sorted(os.listdir(folder)), ["rk-package", "rk_package"])
            self.assertNotIn("__pycache__", os.listdir(os.path.join(folder, "rk_package")))


if __name__ == "__main__":
    unittest.main(verbosity=1)
