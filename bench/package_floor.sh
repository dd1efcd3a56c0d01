#!/bin/sh
# The floor of an rk-package export, one process per tool over all the files: the check as the
# checker reads and the strict check (rk-validate over every file), the jury files copied and
# their correct and greedy answers written and judged (bench/package_floor.cpp, on the checker's
# libraries), and one zip of what was written.
#
#   package_floor.sh TOOLS DRIVER TESTS OUT ZIP
#
# TESTS is a folder of jury files *.sis; OUT (a folder that must not exist) gets the copies and
# answers, ZIP their zip.
set -e
tools=$1 driver=$2 tests=$3 out=$4 zip=$5
cd "$tests"
"$tools/rk-validate" --as-read -- *.sis >/dev/null
"$tools/rk-validate" -- *.sis >/dev/null
mkdir -p "$out/data/secret"
"$driver" "$out" *.sis
cd "$out"
zip -q -r -6 -X "$zip" .
