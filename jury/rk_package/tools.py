"""The jury tools rk-package runs (rk-validate, rk-solve, rk-greedy, rk-judge), each under a
time limit, and the steps made of them: the check of every jury file as the checker reads it,
the bytes each test is written with, its answer, and whether rk-greedy is caught.

Each tool runs once over many files (once per worker with --jobs, and once more for each
command line that would grow too long), on copies of the bytes discovery read: one scratch
folder holds each distinct content once, named by a number, and every tool's result on it is
kept, so that a step asks for what it needs and the tools run only on what is not known yet."""

import dataclasses
import os
import re
import shutil
import threading

from .common import ExportStopped, named, shown, text
from .report import Progress, warn
from .runner import SINGLE_NAME, Step, chunks, lines_by_name, run_steps

# The legacy report of an accepted answer.
REPORT_ACCEPTED = b"200\r\nScore: 100\r\nError: OK\r\n"

# The files of one folder of the scratch folder: a worker's part of a run writes into folders
# of its own (the system makes and removes the files of one folder one at a time).
FOLDER_FILES = 256


@dataclasses.dataclass
class Store:
    """The scratch folder of one export: each distinct content once, as j/B/N (B = N //
    FOLDER_FILES), and what the tools said about each."""
    folder: str
    names: dict = dataclasses.field(default_factory=dict)    # bytes -> name in `folder`
    results: dict = dataclasses.field(default_factory=dict)  # (step, ...) -> result
    folders: set = dataclasses.field(default_factory=set)    # the folders made in `folder`

    def name(self, data):
        """The name of a file in the folder that holds `data`, written on first use."""
        return self.names_of([data])[0]

    def names_of(self, datas):
        """The name of each of the bytes, as name() gives it."""
        new = {}
        for data in datas:
            if data not in self.names and data not in new:
                number = len(self.names) + len(new)
                new[data] = f"j/{number // FOLDER_FILES}/{number}"
        self.write([(name, data) for data, name in new.items()])
        self.names.update(new)
        return [self.names[data] for data in datas]

    def make_folders(self, names):
        """Makes the folders the files `names` lie in."""
        for folder in sorted({os.path.dirname(name) for name in names} - self.folders):
            os.makedirs(os.path.join(self.folder, folder), exist_ok=True)
            self.folders.add(folder)

    def write(self, files):
        self.make_folders([name for name, _ in files])
        for name, data in files:
            path = os.path.join(self.folder, name)
            try:
                with open(path, "wb") as stream:
                    stream.write(data)
            except OSError as error:
                raise named(error, path) from None


def remove_tool_files(tools, scratch):
    """Starts removing the files the tools ran on and wrote in `scratch`, in a thread of its
    own, while the export writes the package: once the tools are done with them. (What it
    leaves goes with `scratch`.)"""
    box = tools.stores.pop(scratch, None)
    if box is None:
        return
    folders = [os.path.join(scratch, folder) for folder in sorted(box.folders)]
    thread = threading.Thread(target=lambda: [shutil.rmtree(folder, ignore_errors=True)
                                              for folder in folders])
    thread.start()
    tools.removals.append(thread)


def tool_files_removed(tools):
    """Waits until remove_tool_files is done (before `scratch` itself goes)."""
    while tools.removals:
        tools.removals.pop().join()


def store(tools, scratch):
    """The Store of the scratch folder `scratch` for these tools."""
    if scratch not in tools.stores:
        tools.stores[scratch] = Store(scratch)
    return tools.stores[scratch]


def validation(tools, scratch, datas, options, jobs):
    """The Step of rk-validate with `options` over each of the bytes not yet validated so, on
    `jobs` workers; what it finds goes to the store (see validated)."""
    box = store(tools, scratch)
    key = ("rk-validate",) + tuple(options)
    wanted = [data for data in dict.fromkeys(datas) if (key, data) not in box.results]
    named_data = list(zip(box.names_of(wanted), wanted))

    def collect(part, out, _):
        found = lines_by_name(out, [name.encode() for name, _ in part])
        for name, data in part:
            lines = found[name.encode()]
            code = 0 if lines and lines[0].startswith(b": ok (") else 1
            box.results[key, data] = (code, lines)

    return Step("rk-validate", chunks(named_data, jobs, lambda item: len(item[0]) + 1),
                lambda part: list(options) + ["--"] + [name for name, _ in part], collect)


def validated(tools, scratch, datas, options):
    """rk-validate with `options` over each of the bytes: {data: (code, lines)}, where code is 0
    for a file it accepts (its first line says "ok") and 1 otherwise, and lines its lines on
    the file, each without the file's name (b": ok (n = 1, ...)")."""
    run_steps(tools, scratch, [validation(tools, scratch, datas, options, tools.jobs)])
    key = ("rk-validate",) + tuple(options)
    box = store(tools, scratch)
    return {data: box.results[key, data] for data in datas}


def single_output(lines):
    """A tool's lines on one file as a run on SINGLE_NAME alone prints them."""
    return b"\n".join(SINGLE_NAME.encode() + line for line in lines) + (b"\n" if lines else b"")


def answering(tools, scratch, program, datas, read, jobs):
    """The Step of `program` with --pairs over each of the bytes not yet answered so, on `jobs`
    workers; what it finds goes to the store (see answered)."""
    box = store(tools, scratch)
    wanted = [data for data in dict.fromkeys(datas) if (program, data) not in box.results or
              (read and box.results[program, data][1] is None)]
    named_data = list(zip(box.names_of(wanted), wanted))
    box.make_folders([answer_name(program, name) for name, _ in named_data])

    def arguments(part):
        listed = ["--pairs", "--"]
        for name, _ in part:
            listed += [name, answer_name(program, name)]
        return listed

    def collect(part, _, err):
        found = lines_by_name(err, [name.encode() for name, _ in part])
        for name, data in part:
            lines = found[name.encode()]
            path = os.path.join(scratch, answer_name(program, name))
            if lines or not os.path.isfile(path):
                box.results[program, data] = (1, b"", single_output(lines))
                continue
            answer = None
            if read:
                with open(path, "rb") as stream:
                    answer = stream.read()
                box.names.setdefault(answer, answer_name(program, name))
            box.results[program, data] = (0, answer, b"")

    return Step(program, chunks(named_data, jobs, lambda item: 2 * len(item[0]) + 20),
                arguments, collect)


def answered(tools, scratch, program, datas, read=True):
    """The answer of `program` (rk-solve or rk-greedy) to each of the bytes, all in one run per
    part with --pairs: {data: (code, answer bytes, its lines on standard error, as a run on
    SINGLE_NAME alone prints them)}. Without `read` the answers stay in their files, unread:
    the bytes are None, and answer_file names the file."""
    run_steps(tools, scratch, [answering(tools, scratch, program, datas, read, tools.jobs)])
    box = store(tools, scratch)
    return {data: box.results[program, data] for data in datas}


def answer_name(program, name):
    """The file, in the scratch folder, of `program`'s answer to the file `name` there."""
    return program + "/" + name


def answer_file(tools, scratch, program, data):
    """The name of the file of `program`'s answer to the bytes `data` (see answered)."""
    return answer_name(program, store(tools, scratch).name(data))


def unescaped(message):
    """The bytes of rk-judge's MESSAGE field: "\\\\" and "\\xNN" undone."""
    return re.sub(rb"\\(\\|x([0-9a-f]{2}))",
                  lambda m: b"\\" if m.group(2) is None else bytes([int(m.group(2), 16)]),
                  message)


def judging(tools, scratch, name_pairs, jobs):
    """The Step of rk-judge over each pair of files (jury, answer) of the scratch folder not yet
    judged, on `jobs` workers; each report goes to the store (see judge_names)."""
    box = store(tools, scratch)
    wanted = [pair for pair in dict.fromkeys(name_pairs) if ("rk-judge", pair) not in box.results]

    def arguments(part):
        listed = ["--"]
        for jury, answer in part:
            listed += [jury, answer]
        return listed

    def collect(part, out, _):
        reports = {}
        for line in out.split(b"\n"):
            fields = line.split(b" ", 3)
            if len(fields) == 4 and fields[0].isdigit():
                status, score, message = fields[1], fields[2], unescaped(fields[3])
                reports[int(fields[0])] = (
                    status + b"\r\nError: " + message + b"\r\n" if status == b"400" else
                    status + b"\r\nScore: " + score + b"\r\nError: " + message + b"\r\n")
        for number, pair in enumerate(part, 1):
            box.results["rk-judge", pair] = reports.get(number, b"")

    return Step("rk-judge", chunks(wanted, jobs, lambda item: len(item[0]) + len(item[1]) + 2),
                arguments, collect)


def judge_names(tools, scratch, name_pairs):
    """rk-judge's report on each pair of files (jury, answer) of the scratch folder, in their
    order."""
    run_steps(tools, scratch, [judging(tools, scratch, name_pairs, tools.jobs)])
    box = store(tools, scratch)
    return [box.results["rk-judge", pair] for pair in name_pairs]


def judged(tools, scratch, pairs):
    """The legacy checker's report on each pair (jury bytes, answer bytes): {pair: report}."""
    box = store(tools, scratch)
    reports = judge_names(tools, scratch, [(box.name(jury), box.name(answer))
                                           for jury, answer in pairs])
    return dict(zip(pairs, reports))


def legacy_report(tools, jury, answer, scratch):
    """The legacy checker's report for the jury bytes and the answer bytes."""
    return judged(tools, scratch, [(jury, answer)])[jury, answer]


def analysis(tools, data, scratch):
    """What the jury tools make of the jury bytes as the checker reads them: rk-validate
    --as-read's verdict and first line (n, the total and the expected answer; the warnings
    after it describe the bytes, not the analysis) and rk-solve's answer, each as a run on one
    file name gives it, so that equal analyses give equal bytes."""
    code, lines = validated(tools, scratch, [data], ["--as-read"])[data]
    return code, lines[0] if lines else b"", answered(tools, scratch, "rk-solve", [data])[data]


def strict_line(lines):
    """rk-validate's line on a file of a single run, without the file's name."""
    line = text(single_output(lines))
    if line.startswith(SINGLE_NAME):
        line = line[len(SINGLE_NAME):].lstrip(":").strip()
    return line


def strict_check(tools, data, scratch, crlf=False):
    """rk-validate's strict verdict on the bytes: (valid, its line)."""
    code, lines = validated(tools, scratch, [data], ["--crlf"] if crlf else [])[data]
    return code == 0, strict_line(lines)


def indented(lines):
    """A tool's lines for a message, under the line they belong to: the first as it is, each
    further one indented by four blanks."""
    return "\n    ".join(lines.split("\n"))


def named_lines(said, name, path):
    """rk-validate's lines on the file `name`, each that starts with the name naming `path`."""
    return "\n".join(shown(path) + line[len(name):] if line.startswith(name + ":") else line
                     for line in said.split("\n"))


def precheck(tools, tests, scratch):
    """Stops the export, with rk-validate's message for each, when the checker rejects a jury
    file. rk-validate --as-read reads the bytes discovery read (a copy in `scratch`: a file
    swapped since, say for a FIFO, is never opened again), and its lines name the jury file's own
    path."""
    rejected = []
    originals = [test.original for test in tests]
    with Progress("jury files read as the checker reads them", len(tests)) as progress:
        verdicts = validated(tools, scratch, originals, ["--as-read"])
        for test in progress.each(tests):
            code, lines = verdicts[test.original]
            if code != 0:
                said = named_lines(text(single_output(lines)), SINGLE_NAME, test.path)
                rejected.append(indented(said) or
                                f"{shown(test.path)}: rk-validate exit code {code}")
        progress.finish(f", {len(rejected)} rejected" if rejected else ", done.")
    if rejected:
        raise ExportStopped("the checker rejects these jury files (it would report a failure, "
                            "400):\n  " + "\n  ".join(rejected))


def lf_form(data):
    return data.replace(b"\r\n", b"\n")


def check_all_forms(tools, tests, keep_bytes, scratch):
    """Runs, over all the tests at once, every check choose_bytes asks for: the strict check of
    each test's bytes, with --crlf for those it refuses, and for those valid with --crlf (unless
    `keep_bytes`) the strict check of their LF form and the analysis of both forms."""
    originals = [test.original for test in tests]
    strict = validated(tools, scratch, originals, [])
    refused = [data for data in originals if strict[data][0] != 0]
    crlf = validated(tools, scratch, refused, ["--crlf"])
    if keep_bytes:
        return
    convertible = [data for data in refused if crlf[data][0] == 0]
    converted = [lf_form(data) for data in convertible]
    lf_strict = validated(tools, scratch, converted, [])
    both = [form for data in convertible if lf_strict[lf_form(data)][0] == 0
            for form in (data, lf_form(data))]
    validated(tools, scratch, both, ["--as-read"])
    answered(tools, scratch, "rk-solve", both)


def choose_bytes(tools, test, keep_bytes, scratch):
    """Sets the bytes the package holds for `test`: its own, or its LF form when it is
    strict-valid but for CR LF line ends and both forms get the same analysis."""
    test.written = test.original
    valid, line = strict_check(tools, test.original, scratch)
    if valid:
        return
    test.strict_problem = line
    crlf_valid, crlf_line = strict_check(tools, test.original, scratch, crlf=True)
    if b"\r\n" in test.original and not crlf_valid:
        # What is irregular besides the line ends.
        test.strict_problem = crlf_line + " (besides CR LF line ends)"
    if keep_bytes or not crlf_valid:
        return
    converted = lf_form(test.original)
    if not strict_check(tools, converted, scratch)[0]:
        return
    if analysis(tools, test.original, scratch) != analysis(tools, converted, scratch):
        warn(f'test "{shown(test.source_name)}": its LF form is analysed differently from its '
             "CR LF form; its bytes are kept")
        return
    test.written = converted
    test.converted = True
    test.strict_problem = ""


def answers_and_reports(tools, program, tests, scratch, read=True):
    """The answer of `program` (rk-solve or rk-greedy) to each test's written bytes and the
    checker's report on it, all at once, in the order of the tests; ExportStopped at the first
    test the program fails on. Without `read`, the answers are judged in their files, unread,
    and given as None."""
    answers = answered(tools, scratch, program, [test.written for test in tests], read)
    for test in tests:
        code, _, err = answers[test.written]
        if code != 0:
            raise ExportStopped(f'test "{shown(test.source_name)}": {program} fails: '
                                f"{indented(text(err))}")
    if not read:
        box = store(tools, scratch)
        reports = judge_names(tools, scratch, [
            (box.name(test.written), answer_file(tools, scratch, program, test.written))
            for test in tests])
        return [(None, report) for report in reports]
    reports = judged(tools, scratch, [(test.written, answers[test.written][1])
                                      for test in tests])
    return [(answers[test.written][1], reports[test.written, answers[test.written][1]])
            for test in tests]


def answer_and_report(tools, program, test, scratch):
    """The answer of `program` (rk-solve or rk-greedy) to the test's written bytes and the
    checker's report on it; ExportStopped when the program fails."""
    return answers_and_reports(tools, program, [test], scratch)[0]


def solve_all(tools, tests, scratch):
    """Sets each test's answer file: rk-solve's answer, which the checker must accept."""
    for test, (answer, report) in zip(tests, answers_and_reports(tools, "rk-solve", tests,
                                                                 scratch)):
        if report != REPORT_ACCEPTED:
            raise ExportStopped(f'test "{shown(test.source_name)}": the checker does not accept '
                                f"rk-solve's answer: {report!r}")
        test.answer = answer


def greedy_reports(tools, tests, scratch):
    """(test, the checker's report on rk-greedy's answer) for the tests in order, up to the
    first the checker rejects the answer to; ExportStopped at a report that is a failure."""
    for test, (_, report) in zip(tests, answers_and_reports(tools, "rk-greedy", tests, scratch,
                                                            read=False)):
        if not report.startswith(b"200\r\n"):
            raise ExportStopped(f'test "{shown(test.source_name)}": the checker fails on '
                                f"rk-greedy's answer: {report!r}")
        yield test, report
        if report != REPORT_ACCEPTED:
            return


def greedy_caught(tools, tests, scratch):
    """Whether the tests catch rk-greedy: the checker rejects its answer to one of them (the
    step stops at the first, and its line names it)."""
    with Progress("rk-greedy's answers judged", len(tests)) as progress:
        for test, report in greedy_reports(tools, tests, scratch):
            if report != REPORT_ACCEPTED:
                progress.update(progress.done + 1)  # this test, judged
                progress.finish(f", caught: the checker rejects its answer to "
                                f"{test.package_name}.")
                return True
            progress.update(progress.done + 1)
        progress.finish(", done: accepted on every test.")
    return False


def choose_all_bytes(tools, samples, secret, keep_bytes, scratch):
    """Chooses each test's bytes; ExportStopped when a sample is not strict-valid."""
    tests = samples + secret
    with Progress("line ends and strict form", len(tests)) as progress:
        check_all_forms(tools, tests, keep_bytes, scratch)
        for test in progress.each(tests):
            choose_bytes(tools, test, keep_bytes, scratch)
        converted = sum(test.converted for test in tests)
        kept = sum(bool(test.strict_problem) for test in tests)
        progress.finish(f", done: {converted} written as LF, {kept} not strict-valid"
                        if converted or kept else ", done: all strict-valid")
    not_strict = [t for t in samples if t.strict_problem]
    if not_strict:
        raise ExportStopped("samples are shown to contestants and must be strict-valid:\n  " +
                            "\n  ".join(f'sample "{shown(t.source)}": {indented(t.strict_problem)}'
                                        for t in not_strict))


def prepare_tests(tools, samples, secret, keep_bytes, scratch):
    """Chooses each test's bytes and answer; ExportStopped when a sample is not strict-valid."""
    choose_all_bytes(tools, samples, secret, keep_bytes, scratch)
    tests = samples + secret
    with Progress("answers written and judged", len(tests)) as progress:
        solve_all(tools, tests, scratch)
        progress.update(len(tests))
