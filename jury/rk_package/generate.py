"""rk-gen: counter-tests that stop the cheap answers rk-audit finds, the same bytes for a seed.

    rk-gen --out DIR [--seed N] [KIND...]
    rk-gen --help | --version

Writes, for each KIND (every kind of the table KINDS when none is named), COUNT strict jury
files DIR/<kind>-<i>.sis (n alone on line 1, the values on line 2 separated by single spaces,
LF line ends), and DIR/COMMANDS.txt: a line per file rk-gen wrote there, its name, a tab, and the
command that writes it again with the same bytes (each file depends only on the seed, its kind
and its number, never on the other kinds named). The random numbers come from SplitMix64 here,
not from Python's random module, whose methods other than random() may change between Python
versions. Each file is checked before anything is written: n from 1 to 32767, values 0 to 1000,
a total of at most 1000, and what its kind promises, worked out here with a subset sum of its
own and a model of rk-greedy.

DIR is made when missing; rk-gen's own files there are replaced, and nothing else in DIR is
touched (the lines of COMMANDS.txt for files of earlier runs are kept while those files exist).

Exit code 0 when the files are written, 2 for a usage error or a failure to write."""

import argparse
import os
import sys
import zlib

from .common import COMMANDS_FILE, Parser, UsageError, messages_never_stop, shown, version_action

PROGRAM = "rk-gen"
COUNT = 2  # files per kind
N_LIMIT = 32767
VALUE_LIMIT = 1000
TOTAL_LIMIT = 1000
MANY_BLOCKS = 10  # a half "of many blocks": no half of fewer blocks adds up to S / 2
MASK = (1 << 64) - 1
GOLDEN = 0x9E3779B97F4A7C15


def mixed(z):
    """SplitMix64's finaliser: 64 bits in, 64 well-mixed bits out."""
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
    return z ^ (z >> 31)


class Random:
    """SplitMix64, started from the seed, the kind and the file's number, each mixed in: the
    same numbers for the same start on every Python."""

    def __init__(self, seed, kind, number):
        self.state = mixed(mixed(seed) ^ zlib.crc32(f"{kind}:{number}".encode("ascii")))

    def next(self):
        self.state = (self.state + GOLDEN) & MASK
        return mixed(self.state)

    def between(self, low, high):
        """A number from low to high, both included (the bias of the modulo is below 2**-40)."""
        return low + self.next() % (high - low + 1)

    def shuffled(self, values):
        values = list(values)
        for i in range(len(values) - 1, 0, -1):
            j = self.between(0, i)
            values[i], values[j] = values[j], values[i]
        return values


def reachable(values):
    """The totals some selection of the blocks reaches, as the bits of an integer."""
    bits = 1
    for value in values:
        bits |= bits << value
    return bits


def margin(values):
    """0 when the blocks split into two equal halves, else the smallest difference."""
    total, bits = sum(values), reachable(values)
    lower = max(s for s in range(total // 2 + 1) if bits >> s & 1)
    return total - 2 * lower


def greedy_margin(values):
    """The difference rk-greedy's split leaves: the blocks in descending order, each to the
    first side while it is not heavier than the second."""
    first = second = 0
    for value in sorted(values, reverse=True):
        if first <= second:
            first += value
        else:
            second += value
    return abs(first - second)


def fewest_blocks(values):
    """The fewest blocks of a half, or None when there is no even split."""
    total = sum(values)
    if total % 2 or margin(values):
        return None
    half = total // 2
    fewest = [0] + [None] * half
    for value in (v for v in values if v):
        for reached in range(half - value, -1, -1):
            if fewest[reached] is not None and (fewest[reached + value] is None or
                                                fewest[reached + value] > fewest[reached] + 1):
                fewest[reached + value] = fewest[reached] + 1
    return fewest[half]


SEARCH_LIMIT = 100000  # draws before a kind's search gives up (they take a few hundred)


def searched(rng, make, wanted):
    """The first values `make(rng)` gives that are `wanted`."""
    for _ in range(SEARCH_LIMIT):
        values = make(rng)
        if wanted(values):
            return values
    raise AssertionError(f"no values found in {SEARCH_LIMIT} draws")


def greedy_killer(rng):
    """An even split that rk-greedy misses, so that it answers "JAH": 4 to 8 blocks."""
    return searched(rng, lambda r: [r.between(1, 60) for _ in range(r.between(4, 8))],
                    lambda v: sum(v) % 2 == 0 and margin(v) == 0 and greedy_margin(v) != 0)


def greedy_margin_kind(rng):
    """An even total with no even split, where rk-greedy's difference is not the smallest."""
    return searched(rng, lambda r: [2 * r.between(1, 60) for _ in range(r.between(4, 8))],
                    lambda v: margin(v) != 0 and greedy_margin(v) != margin(v))


def odd_margin(rng):
    """An odd total whose smallest difference is not 1: a few large blocks."""
    return searched(rng, lambda r: [r.between(1, 400) for _ in range(r.between(1, 4))],
                    lambda v: sum(v) % 2 == 1 and sum(v) <= TOTAL_LIMIT and margin(v) != 1)


def n_limit(rng):
    """n = 32767, nearly all blocks of value 0, some of 1 and 2, an even split."""
    values = [0] * N_LIMIT
    for _ in range(rng.between(100, 300)):
        values[rng.between(0, N_LIMIT - 1)] = rng.between(1, 2)
    if sum(values) % 2:
        values[values.index(0)] = 1
    return values


def total_1000(rng):
    """A total of exactly 1000 over 5 to 30 blocks."""
    count = rng.between(5, 30)
    cuts = sorted(rng.between(0, TOTAL_LIMIT) for _ in range(count - 1))
    return [b - a for a, b in zip([0] + cuts, cuts + [TOTAL_LIMIT])]


def value_1000(rng):
    """One block of 1000 among blocks of 0: "JAH" with a margin of 1000."""
    return rng.shuffled([VALUE_LIMIT] + [0] * rng.between(1, 20))


def many_blocks(rng):
    """An even split whose every half needs 10 blocks or more: many small values."""
    def make(r):
        values = [r.between(1, 9) for _ in range(r.between(40, 90))]
        return values + [1] if sum(values) % 2 else values
    return searched(rng, make, lambda v: (fewest_blocks(v) or 0) >= MANY_BLOCKS)


def all_zeros(rng):
    """Blocks of value 0 only: the total is 0, and the half is empty."""
    return [0] * rng.between(1, 20)


def equal_values(rng):
    """An odd number of equal odd blocks of 3 or more: an odd total, the margin one block."""
    count = 2 * rng.between(1, 15) + 1
    value = 2 * rng.between(1, (TOTAL_LIMIT // count - 1) // 2) + 1
    return [value] * count


def big_margin(rng):
    """An even total with no even split: two even blocks far apart."""
    return rng.shuffled([2 * rng.between(51, 400), 2 * rng.between(1, 50)])


# The kinds: name, the values from a random source (its docstring says what the file is), and
# the check of what it promises. Adding a kind is one row.
KINDS = (
    ("greedy-killer", greedy_killer, lambda v: margin(v) == 0 and greedy_margin(v) != 0),
    ("greedy-margin", greedy_margin_kind,
     lambda v: sum(v) % 2 == 0 and 0 < margin(v) < greedy_margin(v)),
    ("odd-margin", odd_margin, lambda v: sum(v) % 2 == 1 and margin(v) != 1),
    ("n-limit", n_limit, lambda v: len(v) == N_LIMIT and max(v) <= 2 and margin(v) == 0),
    ("total-1000", total_1000, lambda v: sum(v) == TOTAL_LIMIT),
    ("value-1000", value_1000, lambda v: max(v) == VALUE_LIMIT and margin(v) == VALUE_LIMIT),
    ("many-blocks", many_blocks, lambda v: (fewest_blocks(v) or 0) >= MANY_BLOCKS),
    ("all-zeros", all_zeros, lambda v: not any(v)),
    ("equal-values", equal_values,
     lambda v: len(set(v)) == 1 and sum(v) % 2 == 1 and margin(v) == v[0] >= 3),
    ("big-margin", big_margin, lambda v: sum(v) % 2 == 0 and margin(v) >= 2),
)
KIND_NAMES = tuple(name for name, _, _ in KINDS)


def jury_file(values):
    return f"{len(values)}\n{' '.join(map(str, values))}\n".encode("ascii")


def strict_problem(values):
    """Why the values make no strict jury file, or None."""
    if not 1 <= len(values) <= N_LIMIT:
        return f"n = {len(values)}"
    if any(not 0 <= value <= VALUE_LIMIT for value in values):
        return "a value outside 0..1000"
    if sum(values) > TOTAL_LIMIT:
        return f"the total {sum(values)}"
    return None


def generated(seed, kind, number):
    """The bytes of file `number` (from 1) of `kind` for `seed`."""
    _, make, promise = KINDS[KIND_NAMES.index(kind)]
    values = make(Random(seed, kind, number))
    problem = strict_problem(values)
    if problem is not None or not promise(values):
        raise AssertionError(f"{kind}-{number} for seed {seed}: {problem or 'not as promised'}")
    return jury_file(values)


def file_name(kind, number):
    return f"{kind}-{number}.sis"


def command(seed, kind):
    """The command that writes the files of `kind` for `seed` again."""
    return f"{PROGRAM} --out DIR --seed {seed} {kind}"


def commands_of(folder):
    """What COMMANDS.txt of a folder rk-gen wrote says: file name -> its command; empty when the
    folder has no such file."""
    try:
        with open(os.path.join(folder, COMMANDS_FILE), encoding="utf-8") as stream:
            return dict(line.rstrip("\n").split("\t", 1) for line in stream if "\t" in line)
    except (OSError, UnicodeError):
        return {}


def write(out, seed, kinds):
    """Writes the files of `kinds` and COMMANDS.txt; returns the names written. Every file is
    made before the first is written."""
    files = {file_name(kind, number): generated(seed, kind, number)
             for kind in kinds for number in range(1, COUNT + 1)}
    os.makedirs(out, exist_ok=True)
    lines = {name: said for name, said in commands_of(out).items()
             if os.path.isfile(os.path.join(out, name))}
    for kind in kinds:
        for number in range(1, COUNT + 1):
            name = file_name(kind, number)
            with open(os.path.join(out, name), "wb") as stream:
                stream.write(files[name])
            lines[name] = command(seed, kind)
    with open(os.path.join(out, COMMANDS_FILE), "w", encoding="utf-8", newline="\n") as stream:
        stream.writelines(f"{name}\t{lines[name]}\n" for name in sorted(lines))
    return list(files)



def seed_value(value):
    if not value.isascii() or not value.isdigit() or len(value) > 20 or int(value) > MASK:
        raise argparse.ArgumentTypeError(f"{value!r}: a seed is a whole number from 0 to "
                                         f"{MASK}")
    return int(value)


def argument_parser():
    kinds = "\n".join(f"  {name:14} {make.__doc__}" for name, make, _ in KINDS)
    parser = Parser(prog=PROGRAM, formatter_class=argparse.RawDescriptionHelpFormatter,
                    description="Writes counter-tests, strict jury files that stop the cheap "
                    "answers rk-audit judges, the same bytes for the same seed, and "
                    f"{COMMANDS_FILE}, the command that writes each again. Exit code 0 when "
                    "they are written, 2 for a usage error or a failure to write.",
                    epilog=f"The kinds ({COUNT} files each):\n{kinds}")
    parser.add_argument("--out", metavar="DIR", required=True,
                        help="the folder to write in (made when missing)")
    parser.add_argument("--seed", metavar="N", type=seed_value, default=1,
                        help="the seed, a whole number (default: 1)")
    parser.add_argument("kinds", metavar="KIND", nargs="*",
                        help="the kinds to write (default: every kind)")
    parser.add_argument("--version", action=version_action(PROGRAM),
                        help="print rk-gen's version and commit and exit")
    return parser


def main(argv=None):
    messages_never_stop()
    out = None
    try:
        args = argument_parser().parse_args(sys.argv[1:] if argv is None else argv)
        out = args.out
        unknown = [kind for kind in args.kinds if kind not in KIND_NAMES]
        if unknown:
            raise UsageError(f"no kind {', '.join(unknown)} (the kinds: "
                             f"{', '.join(KIND_NAMES)})")
        kinds = list(dict.fromkeys(args.kinds)) or list(KIND_NAMES)
        if os.path.lexists(out) and not os.path.isdir(out):
            raise UsageError(f"--out {shown(out)}: not a folder")
        names = write(out, args.seed, kinds)
    except UsageError as error:
        print(f"{PROGRAM}: {error}", file=sys.stderr)
        return 2
    except OSError as error:
        print(f"{PROGRAM}: {shown(error.filename or out)}: {error.strerror}", file=sys.stderr)
        return 2
    print(f"{PROGRAM}: wrote {len(names)} tests to {shown(out)} (seed {args.seed}), each "
          f"with the command that writes it again in {COMMANDS_FILE}")
    return 0
