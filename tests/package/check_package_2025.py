#!/usr/bin/env python3
"""Exports 2025-09 problem packages with rk-package and checks them against the format's tables
and as a preparation tool uses them.

    check_package_2025.py TOOLS_DIR

TOOLS_DIR is as for check_package.py, with rk_package_cases.json. Two exports: the examples, and
a grouped folder with a sample, a CR LF test, a test that is not strict-valid and tests that
catch rk-greedy, with --author and --license. Each package must pass SCHEMA below, the project's
own reading of the 2025-09 format's tables (the top-level entries, problem.yaml's keys and
types, test_group.yaml's and a test case's keys, the files a test case may have, the groups,
submissions.yaml's keys and verdicts, names, and text files in UTF-8 with LF line ends and a final
line end, but the legacy bytes that the cases show on purpose); its validators must build with
their own scripts; the output validator must accept every valid_output case and every .ans, and
reject every invalid_output case, given the arguments the package's YAML gives; the input
validator must accept every .in but invalid_input's, which it must reject; rk-greedy must get WA
on some test with submissions.yaml's message in judgemessage.txt and only AC or WA elsewhere;
the uuid is the same on a second export and changes with the source, and --uuid sets it; the zip
holds the same files. Exit code 0 when everything holds.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from package_check import (EXAMPLES, RK_PACKAGE, expect, fail, failures,  # noqa: E402,F401
                           read, yaml)


# ---------------------------------------------------------------------------------------------
# The format's tables, as the project reads them


def is_str(value):
    return isinstance(value, str)


def is_str_list(value):
    return isinstance(value, list) and all(is_str(item) for item in value)


def str_or_str_list(value):
    return is_str(value) or (is_str_list(value) and len(value) > 0)


def positive_int(value):
    return isinstance(value, int) and not isinstance(value, bool) and value > 0


def positive_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool) and value > 0


def person(value):
    return is_str(value) or (isinstance(value, dict) and is_str(value.get("name")) and
                             set(value) <= {"name", "email", "orcid", "kattis"})


def persons(value):
    return person(value) or (isinstance(value, list) and len(value) > 0 and
                             all(person(item) for item in value))


CREDIT_KEYS = {"authors": persons, "contributors": persons, "testers": persons,
               "packagers": persons, "acknowledgements": persons,
               "translators": lambda v: isinstance(v, dict) and all(persons(p) for p in v.values())}


def credits(value):
    return is_str(value) or (isinstance(value, dict) and
                             all(k in CREDIT_KEYS and CREDIT_KEYS[k](v) for k, v in value.items()))


def source_entry(value):
    return is_str(value) or (isinstance(value, dict) and is_str(value.get("name")) and
                             set(value) <= {"name", "url"})


def source(value):
    return source_entry(value) or (isinstance(value, list) and all(source_entry(v) for v in value))


TYPES = {"pass-fail": {"scoring"}, "scoring": {"pass-fail"}, "multi-pass": {"submit-answer"},
         "interactive": {"submit-answer"}, "submit-answer": {"multi-pass", "interactive"}}


def problem_type(value):
    values = [value] if is_str(value) else value
    if not str_or_str_list(value) or len(set(values)) != len(values):
        return False
    return all(v in TYPES and not TYPES[v] & set(values) for v in values)


LICENSES = ("unknown", "public domain", "cc0", "cc by", "cc by-sa", "educational", "permission")
LIMIT_KEYS = {
    "time_multipliers": lambda v: isinstance(v, dict) and all(
        k in ("ac_to_time_limit", "time_limit_to_tle") and isinstance(x, (int, float)) and x >= 1
        for k, x in v.items()),
    "time_limit": positive_number, "time_resolution": positive_number, "memory": positive_int,
    "output": positive_int, "code": positive_int, "compilation_time": positive_int,
    "compilation_memory": positive_int, "validation_time": positive_int,
    "validation_memory": positive_int, "validation_output": positive_int,
    "validation_passes": lambda v: isinstance(v, int) and v >= 2,
}
PROBLEM_KEYS = {  # key: (required, check)
    "problem_format_version": (True, lambda v: v == "2025-09"),
    "type": (False, problem_type),
    "name": (True, lambda v: is_str(v) or (isinstance(v, dict) and v and
                                           all(is_str(x) for x in v.values()))),
    "uuid": (True, lambda v: is_str(v) and re.fullmatch(
        r"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}", v)),
    "version": (False, is_str),
    "credits": (False, credits),
    "source": (False, source),
    "license": (False, lambda v: v in LICENSES),
    "rights_owner": (False, is_str),
    "embargo_until": (False, lambda v: v is not None),
    "limits": (False, lambda v: isinstance(v, dict) and
               all(k in LIMIT_KEYS and LIMIT_KEYS[k](x) for k, x in v.items())),
    "keywords": (False, is_str_list),
    "languages": (False, str_or_str_list),
    "allow_file_writing": (False, lambda v: isinstance(v, bool)),
    "constants": (False, lambda v: isinstance(v, dict) and
                  all(re.fullmatch(r"[a-zA-Z_][a-zA-Z0-9_]*", k) for k in v)),
}


def args_value(value):
    return is_str_list(value)


def input_args(value):
    return is_str_list(value) or (isinstance(value, dict) and
                                  all(is_str_list(v) for v in value.values()))


TEST_CASE_KEYS = {"args": args_value, "input_validator_args": input_args,
                  "output_validator_args": args_value, "input_visualizer_args": args_value,
                  "output_visualizer_args": args_value,
                  "full_feedback": lambda v: isinstance(v, bool), "hint": is_str,
                  "description": is_str}
TEST_GROUP_KEYS = dict(TEST_CASE_KEYS, max_score=lambda v: v == "unbounded" or (
    isinstance(v, int) and v >= 0), score_aggregation=lambda v: v in ("pass-fail", "sum", "min"),
    static_validation_score=lambda v: v == "pass-fail" or isinstance(v, int),
    require_pass=str_or_str_list, static_validator_args=args_value)
del TEST_GROUP_KEYS["hint"], TEST_GROUP_KEYS["description"]
SCORING_ONLY_KEYS = ("max_score", "score_aggregation", "require_pass")

TOP_LEVEL = {"problem.yaml", "statement", "attachments", "solution", "data", "generators",
             "include", "submissions", "input_validators", "static_validator", "output_validator",
             "input_visualizer", "output_visualizer"}
REQUIRED_TOP = ("problem.yaml", "statement", "data", "submissions", "input_validators")
DATA_FOLDERS = ("sample", "secret", "invalid_input", "invalid_output", "valid_output")
CASE_EXTENSIONS = (".in", ".ans", ".out", ".interaction", ".in.statement", ".ans.statement",
                   ".in.download", ".ans.download", ".files", ".yaml", ".png", ".jpg", ".jpeg",
                   ".svg")
VERDICTS = {"AC", "WA", "TLE", "RTE"}
SUBMISSION_KEYS = {
    "language": is_str, "entrypoint": is_str, "authors": persons,
    "model_solution": lambda v: isinstance(v, bool),
    "permitted": lambda v: is_str_list(v) and set(v) <= VERDICTS,
    "required": lambda v: is_str_list(v) and set(v) <= VERDICTS,
    "score": lambda v: v is not None, "message": is_str,
    "use_for_time_limit": lambda v: isinstance(v, bool) or v in ("lower", "upper"),
}
NAME = re.compile(r"[a-zA-Z0-9_][a-zA-Z0-9_.-]{0,254}")


def load_yaml(files, relative, label):
    try:
        return yaml.safe_load(files[relative])
    except yaml.YAMLError as error:
        fail(f"{label}: {relative}: not YAML: {error}")
        return None


def check_keys(value, table, where, label):
    if not expect(isinstance(value, dict), f"{label}: {where}: not a map: {value!r}"):
        return
    for key, item in value.items():
        check = table.get(key)
        expect(check is not None, f"{label}: {where}: unknown key {key!r}")
        expect(check is None or check(item), f"{label}: {where}: {key}: {item!r}")


def case_name(relative):
    """data/<...>/NAME for a file of a test case, and its extension, or None."""
    for extension in sorted(CASE_EXTENSIONS, key=len, reverse=True):
        if relative.endswith(extension):
            return relative[:-len(extension)], extension
    return None


def check_schema(files, label, pass_fail=True):
    """The package's files (relative path -> bytes) against the format's tables."""
    tops = {relative.split("/")[0] for relative in files}
    for top in tops - TOP_LEVEL:
        expect(top.startswith("."), f"{label}: {top} is not an entry of the format")
    for top in REQUIRED_TOP:
        expect(top in tops, f"{label}: no {top}")
    for relative in files:
        for part in relative.split("/"):
            expect(part.startswith(".") or NAME.fullmatch(part),
                   f"{label}: {relative}: the name {part!r} is outside the format's names")

    problem = load_yaml(files, "problem.yaml", label) if "problem.yaml" in files else None
    if isinstance(problem, dict):
        for key, (required, _) in PROBLEM_KEYS.items():
            expect(not required or key in problem, f"{label}: problem.yaml: no {key}")
        check_keys(problem, {k: check for k, (_, check) in PROBLEM_KEYS.items()},
                   "problem.yaml", label)
        license_name = problem.get("license", "unknown")
        expect(license_name != "public domain" or "rights_owner" not in problem,
               f"{label}: problem.yaml: a rights owner for public domain")
        expect(license_name in ("unknown", "public domain") or "rights_owner" in problem or
               "source" in problem or (isinstance(problem.get("credits"), dict) and
                                       "authors" in problem["credits"]) or
               is_str(problem.get("credits")),
               f"{label}: problem.yaml: license {license_name!r} without a rights owner")
        names = problem.get("name")
        languages = {"en"} if is_str(names) else set(names or {})
        statements = {re.fullmatch(r"statement/problem\.([a-zA-Z-]+)\.(tex|md|pdf)", r)
                      for r in files if r.startswith("statement/")} - {None}
        expect({m.group(1) for m in statements} == languages,
               f"{label}: the statements' languages are not the names' {languages}")
        pass_fail = "scoring" not in ([problem.get("type", "pass-fail")]
                                      if is_str(problem.get("type", "pass-fail"))
                                      else problem["type"])

    cases, groups = {}, set()
    for relative in files:
        if not relative.startswith("data/"):
            continue
        if relative.endswith("/test_group.yaml"):
            folder = relative[:-len("/test_group.yaml")]
            groups.add(folder)
            expect(files[relative].strip() != b"", f"{label}: {relative} is empty")
            value = load_yaml(files, relative, label)
            if expect(value is not None, f"{label}: {relative} holds nothing"):
                check_keys(value, TEST_GROUP_KEYS, relative, label)
                for key in SCORING_ONLY_KEYS:
                    expect(not pass_fail or key not in value,
                           f"{label}: {relative}: {key} in a pass-fail problem")
            continue
        if relative == "data/NAMES.txt":  # rk-package's map of names, beside the folders
            continue
        expect(relative.split("/")[1] in DATA_FOLDERS,
               f"{label}: {relative} is outside the data folders")
        found = case_name(relative)
        if not expect(found is not None, f"{label}: {relative}: not a file of a test case"):
            continue
        cases.setdefault(found[0], set()).add(found[1])
    for name, extensions in cases.items():
        root = name.split("/")[1]
        expect(".in" in extensions, f"{label}: {name} has {sorted(extensions)} but no .in")
        expect(root == "invalid_input" or ".ans" in extensions, f"{label}: {name}: no .ans")
        expect(root not in ("valid_output", "invalid_output") or ".out" in extensions,
               f"{label}: {name}: no .out")
        expect(not name.endswith("/test_group"), f"{label}: a test case named {name}")
        if ".yaml" in extensions:
            check_keys(load_yaml(files, name + ".yaml", label), TEST_CASE_KEYS, name + ".yaml",
                       label)
        expect(not any(other.startswith(name + "/") for other in cases),
               f"{label}: {name} is a test case and a folder")
    secret_groups = {g for g in groups if re.fullmatch(r"data/secret/[^/]+", g)}
    for group in groups:
        depth = group.count("/")
        expect(depth == 1 or group in secret_groups,
               f"{label}: {group}/test_group.yaml is below a group or outside secret/")
    if secret_groups:
        direct = {name for name in cases if re.fullmatch(r"data/secret/[^/]+", name)}
        expect(not direct, f"{label}: test cases {sorted(direct)} beside the groups of secret/")
        folders = {"/".join(name.split("/")[:3]) for name in cases
                   if name.startswith("data/secret/")}
        expect(folders <= secret_groups, f"{label}: folders of secret/ that are not groups: "
                                         f"{sorted(folders - secret_groups)}")
    expect(not any(name.count("/") > 2 for name in cases if name.startswith("data/sample/")),
           f"{label}: groups in sample/")
    expect(any(name.startswith("data/secret/") for name in cases), f"{label}: no secret test")

    submissions = load_yaml(files, "submissions/submissions.yaml", label) \
        if "submissions/submissions.yaml" in files else {}
    programs = {"/".join(r.split("/")[1:3]) for r in files
                if r.startswith("submissions/") and r.count("/") >= 2}
    expect(any(p.startswith("accepted/") for p in programs), f"{label}: no accepted submission")
    if isinstance(submissions, dict):
        for glob, value in submissions.items():
            expect(any(re.fullmatch(re.escape(glob).replace(r"\*", "[^/]*") + "(/.*)?", p)
                       for p in programs), f"{label}: submissions.yaml: {glob} matches nothing")
            check_keys(value, SUBMISSION_KEYS, f"submissions.yaml: {glob}", label)
    for folder in ("output_validator", "input_validators/rk_validate"):
        for script in ("build", "run"):
            expect(f"{folder}/{script}" in files, f"{label}: no {folder}/{script}")


def legacy_bytes(relative, files):
    """Whether the file may keep bytes other than LF text: a case's .out (the point of the
    folder), an .in read --as-read, and invalid_input's files."""
    if relative.startswith("data/invalid_input/"):
        return True
    name, extension = case_name(relative) or (None, None)
    if extension == ".out" and relative.split("/")[1] in ("valid_output", "invalid_output"):
        return True
    if extension == ".in":
        for yaml_file in (name + ".yaml", os.path.dirname(name) + "/test_group.yaml",
                          "data/secret/test_group.yaml"):
            if yaml_file in files and b"--as-read" in files[yaml_file]:
                return True
    return False


def check_text(files, label):
    for relative, data in files.items():
        if legacy_bytes(relative, files) or not data:
            continue
        try:
            data.decode("utf-8")
        except UnicodeDecodeError:
            fail(f"{label}: {relative} is not UTF-8")
        expect(not data.startswith(b"\xef\xbb\xbf"), f"{label}: {relative}: a byte order mark")
        expect(b"\r" not in data and data.endswith(b"\n"),
               f"{label}: {relative}: not LF text with a final line end")


# ---------------------------------------------------------------------------------------------
# The package as a preparation tool uses it


def tree(root):
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            files[os.path.relpath(path, root).replace(os.sep, "/")] = read(path)
    return files


def run(arguments, stdin=b"", cwd=None):
    result = subprocess.run(arguments, input=stdin, capture_output=True, check=False, cwd=cwd)
    return result.returncode, result.stdout, result.stderr


def build(package, folder, work):
    copy = tempfile.mkdtemp(dir=work)
    shutil.copytree(os.path.join(package, folder), copy, dirs_exist_ok=True)
    code, _, err = run(["./build"], cwd=copy)
    expect(code == 0, f"{folder}/build: exit code {code}: {err[-2000:]!r}")
    return os.path.join(copy, "run") if code == 0 else None


def arguments(files, name, key):
    """The arguments `key` gives the test case `name` (data/...): its own .yaml, else its
    group's test_group.yaml, else its top folder's."""
    parts = name.split("/")
    for candidate in [name + ".yaml"] + ["/".join(parts[:i]) + "/test_group.yaml"
                                         for i in range(len(parts) - 1, 1, -1)]:
        if candidate in files:
            value = yaml.safe_load(files[candidate]) or {}
            if key in value:
                return value[key]
    return []


def check_runs(package, files, label, tools, work):
    """Both validators on every test case; rk-greedy as submissions.yaml expects."""
    output_validator = build(package, "output_validator", work)
    input_validator = build(package, "input_validators/rk_validate", work)
    names = sorted({case_name(r)[0] for r in files if r.startswith("data/") and case_name(r)
                    and r.endswith(".in")})
    counts = {}
    for name in names:
        root = name.split("/")[1]
        counts[root] = counts.get(root, 0) + 1
        base = os.path.join(package, *name.split("/"))
        given = arguments(files, name, "input_validator_args")
        if root in ("valid_output", "invalid_output") and given:
            # Only a jury file with no strict LF form is read as the checker reads it.
            lf_form = files[name + ".in"].replace(b"\r\n", b"\n").replace(b"\r", b"\n")
            expect(given == ["--as-read"] and
                   run([os.path.join(tools, "rk-validate")], stdin=lf_form)[0] == 43,
                   f"{label}: {name}.yaml: {given} for a jury file with a strict LF form")
        if input_validator:
            code, _, err = run([input_validator] + given, stdin=files[name + ".in"])
            wanted = 43 if root == "invalid_input" else 42
            expect(code == wanted, f"{label}: the input validator gives {code} on {name}.in, "
                   f"not {wanted}: {err!r}")
        if root == "invalid_input" or not output_validator:
            continue
        outputs = [(".ans", 42)]
        if root in ("valid_output", "invalid_output"):
            outputs.append((".out", 42 if root == "valid_output" else 43))
        for extension, wanted in outputs:
            feedback = tempfile.mkdtemp(dir=work)
            code, _, _ = run([output_validator, base + ".in", base + ".ans", feedback + "/"] +
                             arguments(files, name, "output_validator_args"),
                             stdin=files[name + extension])
            expect(code == wanted, f"{label}: the output validator gives {code} on "
                   f"{name}{extension}, not {wanted}")
    for root in DATA_FOLDERS[1:]:
        expect(counts.get(root, 0) > 0, f"{label}: no test case in data/{root}/")

    submissions = yaml.safe_load(files["submissions/submissions.yaml"])
    expect(submissions.get("accepted/rk-solve.cpp") == {"model_solution": True},
           f"{label}: submissions.yaml: rk-solve: {submissions.get('accepted/rk-solve.cpp')!r}")
    wrong = sorted(r[len("submissions/"):] for r in files
                   if r.startswith("submissions/wrong_answer/"))
    expect(sorted(k for k in submissions if k.startswith("wrong_answer/")) == wrong,
           f"{label}: submissions.yaml names {sorted(submissions)}, the package holds {wrong}")
    if not output_validator:
        return
    tests = [name for name in names if name.split("/")[1] in ("sample", "secret")]
    for submission in wrong:
        if submission == "wrong_answer/rk-greedy.cpp":
            program = [os.path.join(tools, "rk-greedy")]
        else:
            built = os.path.join(work, submission.replace("/", "-")[:-4])
            code, _, err = run(["g++", "-std=c++17", "-O2", "-o", built,
                                os.path.join(package, "submissions", *submission.split("/"))])
            if not expect(code == 0, f"{label}: {submission} does not compile: {err!r}"):
                continue
            program = [built]
        expected = submissions.get(submission) or {}
        expect(expected.get("permitted") == ["AC", "WA"] and expected.get("required") == ["WA"],
               f"{label}: submissions.yaml: {submission}: {expected!r}")
        verdicts, messages = set(), []
        for name in tests:
            base = os.path.join(package, *name.split("/"))
            _, answer, _ = run(program + ([base + ".in"] if program[0].startswith(tools)
                                          else []), stdin=files[name + ".in"])
            feedback = tempfile.mkdtemp(dir=work)
            code, _, _ = run([output_validator, base + ".in", base + ".ans", feedback + "/"],
                             stdin=answer)
            verdicts.add({42: "AC", 43: "WA"}.get(code, str(code)))
            if code == 43:
                messages.append(read(os.path.join(feedback, "judgemessage.txt")).decode("utf-8"))
        expect(verdicts <= {"AC", "WA"} and "WA" in verdicts,
               f"{label}: {submission} gets {verdicts}")
        expect(any(expected.get("message", "") in message for message in messages),
               f"{label}: {submission}'s message {expected.get('message')!r} is in no "
               "judgemessage.txt")


# The summary of the last export, standard output.
LAST_SUMMARY = [""]


def export(tools, label, args):
    result = subprocess.run([sys.executable, RK_PACKAGE, "--tools", tools,
                             "--format", "kattis-2025-09"] + args,
                            stdin=subprocess.DEVNULL, capture_output=True, check=False)
    LAST_SUMMARY[0] = result.stdout.decode("utf-8", "replace")
    print(f"-- {label}: rk-package exit code {result.returncode}")
    expect(result.returncode == 0, f"{label}: {result.stderr.decode('utf-8', 'replace')}")
    return result.returncode == 0, result.stderr.decode("utf-8", "replace")


def check_export(tools, work, label, args, out, short_name):
    ok, err = export(tools, label, args + ["--out", out, "--zip", out + ".zip"])
    if not ok:
        return None
    package = os.path.join(out, short_name)
    files = tree(package)
    check_schema(files, label)
    check_text(files, label)
    check_runs(package, files, label, tools, work)
    with zipfile.ZipFile(out + ".zip") as archive:
        expect({i.filename: archive.read(i) for i in archive.infolist()} == files,
               f"{label}: the zip does not hold the package's files")
    return files, err


def write_tests(root, tests):
    for relative, data in tests.items():
        path = os.path.join(root, *relative.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as stream:
            stream.write(data)
    return root


def main():
    if len(sys.argv) != 2:
        print("usage: check_package_2025.py TOOLS_DIR", file=sys.stderr)
        return 2
    tools = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="check-package-2025-")

    found = check_export(tools, work, "2025-09 examples",
                         ["--tests", EXAMPLES, "--short-name", "valimised", "--name", "Valimised"],
                         os.path.join(work, "examples"), "valimised")
    if found:
        files, _ = found
        expect("wrong_answer/rk-greedy.cpp" not in yaml.safe_load(
            files["submissions/submissions.yaml"]), "examples: rk-greedy expected, though no "
            "test catches it")
        expect(not any(r.endswith("test_group.yaml") and r.startswith("data/secret")
                       for r in files), "examples: a test_group.yaml in secret/ with no need")

    grouped = write_tests(os.path.join(work, "grouped-tests"), {
        "group1/1/RK.SIS": b"5\r\n3 3 2 2 2\r\n", "group1/2.sis": b"3\n2 4 7\n",
        "group2/t3.in": b"3  \n1 2 3\n", "group2/10/rk.sis": b"1\n1000\n"})
    samples = write_tests(os.path.join(work, "grouped-samples"), {"s1/rk.sis": b"3\n1 2 3\n"})
    common = ["--tests", grouped, "--samples", samples, "--short-name", "grouped", "--name",
              "Grouped", "--author", "A. Jury", "--license", "cc by"]
    found = check_export(tools, work, "2025-09 groups", common + ["--source", "Regional"],
                         os.path.join(work, "grouped"), "grouped")
    if found:
        files, _ = found
        problem = yaml.safe_load(files["problem.yaml"])
        expect(problem.get("credits") == {"authors": ["A. Jury"]} and
               problem.get("source") == "Regional" and problem.get("license") == "cc by" and
               problem.get("type") == "pass-fail",
               f"groups: problem.yaml: {problem!r}")
        for group in ("group1", "group2"):
            expect(yaml.safe_load(files.get(f"data/secret/{group}/test_group.yaml", b"")) ==
                   {"input_validator_args": ["--as-read"]},
                   f"groups: {group}/test_group.yaml does not read the legacy tests as read")
        expect(yaml.safe_load(files.get("data/valid_output/test_group.yaml", b"")) ==
               {"output_validator_args": ["case_sensitive", "space_change_sensitive"]},
               "groups: valid_output/test_group.yaml does not declare the legacy rules")
        settings = yaml.safe_load(files.get(".bapctools.yaml", b"{}"))
        expect(settings.get("generic") == ["invalid_input", "invalid_answer", "valid_output"] and
               all(settings.get(step) is True for step in
                   ("input", "answer", "invalid", "valid_output", "overrides")),
               f"groups: .bapctools.yaml: {settings!r}")
        again = os.path.join(work, "again")
        if export(tools, "the same problem again", common + ["--source", "Regional",
                                                             "--out", again])[0]:
            expect(read(os.path.join(again, "grouped", "problem.yaml")) == files["problem.yaml"],
                   "a second export of the same problem gives another problem.yaml")
        other = os.path.join(work, "other")
        if export(tools, "another source", common + ["--source", "Elsewhere", "--out", other])[0]:
            expect(yaml.safe_load(read(os.path.join(other, "grouped", "problem.yaml")))["uuid"]
                   != problem["uuid"], "the uuid does not change with the source")
        given = os.path.join(work, "given")
        chosen = "0f2e7c2a-1b3d-4c5e-8f90-a1b2c3d4e5f6"
        if export(tools, "--uuid", common + ["--source", "Regional", "--uuid", chosen.upper(),
                                             "--out", given])[0]:
            expect(yaml.safe_load(read(os.path.join(given, "grouped", "problem.yaml")))["uuid"]
                   == chosen, "--uuid is not the package's uuid")

    strict = write_tests(os.path.join(work, "strict-tests"), {
        "a/1.in": b"3\n1 2 3\n", "b/1.in": b"5\n3 3 2 2 2\n"})
    found = check_export(tools, work, "2025-09 strict groups",
                         ["--tests", strict, "--short-name", "strict", "--name", "Strict"],
                         os.path.join(work, "strict"), "strict")
    if found:
        files, _ = found
        expect("data/secret/test_group.yaml" not in files and
               all(b"--as-read" not in files.get(f"data/secret/{g}/test_group.yaml", b"--as-read")
                   for g in "ab"), "strict groups: a group reads its tests as the checker does")

    if failures:
        print(f"{len(failures)} failures; the exports are in {work}")
        return 1
    shutil.rmtree(work)
    print("all 2025-09 package checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
