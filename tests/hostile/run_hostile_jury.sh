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
validate=$(realpath "$1")
case_name=$2
. "$(dirname "$0")/hostile_run.sh"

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

printf '3\n1 2 3\n' > "$scratch/tiny/rk.sis"
check_hostile_run "$case_name: jury $(stat -c %s rk.sis) bytes" "tiny file" \
  "$validate" --as-read rk.sis
