#!/usr/bin/env python3
"""A plain output validator in Python, the yardstick a jury would write instead of a checker in
C++: reads the team's output on standard input with read(4096) to the end, and exits 42 when
line 1 is "JAH" or "EI", 43 when it is not, as a Kattis output validator accepts or rejects."""

import os
import sys


def main():
    line_one = bytearray()
    line_one_done = False
    while True:
        chunk = os.read(0, 4096)
        if not chunk:
            break
        if not line_one_done:
            end = chunk.find(b"\n")
            line_one += chunk if end < 0 else chunk[:end]  # amortised: a bytearray grows in place
            line_one_done = end >= 0
    sys.exit(42 if bytes(line_one).rstrip(b"\r") in (b"JAH", b"EI") else 43)


if __name__ == "__main__":
    main()
