#!/usr/bin/env python3
"""rk-audit against its floor: one run of rk-judge over the same pairs (every test's jury file
with each strategy's answer, written beforehand) plus Python's start-up (`python3 -c pass`).

    python3 bench/audit_bench.py BUILD_DIR [--tests N] [--rounds R]

Makes N strict tests (a fixed seed; 10 groups) in a temporary folder, then times rk-audit and
the floor in alternating rounds, whole processes, and prints a Markdown row: the median ratio
of rk-audit's wall time to the floor's of the same round, its spread, the target (2) and whether
it is met. Exit code 1 when rk-audit fails; a missed target is only reported."""

import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "jury"))
sys.dont_write_bytecode = True

from rk_package.strategies import STRATEGIES  # noqa: E402

TARGET = 2.0


def make_tests(folder, count, seed):
    """`count` strict tests in 10 groups: n from 1 to 60, values with a total of at most 1000."""
    chooser = random.Random(seed)
    paths = []
    for index in range(count):
        n = chooser.randint(1, 60)
        top = chooser.choice((3, 20, 1000 // n))
        values = [chooser.randint(0, max(0, top)) for _ in range(n)]
        while sum(values) > 1000:
            values[chooser.randrange(n)] //= 2
        group = os.path.join(folder, f"g{index % 10 + 1}")
        os.makedirs(group, exist_ok=True)
        path = os.path.join(group, f"t{index}.sis")
        with open(path, "w", encoding="ascii") as stream:
            stream.write(f"{n}\n{' '.join(map(str, values))}\n")
        paths.append(path)
    return paths


def floor_pairs(build, paths, scratch):
    """The pairs rk-audit judges: each jury file with each strategy's answer, the tools' answers
    written by one run of rk-solve --pairs and rk-greedy --pairs."""
    for tool in ("rk-solve", "rk-greedy"):
        names = []
        for index, path in enumerate(paths):
            names += [path, os.path.join(scratch, f"{tool}.{index}")]
        subprocess.run([os.path.join(build, tool), "--pairs", "--"] + names, check=True)
    pairs, fixed = [], {}

    class Test:
        pass

    for index, path in enumerate(paths):
        with open(path, "rb") as stream:
            data = stream.read()
        test = Test()
        test.total = sum(int(v) for v in data.split(b"\n")[1].split())
        for field, tool in (("solved", "rk-solve"), ("greedy", "rk-greedy")):
            with open(os.path.join(scratch, f"{tool}.{index}"), "rb") as stream:
                setattr(test, field, stream.read())
        for strategy in STRATEGIES:
            answer = strategy.answer_to(test)
            if answer not in fixed:
                fixed[answer] = os.path.join(scratch, f"answer.{len(fixed)}")
                with open(fixed[answer], "wb") as stream:
                    stream.write(answer)
            pairs += [path, fixed[answer]]
    return pairs


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--tests", type=int, default=2000)
    parser.add_argument("--rounds", type=int, default=11)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    with tempfile.TemporaryDirectory() as scratch:
        folder = os.path.join(scratch, "tests")
        paths = make_tests(folder, args.tests, 2027)
        pairs = floor_pairs(build, paths, scratch)
        audit = [sys.executable, os.path.join(TOP, "jury", "rk-audit"), "--tools", build, folder]
        judge = [os.path.join(build, "rk-judge"), "--"] + pairs
        start = [sys.executable, "-c", "pass"]
        ratios, audits, floors = [], [], []
        for round_ in range(args.rounds + 1):
            order = [("audit", audit), ("judge", judge), ("start", start)]
            times = {}
            for name, command in order[round_ % 3:] + order[:round_ % 3]:
                times[name] = timed(command)
            if round_ == 0:
                continue  # a warm-up round: the files into the page cache
            floor = times["judge"] + times["start"]
            ratios.append(times["audit"] / floor)
            audits.append(times["audit"])
            floors.append(floor)
    ratios.sort()
    quartiles = statistics.quantiles(ratios, n=4) if len(ratios) > 1 else ratios * 3
    median = statistics.median(ratios)
    print("| rk-audit: tests | answers judged | time / (rk-judge + Python start-up), median | "
          "IQR | min–max | target | rk-audit s, median | floor s, median | met |")
    print("|---|---|---|---|---|---|---|---|---|")
    print(f"| {args.tests} in 10 groups | {len(pairs) // 2} | {median:.3f} | "
          f"{quartiles[0]:.3f}–{quartiles[2]:.3f} | {ratios[0]:.3f}–{ratios[-1]:.3f} | "
          f"{TARGET} | {statistics.median(audits):.3f} | {statistics.median(floors):.3f} | "
          f"{'yes' if median <= TARGET else 'no'} |")


if __name__ == "__main__":
    main()
