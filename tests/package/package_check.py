"""Shared by the package checks (check_package.py, check_package_2025.py, check_added.py): the
paths of the source tree, the failures met so far, and reading files.

A check calls fail() or expect() for each thing it judges; `failures` then holds every failure,
in order, and the check's exit code follows from it."""

import os
import sys

try:
    import yaml
except ImportError:
    print(f"{os.path.basename(sys.argv[0])}: needs PyYAML (Debian: python3-yaml)",
          file=sys.stderr)
    sys.exit(1)

__all__ = ["yaml", "HERE", "SOURCE_DIR", "RK_PACKAGE", "EXAMPLES", "failures", "fail", "expect",
           "read"]

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))
RK_PACKAGE = os.path.join(SOURCE_DIR, "jury", "rk-package")
EXAMPLES = os.path.join(SOURCE_DIR, "examples")

failures = []


def fail(message):
    failures.append(message)
    print(f"FAIL: {message}")


def expect(condition, message):
    if not condition:
        fail(message)
    return condition


def read(path):
    with open(path, "rb") as stream:
        return stream.read()
