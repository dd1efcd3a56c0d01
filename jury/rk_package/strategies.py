"""The answers rk-audit judges on every test, one row each, and the marks of the checker's
verdicts on them.

A strategy is a name and its answer to a test (audit.Audited: the checker's n, total and correct
answer, rk-solve's and rk-greedy's answers), or one answer to every test (judged while the tools
still run). Adding a strategy is one row of STRATEGIES."""

import dataclasses
import typing

EI_EMPTY = b"EI\n\n"
JAH_0 = b"JAH\n0\n"
JAH_1 = b"JAH\n1\n"


@dataclasses.dataclass(frozen=True)
class Strategy:
    name: str
    words: str                        # what it answers, for the page's legend
    answer: typing.Callable = None    # (audit.Audited) -> the answer's bytes
    fixed: bytes = None               # or the answer to every test, whatever it holds

    def answer_to(self, test):
        return self.fixed if self.fixed is not None else self.answer(test)


def odd(test):
    return test.total % 2 == 1


STRATEGIES = (
    Strategy("rk-solve", "the correct answer (rk-solve)", lambda t: t.solved),
    Strategy("rk-greedy", "blocks in descending order, each to the lighter side (rk-greedy)",
             lambda t: t.greedy),
    Strategy("ei-empty", 'always "EI" and an empty line 2', fixed=EI_EMPTY),
    Strategy("jah-0", 'always "JAH" and 0', fixed=JAH_0),
    Strategy("jah-1", 'always "JAH" and 1', fixed=JAH_1),
    Strategy("odd-jah-1", 'S odd: "JAH" and 1, otherwise "EI" and an empty line 2',
             lambda t: JAH_1 if odd(t) else EI_EMPTY),
    Strategy("parity-greedy", "S odd: \"JAH\" and 1, otherwise rk-greedy's answer",
             lambda t: JAH_1 if odd(t) else t.greedy),
)


@dataclasses.dataclass(frozen=True)
class Cell:
    """The checker's verdict on one answer: accepted or not, the report's message (as rk-judge
    writes it, bytes outside ASCII as \\xNN), and its mark."""
    passed: bool
    message: str
    mark: str


# The marks of the cells, each with its words: the report's message (its start) -> the mark.
VERDICT_MARKS = (
    ("OK", "ok", "accepted"),
    ("Vale vastus ", "word", "line 1 is not the expected word"),
    ("Vale h\\x84\\x84lte vahe", "margin", "the margin is wrong"),
    ("Vale h\\x84\\x84lte summa", "sum", "the values do not add up to half the total"),
    ("Lubamatu valijameeste arv", "value", "a value that no block left has"),
    ("Viga v\\x84ljundfaili lugemisel", "read", "the answer file cannot be read as numbers"),
)
FAILURE_MARK = ("fail", "the checker fails (400)")
OTHER_MARK = ("other", "another verdict of score 0")
MARKS = tuple((mark, words) for _, mark, words in VERDICT_MARKS) + (OTHER_MARK, FAILURE_MARK)


def mark_of(status, message):
    """The mark of a verdict: status "200" or "400" and the message."""
    if status != "200":
        return FAILURE_MARK[0]
    for start, mark, _ in VERDICT_MARKS:
        if message == start or (start.endswith(" ") and message.startswith(start)):
            return mark
    return OTHER_MARK[0]
