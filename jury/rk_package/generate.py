"""rk-gen: counter-tests that stop what rk-audit finds, written the same for the same seed.

    rk-gen --out DIR [--seed N] [KIND...]
    rk-gen --help | --version

Writes, for each KIND (all of them when none is named; the table KINDS), COUNT strict jury files
DIR/<kind>-<i>.sis (n alone on line 1, the values on line 2 separated by single spaces, LF line
ends), and DIR/COMMANDS.txt, a line per file: its name, a tab, and the command that writes it
again (the same bytes: each file depends only on the seed, its kind and its number). Each file
is checked before it is written: strict form, n at most 32767, values 0 to 1000, a total of at
most 1000, and the property its kind promises (worked out here by a subset sum of its own).
DIR is made when missing; the files rk-gen writes are replaced, nothing else in DIR is touched.

Exit code 0 when the files are written, 2 for a usage error or a failure to write."""

import argparse
import os
import random
import sys

from .common import COMMANDS_FILE, UsageError, shown

PROGRAM = "rk-gen"
COUNT = 2  # files per kind
N_LIMIT = 32767
TOTAL_LIMIT = 1000


def reachable(values):
    """The totals some selection of the blocks reaches, as bits of an integer."""
    bits = 1
    for value in values:
        bits |= bits << value
    return bits & ((1 << (TOTAL_LIMIT + 1)) - 1)


def margin(values):
    """0 when the blocks split into two equal halves, else the smallest difference."""
    total, bits = sum(values), reachable(values)
    lower = max(s for s in range(total // 2 + 1) if bits >> s & 1)
    return total - 2 * lower


def greedy_margin(values):
    """The difference rk-greedy's split leaves: blocks in descending order, each to the
    lighter side."""
    sides = [0, 0]
    for value in sorted(values, reverse=True):
        sides[sides[1] < sides[0]] += value
    return abs(sides[0] - sides[1])


def fewest_blocks(values):
    """The fewest blocks of a half (None when there is no even split)."""
    total = sum(values)
    if total % 2 or margin(values):
        return None
    best = {0: 0}
    for value in (v for v in values if v):
        for reached, count in sorted(best.items(), reverse=True):
            if reached + value <= total // 2 and best.get(reached + value, count + 2) > count + 1:
                best[reached + value] = count + 1
    return best[total // 2]


def shuffled(rng, values):
    values = list(values)
    rng.shuffle(values)
    return values


def greedy_killer(rng):
    """An even split that rk-greedy misses: 3 3 2 2 2 times a factor, in a random order."""
    factor = rng.randint(1, 40)
    return shuffled(rng, [3 * factor] * 2 + [2 * factor] * 3)


def odd_margin(rng):
    """An odd total whose smallest difference is not 1: blocks that are all multiples of 3."""
    while True:
        values = [3 * rng.choice((1, 3, 5, 7, 11, 13)) for _ in range(rng.randint(1, 7))]
        if sum(values) % 2 and sum(values) <= TOTAL_LIMIT:
            return values


def n_limit(rng):
    """n = 32767 with small values (0, 1 and 2) and an even split."""
    values = [0] * N_LIMIT
    for index in rng.sample(range(N_LIMIT), rng.randint(100, 300)):
        values[index] = rng.choice((1, 2))
    if sum(values) % 2:
        values[values.index(0)] = 1
    return values


def total_1000(rng):
    """A total of exactly 1000 in 5 to 30 blocks."""
    cuts = sorted(rng.sample(range(1, TOTAL_LIMIT), rng.randint(4, 29)))
    return [b - a for a, b in zip([0] + cuts, cuts + [TOTAL_LIMIT])]


def many_blocks(rng):
    """An even split whose every half needs 10 blocks or more: many small values."""
    while True:
        values = [rng.randint(1, 9) for _ in range(rng.randint(40, 90))]
        if sum(values) % 2:
            values.append(1)
        if fewest_blocks(values) is not None and fewest_blocks(values) >= 10:
            return values


def all_zeros(rng):
    """Blocks of value 0 only: the total is 0, and the half is empty."""
    return [0] * rng.randint(1, 20)


def big_margin(rng):
    """An even total with no even split: two even blocks far apart."""
    return shuffled(rng, [2 * rng.randint(51, 400), 2 * rng.randint(1, 50)])


# The kinds: name, what the file is, its values from a random source, and the check of what it
# promises. Adding a kind is one row.
KINDS = (
    ("greedy-killer", greedy_killer.__doc__, greedy_killer,
     lambda v: margin(v) == 0 and greedy_margin(v) != 0),
    ("odd-margin", odd_margin.__doc__, odd_margin, lambda v: sum(v) % 2 == 1 and margin(v) != 1),
    ("n-limit", n_limit.__doc__, n_limit, lambda v: len(v) == N_LIMIT and margin(v) == 0),
    ("total-1000", total_1000.__doc__, total_1000, lambda v: sum(v) == TOTAL_LIMIT),
    ("many-blocks", many_blocks.__doc__, many_blocks, lambda v: (fewest_blocks(v) or 0) >= 10),
    ("all-zeros", all_zeros.__doc__, all_zeros, lambda v: not any(v)),
    ("big-margin", big_margin.__doc__, big_margin,
     lambda v: sum(v) % 2 == 0 and margin(v) >= 2),
)
KIND_NAMES = tuple(name for name, _, _, _ in KINDS)


def jury_file(values):
    return f"{len(values)}\n{' '.join(map(str, values))}\n".encode("ascii")


def strict_problem(values):
    """Why the values do not make a strict jury file, or None."""
    if not 1 <= len(values) <= N_LIMIT:
        return f"n = {len(values)}"
    if any(not 0 <= value <= TOTAL_LIMIT for value in values) or sum(values) > TOTAL_LIMIT:
        return f"the total {sum(values)}"
    return None


def generated(seed, kind, number):
    """The bytes of file `number` (from 1) of `kind` for `seed`."""
    _, _, make, promise = KINDS[KIND_NAMES.index(kind)]
    values = make(random.Random(f"{seed}:{kind}:{number}"))
    problem = strict_problem(values)
    assert problem is None and promise(values), (kind, number, problem)
    return jury_file(values)


def command(seed, kind):
    return f"{PROGRAM} --out DIR --seed {seed} {kind}"


def write(out, seed, kinds):
    """Writes the files of `kinds` and COMMANDS.txt (the lines of every file of DIR that
    rk-gen wrote, those of earlier runs with other kinds kept); returns the names written."""
    os.makedirs(out, exist_ok=True)
    lines = {}
    listing = os.path.join(out, COMMANDS_FILE)
    if os.path.exists(listing):
        with open(listing, encoding="utf-8") as stream:
            for line in stream:
                name, _, said = line.rstrip("\n").partition("\t")
                if said and os.path.exists(os.path.join(out, name)):
                    lines[name] = said
    names = []
    for kind in kinds:
        for number in range(1, COUNT + 1):
            name = f"{kind}-{number}.sis"
            with open(os.path.join(out, name), "wb") as stream:
                stream.write(generated(seed, kind, number))
            lines[name] = command(seed, kind)
            names.append(name)
    with open(listing, "w", encoding="utf-8", newline="\n") as stream:
        stream.writelines(f"{name}\t{lines[name]}\n" for name in sorted(lines))
    return names


class VersionAction(argparse.Action):
    def __init__(self, option_strings, dest, **kwargs):
        super().__init__(option_strings, dest, nargs=0, default=argparse.SUPPRESS, **kwargs)

    def __call__(self, parser, namespace, values, option_string=None):
        from .cli import version_line  # the export's modules, loaded only for this
        print(version_line(PROGRAM))
        parser.exit(0)


class Parser(argparse.ArgumentParser):
    def error(self, message):
        raise UsageError(f"{message} (see --help)")


def seed_value(value):
    if not value.isdigit() or len(value) > 18:
        raise argparse.ArgumentTypeError(f"{value}: not a seed (a number of up to 18 digits)")
    return int(value)


def main(argv=None):
    parser = Parser(prog=PROGRAM, description="Counter-tests for the strategies rk-audit "
                    "judges, the same bytes for the same seed. Kinds: " +
                    "; ".join(f"{name}: {words}" for name, words, _, _ in KINDS),
                    formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", metavar="DIR", required=True, help="the folder to write in")
    parser.add_argument("--seed", metavar="N", type=seed_value, default=1,
                        help="the random seed (default 1)")
    parser.add_argument("kinds", metavar="KIND", nargs="*",
                        help=f"the kinds to write (default: all): {', '.join(KIND_NAMES)}")
    parser.add_argument("--version", action=VersionAction, help="print the version and exit")
    try:
        args = parser.parse_args(sys.argv[1:] if argv is None else argv)
        unknown = [kind for kind in args.kinds if kind not in KIND_NAMES]
        if unknown:
            raise UsageError(f"no kind {', '.join(unknown)} (the kinds: {', '.join(KIND_NAMES)})")
        kinds = list(dict.fromkeys(args.kinds)) or list(KIND_NAMES)
        names = write(args.out, args.seed, kinds)
    except UsageError as error:
        print(f"{PROGRAM}: {error}", file=sys.stderr)
        return 2
    except OSError as error:
        print(f"{PROGRAM}: {shown(error.filename or args.out)}: {error.strerror}",
              file=sys.stderr)
        return 2
    print(f"{PROGRAM}: wrote {len(names)} tests into {shown(args.out)} (seed {args.seed}), "
          f"their commands in {COMMANDS_FILE}")
    return 0
