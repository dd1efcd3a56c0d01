#!/usr/bin/env python3
"""Exports problem packages with rk-package and checks them as a judge would use them.

    check_package.py TOOLS_DIR

TOOLS_DIR holds the executables rk-package runs and this check needs (rk-validate, rk-solve,
rk-greedy, checker) and the single source files, as rk-package's --tools takes them. The
package made from the case folders whose jury file the checker accepts (examples/ as samples)
must have the tree, names and YAML files of the format; every .in must equal its source or the
source's LF form, every .ans must be accepted by checker, both validators must build with their
own build scripts, the output validator must judge rk-solve's answers 42 and rk-greedy's 43 where
checker rejects them, the input validator must accept every .in with the package's own flags, and
the zip must unpack to the same tree. Further exports show the other paths: strict validation and
zero-padded names, irregular tests kept with as-read validation, bytes kept on request, and the
stops: a jury file the checker rejects, colliding names, a sample that is not strict-valid.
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

try:
    import yaml
except ImportError:
    print("check_package.py: needs PyYAML (Debian: python3-yaml)", file=sys.stderr)
    sys.exit(1)

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))
RK_PACKAGE = os.path.join(SOURCE_DIR, "jury", "rk-package")
CASES = os.path.join(SOURCE_DIR, "tests", "cases")
EXAMPLES = os.path.join(SOURCE_DIR, "examples")

ACCEPTED = b"200\r\nScore: 100\r\nError: OK\r\n"
# The report when the jury file is accepted and no answer file exists.
JURY_ACCEPTED = b"400\r\nError: Viga v\x84ljundfaili avamisel\r\n"
# A problem name that YAML must quote.
NAME = 'Valimised: "JAH" v\u00f5i "EI"? #1'
TEST_NAME = re.compile(r"^[A-Za-z0-9]([A-Za-z0-9_.-]*[A-Za-z0-9])?$")

failures = []


def fail(message):
    failures.append(message)
    print(f"FAIL: {message}")


def expect(condition, message):
    if not condition:
        fail(message)
    return condition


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

    def package(self, label, arguments):
        """Runs rk-package with the tools; returns (exit code, stdout, stderr)."""
        code, out, err = self.run([sys.executable, RK_PACKAGE, "--tools", self.tools]
                                  + arguments)
        print(f"-- {label}: rk-package exit code {code}")
        return code, out.decode("utf-8", "replace"), err.decode("utf-8", "replace")


def read(path):
    with open(path, "rb") as stream:
        return stream.read()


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
                  problem_name="Valimised"):
    """Checks the package folder against the source bytes of its tests (package name -> bytes);
    `as_read`: whether the secret tests must be validated as read; `greedy`: whether rk-greedy
    must be among the submissions."""
    files = tree(package)
    names = set(files)
    expected = {"problem.yaml", "problem_statement/problem.en.tex",
                "output_validators/rk_checker/checker-kattis.cpp",
                "output_validators/rk_checker/build", "output_validators/rk_checker/run",
                "input_validators/rk_validate/rk-validate.cpp",
                "input_validators/rk_validate/build", "input_validators/rk_validate/run",
                "submissions/accepted/rk-solve.cpp"}
    if greedy:
        expected.add("submissions/wrong_answer/rk-greedy.cpp")
    if as_read:
        expected.add("data/secret/testdata.yaml")
    for group, tests in (("sample", samples), ("secret", secret)):
        for name in tests:
            expected.add(f"data/{group}/{name}.in")
            expected.add(f"data/{group}/{name}.ans")
            expect(TEST_NAME.match(name), f"{label}: test name {name!r} is not a package name")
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
    expect(isinstance(problem, dict) and problem.get("validation") == "custom"
           and problem.get("name") == problem_name
           and isinstance(problem.get("name"), str) and problem.get("license") is not None
           and "limits" not in problem, f"{label}: problem.yaml: {problem!r}")
    flags = ""
    if "data/secret/testdata.yaml" in files:
        testdata = yaml.safe_load(files["data/secret/testdata.yaml"][0])
        expect(testdata == {"input_validator_flags": "--as-read"},
               f"{label}: data/secret/testdata.yaml: {testdata!r}")
        flags = "--as-read"
    expect("data/testdata.yaml" not in files, f"{label}: data/testdata.yaml reaches the samples")
    tex = files.get("problem_statement/problem.en.tex", (b"", False))[0]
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


def check_zip(package, archive, label):
    """The zip holds the package's contents at its root, problem.yaml first, and unpacks to the
    same tree, modes included."""
    with zipfile.ZipFile(archive) as stream:
        entries = stream.namelist()
        expect(entries and entries[0] == "problem.yaml",
               f"{label}: the zip's first entry is {entries[:1]}")
        expect(entries == sorted(entries, key=lambda e: (e != "problem.yaml", e.encode())),
               f"{label}: the zip's entries are not in byte order")
        unpacked = tempfile.mkdtemp()
        stream.extractall(unpacked)
        for info in stream.infolist():
            mode = info.external_attr >> 16
            if mode & stat.S_IXUSR:
                path = os.path.join(unpacked, info.filename)
                os.chmod(path, os.stat(path).st_mode | 0o755)
    expect(tree(unpacked) == tree(package), f"{label}: the unpacked zip differs from the folder")
    shutil.rmtree(unpacked)


def written_nothing(out, archive, label):
    expect(not os.path.exists(out),
           f"{label}: something was written into {out}")
    expect(not os.path.exists(archive), f"{label}: {archive} was written")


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
                      as_read=bool(irregular), greedy=True, problem_name=NAME)
        for name in irregular:
            expect(re.search(rf"^  {re.escape(name)}: ", err, re.M),
                   f"case folders: the warning does not name the irregular test {name}")
        check_zip(package, archive, "case folders")
        again = os.path.join(work, "again.zip")
        checker.package("case folders again", [
            "--tests", folder, "--samples", EXAMPLES, "--short-name", "rkcases",
            "--name", NAME, "--source", "checker case folders", "--zip", again])
        expect(os.path.isfile(again) and read(again) == read(archive),
               "case folders: a second export gives another zip")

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
                      as_read=False, greedy=True)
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
        expect(re.search(r"^  jury_notations: ", warning, re.M)
               and re.search(r"^  jury_fewer_values_than_n: ", warning, re.M)
               and not re.search(r"^  ei_correct_pair: ", warning, re.M),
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

    if failures:
        print(f"{len(failures)} failures; the exports are in {work}")
        return 1
    shutil.rmtree(work)
    print("all package checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
