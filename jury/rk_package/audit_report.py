"""rk-audit's report: the tests, the limits no test reaches, the strategies' table and the
scores, as lines for the terminal; the page (audit_page) shows the same cells."""

from . import cms
from .audit import GRID_TESTS, LIMITS, PROGRAM
from .common import shown
from .strategies import MARKS, STRATEGIES


def points(value):
    """A score as CMS shows one at score_precision 0, and to two decimals when not whole."""
    rounded = round(value, 2)
    return f"{rounded:.0f}" if rounded == int(rounded) else f"{rounded:.2f}"


def table(rows, right=()):
    """Rows of cells as lines of columns two blanks apart; the columns `right` flush right."""
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    return ["  ".join(cell.rjust(widths[i]) if i in right else cell.ljust(widths[i])
                      for i, cell in enumerate(row)).rstrip() for row in rows]


def limit_words(item):
    reached = [name for name, hit in item.limits if hit]
    unknown = [name for name, hit in item.limits if hit is None]
    return ", ".join(reached + ([f"({', '.join(unknown)}: not plain, not read)"]
                                if unknown else [])) or "-"


def unreached(audit_result):
    """The limits no test reaches, and those the audit could not tell for some test."""
    reached = {name for item in audit_result.audited for name, hit in item.limits if hit}
    missing = []
    for name, _ in LIMITS:
        if name not in reached:
            unknown = sum(dict(item.limits)[name] is None for item in audit_result.audited)
            missing.append(name + (f" (not read in {unknown} test{'s' * (unknown > 1)})"
                                   if unknown else ""))
    return missing


def group_counts(name, audit_result):
    """A strategy's row over many tests: accepted of each group, and its first failing test."""
    counts = {}
    for item in audit_result.audited:
        passed, total = counts.get(item.group, (0, 0))
        counts[item.group] = (passed + item.cells[name].passed, total + 1)
    return ", ".join(f"{group} {p}/{t}" for group, (p, t) in counts.items())


def score_cells(scores):
    return ["pass" if scores.passed else "fail", points(scores.total_sum),
            points(scores.group_min)]


def grid_rows(audit_result):
    """The strategies' table: a header and a row per strategy, its name first and its scores
    last; a cell per test (by number) or, over GRID_TESTS tests, counts per group and the first
    failing test."""
    wide = len(audit_result.audited) > GRID_TESTS
    scores_head = ["pass-fail", "Sum", "GroupMin"]
    if wide:
        rows = [["strategy", "accepted per group", "first failing test"] + scores_head]
    else:
        rows = [["strategy"] + [str(i + 1) for i in range(len(audit_result.audited))] +
                scores_head]
    for strategy in STRATEGIES:
        scores = audit_result.scores[strategy.name]
        if wide:
            cells = [group_counts(strategy.name, audit_result), scores.first_failed or "-"]
        else:
            cells = [item.cells[strategy.name].mark for item in audit_result.audited]
        rows.append([strategy.name] + cells + score_cells(scores))
    return rows


def report(audit_result):
    """The audit as lines for the terminal."""
    items, (order, groups, written) = audit_result.audited, audit_result.layout
    named = [label for label, _, _ in groups if label not in ("samples", "no group")]
    lines = [f"{PROGRAM}: {len(items)} tests in {shown(audit_result.folder)}, " +
             (f"{len(named)} group{'s' * (len(named) > 1)}" if written else "no groups") +
             f"; {audit_result.judged} answers judged by rk-judge in "
             f"{audit_result.runs.count('rk-judge')} run"
             f"{'' if audit_result.runs.count('rk-judge') == 1 else 's'}", "",
             "Tests (n, the total S, the correct answer as the checker works them out, the "
             "limits each reaches):"]
    rows = [["#", "test", "n", "S", "answer", "limits"]]
    for index, item in enumerate(items):
        rows.append([str(index + 1), item.name, str(item.n), str(item.total), item.answer,
                     limit_words(item)])
    lines += ["  " + line for line in table(rows, right=(0, 2, 3))]
    missing = unreached(audit_result)
    lines += ["", "Limits no test reaches: " + (", ".join(missing) if missing else "none"), ""]
    lines.append("Strategies, the checker's verdict on each answer, the tests by number:")
    lines += ["  " + line for line in table([[mark, words] for mark, words in MARKS])]
    lines.append("")
    lines += ["  " + line for line in table(grid_rows(audit_result))]
    lines += ["", "Scores: pass-fail as Kattis, DOMjudge and the 2025-09 package judge (every "
              "test accepted); CMS Sum, " + points(cms.sum_points(order)) +
              f" points per testcase{' (the export scores Sum)' if not written else ''}; "
              "CMS GroupMin, " + ", ".join(f"{label} {p}" for label, p, _ in groups) +
              f" points{' (the export scores GroupMin)' if written else ''}:"]
    rows = [["strategy", "pass-fail", "first failing test", "Sum", "GroupMin", "per group"]]
    for strategy in STRATEGIES:
        s = audit_result.scores[strategy.name]
        rows.append([strategy.name, "pass" if s.passed else "fail", s.first_failed or "-",
                     points(s.total_sum), points(s.group_min),
                     ", ".join(f"{label} {points(got)}/{p}" for label, p, got in s.groups)])
    lines += ["  " + line for line in table(rows, right=(3, 4))]
    return lines
