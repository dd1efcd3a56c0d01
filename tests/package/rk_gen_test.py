#!/usr/bin/env python3
"""rk-gen with the built tools: the same seed writes the same bytes, COMMANDS.txt writes each
file again, every file is strict-valid (rk-validate), each kind is what it promises as the
checker and rk-solve see it, and the cheap answers each fail some test.

    rk_gen_test.py BUILD_DIR     the build folder of rk-validate, rk-solve, rk-greedy and checker
"""

import itertools
import os
import re
import shlex
import subprocess
import sys
import tempfile
import types
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in jury/
HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
ENTRY = os.path.join(TOP, "jury", "rk-gen")
sys.path.insert(0, os.path.join(TOP, "jury"))

from rk_package import generate  # noqa: E402  (found through the line above)
from rk_package.strategies import STRATEGIES  # noqa: E402

BUILD = None


def tool(name, *arguments, data=None, cwd=None):
    result = subprocess.run([os.path.join(BUILD, name)] + list(arguments), input=data,
                            capture_output=True, check=False, cwd=cwd)
    return result.returncode, result.stdout


def run_gen(*arguments):
    result = subprocess.run([sys.executable, ENTRY] + list(arguments), capture_output=True,
                            text=True, check=False)
    return result.returncode, result.stdout, result.stderr


def folder_bytes(folder):
    out = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as stream:
            out[name] = stream.read()
    return out


def accepted(jury, answer):
    """Whether the checker gives the answer full points on the jury file."""
    with tempfile.TemporaryDirectory() as folder:
        for name, data in (("rk.sis", jury), ("rk.val", answer)):
            with open(os.path.join(folder, name), "wb") as stream:
                stream.write(data)
        code, report = tool("checker", cwd=folder)
    lines = report.split(b"\r\n")
    if code != 0 or lines[0] != b"200":
        raise AssertionError(f"checker: {report!r}")
    return lines[1] == b"Score: 100"


# The cheap strategies: every one of rk-audit's but the correct answer.
CHEAP = [strategy for strategy in STRATEGIES if strategy.name != "rk-solve"]

STRICT_LINE = re.compile(rb".*: ok \(n = ([0-9]+), total ([0-9]+), (EI|JAH ([0-9]+))\)")


SEEDS = (7, 0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15)  # 7: the folder read first


class Written:
    """The folders rk-gen wrote for SEEDS, read once: folders[seed] its path, files[seed] name
    -> (bytes, values, rk-validate's n, total and margin (None for EI), rk-solve's and
    rk-greedy's answers)."""
    folders = {}
    files = {}


def setUpModule():
    Written.scratch = tempfile.TemporaryDirectory()
    for seed in SEEDS:
        folder = Written.folders[seed] = os.path.join(Written.scratch.name, str(seed))
        code, out, err = run_gen("--out", folder, "--seed", str(seed))
        assert code == 0 and err == "", (code, out, err)
        files = Written.files[seed] = {}
        for name, data in folder_bytes(folder).items():
            if name == generate.COMMANDS_FILE:
                continue
            path = os.path.join(folder, name)
            code, line = tool("rk-validate", path)
            found = STRICT_LINE.fullmatch(line.rstrip(b"\n"))
            assert code == 0 and found, (name, code, line)
            n, total = int(found.group(1)), int(found.group(2))
            margin = None if found.group(3) == b"EI" else int(found.group(4))
            _, solved = tool("rk-solve", path)
            _, greedy = tool("rk-greedy", path)
            values = [int(token) for token in data.split()[1:]]
            files[name] = (data, values, n, total, margin, solved, greedy)


def tearDownModule():
    Written.scratch.cleanup()


def every_file():
    for seed in SEEDS:
        for name, file in sorted(Written.files[seed].items()):
            yield seed, name, file


class Generated(unittest.TestCase):
    def test_same_seed_same_bytes_and_each_kind_alone(self):
        written = folder_bytes(Written.folders[7])
        self.assertEqual(sorted(written), sorted(
            [generate.COMMANDS_FILE] +
            [f"{kind}-{i}.sis" for kind in generate.KIND_NAMES for i in (1, 2)]))
        with tempfile.TemporaryDirectory() as scratch:
            again, other, some = (os.path.join(scratch, name) for name in ("a", "b", "c"))
            self.assertEqual(run_gen("--out", again, "--seed", "7")[0], 0)
            self.assertEqual(folder_bytes(again), written)
            self.assertEqual(run_gen("--out", other, "--seed", "8")[0], 0)
            differ = [name for name, data in folder_bytes(other).items() if data != written[name]]
            # Every kind with a random part gives other files for another seed.
            self.assertTrue({"greedy-killer-1.sis", "odd-margin-1.sis", "n-limit-1.sis",
                             "total-1000-1.sis", "many-blocks-1.sis"} <= set(differ), differ)
            # A file depends on the seed, its kind and its number only; COMMANDS.txt keeps the
            # lines of files written before.
            self.assertEqual(run_gen("--out", some, "--seed", "7", "odd-margin", "n-limit",
                                     "odd-margin")[0], 0)
            self.assertEqual(run_gen("--out", some, "--seed", "8", "all-zeros")[0], 0)
            chosen = folder_bytes(some)
            self.assertEqual(sorted(chosen), [generate.COMMANDS_FILE, "all-zeros-1.sis",
                                              "all-zeros-2.sis", "n-limit-1.sis",
                                              "n-limit-2.sis", "odd-margin-1.sis",
                                              "odd-margin-2.sis"])
            for name in ("n-limit-1.sis", "n-limit-2.sis", "odd-margin-1.sis",
                         "odd-margin-2.sis"):
                self.assertEqual(chosen[name], written[name], name)
            for name in ("all-zeros-1.sis", "all-zeros-2.sis"):
                self.assertEqual(chosen[name], folder_bytes(other)[name], name)
            self.assertEqual(chosen[generate.COMMANDS_FILE].decode(), "".join(
                f"{kind}-{i}.sis\trk-gen --out DIR --seed {seed} {kind}\n"
                for kind, seed in (("all-zeros", 8), ("n-limit", 7), ("odd-margin", 7))
                for i in (1, 2)))

    def test_each_command_writes_its_file_again(self):
        commands = generate.commands_of(Written.folders[7])
        self.assertEqual(sorted(commands), sorted(Written.files[7]))
        with tempfile.TemporaryDirectory() as scratch:
            for name, command in commands.items():
                words = shlex.split(command)
                self.assertEqual(words[:2], ["rk-gen", "--out"])
                out = os.path.join(scratch, name)
                words[2] = out
                self.assertEqual(run_gen(*words[1:])[0], 0, command)
                with open(os.path.join(out, name), "rb") as stream:
                    self.assertEqual(stream.read(), Written.files[7][name][0], name)

    def test_each_kind_is_what_it_promises(self):
        # name -> what the checker (through rk-validate, rk-solve and rk-greedy) must see.
        def greedy_wrong(file):
            return not accepted(file[0], file[6])

        promises = {
            "greedy-killer": lambda f: f[4] is None and f[3] > 0 and greedy_wrong(f),
            "greedy-margin": lambda f: f[3] % 2 == 0 and f[4] is not None and greedy_wrong(f),
            "odd-margin": lambda f: f[3] % 2 == 1 and f[4] != 1,
            "n-limit": lambda f: f[2] == 32767 and max(f[1]) <= 2 and f[4] is None,
            "total-1000": lambda f: f[3] == 1000,
            "value-1000": lambda f: 1000 in f[1] and f[4] == 1000,
            "many-blocks": lambda f: f[4] is None and len(f[5].split(b"\n")[1].split()) >= 10,
            "all-zeros": lambda f: f[2] > 0 and f[3] == 0 and f[5] == b"EI\n\n",
            "equal-values": lambda f: len(set(f[1])) == 1 and f[3] % 2 == 1 and
            f[4] == f[1][0] >= 3,
            "big-margin": lambda f: f[3] % 2 == 0 and f[4] is not None and f[4] >= 2,
        }
        self.assertEqual(sorted(promises), sorted(generate.KIND_NAMES))
        for seed, name, file in every_file():
            kind = name.rsplit("-", 1)[0]
            with self.subTest(seed=seed, name=name):
                self.assertEqual(file[2], len(file[1]))
                self.assertEqual(file[3], sum(file[1]))
                self.assertTrue(promises[kind](file), file[2:5])
                self.assertTrue(accepted(file[0], file[5]))

    def test_every_cheap_answer_fails_a_test(self):
        # With every seed: each strategy fails some test of the folder.
        for strategy, seed in itertools.product(CHEAP, SEEDS):
            with self.subTest(strategy=strategy.name, seed=seed):
                self.assertTrue(any(
                    not accepted(data, strategy.answer_to(types.SimpleNamespace(
                        total=total, solved=solved, greedy=greedy)))
                    for data, _, _, total, _, solved, greedy in Written.files[seed].values()))

    def test_usage_errors(self):
        with tempfile.TemporaryDirectory() as scratch:
            plain = os.path.join(scratch, "plain")
            with open(plain, "w", encoding="ascii") as stream:
                stream.write("x")
            for arguments, said in (
                    (["--out", scratch, "no-such-kind"], "no kind no-such-kind"),
                    (["--out", scratch, "--seed", "-3"], "'-3': a seed is a whole number"),
                    (["--out", scratch, "--seed", str(1 << 64)], "a seed is a whole number"),
                    (["--seed", "1"], "--out"),
                    (["--out", plain], "not a folder")):
                code, out, err = run_gen(*arguments)
                self.assertEqual((code, out), (2, ""), arguments)
                self.assertIn(said, err, arguments)
                self.assertTrue(err.startswith("rk-gen: "), err)
            self.assertEqual(os.listdir(scratch), ["plain"])
            self.assertEqual(run_gen("--out", scratch, "--seed", str((1 << 64) - 1))[0], 0)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: rk_gen_test.py BUILD_DIR")
    BUILD = os.path.abspath(sys.argv.pop())
    unittest.main()
