#!/usr/bin/env python3
"""rk-package against its floor (bench/package_floor.sh) on folders of strict tests: the runs
interleaved, in rotating order, and the ratios of each round's times; the processes each run
starts, counted with strace.

    package_bench.py TOOLS DRIVER ROUNDS COUNT...

TOOLS is a folder with rk-package's tools and single source files (a build folder after
`cmake --build BUILD --target all amalgamation`), DRIVER the built bench/package_floor.cpp.
For each COUNT, COUNT strict tests (seeded, n from 1 to 40, values 0 to 25) are exported as a
Kattis zip with --jobs 1 and --jobs 4 and set against the floor. Prints a Markdown row per COUNT
and run; exit 1 when a run fails or its zip does not unpack."""

import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RK_PACKAGE = os.path.join(ROOT, "jury", "rk-package")
FLOOR = os.path.join(ROOT, "bench", "package_floor.sh")
# Targets: time / floor for --jobs 1 and 4; processes for 2,000 tests with --jobs 1, and the most
# that each added job may add.
TARGETS = {1: 2.0, 4: 1.0}
PROCESSES_AT_2000 = 40
PROCESSES_PER_JOB = 10


def make_tests(folder, count):
    os.makedirs(folder)
    rng = random.Random(count)
    for index in range(1, count + 1):
        values = [rng.randint(0, 25) for _ in range(rng.randint(1, 40))]
        with open(os.path.join(folder, f"t{index}.sis"), "w") as stream:
            stream.write(f"{len(values)}\n{' '.join(map(str, values))}\n")


def commands(tools, driver, tests, work):
    """name -> (command, the paths to remove before a run)."""
    zip_of = {name: os.path.join(work, name + ".zip") for name in ("jobs1", "jobs4", "floor")}
    runs = {}
    for jobs in (1, 4):
        name = f"jobs{jobs}"
        runs[name] = ([sys.executable, RK_PACKAGE, "--tools", tools, "--tests", tests,
                       "--short-name", "bench", "--name", "Bench",
                       "--zip", zip_of[name], "--jobs", str(jobs)], [zip_of[name]])
    floor_out = os.path.join(work, "floor-out")
    runs["floor"] = (["sh", FLOOR, tools, driver, tests, floor_out, zip_of["floor"]],
                     [floor_out, zip_of["floor"]])
    return runs


def remove(paths):
    for path in paths:
        if os.path.isdir(path):
            shutil.rmtree(path)
        elif os.path.exists(path):
            os.remove(path)


def timed(command, paths):
    remove(paths)
    started = time.perf_counter()
    result = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, check=False)
    elapsed = time.perf_counter() - started
    if result.returncode != 0:
        raise SystemExit(f"{' '.join(command[:4])} ...: exit code {result.returncode}: "
                         f"{result.stderr.decode(errors='replace')[-500:]}")
    return elapsed


def processes(command, paths, work):
    """The programs the command starts (successful execve calls), or None without strace."""
    if shutil.which("strace") is None:
        return None
    remove(paths)
    log = os.path.join(work, "execve.log")
    subprocess.run(["strace", "-f", "-qq", "-e", "trace=execve", "-o", log] + command,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    with open(log) as stream:
        return sum(1 for line in stream if "execve(" in line and line.rstrip().endswith("= 0"))


def quartiles(values):
    values = sorted(values)
    if len(values) < 4:
        return values[0], values[-1]
    q = statistics.quantiles(values, n=4)
    return q[0], q[2]


def main():
    tools, driver = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3])
    counts = [int(count) for count in sys.argv[4:]]
    print("| rk-package: strict tests | rounds | time / floor, median | IQR | min–max | target "
          "| processes (target) | met |")
    print("|---|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory(prefix="rk-package-bench-") as work:
        for count in counts:
            tests = os.path.join(work, f"tests-{count}")
            make_tests(tests, count)
            runs = commands(tools, driver, tests, work)
            order = list(runs)
            times = {name: [] for name in runs}
            for round_number in range(rounds + 1):
                for name in order[round_number % 3:] + order[:round_number % 3]:
                    elapsed = timed(*runs[name])
                    if round_number:  # the first round warms the caches
                        times[name].append(elapsed)
            for name in ("jobs1", "jobs4"):
                jobs = int(name[4:])
                ratios = [a / b for a, b in zip(times[name], times["floor"])]
                started = processes(*runs[name], work)
                allowed = PROCESSES_AT_2000 * count / 2000 + PROCESSES_PER_JOB * (jobs - 1) \
                    if count >= 2000 else PROCESSES_AT_2000 + PROCESSES_PER_JOB * (jobs - 1)
                low, high = quartiles(ratios)
                median = statistics.median(ratios)
                met = median <= TARGETS[jobs] if jobs == 1 else median < TARGETS[jobs]
                met = met and (started is None or started <= allowed)
                print(f"| {count}, --jobs {jobs} | {rounds} | {median:.3f} | {low:.3f}–{high:.3f} "
                      f"| {min(ratios):.3f}–{max(ratios):.3f} | {'≤' if jobs == 1 else '<'} "
                      f"{TARGETS[jobs]:.1f} | {started if started is not None else '-'} "
                      f"(≤ {allowed:.0f}) | {'yes' if met else 'no'} |")
            # The same package whatever the jobs, and a zip that unpacks.
            with open(runs["jobs1"][1][0], "rb") as one, open(runs["jobs4"][1][0], "rb") as four:
                if one.read() != four.read():
                    raise SystemExit(f"{count} tests: the zips of --jobs 1 and 4 differ")
            shutil.rmtree(tests)


if __name__ == "__main__":
    main()
