#!/usr/bin/env bash
# Runs the checker on one pair of hostile files made here at test time (huge, binary, sparse) and
# checks the report byte for byte, exit code 0, an empty standard error, and a peak memory within
# 1 MiB of what the same checker needs for a tiny pair.
#
#   run_hostile.sh CHECKER CASE
#
# The files are made in a fresh temporary directory and removed afterwards.
set -euo pipefail
checker=$(realpath "$1")
case_name=$2
. "$(dirname "$0")/hostile_run.sh"

MB=1000000
# `fill BYTES COUNT`: COUNT bytes that repeat the printf pattern BYTES.
fill() { yes "$(printf "$1")" | tr -d '\n' | head -c "$2" || true; }
# `random COUNT SET`: COUNT random bytes of the tr set SET.
random() { tr -dc "$2" </dev/urandom | head -c "$1" || true; }
verdict() { printf '200\r\nScore: %s\r\nError: ' "$1"; }
accepted() { printf '200\r\nScore: 100\r\nError: OK\r\n' > "$scratch/expected"; }
# Blocks {1, 2, 3}: half the total is 3. Blocks {2, 4, 7}: no even split, smallest difference 1.
ei_jury() { printf '3\r\n1 2 3\r\n' > rk.sis; }
jah_jury() { printf '3\r\n2 4 7\r\n' > rk.sis; }

case "$case_name" in
  answer_200mb_without_a_blank)
    # Line 1 is 200 MB of digits: its first 255 bytes are echoed, cut to 255 bytes in all, and
    # the skip to the end of the line reads the whole file.
    ei_jury
    fill 9 $((200 * MB)) > rk.val
    { verdict 0; printf 'Vale vastus '; head -c 243 rk.val; printf '\r\n'; } > "$scratch/expected"
    ;;
  answer_200mb_of_blanks_on_line_2)
    # Spaces and tabs before the values of line 2 are skipped, however many.
    ei_jury
    { printf 'EI\r\n'; fill ' \t' $((200 * MB)); printf '1 2\r\n'; } > rk.val
    accepted
    ;;
  margin_after_200mb_of_blank_lines)
    # Blanks and line ends before the margin are skipped, however many.
    jah_jury
    { printf 'JAH\r\n'; fill ' \r\n\t\f\r' $((200 * MB)); printf '1\r\n'; } > rk.val
    accepted
    ;;
  jury_first_line_of_100mb)
    # The rest of the jury's first line after n is skipped, however long.
    { printf '3 '; fill x $((100 * MB)); printf '\r\n1 2 3\r\n'; } > rk.sis
    printf 'EI\r\n3\r\n' > rk.val
    accepted
    ;;
  answer_first_line_of_100mb)
    # A 100 MB line 1 that starts with the right word is still the wrong word; 240 of its
    # blanks are echoed after "JAH".
    jah_jury
    { printf 'JAH'; fill ' ' $((100 * MB)); printf '\r\n1\r\n'; } > rk.val
    { verdict 0; printf 'Vale vastus JAH'; fill ' ' 240; printf '\r\n'; } > "$scratch/expected"
    ;;
  answer_random_binary_line)
    # 50 MB of random bytes without CR or LF: one line, whose first 243 bytes are echoed (the
    # skip to its end stops at the first Ctrl-Z).
    ei_jury
    random $((50 * MB)) '\000-\011\013\014\016-\377' > rk.val
    { verdict 0; printf 'Vale vastus '; head -c 243 rk.val; printf '\r\n'; } > "$scratch/expected"
    ;;
  jury_of_random_blanks)
    # 20 MB of random control bytes and spaces (all but Ctrl-Z): no number at all, so n is 0,
    # there are no blocks, and the empty half is the answer.
    random $((20 * MB)) '\000-\031\033-\040' > rk.sis
    printf 'EI\r\n\r\n' > rk.val
    accepted
    ;;
  nul_bytes_before_the_margin)
    # NUL is a blank for numbers.
    jah_jury
    { printf 'JAH\r\n'; head -c $((50 * MB)) /dev/zero; printf '1'; } > rk.val
    accepted
    ;;
  nul_bytes_on_line_2)
    # A NUL is no line end, so line 2 goes on; the value read after it skips the NULs and the
    # line end and comes from line 3.
    ei_jury
    { printf 'EI\r\n'; head -c $((50 * MB)) /dev/zero; printf '\r\n1 2'; } > rk.val
    accepted
    ;;
  sparse_answer_over_4gib)
    # The margin after 4 GiB of NUL bytes (a sparse file: no disk is used for them), about
    # 17 million reads of 256 bytes.
    jah_jury
    printf 'JAH\r\n' > rk.val
    truncate -s $((4 * 1024 * 1024 * 1024 + 1000)) rk.val
    printf '1\r\n' >> rk.val
    accepted
    ;;
  *)
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac

printf '3\r\n1 2 3\r\n' > "$scratch/tiny/rk.sis"
printf 'EI\r\n3\r\n' > "$scratch/tiny/rk.val"
check_hostile_run "$case_name: answer $(stat -c %s rk.val) bytes, jury $(stat -c %s rk.sis) bytes" \
  "tiny pair" "$checker"
