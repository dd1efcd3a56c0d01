#!/usr/bin/env bash
# Whole-process benchmark of the checker against two reference programs:
#   empty  - a static C program that only starts and exits;
#   floor  - a static C program that opens both files, reads each to its end in 256-byte reads
#            and writes a three-line report one line per write: the system calls the checker
#            cannot avoid, and nothing else.
# Builds a Release static checker in its own build directory, generates the inputs in a
# temporary directory (deleted afterwards), runs the checker and the references interleaved, and
# prints a Markdown table of the median ratio of the checker's wall time to each reference's,
# with the spread, peak RSS, and user-space instruction counts from callgrind when valgrind is
# installed. A second table sets the front ends checker-kattis (the answer on standard input,
# from a file and from a pipe) and checker-testlib against the checker on the same inputs; a
# third sets them on large answers (64 and 512 MiB) and the largest jury file against a program
# that reads the same input in 64 KiB reads and does nothing else, and against a Python output
# validator (bench/python_validator.py). A fourth sets rk-package on 2,000 and 10,000 strict tests
# against the floor of its work, bench/package_floor.sh (bench/package_bench.py).
# A fifth sets rk-audit on 2,000 tests against one run of rk-judge over the same pairs
# plus Python's start-up (bench/audit_bench.py).
#
#   bash bench/run.sh           full run (a few minutes)
#   bash bench/run.sh --quick   few pairs and 4 MiB instead of 64 MiB inputs (4 and 8 MiB in
#                               the third table): checks that the tables print; their ratios
#                               mean little
#
# BENCH_BUILD_DIR overrides the build directory (default build-bench). The exit code reports
# build or harness failures and wrong reports, never a missed target: ratios are noisy on a
# shared machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}

quick=0
if [ "${1:-}" = "--quick" ]; then quick=1; fi
if [ $quick = 1 ]; then
  small_pairs=20; big_pairs=3; big_mib=4
else
  small_pairs=1000; big_pairs=21; big_mib=64
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCHECKER_STATIC=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target checker checker-kattis checker-testlib >/dev/null
refs=$build/bench-references
mkdir -p "$refs"
for program in empty floor harness read64k; do
  cc -std=c11 -O2 -Wall -Wextra -static -fno-pie -no-pie -o "$refs/$program" \
    "$root/bench/$program.c"
done
checker=$build/checker

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- the cases: each a directory with rk.sis, rk.val and the report the checker must print
ok_report=$'200\r\nScore: 100\r\nError: OK\r\n'
big_bytes=$((big_mib * 1024 * 1024))

mkdir "$work/small"
printf '3\n1 2 3\n' >"$work/small/rk.sis"
printf 'EI\n1 2\n' >"$work/small/rk.val"
printf '%s' "$ok_report" >"$work/small/expected"

mkdir "$work/n32767"
awk 'BEGIN {
  n = 32767; printf "%d\n", n
  for (i = 0; i < n; i++) {
    # 1000 ones spread over the file, zeros elsewhere, 64 values a line
    printf "%d%s", (i % 32 == 0 && i < 32000) ? 1 : 0, (i % 64 == 63 || i == n - 1) ? "\n" : " "
  }
}' >"$work/n32767/rk.sis"
awk 'BEGIN { printf "EI\n"; for (i = 0; i < 500; i++) printf "1%s", i < 499 ? " " : "\n" }' \
  >"$work/n32767/rk.val"
printf '%s' "$ok_report" >"$work/n32767/expected"

# A jury file that ends after n: every value reads as 0, so the answer is EI with an empty line 2.
mkdir "$work/short"
printf '32767\r\n' >"$work/short/rk.sis"
printf 'EI\r\n\r\n' >"$work/short/rk.val"
printf '%s' "$ok_report" >"$work/short/expected"

mkdir "$work/blanks"
printf '3\n1 2 3\n' >"$work/blanks/rk.sis"
{ printf 'EI\n1'; head -c "$big_bytes" /dev/zero | tr '\0' ' '; printf '2\n'; } \
  >"$work/blanks/rk.val"
printf '%s' "$ok_report" >"$work/blanks/expected"

mkdir "$work/line"
printf '3\n1 2 3\n' >"$work/line/rk.sis"
{ head -c "$big_bytes" < <(yes 12345 | tr '\n' ' '); printf '\n2 1\n'; } >"$work/line/rk.val"
# The message echoes the answer line, cut to 255 bytes in all.
{
  printf '200\r\nScore: 0\r\nError: Vale vastus '; head -c 243 "$work/line/rk.val"; printf '\r\n'
} >"$work/line/expected"

# --- measuring
# user-space instructions of one run, from callgrind; "-" without valgrind
instructions() {
  if ! command -v valgrind >/dev/null; then echo -; return; fi
  local out=$work/callgrind.out
  (cd "$1" && valgrind --tool=callgrind --callgrind-out-file="$out" "$2" </dev/null >/dev/null 2>&1)
  awk '/^summary:/ { print $2 }' "$out"
}

targets=(1.20 1.10 1.10 1.15 1.25)
cases=(small n32767 short blanks line)
labels=("small: blocks 1 2 3, answer EI / 1 2"
        "jury n = 32767 (1000 ones), correct answer"
        "jury file 32767 CR LF alone (every value 0), answer EI / empty line"
        "answer line 2: $big_mib MiB of blanks, then the last value"
        "answer line 1: $big_mib MiB long")
pairs=($small_pairs $small_pairs $small_pairs $big_pairs $big_pairs)

rows=()
status=0
for i in "${!cases[@]}"; do
  dir=$work/${cases[$i]}
  result=$("$refs/harness" "$dir" "${pairs[$i]}" "$work/out" "$checker" "$refs/floor" "$refs/empty")
  if ! cmp -s "$work/out.0" "$dir/expected"; then
    echo "bench: the checker printed a wrong report for case ${cases[$i]}:" >&2
    od -c "$work/out.0" | head -20 >&2
    status=1
  fi
  floor_line=$(grep '^floor ' <<<"$result")
  empty_line=$(grep '^empty ' <<<"$result")
  read -r _ f_med f_p25 f_p75 f_min f_max rss_checker rss_floor <<<"$floor_line"
  read -r _ e_med _ _ _ _ _ rss_empty <<<"$empty_line"
  ir_checker=$(instructions "$dir" "$checker")
  ir_floor=$(instructions "$dir" "$refs/floor")
  verdict=$(awk -v r="$f_med" -v t="${targets[$i]}" -v c="$rss_checker" -v f="$rss_floor" \
    'BEGIN { print (r <= t && c - f <= 1024) ? "yes" : "no" }')
  row="| ${labels[$i]} | ${pairs[$i]} | $f_med | $f_p25–$f_p75 | $f_min–$f_max | ${targets[$i]}"
  row+=" | $e_med | $rss_checker / $rss_floor / $rss_empty | $ir_checker / $ir_floor | $verdict |"
  rows+=("$row")
done

echo
echo -n "| case | pairs | time / floor, median | IQR | min–max | target | time / empty, median"
echo " | peak RSS KiB: checker / floor / empty | instructions: checker / floor | met |"
echo "|---|---|---|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"

# --- the front ends against the checker, on the same inputs: a judge runs the front end where it
# would run the checker. Kattis gets a fresh feedback directory for every run (the harness removes
# the file it writes) and the answer on standard input; checker-testlib gets the file names.
kattis=$build/checker-kattis
testlib=$build/checker-testlib
# frontend_instructions DIR HOW EXECUTABLE ARGS...: user-space instructions of one run of a front
# end in DIR, its standard input the answer file (HOW = file), the same through a pipe (pipe), or
# nothing (none); "-" without valgrind.
frontend_instructions() {
  if ! command -v valgrind >/dev/null; then echo -; return; fi
  local dir=$1 how=$2 out=$work/callgrind.out
  shift 2
  case "$how" in
    file) (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file="$out" "$@" <rk.val \
            >/dev/null 2>&1) || true ;;
    pipe) (cd "$dir" && cat rk.val | valgrind --tool=callgrind --callgrind-out-file="$out" "$@" \
            >/dev/null 2>&1) || true ;;
    none) (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file="$out" "$@" </dev/null \
            >/dev/null 2>&1) || true ;;
  esac
  awk '/^summary:/ { print $2 }' "$out"
}

frontend_cases=(small n32767 blanks)
frontend_case_pairs=($small_pairs $small_pairs $big_pairs)
frontend_labels=("checker-kattis, answer from a file" "checker-kattis, answer from a pipe"
                 "checker-testlib")
frontend_rows=()
for i in "${!frontend_cases[@]}"; do
  dir=$work/${frontend_cases[$i]}
  for k in "${!cases[@]}"; do
    if [ "${cases[$k]}" = "${frontend_cases[$i]}" ]; then case_label=${labels[$k]}; fi
  done
  rm -rf "$dir/feedback"
  mkdir "$dir/feedback"
  ir_legacy=$(instructions "$dir" "$checker")
  for j in "${!frontend_labels[@]}"; do
    case $j in
      0) invocation="$kattis rk.sis rk.sis feedback <rk.val exit=42 fresh=feedback/judgemessage.txt"
         expected_out= how=file ;;
      1) invocation="$kattis rk.sis rk.sis feedback <|rk.val exit=42 fresh=feedback/judgemessage.txt"
         expected_out= how=pipe ;;
      2) invocation="$testlib rk.sis rk.val rk.sis" expected_out=$'ok OK\n' how=none ;;
    esac
    result=$("$refs/harness" "$dir" "${frontend_case_pairs[$i]}" "$work/out" "$invocation" "$checker")
    if [ "$(cat "$work/out.0"; echo .)" != "$expected_out." ] ||
        { [ $j -lt 2 ] && [ "$(cat "$dir/feedback/judgemessage.txt")" != OK ]; }; then
      echo "bench: ${frontend_labels[$j]} judged case ${frontend_cases[$i]} wrongly" >&2
      status=1
    fi
    read -r _ t_med t_p25 t_p75 t_min t_max rss_frontend rss_legacy <<<"$result"
    case $j in
      2) ir_frontend=$(frontend_instructions "$dir" none "$testlib" rk.sis rk.val rk.sis) ;;
      *) ir_frontend=$(frontend_instructions "$dir" "$how" "$kattis" rk.sis rk.sis feedback) ;;
    esac
    ir_ratio=$(awk -v f="$ir_frontend" -v l="$ir_legacy" \
      'BEGIN { if (f == "-" || l == "-" || l == 0) print "-"; else printf "%.3f", f / l }')
    verdict=$(awk -v r="$t_med" -v i="$ir_ratio" \
      'BEGIN { print (r <= 1.10 && (i == "-" || i <= 1.05)) ? "yes" : "no" }')
    row="| ${frontend_labels[$j]}: $case_label | ${frontend_case_pairs[$i]}"
    row+=" | $t_med | $t_p25–$t_p75 | $t_min–$t_max | 1.10 | $rss_frontend / $rss_legacy"
    row+=" | $ir_frontend / $ir_legacy | $ir_ratio | 1.05 | $verdict |"
    frontend_rows+=("$row")
  done
done

echo
echo -n "| front end: case | pairs | time / checker, median | IQR | min–max | target"
echo -n " | peak RSS KiB: front end / checker | instructions: front end / checker | ratio"
echo " | target | met |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
printf '%s\n' "${frontend_rows[@]}"

# --- the front ends at the speed of the disk: large answers, and the largest jury file, against
# a program that only reads the same input the same way in 64 KiB reads (the floor of reading
# it), and against a plain output validator in Python reading 4 KiB at a time. The table's rows:
# a shape of input (make_disk_case), its size in MiB, the pairs, the target for the median ratio
# to the floor, and whether callgrind counts the instructions (1) or the size makes that too
# slow (0). A row is added by adding one entry to each list. The jury file's row takes half the
# small cases' pairs, as each of its rounds also starts Python; Kattis gets a fresh feedback
# directory for every run, as in the second table.
read64k=$refs/read64k
python=$(command -v python3)
validator=$root/bench/python_validator.py
disk_shapes=(n32767 blanks line blanks line)
disk_mibs=(0 64 64 512 512)
disk_pairs=($((small_pairs / 2)) 11 11 3 3)
disk_targets=(1.10 1.25 1.25 1.25 1.25)
disk_counted=(1 1 1 0 0)
if [ $quick = 1 ]; then disk_mibs=(0 4 4 8 8) disk_pairs=($small_pairs 2 2 2 2); fi

# make_disk_case DIR SHAPE MIB: writes the case into DIR and sets shape_label and the exit codes
# a correct judging gives (kattis_exit, testlib_exit, py_exit).
make_disk_case() {
  local dir=$1 shape=$2 bytes=$(($3 * 1024 * 1024))
  rm -rf "$dir"
  mkdir -p "$dir/feedback"
  printf '3\n1 2 3\n' >"$dir/rk.sis"
  case $shape in
    n32767)
      cp "$work/n32767/rk.sis" "$work/n32767/rk.val" "$dir/"
      shape_label="jury n = 32767 (1000 ones), correct answer"
      kattis_exit=42 testlib_exit=0 py_exit=42 ;;
    blanks)
      { printf 'EI\n1'; head -c "$bytes" /dev/zero | tr '\0' ' '; printf '2\n'; } >"$dir/rk.val"
      shape_label="answer line 2: $3 MiB of blanks" kattis_exit=42 testlib_exit=0 py_exit=42 ;;
    line)
      { head -c "$bytes" < <(yes 12345 | tr '\n' ' '); printf '\n2 1\n'; } >"$dir/rk.val"
      shape_label="answer line 1: $3 MiB long" kattis_exit=43 testlib_exit=1 py_exit=43 ;;
  esac
}

disk_rows=()
for r in "${!disk_shapes[@]}"; do
  dir=$work/disk
  make_disk_case "$dir" "${disk_shapes[$r]}" "${disk_mibs[$r]}"
  target=${disk_targets[$r]}
  for j in 0 1 2; do
    # The front end, and the floor reading what it reads, as it reads it: checker-kattis the jury
    # file by name and the answer on standard input, then its feedback file written; checker-testlib
    # both files by name.
    case $j in
      0) how="<rk.val" how_kind=file fe_label="checker-kattis, answer from a file"
         fe_args=(rk.sis rk.sis feedback) floor_args=(-o feedback/judgemessage.txt rk.sis -)
         invocation="$kattis rk.sis rk.sis feedback $how exit=$kattis_exit fresh=feedback/judgemessage.txt" ;;
      1) how="<|rk.val" how_kind=pipe fe_label="checker-kattis, answer from a pipe"
         fe_args=(rk.sis rk.sis feedback) floor_args=(-o feedback/judgemessage.txt rk.sis -)
         invocation="$kattis rk.sis rk.sis feedback $how exit=$kattis_exit fresh=feedback/judgemessage.txt" ;;
      2) how="<rk.val" how_kind=none fe_label="checker-testlib"
         fe_args=(rk.sis rk.val rk.sis) floor_args=(rk.sis rk.val)
         invocation="$testlib rk.sis rk.val rk.sis exit=$testlib_exit" ;;
    esac
    floor_invocation="$read64k ${floor_args[*]}"
    [ $j = 2 ] || floor_invocation+=" $how fresh=feedback/judgemessage.txt"
    result=$("$refs/harness" "$dir" "${disk_pairs[$r]}" "$work/out" "$invocation" \
      "$floor_invocation" "$python $validator $how exit=$py_exit")
    read -r _ f_med f_p25 f_p75 _ _ rss_frontend _ <<<"$(grep '^read64k ' <<<"$result")"
    read -r _ p_med _ _ p_min p_max _ _ <<<"$(grep '^python3 ' <<<"$result")"
    ir="-"
    if [ "${disk_counted[$r]}" = 1 ] && command -v valgrind >/dev/null; then
      ir_frontend=$(frontend_instructions "$dir" "$how_kind" "${invocation%% *}" "${fe_args[@]}")
      if [ $j = 2 ]; then
        ir_floor=$(frontend_instructions "$dir" none "$read64k" "${floor_args[@]}")
      else
        ir_floor=$(frontend_instructions "$dir" "$how_kind" "$read64k" "${floor_args[@]}")
      fi
      ir="$ir_frontend / $ir_floor"
    fi
    verdict=$(awk -v f="$f_med" -v t="$target" -v p="$p_max" \
      'BEGIN { print (f <= t && p < 1) ? "yes" : "no" }')
    row="| $fe_label: $shape_label | ${disk_pairs[$r]} | $f_med | $f_p25–$f_p75 | $target"
    row+=" | $ir | $p_med | $p_min–$p_max | 1 | $rss_frontend | $verdict |"
    disk_rows+=("$row")
  done
done
rm -rf "$work/disk"

echo
echo -n "| front end: large input | pairs | time / 64 KiB reads, median | IQR | target"
echo -n " | instructions: front end / 64 KiB reads | time / Python validator, median | min–max"
echo " | target (max) | peak RSS KiB | met |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
printf '%s\n' "${disk_rows[@]}"

# rk-package on folders of strict tests, with one job and with four, against its floor
# (bench/package_floor.sh: rk-validate as read and strict over every file, the answers written
# and judged by bench/package_floor.cpp, one zip -6), interleaved (bench/package_bench.py).
cmake -S "$root" -B "$build" -DCHECKER_PACKAGE_FLOOR=ON >/dev/null
cmake --build "$build" --target rk-validate rk-solve rk-greedy rk-judge package_floor \
  amalgamation >/dev/null
echo
if [ $quick = 1 ]; then
  python3 "$root/bench/package_bench.py" "$build" "$build/package_floor" 2 100 || status=1
else
  python3 "$root/bench/package_bench.py" "$build" "$build/package_floor" 7 2000 10000 || status=1
fi

# rk-audit on 2,000 tests against its floor: one run of rk-judge over the same pairs, plus
# Python's start-up (bench/audit_bench.py).
cmake --build "$build" --target rk-validate rk-solve rk-greedy rk-judge >/dev/null
audit_args=()
if [ $quick = 1 ]; then audit_args=(--tests 200 --rounds 3); fi
echo
python3 "$root/bench/audit_bench.py" "$build" "${audit_args[@]}" || status=1
exit $status
