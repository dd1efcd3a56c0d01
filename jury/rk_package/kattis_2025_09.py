"""rk-package --format kattis-2025-09: the package in the Kattis problem package format's
version 2025-09, which BAPCtools reads whole.

Beside the tests it holds the checker's rules as cases: data/valid_output/ (answer files the
rules accept where a modern checker would not), data/invalid_output/ (one for each message and
trap of the rules) and data/invalid_input/ (a jury file for each kind of problem of the strict
check), from rk_package_cases.json, which the build writes from the checker's case tables and
which lies beside the tools. Each case is judged by the checker as it is exported: a case the
checker does not judge as its folder says stops the export.

    problem.yaml                 problem_format_version 2025-09, type pass-fail, name, uuid,
                                 credits, source, license, limits
    statement/problem.<lang>.tex the statement given, or the placeholder
    data/sample/, data/secret/   the tests; data/secret/test_group.yaml and one per group only
                                 when they need arguments (never empty)
    data/valid_output/, data/invalid_output/, data/invalid_input/   the rules as cases
    output_validator/            checker-kattis.cpp, build, run
    input_validators/rk_validate/  rk-validate.cpp, build, run
    submissions/                 rk-solve (accepted), rk-greedy (wrong_answer, when the tests
                                 catch it), submissions.yaml with their expected verdicts
    .bapctools.yaml              BAPCtools' own settings: which generic tests fit the rules
"""

import json
import os
import uuid

from .common import ADDED_GROUP, PROGRAM, ExportStopped, Format, Test, UsageError, shown, \
    yaml_string
from .archive import write_file
from .kattis import BUILD_SCRIPT, CODE_LIMITS, RUN_SCRIPT, SINGLE_FILES, code_limit, \
    code_words, limits_comment, limits_lines, names_file, statement_of, write_cheap_answers
from . import wrong_answers
from .kattis import check_options as kattis_options
from .report import Progress, tests_counted
from .runner import copy_single_file
from .tools import REPORT_ACCEPTED, analysis, answer_and_report, greedy_reports, legacy_report, \
    strict_check

FORMAT_NAME = "kattis-2025-09"
VERSION = "2025-09"
CASES_FILE = "rk_package_cases.json"
OUTPUT_CASE_FOLDERS = ("valid_output", "invalid_output")

# The uuid of a problem is derived from its short name and source in this namespace, so that the
# same problem gets the same uuid on every export.
UUID_NAMESPACE = uuid.uuid5(uuid.NAMESPACE_URL, "rk-package/kattis-2025-09")

AS_READ_ARGS = "input_validator_args: [--as-read]\n"

BAPCTOOLS_YAML = """\
# BAPCtools' own settings (written by rk-package; other tools ignore this file).
# The checker judges answer files by the legacy rules, declared in
# data/valid_output/test_group.yaml and shown by the cases of data/valid_output/ and
# data/invalid_output/. BAPCtools' generic invalid outputs add tokens or lines after the
# answer, which these rules ignore, so the checker accepts them, as it must: that generic
# step is left out. Naming the generic steps makes a plain `bt validate` run only them, so
# every other step is named too: a plain `bt validate` still runs every case of the package.
generic: [invalid_input, invalid_answer, valid_output]
input: true
answer: true
invalid: true
valid_output: true
overrides: true
"""

VALID_OUTPUT_GROUP = """\
# The checker compares line 1 byte for byte and reads the blanks as the legacy rules do:
# generic tests that change letter case or blanks do not fit it. checker-kattis ignores
# these arguments.
output_validator_args: [case_sensitive, space_change_sensitive]
"""


def problem_uuid(short_name, source):
    """The uuid the package carries: the same for the same short name and source."""
    return str(uuid.uuid5(UUID_NAMESPACE, f"{short_name}\n{source or ''}"))


def problem_yaml(settings, code=None):
    problem = settings.uuid or problem_uuid(settings.short_name, settings.source)
    lines = ["# Written by rk-package." + limits_comment(settings.memory_limit, code),
             f"problem_format_version: {yaml_string(VERSION)}",
             "type: pass-fail",
             f"name: {yaml_string(settings.name)}",
             f"uuid: {yaml_string(problem)}"]
    if settings.authors:
        lines.append("credits:")
        lines.append("  authors:")
        lines += [f"    - {yaml_string(author)}" for author in settings.authors]
    if settings.source:
        lines.append(f"source: {yaml_string(settings.source)}")
    lines.append(f"license: {yaml_string(settings.license)}")
    lines += limits_lines(settings.memory_limit, code)
    return "\n".join(lines) + "\n"


def load_cases(tools_folder):
    """The cases of rk_package_cases.json in the tools folder (or beside rk-package); UsageError
    when there is none."""
    here = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
    for folder in (tools_folder, here):
        path = os.path.join(folder, CASES_FILE)
        if os.path.isfile(path):
            with open(path, encoding="ascii") as stream:
                return json.load(stream)
    raise UsageError(f"--tools {tools_folder}: missing {CASES_FILE} (give --tools the folder "
                        "of a release archive, or a build folder after "
                        "`cmake --build BUILD --target all amalgamation`)")


def raw(value):
    return value.encode("latin-1")


def case_input(tools, jury, scratch):
    """The jury bytes a case's .in holds, and whether the input validator must read them as the
    checker does: the bytes themselves when strict-valid, else their LF form (CR LF, then a lone
    CR, as LF) when that is strict-valid and analysed the same, else the bytes with --as-read."""
    if strict_check(tools, jury, scratch)[0]:
        return jury, False
    lf_form = jury.replace(b"\r\n", b"\n").replace(b"\r", b"\n")
    if strict_check(tools, lf_form, scratch)[0] and \
            analysis(tools, jury, scratch) == analysis(tools, lf_form, scratch):
        return lf_form, False
    return jury, True


def write_output_cases(tools, cases, scratch, root):
    """data/valid_output/ and data/invalid_output/: each case's .in, rk-solve's .ans, the
    answer file as .out and the description in .yaml, each judged by the checker first."""
    written = 0
    for folder in OUTPUT_CASE_FOLDERS:
        accepted = folder == "valid_output"
        with Progress(f"{folder} cases judged", len(cases[folder])) as progress:
            for case in progress.each(cases[folder]):
                jury, as_read = case_input(tools, raw(case["jury"]), scratch)
                answer = raw(case["answer"])
                test = Test(case["name"], case["name"], written=jury)
                solved, _ = answer_and_report(tools, "rk-solve", test, scratch)
                report = legacy_report(tools, jury, answer, scratch)
                expected = REPORT_ACCEPTED if accepted else b"200\r\nScore: 0\r\n"
                if not report.startswith(expected):
                    raise ExportStopped(
                        f"{folder}/{case['name']}: the checker's report {report!r} is not the "
                        f"{'acceptance' if accepted else 'rejection'} its case says: the tools "
                        f"and {CASES_FILE} are not of one build")
                base = f"data/{folder}/{case['name']}"
                write_file(root, f"{base}.in", jury)
                write_file(root, f"{base}.ans", solved)
                write_file(root, f"{base}.out", answer)
                yaml = f"description: {yaml_string(case['description'])}\n"
                if as_read:
                    yaml += ("# The jury file is not strict-valid: it is read as the checker "
                             "reads it.\n" + AS_READ_ARGS)
                write_file(root, f"{base}.yaml", yaml.encode("utf-8"))
                written += 1
    write_file(root, "data/valid_output/test_group.yaml", VALID_OUTPUT_GROUP.encode())
    return written


def write_invalid_inputs(tools, cases, scratch, root):
    for case in cases["invalid_input"]:
        jury = raw(case["jury"])
        if strict_check(tools, jury, scratch)[0]:
            raise ExportStopped(f"invalid_input/{case['name']}: rk-validate accepts it: the "
                                   f"tools and {CASES_FILE} are not of one build")
        base = f"data/invalid_input/{case['name']}"
        write_file(root, f"{base}.in", jury)
        write_file(root, f"{base}.yaml",
                      f"description: {yaml_string(case['description'])}\n".encode("utf-8"))


def legacy_message(report):
    """The message of a legacy report in UTF-8 (its "ä" is the byte 0x84), as much of it as every
    channel of checker-kattis shows: a wrong word's message without the contestant's bytes."""
    line = report.split(b"\r\n")[2] if report.count(b"\r\n") >= 3 else b""
    message = line[len(b"Error: "):].replace(b"\x84", "ä".encode()).decode("utf-8", "replace")
    if message.startswith("Vale vastus"):
        return "Vale vastus"
    return message


def greedy_message(tools, tests, scratch):
    """The message of the checker's report on rk-greedy's answer to the first test that catches
    it, or None when none does."""
    with Progress("rk-greedy's answers judged", len(tests)) as progress:
        for _, report in greedy_reports(tools, tests, scratch):
            progress.update(progress.done + 1)
            if report != REPORT_ACCEPTED:
                return legacy_message(report)
    return None


def submissions_yaml(message, cheap=()):
    """submissions.yaml: rk-solve accepted; rk-greedy, when its `message` is given, and each
    cheap answer of `cheap` (a Caught of wrong_answers.judged that the tests catch) wrong on
    some test, accepted or wrong on each, the message of its first rejection in the judge's
    message."""
    lines = ["# Written by rk-package: the jury solutions and the verdicts they must get.",
             "accepted/rk-solve.cpp:",
             "  model_solution: true"]
    wrong = ([("rk-greedy", message)] if message is not None else []) + \
        [(result.strategy.name, legacy_message(result.report)) for result in cheap]
    for name, said in wrong:
        lines += [f"wrong_answer/{name}.cpp:",
                  "  permitted: [AC, WA]",
                  "  required: [WA]",
                  f"  message: {yaml_string(said)}"]
    return "\n".join(lines) + "\n"


def test_groups(root, secret, as_read):
    """data/secret/test_group.yaml and each group's, only with arguments to give: the as-read
    input validation of legacy tests. A group must have a test_group.yaml of its own, which is
    then never empty (DOMjudge stops at an empty one)."""
    why = "# Some secret tests are legacy files that are not strict-valid; the input\n" \
          "# validator reads them as the checker does.\n"
    if as_read:
        write_file(root, "data/secret/test_group.yaml", (why + AS_READ_ARGS).encode())
    for group in sorted({test.group for test in secret if test.group}):
        kind = {ADDED_GROUP: "the added tests (rk-package --added)",
                UNGROUPED: "the secret tests outside the legacy groups"}.get(group,
                                                                            "the legacy tests")
        body = why + AS_READ_ARGS if as_read else \
            f"# A group of {kind}. Its tests are not shown to teams (the default,\n" \
            "# written so that the file is not empty).\nfull_feedback: false\n"
        write_file(root, f"data/secret/{group}/test_group.yaml", body.encode())


# The group of the secret tests outside any group when there are groups: the format's data/secret/
# holds either test cases or groups, never both.
UNGROUPED = "ungrouped"


def check_tests(samples, secret):
    """When some secret tests are in groups (the jury's or the added ones) and others are not,
    the others go into a group of their own, UNGROUPED: a folder of the format holds test cases
    or groups, not both. ExportStopped when a group of the jury has that name."""
    loose = [test for test in secret if not test.group]
    if not loose or len(loose) == len(secret):
        return
    clash = next((test for test in secret if test.group.lower() == UNGROUPED), None)
    if clash:
        raise ExportStopped(f'a group "{shown(clash.group_source)}": the 2025-09 package puts the '
                            f"secret tests outside groups into a group {UNGROUPED}, since "
                            "data/secret/ holds test cases or groups, not both: rename it")
    for test in loose:
        test.group = UNGROUPED


def generators_readme(tests):
    """generators/README.txt: the command that wrote each added test, or None without added
    tests. The format leaves the folder's contents free; generators.yaml is not written, since
    BAPCtools would run it as its own generators' configuration."""
    added = [test for test in tests if test.added]
    if not added:
        return None
    lines = ["The added tests of this package (rk-package --added), a line each: the test in",
             "data/, a tab, and the command that wrote its jury file (rk-gen's, from the",
             "COMMANDS.txt of its folder; DIR stands for any folder, where the command writes",
             "the same bytes), or \"no command recorded\"."]
    lines += [f"{test.package_name}\t{shown(test.command) or 'no command recorded'}"
              for test in added]
    return ("\n".join(lines) + "\n").encode("utf-8")


def build_package(settings, tools, samples, secret, scratch, root):
    """Writes the 2025-09 package into the empty folder `root`; returns whether the tests catch
    rk-greedy (and the package has it as a wrong answer)."""
    cases = load_cases(settings.tools)
    as_read = any(test.strict_problem for test in secret)
    write_file(root, f"statement/problem.{settings.language}.tex",
               statement_of(settings, as_read))
    for test in samples + secret:
        write_file(root, f"data/{test.package_name}.in", test.written)
        write_file(root, f"data/{test.package_name}.ans", test.answer)
    write_file(root, "data/NAMES.txt", names_file(samples + secret, commands=False))
    test_groups(root, secret, as_read)
    generators = generators_readme(secret)
    if generators is not None:
        write_file(root, "generators/README.txt", generators)
    write_output_cases(tools, cases, scratch, root)
    write_invalid_inputs(tools, cases, scratch, root)
    for folder, single, binary in (("output_validator", "checker-kattis.cpp", "checker-kattis"),
                                   ("input_validators/rk_validate", "rk-validate.cpp",
                                    "rk-validate")):
        write_file(root, f"{folder}/{single}", copy_single_file(tools, single))
        write_file(root, f"{folder}/build",
                      BUILD_SCRIPT.format(source=single, binary=binary).encode())
        write_file(root, f"{folder}/run", RUN_SCRIPT.format(binary=binary).encode())
    write_file(root, "submissions/accepted/rk-solve.cpp",
                  copy_single_file(tools, "rk-solve.cpp"))
    cheap = wrong_answers.judged(tools, samples + secret, scratch)
    write_cheap_answers(settings, root, cheap)
    message = greedy_message(tools, samples + secret, scratch)
    if message is not None:
        write_file(root, "submissions/wrong_answer/rk-greedy.cpp",
                      copy_single_file(tools, "rk-greedy.cpp"))
    write_file(root, "submissions/submissions.yaml",
               submissions_yaml(message, [c for c in cheap if c.report is not None])
               .encode("utf-8"))
    write_file(root, ".bapctools.yaml", BAPCTOOLS_YAML.encode())
    code = CODE_LIMITS[settings] = code_limit(root)
    write_file(root, "problem.yaml", problem_yaml(settings, code).encode("utf-8"))
    return message is not None


def check_options(args, pdf):
    """UsageError for what the 2025-09 format has no place for: as the legacy Kattis format."""
    kattis_options(args, pdf)


def summary(settings, samples, secret, where, counts, kept, origin):
    cases = load_cases(settings.tools)
    rules = ", ".join(f"{len(cases[folder])} {folder}" for folder in
                      OUTPUT_CASE_FOLDERS + ("invalid_input",))
    print(f"{PROGRAM}: wrote {' and '.join(shown(w) for w in where)}: "
          f"{tests_counted(samples, secret)}{counts}, input validation "
          f"{'as-read' if kept else 'strict'}{code_words(settings)}; the checker's rules as "
          f"cases: {rules}")


def build(settings, tools, samples, secret, scratch, root, prepared):
    return build_package(settings, tools, samples, secret, scratch, root)


FORMAT = Format(
    name=FORMAT_NAME, help="a problem package in the Kattis format's version 2025-09, for "
    "BAPCtools, with the checker's rules as valid and invalid output cases",
    single_files=SINGLE_FILES, check_options=check_options, build=build, summary=summary,
    check_tests=check_tests,
    names_file="data/NAMES.txt", zip_first="problem.yaml", takes=("--uuid", "--author"),
    title="Kattis 2025-09",
    # A test's .yaml is its configuration: a test named test_group would be its folder's.
    test_files=("data/{name}.in", "data/{name}.ans", "data/{name}.yaml"),
    reserved=("data/NAMES.txt", "data/test_group.yaml", "data/sample/test_group.yaml",
              "data/secret/test_group.yaml", "data/{group}/test_group.yaml") +
    tuple(f"data/{folder}/" for folder in OUTPUT_CASE_FOLDERS + ("invalid_input",)),
    kept_words="so the input validator reads them as the checker does "
    "(input_validator_args: [--as-read] in data/secret/test_group.yaml and each group's)",
    greedy_words=", so rk-greedy.cpp is left out of submissions/wrong_answer/")
