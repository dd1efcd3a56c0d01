"""What rk-package tells the jury: the progress line on a terminal, the warnings and notes on
standard error, and the summary of an export on standard output (its last line, the format's
own)."""

import os
import sys
import time

from .common import PROGRAM, shown


def warn(message):
    if Progress.active:
        Progress.active.clear()
    print(f"{PROGRAM}: warning: {message}", file=sys.stderr)


class Progress:
    """A line on standard error that counts the tests a step has done, rewritten in place, as
    git and pip show theirs; nothing when standard error is not a terminal. Used as a context:
    the line is closed when the block ends, before any message that stops the export."""

    INTERVAL = 0.1  # seconds between two updates
    active = None   # the line being shown, which a warning clears first

    def __init__(self, step, total, stream=None):
        self.stream = sys.stderr if stream is None else stream
        self.step, self.total, self.done = step, total, 0
        isatty = getattr(self.stream, "isatty", None)
        self.shown = bool(total) and isatty is not None and isatty()
        self.last, self.width = 0.0, 0

    def __enter__(self):
        if self.shown:
            Progress.active = self
            self.update(0)
        return self

    def __exit__(self, kind, value, trace):
        if self.shown:
            self.update(self.done, ", done." if kind is None else "")
            Progress.active = None

    def update(self, done, final=None):
        """Counts `done` tests; `final` (the line's last words) closes the line."""
        self.done = done
        if not self.shown:
            return
        now = time.monotonic()
        if final is None and 0 < done < self.total and now - self.last < self.INTERVAL:
            return
        self.last = now
        line = f"{PROGRAM}: {self.step}: {done}/{self.total}" + (final or "")
        self.stream.write("\r" + line + " " * max(0, self.width - len(line)) +
                          ("" if final is None else "\n"))
        self.width = len(line) if final is None else 0
        self.stream.flush()

    def clear(self):
        """Takes the line off the terminal; the next update writes it again."""
        if self.width:
            self.stream.write("\r" + " " * self.width + "\r")
            self.width, self.last = 0, 0.0

    def each(self, items):
        """The items, the line updated after each one."""
        for item in items:
            yield item
            self.update(self.done + 1)


def tests_counted(samples, secret):
    """"3 sample and 8 secret tests": the counts of the samples and the secret tests, one noun
    after both when both counts take its plural, else a noun after each ("0 sample tests and 1
    secret test")."""
    def noun(count):
        return "test" if count == 1 else "tests"
    if noun(len(samples)) == noun(len(secret)) == "tests":
        return f"{len(samples)} sample and {len(secret)} secret tests"
    return f"{len(samples)} sample {noun(len(samples))} and {len(secret)} secret " \
        f"{noun(len(secret))}"


def report_export(settings, export_format, samples, secret, not_tests, greedy_caught,
                  origin=None):
    """The warnings and notes on standard error and the summary on standard output, every list
    in the package's order; `origin`: where the format's prepared part (a CMS task's
    comparator) came from."""
    tests = samples + secret
    same = {}
    for test in tests:
        same.setdefault(test.written, []).append(test.package_name)
    for names in same.values():
        if len(names) > 1:
            warn(f"these tests have the same bytes: {', '.join(names)}")
    if not_tests:
        warn(f"{len(not_tests)} " +
             ("entry is not a test" if len(not_tests) == 1 else "entries are not tests") +
             " and left out (--strict-discovery stops at them):\n  " +
             "\n  ".join(f"{shown(path)}: {why}" for path, why in not_tests))
    renamed = [t for t in tests if t.name != t.source or t.group != t.group_source]
    if renamed:
        print(f"{PROGRAM}: tests renamed for the package ({export_format.names_file} names "
              "every test's source):\n  " +
              "\n  ".join(f"{shown(t.source_name)} -> {t.package_name}" for t in renamed),
              file=sys.stderr)
    converted = [t.package_name for t in tests if t.converted]
    kept = [t for t in secret if t.strict_problem]
    if settings.license == "unknown" and export_format.license:
        warn('the license is "unknown"' + ("" if settings.license_given else " (no --license)") +
             ": the jury must set it before the package can be published")
    if converted:
        print(f"{PROGRAM}: CR LF line ends written as LF (the same analysis and answer either "
              f"way): {', '.join(converted)}", file=sys.stderr)
    if kept:
        warn("these secret tests are not strict-valid and keep their bytes, " +
             export_format.kept_words + ":\n  " +
             "\n  ".join(f"{t.package_name}: {t.strict_problem}" for t in kept))
    if not greedy_caught:
        warn("the tests do not catch a greedy solution: the checker accepts rk-greedy on every "
             "test" + export_format.greedy_words)
    where = []
    if settings.out:
        where.append(os.path.join(settings.out, settings.short_name))
    if settings.zip:
        where.append(settings.zip)
    groups = {}
    for test in secret:
        groups.setdefault(test.group, []).append(test)
    counts = ""
    if any(groups):
        counts = " (" + ", ".join(f"{group or 'no group'}: {len(members)}"
                                  for group, members in groups.items()) + ")"
    export_format.summary(settings, samples, secret, where, counts, kept, origin)
