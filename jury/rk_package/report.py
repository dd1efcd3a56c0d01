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
        self.final = ", done."

    def __enter__(self):
        if self.shown:
            Progress.active = self
            self.update(0)
        return self

    def __exit__(self, kind, value, trace):
        if self.shown:
            self.update(self.done, self.final if kind is None else "")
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

    def finish(self, words):
        """The words the line ends with once the step is done (", done." unless told): what the
        step found."""
        self.final = words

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
    secret test"), and how many of the secret tests are added ("(20 of them added)")."""
    def noun(count):
        return "test" if count == 1 else "tests"
    added = sum(test.added for test in secret)
    of_them = f" ({added} of them added)" if added else ""
    if noun(len(samples)) == noun(len(secret)) == "tests":
        return f"{len(samples)} sample and {len(secret)} secret tests{of_them}"
    return f"{len(samples)} sample {noun(len(samples))} and {len(secret)} secret " \
        f"{noun(len(secret))}{of_them}"


# How many items a list on the terminal shows before it gives the count of the rest.
SHOWN_ITEMS = 10
SHOWN_LINES = 20


def shortened(items, limit, rest):
    """The first `limit` items, and for the others one more item: "... and N more" and `rest`
    (where the whole list is)."""
    if len(items) <= limit:
        return list(items)
    return list(items[:limit]) + [f"... and {len(items) - limit} more{rest}"]


def report_export(settings, export_format, samples, secret, not_tests, greedy_caught,
                  origin=None, left_out=None):
    """The warnings and notes on standard error and the summary on standard output, every list
    in the package's order and short (the first few and a count); `greedy_caught` None: not
    judged (a dry run); `origin`: where the format's prepared part (a CMS task's comparator)
    came from; `left_out`: what discovery left out (discovery.LeftOut)."""
    tests = samples + secret
    if left_out and left_out.samples:
        print(f"{PROGRAM}: --samples {shown(settings.samples)} lies in --tests (as "
              f"{shown(left_out.samples)}/): its tests are the samples only, left out of the "
              "secret tests", file=sys.stderr)
    if left_out and left_out.excluded:
        print(f"{PROGRAM}: left out by --exclude: " +
              ", ".join(shortened([shown(p) for p in left_out.excluded], SHOWN_ITEMS, "")),
              file=sys.stderr)
    for pattern in left_out.unmatched() if left_out else []:
        warn(f"--exclude {shown(pattern)} matches nothing in --tests")
    same = {}
    for test in tests:
        same.setdefault(test.written, []).append(test.package_name)
    repeated = [names for names in same.values() if len(names) > 1]
    for names in repeated[:SHOWN_ITEMS]:
        warn(f"these tests have the same bytes: "
             f"{', '.join(shortened(names, SHOWN_ITEMS, ''))}")
    if len(repeated) > SHOWN_ITEMS:
        warn(f"... and {len(repeated) - SHOWN_ITEMS} more sets of tests of the same bytes")
    if not_tests:
        warn(f"{len(not_tests)} " +
             ("entry is not a test" if len(not_tests) == 1 else "entries are not tests") +
             " and left out (--strict-discovery stops at them):\n  " +
             "\n  ".join(shortened([f"{shown(path)}: {why}" for path, why in not_tests],
                                   SHOWN_LINES, " (--strict-discovery lists every one)")))
    renamed = [t for t in tests if t.name != t.source or t.group != t.group_source]
    if renamed:
        print(f"{PROGRAM}: {len(renamed)} {'test' if len(renamed) == 1 else 'tests'} renamed "
              f"for the package ({export_format.names_file} names every test's source):\n  " +
              "\n  ".join(shortened([f"{shown(t.source_name)} -> {t.package_name}"
                                     for t in renamed], SHOWN_ITEMS,
                                    f" ({export_format.names_file} lists every one)")),
              file=sys.stderr)
    converted = [t.package_name for t in tests if t.converted]
    kept = [t for t in secret if t.strict_problem]
    if settings.license == "unknown" and export_format.license:
        warn('the license is "unknown"' + ("" if settings.license_given else " (no --license)") +
             ": the jury must set it before the package can be published")
    if converted:
        print(f"{PROGRAM}: CR LF line ends written as LF (the same analysis and answer either "
              f"way): {', '.join(shortened(converted, SHOWN_ITEMS, ''))}", file=sys.stderr)
    if kept:
        warn("these secret tests are not strict-valid and keep their bytes, " +
             export_format.kept_words + ":\n  " +
             "\n  ".join(shortened([f"{t.package_name}: {t.strict_problem}" for t in kept],
                                   SHOWN_LINES, "")))
    if greedy_caught is False:
        warn("the tests do not catch a greedy solution: the checker accepts rk-greedy on every "
             "test" + export_format.greedy_words)
    from .wrong_answers import MISSED  # (it reports its progress through this module)
    missed = MISSED.pop(settings, None)
    if missed:
        warn(missed)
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
    if greedy_caught is None:
        print(f"{PROGRAM}: dry run, nothing written: {tests_counted(samples, secret)}{counts} "
              f"for a {export_format.title} package, " +
              (f"{len(kept)} secret {'test' if len(kept) == 1 else 'tests'} not strict-valid "
               "and kept as read" if kept else "every test strict-valid") +
              (f", written to {' and '.join(shown(w) for w in where)} by the export"
               if where else ""))
        return
    export_format.summary(settings, samples, secret, where, counts, kept, origin)
