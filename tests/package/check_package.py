#!/usr/bin/env python3
"""Exports problem packages with rk-package and checks them as a judge would use them.

    check_package.py TOOLS_DIR

TOOLS_DIR holds the executables rk-package runs and this check needs (rk-validate, rk-solve,
rk-greedy, rk-judge, checker) and the single source files, as rk-package's --tools takes them. The
package made from the case folders whose jury file the checker accepts (examples/ as samples)
must have the tree, names and YAML files of the format; every .in must equal its source or the
source's LF form, every .ans must be accepted by checker, both validators must build with their
own build scripts, the output validator must judge rk-solve's answers 42 and rk-greedy's 43 where
checker rejects them, the input validator must accept every .in with the package's own flags, and
the zip, unpacked by Info-ZIP's unzip, must give the same tree, execute bits included. Further
exports show the other paths: strict validation and zero-padded names, irregular tests kept with
as-read validation, bytes kept on request, and the stops: a jury file the checker rejects,
colliding names, a sample that is not strict-valid.
Exit code 0 when everything holds, 1 otherwise, each failure named.
"""

import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import package_recording  # noqa: E402  (beside this file)
sys.dont_write_bytecode = True  # no __pycache__ in jury/
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "jury"))
from rk_package import wrong_answers  # noqa: E402  (found through the line above)

from package_check import (EXAMPLES, RK_PACKAGE, SOURCE_DIR, expect, fail,  # noqa: E402
                           finish, read, yaml)

CASES = os.path.join(SOURCE_DIR, "tests", "cases")

ACCEPTED = b"200\r\nScore: 100\r\nError: OK\r\n"
# The report when the jury file is accepted and no answer file exists.
JURY_ACCEPTED = b"400\r\nError: Viga v\x84ljundfaili avamisel\r\n"
# A problem name that YAML must quote.
NAME = 'Valimised: "JAH" v\u00f5i "EI"? #1'
TEST_NAME = re.compile(r"^[A-Za-z0-9]([A-Za-z0-9_.-]*[A-Za-z0-9])?$")

class Checker:
    def __init__(self, tools, work):
        self.tools = tools
        self.work = work

    def tool(self, name):
        return os.path.join(self.tools, name)

    def run(self, arguments, cwd=None, stdin=b""):
        result = subprocess.run(arguments, cwd=cwd, input=stdin, capture_output=True,
                                check=False)
        return result.returncode, result.stdout, result.stderr

    def report(self, jury, answer):
        """The legacy checker's report on the jury bytes and the answer bytes (None: no file)."""
        folder = tempfile.mkdtemp(dir=self.work)
        with open(os.path.join(folder, "rk.sis"), "wb") as stream:
            stream.write(jury)
        if answer is not None:
            with open(os.path.join(folder, "rk.val"), "wb") as stream:
                stream.write(answer)
        _, out, _ = self.run([self.tool("checker")], cwd=folder)
        shutil.rmtree(folder)
        return out

    def answer(self, program, path):
        code, out, err = self.run([self.tool(program), path])
        expect(code == 0, f"{program} {path}: exit code {code}: {err!r}")
        return out

    def strict_crlf(self, path):
        return self.run([self.tool("rk-validate"), "--crlf", path])[0] == 0

    def packaged(self, data):
        """The bytes a package holds for the jury bytes: their LF form when they are
        strict-valid with CR LF line ends, else themselves."""
        path = os.path.join(self.work, "packaged.sis")
        with open(path, "wb") as stream:
            stream.write(data)
        return data.replace(b"\r\n", b"\n") if self.strict_crlf(path) else data

    def package_with(self, setting, label, arguments):
        """rk-package's main with `setting` (a Python statement on its modules cli and runner)
        made first, and `arguments` as they are; (exit code, stdout bytes, stderr bytes)."""
        code, out, err = self.run([sys.executable, "-c",
                                   "import sys; sys.path.insert(0, sys.argv[1]); "
                                   f"from rk_package import cli, runner; {setting}; "
                                   "sys.exit(cli.main(sys.argv[2:]))",
                                   os.path.dirname(RK_PACKAGE)] + arguments)
        package_recording.record(label, arguments, code, out, err)
        return code, out, err

    def package(self, label, arguments, timeout=None, env=None, cwd=None):
        """Runs rk-package with the tools (in `cwd`); returns (exit code, stdout, stderr)."""
        result = subprocess.run([sys.executable, RK_PACKAGE, "--tools", self.tools] + arguments,
                                stdin=subprocess.DEVNULL, capture_output=True, check=False,
                                timeout=timeout, env=env, cwd=cwd)
        code, out, err = result.returncode, result.stdout, result.stderr
        package_recording.record(label, ["--tools", self.tools] + arguments, code, out, err)
        print(f"-- {label}: rk-package exit code {code}")
        return code, out.decode("utf-8", "replace"), err.decode("utf-8", "replace")


def package_order(name):
    """The package's order of a test named "sample/x", "secret/x" or "secret/group/x": the
    samples, the secret tests outside groups, then the groups by their names ignoring letter
    case, a run of digits by its value (g1, g2, G10), and a folder's tests by the bytes of their
    names."""
    parts = name.split("/")
    group = ()
    if len(parts) == 3:
        group = (tuple(int(run) if run.isdigit() else run
                       for run in re.split(r"([0-9]+)", parts[1].lower())), parts[1].encode())
    return parts[0] != "sample", group, parts[-1].encode()


def tree(root):
    """Every file under `root`: relative path -> (bytes, executable)."""
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            files[relative] = (read(path), bool(os.stat(path).st_mode & stat.S_IXUSR))
    return files


def accepted_case_folders(checker, examples):
    """The case folders whose jury file the checker accepts, one per jury file as the package
    holds it, none the same as an example's: name -> jury bytes."""
    chosen, seen = {}, {checker.packaged(data) for data in examples.values()}
    for name in sorted(os.listdir(CASES)):
        jury = os.path.join(CASES, name, "rk.sis")
        if not os.path.isfile(jury) or os.path.islink(jury):
            continue
        data = read(jury)
        if checker.packaged(data) in seen or checker.report(data, None) != JURY_ACCEPTED:
            continue
        seen.add(checker.packaged(data))
        chosen[name] = data
    return chosen


def make_folder(root, tests):
    """A legacy test folder: one folder per test holding rk.sis."""
    for name, data in tests.items():
        os.makedirs(os.path.join(root, name))
        with open(os.path.join(root, name, "rk.sis"), "wb") as stream:
            stream.write(data)
    return root


def case(name):
    return read(os.path.join(CASES, name, "rk.sis"))


def compiled(checker, source):
    """The executable of a C++17 source (bytes), compiled once per source with g++ -O2 and
    warnings as errors, or None when it does not compile."""
    if source not in COMPILED:
        folder = tempfile.mkdtemp(dir=checker.work)
        with open(os.path.join(folder, "program.cpp"), "wb") as stream:
            stream.write(source)
        code, _, err = checker.run(["g++", "-std=c++17", "-O2", "-Wall", "-Wextra", "-Werror",
                                    "-o", "program", "program.cpp"], cwd=folder)
        expect(code == 0, f"a wrong submission does not compile: {err.decode()[-2000:]}")
        COMPILED[source] = os.path.join(folder, "program") if code == 0 else None
    return COMPILED[source]


COMPILED = {}


def cheap_caught(checker, tests):
    """The names of the cheap answers (wrong_answers.SHIPPED) the tests catch, each judged by
    its program on every test (package name -> written bytes, strict-valid or not): every report
    of the checker must judge (200), and a program is caught when the checker rejects its answer
    to a strict-valid test."""
    caught = set()
    for strategy in wrong_answers.SHIPPED:
        program = compiled(checker, wrong_answers.program(strategy))
        for name, (written, strict) in tests.items():
            if program is None:
                break
            _, answer, _ = checker.run([program], stdin=written)
            report = checker.report(written, answer)
            expect(report.startswith(b"200\r\n"), f"{strategy.name} on {name}: {report!r}")
            if strict and report != ACCEPTED:
                caught.add(strategy.name)
    return caught


def build_validator(checker, package, folder):
    """Builds output_validators/x or input_validators/x from a copy, as a judge does, with hostile
    default flags in the environment; returns the path of its run script or None."""
    copy = tempfile.mkdtemp(dir=checker.work)
    shutil.copytree(os.path.join(package, folder), copy, dirs_exist_ok=True)
    environment = dict(os.environ, CXXFLAGS="-std=c++98 -O0 -Werror=all", CXX="false")
    result = subprocess.run(["./build"], cwd=copy, env=environment, capture_output=True,
                            check=False)
    if not expect(result.returncode == 0, f"{folder}/build: exit code {result.returncode}: "
                  f"{result.stderr.decode('utf-8', 'replace')[-2000:]}"):
        return None
    run = os.path.join(copy, "run")
    if not expect(os.access(run, os.X_OK), f"{folder}: no executable run after build"):
        return None
    return run


def check_package(checker, package, label, samples, secret, as_read, greedy,
                  problem_name="Valimised", sources=None, language="en", memory_limit=None):
    """Checks the package folder against the source bytes of its tests (package name, in its
    group's folder, -> bytes); `as_read`: whether the secret tests must be validated as read;
    `greedy`: whether rk-greedy must be among the submissions; `sources`: the folders of the
    samples and the secret tests, against which data/NAMES.txt is checked, line by line."""
    files = tree(package)
    names = set(files)
    statement_file = f"problem_statement/problem.{language}.tex"
    expected = {"problem.yaml", statement_file, "data/NAMES.txt",
                "output_validators/rk_checker/checker-kattis.cpp",
                "output_validators/rk_checker/build", "output_validators/rk_checker/run",
                "input_validators/rk_validate/rk-validate.cpp",
                "input_validators/rk_validate/build", "input_validators/rk_validate/run",
                "submissions/accepted/rk-solve.cpp"}
    if greedy:
        expected.add("submissions/wrong_answer/rk-greedy.cpp")
    if as_read:
        expected.add("data/secret/testdata.yaml")
    written = {}
    for group, tests in (("sample", samples), ("secret", secret)):
        for name, source in tests.items():
            data = checker.packaged(source)
            path = os.path.join(checker.work, "strict.sis")
            with open(path, "wb") as stream:
                stream.write(data)
            strict = checker.run([checker.tool("rk-validate"), path])[0] == 0
            written[f"{group}/{name}"] = (data, strict)
    cheap = cheap_caught(checker, written)
    expected |= {f"submissions/wrong_answer/{name}.cpp" for name in cheap}
    for strategy in wrong_answers.SHIPPED:
        relative = f"submissions/wrong_answer/{strategy.name}.cpp"
        if relative in files:
            expect(files[relative][0] == wrong_answers.program(strategy),
                   f"{label}: {relative} is not the program of {strategy.name}")
    for group, tests in (("sample", samples), ("secret", secret)):
        for name in tests:
            expected.add(f"data/{group}/{name}.in")
            expected.add(f"data/{group}/{name}.ans")
            expect(all(TEST_NAME.match(part) for part in name.split("/")),
                   f"{label}: test name {name!r} is not a package name")
    expect(names == expected, f"{label}: files {sorted(names - expected)} not expected, "
           f"{sorted(expected - names)} missing")
    for script in ("output_validators/rk_checker/build", "input_validators/rk_validate/build"):
        expect(b"-std=c++17 -O2 " in files.get(script, (b"", False))[0],
               f"{label}: {script} does not compile with -std=c++17 -O2")
    for script in ("output_validators/rk_checker/build", "output_validators/rk_checker/run",
                   "input_validators/rk_validate/build", "input_validators/rk_validate/run"):
        expect(files.get(script, (b"", False))[1], f"{label}: {script} is not executable")
    for single, tool in (("output_validators/rk_checker/checker-kattis.cpp", "checker-kattis.cpp"),
                         ("input_validators/rk_validate/rk-validate.cpp", "rk-validate.cpp"),
                         ("submissions/accepted/rk-solve.cpp", "rk-solve.cpp"),
                         ("submissions/wrong_answer/rk-greedy.cpp", "rk-greedy.cpp")):
        if single in files:
            source = os.path.join(checker.tools, tool)
            if not os.path.isfile(source):
                source = os.path.join(checker.tools, "src", tool)
            expect(files[single][0] == read(source), f"{label}: {single} is not {tool}")

    problem = yaml.safe_load(files["problem.yaml"][0]) if "problem.yaml" in files else {}
    # The code limit: above the format's default of 128 KiB, the smallest power of two KiB that
    # holds the largest jury submission.
    largest = max(len(data) for relative, (data, _) in files.items()
                  if relative.startswith("submissions/"))
    code = next(kib for kib in (128 << k for k in range(20)) if kib * 1024 >= largest)
    limits = {key: value for key, value in (("memory", memory_limit),
                                            ("code", code if code > 128 else None)) if value}
    expect(isinstance(problem, dict) and problem.get("validation") == "custom"
           and problem.get("name") == problem_name
           and isinstance(problem.get("name"), str) and problem.get("license") is not None
           and problem.get("limits") == (limits or None),
           f"{label}: problem.yaml: {problem!r}")
    names_lines = files.get("data/NAMES.txt", (b"", False))[0].decode("utf-8").splitlines()
    listed = [line.split("\t")[0] for line in names_lines]
    wanted = [f"{group}/{name}" for group, tests in (("sample", samples), ("secret", secret))
              for name in tests]
    expect(listed == sorted(wanted, key=package_order),
           f"{label}: data/NAMES.txt lists {listed}, not every test in the package's order")
    for line in names_lines if sources else []:
        package_name, source = line.split("\t")
        group, name = package_name.split("/", 1)
        tests = samples if group == "sample" else secret
        expect(read(os.path.join(sources[group], *source.split("/"))) == tests.get(name),
               f"{label}: data/NAMES.txt: {line!r} does not name the source of {package_name}")
    flags = ""
    if "data/secret/testdata.yaml" in files:
        testdata = yaml.safe_load(files["data/secret/testdata.yaml"][0])
        expect(testdata == {"input_validator_flags": "--as-read"},
               f"{label}: data/secret/testdata.yaml: {testdata!r}")
        flags = "--as-read"
    expect("data/testdata.yaml" not in files, f"{label}: data/testdata.yaml reaches the samples")
    tex = files.get(statement_file, (b"", False))[0]
    # (The names used here have no LaTeX special character but "#".)
    expect(b"\\problemname{" + problem_name.replace("#", "\\#").encode() + b"}" in tex,
           f"{label}: the statement does not name the problem")

    built_output = build_validator(checker, package, "output_validators/rk_checker")
    built_input = build_validator(checker, package, "input_validators/rk_validate")
    greedy_rejected = 0
    for group, tests in (("sample", samples), ("secret", secret)):
        for name, source in tests.items():
            base = os.path.join(package, "data", group, name)
            if f"data/{group}/{name}.in" not in files:
                continue
            written = files[f"data/{group}/{name}.in"][0]
            expect(written == checker.packaged(source),
                   f"{label}: {group}/{name}.in is neither its source nor the LF form of a source "
                   "strict-valid with CR LF line ends")
            answer = files[f"data/{group}/{name}.ans"][0]
            expect(checker.report(written, answer) == ACCEPTED,
                   f"{label}: checker does not accept {group}/{name}.ans")
            if built_input:
                code, _, err = checker.run([built_input] + ([flags] if group == "secret" and flags
                                                            else []), stdin=written)
                expect(code == 42, f"{label}: the input validator gives {code} on {group}/{name}"
                       f".in: {err!r}")
            if built_output:
                for program in ("rk-solve", "rk-greedy"):
                    output = checker.answer(program, base + ".in")
                    feedback = tempfile.mkdtemp(dir=checker.work)
                    code, _, _ = checker.run([built_output, base + ".in", base + ".ans",
                                              feedback + "/"], stdin=output)
                    verdict = checker.report(written, output)
                    wanted = 42 if verdict == ACCEPTED else 43
                    expect(code == wanted, f"{label}: the output validator gives {code} for "
                           f"{program} on {group}/{name}, checker says {verdict!r}")
                    expect(program != "rk-solve" or code == 42,
                           f"{label}: rk-solve is not accepted on {group}/{name}")
                    expect(os.path.isfile(os.path.join(feedback, "judgemessage.txt")),
                           f"{label}: no judgemessage.txt for {program} on {group}/{name}")
                    if program == "rk-greedy" and code == 43:
                        greedy_rejected += 1
    if built_output and greedy:
        expect(greedy_rejected > 0, f"{label}: rk-greedy is accepted on every test")
    return files


def unzip(archive):
    """A new folder holding the zip unpacked by Info-ZIP's unzip, as a jury or a judging system
    unpacks it (the modes are those its entries carry for Unix)."""
    unpacked = tempfile.mkdtemp()
    result = subprocess.run(["unzip", "-q", archive, "-d", unpacked], capture_output=True,
                            check=False)
    expect(result.returncode == 0, f"unzip {archive}: exit code {result.returncode}: "
           f"{result.stderr.decode('utf-8', 'replace')}")
    return unpacked


def check_zip(package, archive, label):
    """The zip holds the package's contents at its root, problem.yaml first, and unpacks to the
    same tree, modes included."""
    with zipfile.ZipFile(archive) as stream:
        entries = stream.namelist()
        expect(entries and entries[0] == "problem.yaml",
               f"{label}: the zip's first entry is {entries[:1]}")
        expect(entries == sorted(entries, key=lambda e: (e != "problem.yaml", e.encode())),
               f"{label}: the zip's entries are not in byte order")
    unpacked = unzip(archive)
    expect(tree(unpacked) == tree(package), f"{label}: the zip unpacked with unzip differs from "
           "the folder (bytes or execute bits)")
    shutil.rmtree(unpacked)


# The lines CMS refuses in a manager's standard error (_sanitize_message in
# cms/grading/steps/trusted.py).
CMS_REFUSED = re.compile("[\x00-\x08\x0a-\x1f\x7f-\xbf]")
# A small PDF, for --statement.
PDF = b"%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n" \
    b"2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n"


def static_elf(checker, path):
    """Whether readelf finds the file an ELF executable without a program interpreter and
    without a dynamic section, as CMS's sandbox can run with no shared library."""
    result = subprocess.run(["readelf", "-lW", path], capture_output=True, check=False)
    segments = result.stdout.decode("utf-8", "replace")
    return (result.returncode == 0 and "Elf file type is EXEC" in segments
            and not re.search(r"^\s*(INTERP|DYNAMIC)\s", segments, re.M))


def run_comparator(checker, box, arguments):
    """check/checker run in `box` as CMS runs it: (exit code, stdout, stderr lines)."""
    code, out, err = checker.run(["./checker", "input.txt", "correct_output.txt",
                                  "user_output.txt"] + arguments, cwd=box)
    return code, out, err.decode("utf-8", "replace").split("\n")


def check_solution(checker, task, label, count, stdio):
    """sol/rk-solve.cpp compiled as CMS compiles a C++17 submission and run as CMS runs the
    task's program, in a folder of its own per testcase: with file I/O, rk.sis the testcase's
    input and an empty rk.val made before the run, standard input another jury file; with
    --stdio, the input on standard input. Its answer (rk.val, or standard output) must be
    output<i>.txt, and nothing else written."""
    box = tempfile.mkdtemp(dir=checker.work)
    program = os.path.join(box, "solution")
    code, _, err = checker.run(["g++", "-DEVAL", "-std=gnu++17", "-O2", "-pipe", "-static", "-s",
                                "-o", program, os.path.join(task, "sol", "rk-solve.cpp")])
    if not expect(code == 0, f"{label}: sol/rk-solve.cpp does not compile as CMS compiles it: "
                  f"{err.decode('utf-8', 'replace')[-300:]}"):
        return
    for index in range(count):
        written = read(os.path.join(task, "input", f"input{index}.txt"))
        answer = read(os.path.join(task, "output", f"output{index}.txt"))
        run = tempfile.mkdtemp(dir=box)
        if stdio:
            code, out, err = checker.run([program], cwd=run, stdin=written)
            given, left = out, sorted(os.listdir(run))
        else:
            with open(os.path.join(run, "rk.sis"), "wb") as stream:
                stream.write(written)
            open(os.path.join(run, "rk.val"), "wb").close()
            code, out, err = checker.run([program], cwd=run, stdin=b"1\n5\n")
            given, left = read(os.path.join(run, "rk.val")), sorted(os.listdir(run))
            expect(out == b"", f"{label}: sol/rk-solve.cpp wrote to standard output: {out!r}")
        expect(code == 0 and given == answer and err == b"" and
               left == ([] if stdio else ["rk.sis", "rk.val"]),
               f"{label}: sol/rk-solve.cpp on input{index}.txt: exit code {code}, answer "
               f"{given!r} (output{index}.txt: {answer!r}), stderr {err!r}, files {left}")
    shutil.rmtree(box)


def check_cms_task(checker, task, label, tests, scoring, samples=0, short_name="rkcms",
                   title="Valimised", stdio=False, time_limit=1.0, memory_limit=256,
                   language="en", statement=None, sources=None, comparator=None, greedy=True,
                   public="all", feedback_level="restricted", score_mode=None):
    """Checks the CMS task folder: `tests` are (package name, source bytes) in the order of the
    testcases, the first `samples` of them the samples; `scoring` is (score_type,
    score_type_parameters); `sources` the folders of samples and secret tests that NAMES.txt
    names the sources in; `comparator` the bytes check/checker must have, when known; `greedy`:
    whether some test must catch rk-greedy; `public`, `feedback_level` and `score_mode` as
    given to rk-package (score_mode None: the scoring's own, max_subtask for GroupMin and max
    for Sum)."""
    files = tree(task)
    expected = {"task.yaml", "NAMES.txt", "check/checker", "sol/rk-solve.cpp"}
    expected |= {f"{kind}/{kind}{index}.txt" for kind in ("input", "output")
                 for index in range(len(tests))}
    if statement is not None:
        expected.add("statement/statement.pdf")
    expect(set(files) == expected, f"{label}: files {sorted(set(files) - expected)} not expected, "
           f"{sorted(expected - set(files))} missing")
    conf = yaml.safe_load(files["task.yaml"][0]) if "task.yaml" in files else {}
    wanted = {"name": short_name, "title": title, "primary_language": language,
              "time_limit": time_limit, "memory_limit": memory_limit,
              "infile": "" if stdio else "rk.sis", "outfile": "" if stdio else "rk.val",
              "n_input": len(tests),
              "public_testcases": "all" if public == "all" else ",".join(map(str, range(samples))),
              "feedback_level": feedback_level, "token_mode": "disabled",
              "score_mode": score_mode or ("max_subtask" if scoring[0] == "GroupMin" else "max"),
              "score_type": scoring[0], "score_type_parameters": scoring[1]}
    expect(conf == wanted and isinstance(conf["time_limit"], float)
           and all(isinstance(conf[key], str) for key in ("name", "public_testcases")),
           f"{label}: task.yaml reads as {conf!r}, not {wanted!r}")
    if statement is not None:
        expect(files.get("statement/statement.pdf", (b"",))[0] == statement,
               f"{label}: statement/statement.pdf is not the PDF given")
    single = read(os.path.join(checker.tools, "src", "rk-solve.cpp"))
    expect(files.get("sol/rk-solve.cpp", (b"",))[0].endswith(single),
           f"{label}: sol/rk-solve.cpp is not rk-solve.cpp")
    if set(files) == expected:
        check_solution(checker, task, label, len(tests), stdio)
    lines = files.get("NAMES.txt", (b"",))[0].decode("utf-8").splitlines()
    expect([line.split("\t")[:2] for line in lines] ==
           [[f"input{index}.txt", name] for index, (name, _) in enumerate(tests)],
           f"{label}: NAMES.txt does not list the testcases in order: {lines}")
    for line in lines if sources else []:
        index, name, source = line.split("\t")
        expect(read(os.path.join(sources[name.split("/")[0]], *source.split("/"))) ==
               dict(tests).get(name), f"{label}: NAMES.txt: {line!r} does not name the source")

    expect(files.get("check/checker", (b"", False))[1], f"{label}: check/checker is not executable")
    expect(static_elf(checker, os.path.join(task, "check", "checker")),
           f"{label}: check/checker is not a static executable")
    if comparator is not None:
        expect(files.get("check/checker", (b"",))[0] == comparator,
               f"{label}: check/checker is not the tools' checker-cms")
    caught = 0
    for index, (name, source) in enumerate(tests):
        written = files.get(f"input/input{index}.txt", (None,))[0]
        answer = files.get(f"output/output{index}.txt", (None,))[0]
        if written is None or answer is None:
            continue
        expect(written == checker.packaged(source),
               f"{label}: input{index}.txt ({name}) is neither its source nor its LF form")
        expect(checker.report(written, answer) == ACCEPTED,
               f"{label}: checker does not accept output{index}.txt ({name})")
        # The comparator as CMS runs it, on rk-solve's answer and on rk-greedy's.
        box = tempfile.mkdtemp(dir=checker.work)
        for file_name, data in (("checker", files["check/checker"][0]), ("input.txt", written),
                                ("correct_output.txt", answer)):
            with open(os.path.join(box, file_name), "wb") as stream:
                stream.write(data)
        os.chmod(os.path.join(box, "checker"), 0o755)
        greedy_path = os.path.join(box, "input.txt")
        for who, user in (("rk-solve", answer), ("rk-greedy", checker.answer("rk-greedy",
                                                                            greedy_path)),
                          ("an answer with '%'", b"JAH %s 100%\n1\n")):
            with open(os.path.join(box, "user_output.txt"), "wb") as stream:
                stream.write(user)
            wrong = checker.report(written, user) != ACCEPTED
            caught += wrong and who == "rk-greedy"
            if who.startswith("an answer"):
                # CMS doubles each '%' of the checker's text, and its admin page shows the
                # admins' line as it stands: there '%' is written \x25; the contestant's line
                # keeps it (CMS undoes the doubling there).
                _, _, err = run_comparator(checker, box, [])
                expect(err[:1] == ['Vale vastus "JAH %s 100%"'] and len(err) == 3 and
                       err[1].startswith('ADMIN_MESSAGE: line 1 is "JAH \\x25s 100\\x25" ') and
                       "%" not in err[1], f"{label}: check/checker on input{index}.txt, line 1 "
                       f"with '%': {err!r}")
            for extra in ([], ["batch"]):
                code, out, err = run_comparator(checker, box, extra)
                where = f"{label}: check/checker {' '.join(extra)} on input{index}.txt, {who}"
                if not wrong:
                    expect((code, out, err) == (0, b"1.0\n", ["translate:success", ""]),
                           f"{where}: {code}, {out!r}, {err!r}")
                    continue
                expect(code == 0 and out == b"0.0\n" and len(err) == 3 and err[0] and err[2] == ""
                       and err[1].startswith("ADMIN_MESSAGE: ") and len(err[1]) > 15
                       and not any(CMS_REFUSED.search(line) for line in err),
                       f"{where}: {code}, {out!r}, {err!r}")
        shutil.rmtree(box)
    expect(bool(caught) == greedy, f"{label}: rk-greedy's answer rejected on {caught} tests")
    return files


def check_cms_zip(task, archive, label, short_name):
    """The zip holds the task folder <short_name>/, task.yaml first, the rest in byte order,
    check/checker executable, and unpacks to the same tree."""
    with zipfile.ZipFile(archive) as stream:
        entries = stream.namelist()
        expect(entries and entries[0] == f"{short_name}/task.yaml"
               and entries == [entries[0]] + sorted(entries[1:], key=str.encode)
               and all(entry.startswith(f"{short_name}/") for entry in entries),
               f"{label}: the zip's entries are {entries[:3]}...")
        modes = {info.filename: stat.S_IMODE(info.external_attr >> 16)
                 for info in stream.infolist()}
        expect(modes.get(f"{short_name}/check/checker") == 0o755
               and {mode for name, mode in modes.items() if not name.endswith("/checker")}
               == {0o644}, f"{label}: the zip's modes are {modes}")
    unpacked = unzip(archive)
    expect(os.listdir(unpacked) == [short_name]
           and tree(os.path.join(unpacked, short_name)) == tree(task),
           f"{label}: the zip unpacked with unzip differs from the folder (bytes or execute bits)")
    shutil.rmtree(unpacked)


def written_nothing(out, archive, label):
    expect(not os.path.exists(out),
           f"{label}: something was written into {out}")
    expect(not os.path.exists(archive), f"{label}: {archive} was written")


def check_failures(checker, work):
    """rk-package where its outputs cannot be written; the folder as it was after each."""
    place = tempfile.mkdtemp(dir=work)
    os.chmod(work, 0o755)
    os.chmod(place, 0o777)
    tools = os.path.join(place, "tools")
    os.makedirs(os.path.join(tools, "src"))
    for name in os.listdir(checker.tools):
        if name != "src":
            shutil.copy(os.path.join(checker.tools, name), tools)
    for name in os.listdir(os.path.join(checker.tools, "src")):
        shutil.copy(os.path.join(checker.tools, "src", name), os.path.join(tools, "src"))
    entry = os.path.join(place, "entry")
    os.mkdir(entry)
    shutil.copy(RK_PACKAGE, entry)
    shutil.copytree(os.path.join(os.path.dirname(RK_PACKAGE), "rk_package"),
                    os.path.join(entry, "rk_package"), ignore=shutil.ignore_patterns("__pycache__"))
    tests = make_folder(os.path.join(place, "tests"), {"1": case("ei_correct_pair")})
    read_only = os.path.join(place, "read-only")
    os.mkdir(read_only)
    os.chmod(read_only, 0o555)
    a_file = os.path.join(place, "a-file")
    with open(a_file, "w") as stream:
        stream.write("")
    rows = [
        # label, options, the words of the one line
        ("--zip in the package folder", ["--out", f"{place}/out", "--zip", f"{place}/out/rk/p.zip"],
         f"--zip {place}/out/rk/p.zip lies in the package folder {place}/out/rk"),
        ("--out naming a file", ["--out", a_file], f"--out {a_file}: not a folder"),
        ("--zip under a file", ["--zip", f"{a_file}/p.zip"], f"{a_file}: not a folder"),
        ("--zip onto a file", ["--zip", a_file], f"--zip {a_file} exists"),
        ("--out in a read-only folder", ["--out", f"{read_only}/out"],
         f"{read_only}/out: Permission denied"),
        ("--zip in a read-only folder", ["--out", f"{place}/made/out", "--zip",
                                         f"{read_only}/p.zip"],
         f"{read_only}/p.zip.partial: Permission denied"),
    ]
    as_nobody = os.geteuid() == 0
    python = "/usr/bin/python3" if as_nobody and os.path.exists("/usr/bin/python3") \
        else sys.executable

    def drop():
        os.setgroups([])
        os.setgid(65534)
        os.setuid(65534)

    before = tree(place), sorted(os.listdir(place))
    for label, options, words in rows:
        result = subprocess.run([python, os.path.join(entry, "rk-package"), "--tools", tools,
                                 "--tests", tests, "--short-name", "rk", "--name", "N"] + options,
                                stdin=subprocess.DEVNULL, capture_output=True, check=False,
                                preexec_fn=drop if as_nobody else None)
        err = result.stderr.decode("utf-8", "replace")
        package_recording.record(label, ["--tools", tools, "--tests", tests, "--short-name", "rk",
                                         "--name", "N"] + options, result.returncode,
                                 result.stdout, result.stderr)
        print(f"-- {label}: rk-package exit code {result.returncode}")
        lines = err.splitlines()
        expect(result.returncode == 2 and lines and words in lines[-1]
               and "Traceback" not in err, f"{label}: exit code {result.returncode}, {err!r}")
        expect((tree(place), sorted(os.listdir(place))) == before,
               f"{label}: something was left in {place}")
    os.chmod(read_only, 0o755)


def progress_run(checker, work, tests):
    """rk-package with standard error on a terminal, and through a pipe."""
    import pty
    for label, terminal in (("progress on a terminal", True), ("progress through a pipe", False)):
        out = os.path.join(work, f"out-progress-{terminal}")
        command = [sys.executable, RK_PACKAGE, "--tools", checker.tools, "--tests", tests,
                   "--short-name", "rkprogress", "--name", "Valimised", "--out", out]
        if terminal:
            leader, follower = pty.openpty()
            process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=follower)
            os.close(follower)
            shown = b""
            while True:
                try:
                    chunk = os.read(leader, 4096)
                except OSError:  # the terminal closed
                    break
                if not chunk:
                    break
                shown += chunk
            os.close(leader)
            code = process.wait()
        else:
            code, _, shown = checker.run(command)
        package_recording.record(label, command[2:], code, b"", shown, shown_err=not terminal)
        print(f"-- {label}: rk-package exit code {code}")
        done = b"\rrk-package: answers written and judged: 3/3, done.\r\n"
        expect(code == 0 and ((done in shown and b"\rrk-package: jury files read as the checker "
                               b"reads them: 0/3" in shown) if terminal
                              else b"\r" not in shown and b"/3" not in shown),
               f"{label}: exit code {code}, standard error {shown!r}")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    tools = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="check-package-")
    checker = Checker(tools, work)

    # 1. The case folders whose jury file the checker accepts, examples as samples.
    examples = {name: read(os.path.join(EXAMPLES, name, "rk.sis"))
                for name in sorted(os.listdir(EXAMPLES))
                if os.path.isfile(os.path.join(EXAMPLES, name, "rk.sis"))}
    cases = accepted_case_folders(checker, examples)
    print(f"-- {len(cases)} case folders with distinct jury files the checker accepts, "
          f"{len(examples)} examples")
    folder = make_folder(os.path.join(work, "cases"), cases)
    out = os.path.join(work, "out")
    archive = os.path.join(work, "rkcases.zip")
    code, _, err = checker.package("case folders", [
        "--tests", folder, "--samples", EXAMPLES, "--short-name", "rkcases",
        "--name", NAME, "--source", "checker case folders", "--out", out,
        "--zip", archive])
    if expect(code == 0, f"case folders: rk-package failed: {err}"):
        package = os.path.join(out, "rkcases")
        irregular = [name for name in cases
                     if not checker.strict_crlf(os.path.join(folder, name, "rk.sis"))
                     and checker.run([checker.tool("rk-validate"),
                                      os.path.join(folder, name, "rk.sis")])[0] != 0]
        check_package(checker, package, "case folders", examples, cases,
                      as_read=bool(irregular), greedy=True, problem_name=NAME,
                      sources={"sample": EXAMPLES, "secret": folder})
        for name in irregular:
            expect(re.search(rf"^  secret/{re.escape(name)}: ", err, re.M),
                   f"case folders: the warning does not name the irregular test {name}")
        check_zip(package, archive, "case folders")
        again = os.path.join(work, "again.zip")
        checker.package("case folders again", [
            "--tests", folder, "--samples", EXAMPLES, "--short-name", "rkcases",
            "--name", NAME, "--source", "checker case folders", "--zip", again, "--jobs", "1"])
        expect(os.path.isfile(again) and read(again) == read(archive),
               "case folders: a second export, with one job, gives another zip")
        # Three jobs, and command lines so short that each run of a tool takes a file or two:
        # the results of many parts, joined in order, give the same zip.
        parts = os.path.join(work, "parts.zip")
        arguments = ["--tools", checker.tools, "--tests", folder, "--samples", EXAMPLES,
                     "--short-name", "rkcases", "--name", NAME, "--source",
                     "checker case folders", "--zip", parts, "--jobs", "3"]
        code, _, err = checker.package_with("runner.COMMAND_LINE_BYTES = 30",
                                            "case folders in many parts", arguments)
        expect(code == 0 and os.path.isfile(parts) and read(parts) == read(archive),
               f"case folders: three jobs and many parts give another zip: exit code {code}, "
               f"{err.decode('utf-8', 'replace')}")

    # 2. Strict tests only, as files NAME.sis, with numbers in their names: strict validation,
    # zero-padded names, CR LF line ends written as LF.
    strict_dir = os.path.join(work, "strict")
    os.makedirs(strict_dir)
    sources = {"1": case("ei_correct_pair"), "2": b"1\n3\n",
               "10": case("ei_split_that_greedy_misses")}
    for name, data in sources.items():
        with open(os.path.join(strict_dir, f"{name}.sis"), "wb") as stream:
            stream.write(data)
    out = os.path.join(work, "out-strict")
    code, _, err = checker.package("strict", [
        "--tests", strict_dir, "--short-name", "rkstrict", "--name", "Valimised", "--out", out])
    if expect(code == 0, f"strict: rk-package failed: {err}"):
        package = os.path.join(out, "rkstrict")
        check_package(checker, package, "strict", {},
                      {"01": sources["1"], "02": sources["2"], "10": sources["10"]},
                      as_read=False, greedy=True, sources={"secret": strict_dir})
        expect("license is \"unknown\"" in err, "strict: no warning about the unknown license")
        built = build_validator(checker, package, "input_validators/rk_validate")
        if built:
            notations = case("jury_notations")
            expect(checker.run([built], stdin=notations)[0] == 43,
                   "strict: the strict input validator accepts an irregular file")
            expect(checker.run([built, "--as-read"], stdin=notations)[0] == 42,
                   "strict: the input validator ignores --as-read")
        tex = read(os.path.join(package, "problem_statement", "problem.en.tex"))
        expect(b"PLACEHOLDER" in tex and b"Ctrl-Z" not in tex,
               "strict: the placeholder statement is not the strict one")

    # 3. Irregular but accepted jury files: kept byte-exact, as-read validation, a warning that
    # names them (and not the test that is only CR LF), the reading rules in the statement.
    irregular = {"jury_notations": case("jury_notations"),
                 "jury_fewer_values_than_n": case("jury_fewer_values_than_n"),
                 "ei_correct_pair": case("ei_correct_pair")}
    out = os.path.join(work, "out-irregular")
    code, _, err = checker.package("irregular", [
        "--tests", make_folder(os.path.join(work, "irregular"), irregular),
        "--short-name", "rkirregular", "--name", "Valimised", "--out", out])
    if expect(code == 0, f"irregular: rk-package failed: {err}"):
        package = os.path.join(out, "rkirregular")
        files = check_package(checker, package, "irregular", {}, irregular, as_read=True,
                              greedy=False)
        for name in ("jury_notations", "jury_fewer_values_than_n"):
            expect(files[f"data/secret/{name}.in"][0] == irregular[name],
                   f"irregular: {name} is not kept byte-exact")
        warning = err[err.find("not strict-valid"):]
        expect(re.search(r"^  secret/jury_notations: ", warning, re.M)
               and re.search(r"^  secret/jury_fewer_values_than_n: ", warning, re.M)
               and not re.search(r"^  secret/ei_correct_pair: ", warning, re.M),
               f"irregular: the warning does not name exactly the irregular tests: {err}")
        expect("do not catch a greedy solution" in err,
               "irregular: no warning that the tests do not catch rk-greedy")
        tex = read(os.path.join(package, "problem_statement", "problem.en.tex"))
        expect(all(word in tex for word in (b"Ctrl-Z", b"CR LF", b"fewer than $n$", b"0x1F")),
               "irregular: the statement does not spell out the reading rules")

    # 4. --keep-bytes: a test that is only CR LF keeps its bytes, and validation is as read; two
    # tests of the same bytes are named in a warning.
    out = os.path.join(work, "out-keep")
    kept = {"ei_correct_pair": case("ei_correct_pair"), "copy": case("ei_correct_pair")}
    code, _, err = checker.package("keep bytes", [
        "--tests", make_folder(os.path.join(work, "keep"), kept), "--short-name", "rkkeep",
        "--name", "Valimised", "--out", out, "--keep-bytes"])
    if expect(code == 0, f"keep bytes: rk-package failed: {err}"):
        files = tree(os.path.join(out, "rkkeep"))
        expect(files["data/secret/ei_correct_pair.in"][0] == kept["ei_correct_pair"]
               and "data/secret/testdata.yaml" in files,
               "keep bytes: the CR LF test is converted, or validation is strict")
        expect("same bytes: secret/copy, secret/ei_correct_pair" in err,
               f"keep bytes: no warning about the tests of the same bytes: {err}")

    # 5. A jury file the checker rejects stops the export with that file's message.
    bad = {"ei_correct_pair": case("ei_correct_pair"),
           "jury_value_above_1000": case("jury_value_above_1000")}
    bad_dir = make_folder(os.path.join(work, "rejected"), bad)
    bad_file = os.path.join(bad_dir, "jury_value_above_1000", "rk.sis")
    _, message, _ = checker.run([checker.tool("rk-validate"), "--as-read", bad_file])
    out, archive = os.path.join(work, "out-rejected"), os.path.join(work, "rejected.zip")
    code, _, err = checker.package("rejected", [
        "--tests", bad_dir, "--short-name", "rkbad", "--name", "Valimised", "--out", out,
        "--zip", archive])
    first_line = message.decode("utf-8", "replace").splitlines()[0] if message else "?"
    expect(code == 1 and first_line in err and bad_file in first_line,
           f"rejected: exit code {code}, stderr {err!r}, rk-validate said {first_line!r}")
    written_nothing(out, archive, "rejected")

    # 6. Names that collide stop the export with both names.
    for pair in (("7", "07"), ("a b", "a_b"), ("Test", "test")):
        clash = {name: case("ei_correct_pair") for name in pair}
        out, archive = os.path.join(work, "out-clash"), os.path.join(work, "clash.zip")
        code, _, err = checker.package(f"collision {pair}", [
            "--tests", make_folder(tempfile.mkdtemp(dir=work), clash), "--short-name", "rkclash",
            "--name", "Valimised", "--out", out, "--zip", archive])
        expect(code == 1 and "collide" in err and all(f'"{name}"' in err for name in pair),
               f"collision {pair}: exit code {code}, stderr {err!r}")
        written_nothing(out, archive, f"collision {pair}")

    # 7. A sample that is not strict-valid stops the export.
    out = os.path.join(work, "out-sample")
    code, _, err = checker.package("irregular sample", [
        "--tests", make_folder(os.path.join(work, "sample-tests"),
                               {"ei_correct_pair": case("ei_correct_pair")}),
        "--samples", make_folder(os.path.join(work, "sample-samples"),
                                 {"notations": case("jury_notations")}),
        "--short-name", "rksample", "--name", "Valimised", "--out", out])
    expect(code == 1 and 'sample "notations"' in err,
           f"irregular sample: exit code {code}, stderr {err!r}")
    written_nothing(out, os.path.join(work, "none.zip"), "irregular sample")

    # 8. A jury's own DOS-era folder: upper-case names, groups in folders, CR LF, a value in
    # hexadecimal, a Ctrl-Z, a note that is not a test; every test exported, in its group.
    dos = os.path.join(work, "dos")
    dos_files = {"1/RK.SIS": b"3\r\n1 2 3\r\n", "2/rk.sis": b"2\r\n4 4\r\n",
                 "T10.SIS": b"2\r\n$A 10\r\n", "t5.IN": b"1\r\n5\r\n\x1a",
                 "GROUP1/1/RK.SIS": b"5\r\n3 3 2 2 2\r\n", "GROUP1/2.SIS": b"2\r\n7 7\r\n",
                 "GROUP1/10/Rk.Sis": b"1\r\n1\r\n", "GROUP1/LUGEMIK.TXT": b"notes\r\n",
                 "group 2/10.in": b"2\r\n1 1\r\n", "group 2/old/3/rk.sis": b"1\r\n2\r\n"}
    for path, data in dos_files.items():
        os.makedirs(os.path.dirname(os.path.join(dos, path)), exist_ok=True)
        with open(os.path.join(dos, path), "wb") as stream:
            stream.write(data)
    out = os.path.join(work, "out-dos")
    code, summary, err = checker.package("DOS folder", [
        "--tests", dos, "--samples", EXAMPLES, "--short-name", "rkdos", "--name", "Valimised",
        "--language", "et", "--memory-limit", "512", "--out", out])
    if expect(code == 0, f"DOS folder: rk-package failed: {err}"):
        secret = {"01": dos_files["1/RK.SIS"], "02": dos_files["2/rk.sis"],
                  "T10": dos_files["T10.SIS"], "t5": dos_files["t5.IN"],
                  "GROUP1/01": dos_files["GROUP1/1/RK.SIS"], "GROUP1/02": dos_files["GROUP1/2.SIS"],
                  "GROUP1/10": dos_files["GROUP1/10/Rk.Sis"],
                  "group_2/10": dos_files["group 2/10.in"]}
        check_package(checker, os.path.join(out, "rkdos"), "DOS folder", examples, secret,
                      as_read=True, greedy=True, sources={"sample": EXAMPLES, "secret": dos},
                      language="et", memory_limit=512)
        print(summary.rstrip("\n"))
        expect(f"{len(examples)} sample and 8 secret tests (no group: 4, GROUP1: 3, group_2: 1)"
               in summary,
               f"DOS folder: the summary does not count the tests per group: {summary!r}")
        expect(f"  {dos}/GROUP1/LUGEMIK.TXT: not a jury file" in err
               and f"  {dos}/group 2/old/: a folder in a group that holds no rk.sis" in err,
               f"DOS folder: the entries that are not tests are not listed: {err}")
        expect("\n  1 -> secret/01\n  2 -> secret/02\n  GROUP1/1 -> secret/GROUP1/01\n" in err
               and "\n  GROUP1/2 -> secret/GROUP1/02\n  group 2/10 -> secret/group_2/10\n" in err
               and "t5 ->" not in err and "T10 ->" not in err,
               f"DOS folder: the renaming is not listed in the package's order: {err}")
        sample_names = sorted(os.listdir(os.path.join(out, "rkdos", "data", "sample")))
        expected_samples = sorted(f"{name}.{ext}" for name in examples for ext in ("ans", "in"))
        expect(sample_names == expected_samples, f"DOS folder: samples {sample_names}")
    code, _, err = checker.package("DOS folder, strict discovery", [
        "--tests", dos, "--short-name", "rkdos", "--name", "Valimised", "--strict-discovery",
        "--out", os.path.join(work, "out-dos-strict")])
    expect(code == 1 and "LUGEMIK.TXT" in err and "group 2/old/" in err,
           f"DOS folder, strict discovery: exit code {code}, stderr {err!r}")
    written_nothing(os.path.join(work, "out-dos-strict"), os.path.join(work, "none.zip"),
                    "DOS folder, strict discovery")

    # 9. The same folder with a value above 1000 in a group, and with names that collide once
    # cleaned: each stops the export, naming the file or both sources and their package names.
    above = os.path.join(dos, "GROUP1", "11.SIS")
    with open(above, "wb") as stream:
        stream.write(b"2\r\n$3E9 1\r\n")
    out, archive = os.path.join(work, "out-dos-bad"), os.path.join(work, "dos-bad.zip")
    code, _, err = checker.package("DOS folder, a value above 1000", [
        "--tests", dos, "--short-name", "rkdos", "--name", "Valimised", "--out", out,
        "--zip", archive])
    expect(code == 1 and f"{above}:2:1: jury file: value 1001" in err,
           f"DOS folder, a value above 1000: exit code {code}, stderr {err!r}")
    written_nothing(out, archive, "DOS folder, a value above 1000")
    os.remove(above)
    for clash, wanted in (
            ("GROUP1/02.in", 'secret test "02" (GROUP1/02.in) named secret/GROUP1/02 and secret '
             'test "2" (GROUP1/2.SIS) named secret/GROUP1/02'),
            ("Group_2/5.sis", 'secret group "Group_2" (Group_2/) named Group_2 and secret group '
             '"group 2" (group 2/) named group_2')):
        path = os.path.join(dos, *clash.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as stream:
            stream.write(b"1\r\n1\r\n")
        code, _, err = checker.package(f"DOS folder, names that collide ({clash})", [
            "--tests", dos, "--short-name", "rkdos", "--name", "Valimised", "--out", out])
        expect(code == 1 and "ignoring letter case" in err and wanted in err,
               f"DOS folder, names that collide: exit code {code}, stderr {err!r}")
        written_nothing(out, archive, "DOS folder, names that collide")
        os.remove(path)

    # 10. A FIFO among the tests is refused at once, with its name.
    fifo_dir = make_folder(os.path.join(work, "fifo"), {"1": case("ei_correct_pair")})
    os.mkfifo(os.path.join(fifo_dir, "2.sis"))
    try:
        code, _, err = checker.package("a FIFO among the tests", [
            "--tests", fifo_dir, "--short-name", "rkfifo", "--name", "Valimised",
            "--out", out], timeout=30)
        expect(code == 1 and f"{fifo_dir}/2.sis: a FIFO" in err,
               f"a FIFO among the tests: exit code {code}, stderr {err!r}")
    except subprocess.TimeoutExpired:
        fail("a FIFO among the tests: rk-package waits for it")

    # 11. Outputs that cannot be written: one line naming the path and the error, exit code 2,
    # nothing left behind; as root, the read-only folders are tried as the user nobody.
    check_failures(checker, work)

    # 12. A tool out of time stops the export with its name (the limit made small for this).
    slow = os.path.join(work, "slow-tools")
    shutil.copytree(checker.tools, slow, symlinks=True)
    os.remove(os.path.join(slow, "rk-solve"))
    with open(os.path.join(slow, "rk-solve"), "w") as stream:
        stream.write("#!/bin/sh\nexec sleep 60\n")
    os.chmod(os.path.join(slow, "rk-solve"), 0o755)
    out, archive = os.path.join(work, "out-slow"), os.path.join(work, "slow.zip")
    arguments = ["--tools", slow, "--tests", strict_dir, "--short-name", "rkslow", "--name",
                 "Valimised", "--out", out, "--zip", archive]
    code, _, err = checker.package_with("runner.TOOL_TIME_LIMIT = 1", "a tool out of time",
                                        arguments)
    err = err.decode("utf-8", "replace")
    expect(code == 2 and f"rk-solve ran longer than its time limit of 1 s and was stopped: "
           f"{slow}/rk-solve " in err, f"a tool out of time: exit code {code}, stderr {err!r}")
    written_nothing(out, archive, "a tool out of time")

    # 13. SOURCE_DATE_EPOCH=0, before the zip format's 1980: every entry dated 1980-01-01.
    archive = os.path.join(work, "epoch0.zip")
    code, _, err = checker.package("SOURCE_DATE_EPOCH=0", [
        "--tests", strict_dir, "--short-name", "rkepoch", "--name", "Valimised",
        "--zip", archive], env=dict(os.environ, SOURCE_DATE_EPOCH="0"))
    if expect(code == 0 and "Traceback" not in err, f"SOURCE_DATE_EPOCH=0: {code}, {err!r}"):
        with zipfile.ZipFile(archive) as stream:
            stamps = {info.date_time for info in stream.infolist()}
        expect(stamps == {(1980, 1, 1, 0, 0, 0)}, f"SOURCE_DATE_EPOCH=0: entries dated {stamps}")
    expect(not os.path.exists(archive + ".partial"), "SOURCE_DATE_EPOCH=0: a .partial is left")

    # 13b. A folder of tests whose name starts with "-": the tools never take a path for an
    # option (they read copies, each named after "--").
    dash = make_folder(os.path.join(work, "-t"), {"1": case("ei_correct_pair")})
    code, _, err = checker.package("a folder named -t", [
        "--tests=-t", "--short-name", "rkdash", "--name", "Valimised", "--out", "out-dash"],
        cwd=work)
    expect(code == 0 and os.path.isfile(os.path.join(work, "out-dash", "rkdash", "data", "secret",
                                                     "1.in")),
           f"a folder named -t: exit code {code}, stderr {err!r}")
    shutil.rmtree(dash)

    # 14. --version and --help, each alone: standard output, exit code 0.
    code, version, err = checker.run([sys.executable, RK_PACKAGE, "--version"])
    package_recording.record("--version", ["--version"], code, version, err)
    expect(code == 0 and re.fullmatch(rb"rk-package [0-9.]+ \(([0-9a-f]{12}|unknown)\)\n",
                                      version), f"--version: {code}, {version!r}")
    code, usage, err = checker.run([sys.executable, RK_PACKAGE, "--help"])
    package_recording.record("--help", ["--help"], code, usage, err)
    expect(code == 0 and all(option in usage for option in (
        b"--tests", b"--samples", b"--language", b"--memory-limit", b"--strict-discovery",
        b"--zip", b"--version", b"MIT license")), f"--help: {code}, {usage[:200]!r}")

    # 15. Progress on a terminal: a line rewritten in place; nothing of it through a pipe.
    progress_run(checker, work, strict_dir)

    # 16. A jury file under a path longer than 255 bytes reaches rk-validate unchanged: the
    # export either succeeds or stops with rk-validate's own words on that very path.
    long_dir = os.path.join(work, *["l" * 100] * 3)
    make_folder(long_dir, {"1": case("ei_correct_pair")})
    long_jury = os.path.join(long_dir, "1", "rk.sis")
    validated, said, said_err = checker.run([checker.tool("rk-validate"), "--as-read",
                                             long_jury])
    out = os.path.join(work, "out-long")
    code, _, err = checker.package("a path longer than 255 bytes", [
        "--tests", long_dir, "--short-name", "rklong", "--name", "Valimised", "--out", out])
    if validated == 0:
        expect(code == 0, f"a path longer than 255 bytes: rk-package failed: {err}")
    else:
        print(f"-- the built rk-validate refuses {len(long_jury)} bytes of path: "
              f"{(said + said_err).decode('utf-8', 'replace').strip()[-60:]}")
        expect(code == 1 and (said + said_err).decode("utf-8", "replace").strip() in err,
               f"a path longer than 255 bytes: exit code {code}, stderr {err!r}")

    # 17. The case folders as a CMS task, examples as samples: Sum over every testcase, every
    # testcase public, the tools' checker-cms as the comparator, the zip the folder.
    out, archive = os.path.join(work, "out-cms"), os.path.join(work, "rkcms.zip")
    code, summary, err = checker.package("CMS task", [
        "--format", "cms", "--tests", folder, "--samples", EXAMPLES, "--short-name", "rkcms",
        "--name", NAME, "--out", out, "--zip", archive])
    if expect(code == 0, f"CMS task: rk-package failed: {err}"):
        task = os.path.join(out, "rkcms")
        ordered = [(f"sample/{name}", data) for name, data in sorted(examples.items())] + \
            [(f"secret/{name}", data) for name, data in sorted(cases.items(),
                                                                key=lambda i: i[0].encode())]
        check_cms_task(checker, task, "CMS task", ordered, ("Sum", 100 / len(ordered)),
                       samples=len(examples), title=NAME, comparator=read(checker.tool(
                           "checker-cms")), sources={"sample": EXAMPLES, "secret": folder})
        check_cms_zip(task, archive, "CMS task", "rkcms")
        print(summary.rstrip("\n"))
        expect("cmsImportTask --loader italy_yaml --no-statement " in summary,
               f"CMS task: the summary does not say to import without a statement: {summary}")

    # 18. The DOS folder as a CMS task with groups, standard input and output, limits, the
    # language, the samples alone public, another feedback level and score mode, a PDF
    # statement, and tools whose checker-cms is only its source, compiled here
    # with g++ -static: the samples a group of 0 points, the tests outside groups one group, the
    # testcases group by group.
    source_only = os.path.join(work, "tools-source-only")
    shutil.copytree(checker.tools, source_only, symlinks=True)
    os.remove(os.path.join(source_only, "checker-cms"))
    statement = os.path.join(work, "statement.pdf")
    with open(statement, "wb") as stream:
        stream.write(PDF)
    out = os.path.join(work, "out-cms-dos")
    code, summary, err = checker.run([
        sys.executable, RK_PACKAGE, "--tools", source_only, "--format", "cms", "--tests", dos,
        "--samples", EXAMPLES, "--short-name", "rkdos", "--name", "Valimised", "--stdio",
        "--time-limit", "2.50", "--memory-limit", "512", "--language", "et",
        "--public", "samples", "--feedback-level", "oi_restricted", "--score-mode", "max",
        "--statement", statement, "--out", out])
    package_recording.record("CMS task with groups, compiled comparator", [
        "--tools", source_only, "--format", "cms", "--tests", dos,
        "--samples", EXAMPLES, "--short-name", "rkdos", "--name", "Valimised", "--stdio",
        "--time-limit", "2.50", "--memory-limit", "512", "--language", "et",
        "--public", "samples", "--feedback-level", "oi_restricted", "--score-mode", "max",
        "--statement", statement, "--out", out], code, summary, err)
    summary, err = summary.decode(), err.decode()
    print(f"-- CMS task with groups, compiled comparator: rk-package exit code {code}")
    if expect(code == 0, f"CMS task with groups: rk-package failed: {err}"):
        order = [("01", "1/RK.SIS"), ("02", "2/rk.sis"), ("T10", "T10.SIS"), ("t5", "t5.IN"),
                 ("GROUP1/01", "GROUP1/1/RK.SIS"), ("GROUP1/02", "GROUP1/2.SIS"),
                 ("GROUP1/10", "GROUP1/10/Rk.Sis"), ("group_2/10", "group 2/10.in")]
        ordered = [(f"sample/{name}", data) for name, data in sorted(examples.items())] + \
            [(f"secret/{name}", dos_files[path]) for name, path in order]
        check_cms_task(checker, os.path.join(out, "rkdos"), "CMS task with groups", ordered,
                       ("GroupMin", [[0, len(examples)], [34, 4], [33, 3], [33, 1]]),
                       samples=len(examples), short_name="rkdos", stdio=True, time_limit=2.5,
                       memory_limit=512, language="et", statement=PDF,
                       sources={"sample": EXAMPLES, "secret": dos}, public="samples",
                       feedback_level="oi_restricted", score_mode="max")
        print(summary.rstrip("\n"))
        expect("check/checker: " + os.path.join(source_only, "src", "checker-cms.cpp") +
               " compiled with g++ -static" in err and "--no-statement" not in summary,
               f"CMS task with groups: {summary!r} {err!r}")

    return finish(work, "package")


if __name__ == "__main__":
    sys.exit(main())
