"""The cheap answers of rk-audit's strategies (strategies.STRATEGIES) as wrong submissions of the
Kattis packages: a small C++ program per strategy, which reads the test on standard input as a
contestant's solution does and writes the strategy's answer, shipped when the tests catch it.

Whether the tests catch a strategy is judged here by the checker on the strategy's answer to
each strict-valid test (there a plain reading of the input is the checker's, so the program
answers what the strategy answers); the first it rejects gives the message the 2025-09
package expects. rk-solve and rk-greedy have programs of their own (the single source files)."""

import dataclasses

from .common import ExportStopped, shown
from .report import Progress
from .strategies import STRATEGIES
from .tools import REPORT_ACCEPTED, answer_and_report, legacy_report

# What every program starts with: the reading of the test, n and then n values, as a solution
# reads a strict input (a value outside 0..1000 is not a block: the input holds none).
READING = """\
// {name}: a wrong solution for the problem package, written by rk-package. It answers
// {words}, and the tests must reject it.
#include <cstdio>

namespace {{

int count[1001];  // blocks of each value
int total = 0;

void readBlocks() {{
    int n = 0;
    if (std::scanf("%d", &n) != 1) return;
    for (int i = 0; i < n; ++i) {{
        int value = 0;
        if (std::scanf("%d", &value) != 1) return;
        if (value < 0 || value > 1000) continue;
        ++count[value];
        total += value;
    }}
}}

}}  // namespace

int main() {{
    readBlocks();
"""

# The greedy split of rk-greedy: the blocks in descending order, each to the first side while it
# is not heavier than the second; its answer in rk-solve's form.
GREEDY = """\
    int first = 0;
    int second = 0;
    static int firstSide[1001];
    for (int value = 1000; value >= 1; --value) {
        for (int k = 0; k < count[value]; ++k) {
            if (first <= second) {
                first += value;
                ++firstSide[value];
            } else {
                second += value;
            }
        }
    }
    if (first != second) {
        std::printf("JAH\\n%d\\n", first > second ? first - second : second - first);
        return 0;
    }
    std::printf("EI\\n");
    const char* blank = "";
    for (int value = 1; value <= 1000; ++value) {
        for (int k = 0; k < firstSide[value]; ++k) {
            std::printf("%s%d", blank, value);
            blank = " ";
        }
    }
    std::printf("\\n");
    return 0;
}
"""

# Each strategy's program after the reading: strategy name -> the rest of main().
BODIES = {
    "ei-empty": '    std::printf("EI\\n\\n");\n    return 0;\n}\n',
    "jah-0": '    std::printf("JAH\\n0\\n");\n    return 0;\n}\n',
    "jah-1": '    std::printf("JAH\\n1\\n");\n    return 0;\n}\n',
    "odd-jah-1": '    std::printf(total % 2 == 1 ? "JAH\\n1\\n" : "EI\\n\\n");\n    return 0;\n}\n',
    "parity-greedy": '    if (total % 2 == 1) {\n        std::printf("JAH\\n1\\n");\n'
                     '        return 0;\n    }\n' + GREEDY,
}


def program(strategy):
    """The C++ source of the strategy's program."""
    return (READING.format(name=strategy.name, words=strategy.words) +
            BODIES[strategy.name]).encode("ascii")


# The strategies with a program here, in the table's order.
SHIPPED = tuple(s for s in STRATEGIES if s.name in BODIES)


@dataclasses.dataclass
class Caught:
    """A strategy and what the tests make of it: the report of the first test whose answer the
    checker rejects (None: every answer accepted), and that test."""
    strategy: object
    report: bytes = None
    test: object = None


def total_of(data):
    """The total of a strict-valid jury file: n, then n values."""
    values = data.split()
    return sum(int(value) for value in values[1:1 + int(values[0])])


class Seen:
    """A test as a strategy's answer reads it (as rk-audit's tests): its total, rk-solve's answer
    and rk-greedy's, run only when a strategy asks for it."""

    def __init__(self, tools, test, scratch):
        self.total, self.solved = total_of(test.written), test.answer
        self.where, self.answer = (tools, test, scratch), None

    @property
    def greedy(self):
        if self.answer is None:
            tools, test, scratch = self.where
            self.answer = answer_and_report(tools, "rk-greedy", test, scratch)[0]
        return self.answer


def judged(tools, tests, scratch):
    """A Caught per strategy of SHIPPED, each judged on the strict-valid tests in order up to the
    first that rejects its answer. ExportStopped when the checker fails on an answer."""
    strict = [test for test in tests if not test.strict_problem]
    results = [Caught(strategy) for strategy in SHIPPED]
    with Progress("cheap answers judged", len(strict)) as progress:
        for test in progress.each(strict):
            open_results = [result for result in results if result.report is None]
            if not open_results:
                break
            seen = Seen(tools, test, scratch)
            for result in open_results:
                answer = result.strategy.answer_to(seen)
                report = legacy_report(tools, test.written, answer, scratch)
                if not report.startswith(b"200\r\n"):
                    raise ExportStopped(f'test "{shown(test.source_name)}": the checker fails on '
                                        f"{result.strategy.name}'s answer: {report!r}")
                if report != REPORT_ACCEPTED:
                    result.report, result.test = report, test
    return results


# The warning of each export whose tests miss some cheap answers, by its Settings: made when the
# package is written, said with the other warnings.
MISSED = {}


def not_caught_words(results):
    """The warning for the strategies the tests do not catch, or None."""
    missed = [result.strategy for result in results if result.report is None]
    if not missed:
        return None
    return ("the tests do not catch these cheap answers, left out of the wrong submissions: " +
            "; ".join(f"{s.name} ({s.words})" for s in missed))
