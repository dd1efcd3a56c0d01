#!/usr/bin/env bash
# Runs `rk-validate --as-read` on one huge jury file made here at test time and checks its lines
# byte for byte, exit code 0, an empty standard error, and a peak memory within 1 MiB of what the
# same tool needs for a tiny jury file. The lines and counts the as-read scan names go past 32
# bits here, as they do nowhere in a file of ordinary size.
#
#   run_hostile_jury.sh RK_VALIDATE CASE
#
# The file is made in a fresh temporary directory and removed afterwards.
set -euo pipefail
. "$(dirname "$0")/../report_check.sh"
validate=$(realpath "$1")
case_name=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/run" "$scratch/tiny"
cd "$scratch/run"

case "$case_name" in
  jury_values_on_line_2147483700)
    # n, 2,147,483,698 empty lines (2 GiB of LF bytes, on disk), then its value: the value's
    # line is past the largest 32-bit number, and the warning names it as it is.
    { printf '1\n'; head -c 2147483698 /dev/zero | tr '\0' '\n'; printf '5\n'; } > rk.sis
    { printf 'rk.sis: ok (n = 1, total 5, JAH 5)\n'
      printf 'rk.sis:2147483700:1: warning: the values stand on line 2147483700, not on the line '
      printf 'after n\n'; } > "$scratch/expected"
    ;;
  jury_4gib_of_nul_bytes)
    # n, then 4 GiB of NUL bytes (a sparse file: no disk is used for them), then its value. The
    # scan counts the NUL bytes up to the largest 32-bit number, and the warning says "at least".
    printf '1\n' > rk.sis
    truncate -s $((2 + 4 * 1024 * 1024 * 1024)) rk.sis
    printf '5\n' >> rk.sis
    { printf 'rk.sis: ok (n = 1, total 5, JAH 5)\n'
      printf 'rk.sis:2:1: warning: a control byte \\x00 taken as a blank between numbers '
      printf '(at least 2147483647 such bytes in all)\n'; } > "$scratch/expected"
    ;;
  *)
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac

# Peak resident memory in KiB of the tool run on rk.sis in directory $1; its lines go to
# $1/stdout.
peak_kib() {
  (cd "$1" && /usr/bin/time -f '%M' -o "$1/peak" "$validate" --as-read rk.sis </dev/null \
    >"$1/stdout" 2>"$1/stderr")
  echo "$?" > "$1/code"
  cat "$1/peak"
}

printf '3\n1 2 3\n' > "$scratch/tiny/rk.sis"
tiny=$(peak_kib "$scratch/tiny")
start=$(date +%s%N)
peak=$(peak_kib "$scratch/run")
milliseconds=$((($(date +%s%N) - start) / 1000000))
echo "$case_name: jury $(stat -c %s rk.sis) bytes; peak memory $peak KiB (tiny file: $tiny KiB);" \
  "$milliseconds ms"

failed=0
check_report "" "$scratch/expected" stdout stderr "$(cat code)"
if [ "$peak" -gt $((tiny + 1024)) ]; then
  echo "peak memory $peak KiB is more than 1 MiB above the tiny file's $tiny KiB"
  failed=1
fi
exit $failed
