#!/usr/bin/env bash
# Records every run of rk-package that the package tests make (rk_package_test.py with its
# stand-in tools, check_package.py with the built ones): for each, its arguments, exit code,
# standard output and error, and the tree it wrote (see package_recording.py).
#
#   tests/package/record_package.sh BUILD_DIR OUT_DIR
#
# BUILD_DIR is a configured build folder of this project, OUT_DIR a folder that does not exist
# yet. A change that must keep rk-package's behaviour records before and after and compares:
# diff -r OUT_BEFORE OUT_AFTER shows nothing. Exit code 0 when both suites passed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR OUT_DIR" >&2
  exit 2
fi
if [ -e "$2" ]; then
  echo "$0: $2 exists" >&2
  exit 2
fi
mkdir -p "$2/unit" "$2/package" || exit 2
out=$(cd "$2" && pwd)
status=0
RK_PACKAGE_RECORD=$out/unit python3 "$here/rk_package_test.py" || status=1
RK_PACKAGE_RECORD=$out/package bash "$here/check_package.sh" "$1" || status=1
echo "record_package.sh: $(find "$out" -name code | wc -l) runs recorded in $out"
exit $status
