#!/usr/bin/env bash
# Runs each fuzz target for a while from seeds made out of the case folders (and the unit tests'
# strict table, for the jury file targets).
#
#   run.sh BUILD_DIR SECONDS [LIBFUZZER_OPTIONS...]
#
# Each target first runs once on every input of fuzz/regression/<target>/ (what it once found).
# The corpora live in BUILD_DIR/fuzz-corpus/<target> (kept between runs, seeded afresh each time)
# and crash inputs land in BUILD_DIR/fuzz-artifacts/. Exits non-zero when a target finds a fault.
set -euo pipefail
build=$(realpath "$1")
seconds=$2
shift 2
source_dir=$(realpath "$(dirname "$0")/..")
corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
targets=(fuzz_integer fuzz_checker fuzz_strict_format fuzz_as_read)
for target in "${targets[@]}"; do mkdir -p "$corpus/$target"; done
mkdir -p "$artifacts"

# Seeds: every case folder as a pair (5 header bytes of zeros, the jury file, "~|~", the answer
# file; a missing file becomes a failed open), and the same pair with a read of either file
# failing at its middle byte; both files of each case for the integer target; and the notations
# of integer tokens.
byte() { printf "\\$(printf %03o "$1")"; }
pair() {  # pair DIR FAULT OFFSET: the header (whole reads, the fault, its offset), the two files
  byte 0; byte 0; byte "$2"; byte $(($3 % 256)); byte $(($3 / 256))
  if [ -f "$1/rk.sis" ]; then cat "$1/rk.sis"; fi
  printf '~|~'
  if [ -f "$1/rk.val" ]; then cat "$1/rk.val"; fi
}
for dir in "$source_dir"/tests/cases/*/; do
  name=$(basename "$dir")
  if [ ! -f "$dir/rk.sis" ]; then
    pair "$dir" 6 0 > "$corpus/fuzz_checker/seed-$name"
  elif [ ! -f "$dir/rk.val" ]; then
    pair "$dir" 7 0 > "$corpus/fuzz_checker/seed-$name"
  else
    pair "$dir" 0 0 > "$corpus/fuzz_checker/seed-$name"
    pair "$dir" 4 $(($(wc -c < "$dir/rk.sis") / 2)) > "$corpus/fuzz_checker/seed-$name-jury-fault"
    pair "$dir" 5 $(($(wc -c < "$dir/rk.val") / 2)) > "$corpus/fuzz_checker/seed-$name-answer-fault"
  fi
  for file in rk.sis rk.val; do
    if [ -f "$dir/$file" ]; then cp "$dir/$file" "$corpus/fuzz_integer/seed-$name-$file"; fi
  done
done
i=0
for token in 42 +7 -0 007 '$1F' 0x1f -0X10 %101 '&17' 2147483647 -2147483648 2147483648 \
    '$FFFFFFFF' '$1FFFFFFFF' 12a 1.5 + - '$' 0x +-1 %2 '&8' '5,6 7' '  17 x'; do
  printf '%s' "$token" > "$corpus/fuzz_integer/seed-token-$i"
  i=$((i + 1))
done

# Seeds for the jury file targets: every case folder's jury file and every row of the unit
# tests' strict table (see fuzz_seeds.cpp).
"$build/fuzz/fuzz_seeds" "$source_dir/tests/cases" "$corpus/fuzz_strict_format" \
  "$corpus/fuzz_as_read"

status=0
for target in "${targets[@]}"; do
  # First the inputs that once stopped the target (fuzz/regression/<target>/), each run once.
  regression=("$source_dir/fuzz/regression/$target"/*)
  if [ -f "${regression[0]}" ]; then
    echo "== $target on ${#regression[@]} regression inputs"
    "$build/fuzz/$target" "${regression[@]}" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/$target-" || status=1
  fi
  dictionary=checker.dict
  case $target in fuzz_strict_format|fuzz_as_read) dictionary=jury.dict ;; esac
  echo "== $target for ${seconds}s"
  "$build/fuzz/$target" "$corpus/$target" -dict="$source_dir/fuzz/$dictionary" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target-" "$@" || status=1
done
exit $status
