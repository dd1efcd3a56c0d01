# Shared by the hostile-input runners: a scratch directory for the files made at test time, and
# one measured run of a tool on them, checked against the expected lines.
#
#   . hostile_run.sh            makes $scratch with run/ and tiny/, removed on exit; enters run/
#   check_hostile_run SIZES TINY COMMAND...
#
# The runner writes the files of its case into run/, the small ones of the same kind into
# tiny/, and the expected lines into $scratch/expected.
. "$(dirname "${BASH_SOURCE[0]}")/../report_check.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/run" "$scratch/tiny"
cd "$scratch/run"

# peak_kib DIR COMMAND...: runs COMMAND in directory DIR without standard input, its standard
# output to DIR/stdout, its standard error to DIR/stderr and its exit code to DIR/code; prints
# its peak resident memory in KiB.
peak_kib() {
  local dir=$1
  shift
  (cd "$dir" && /usr/bin/time -f '%M' -o "$dir/peak" "$@" </dev/null >"$dir/stdout" \
    2>"$dir/stderr")
  echo "$?" > "$dir/code"
  cat "$dir/peak"
}

# check_hostile_run SIZES TINY COMMAND...: runs COMMAND in tiny/, then timed in run/; prints
# SIZES (what the case's files hold), the peak memory of both runs (TINY names the small files)
# and the time. Checks the run's lines byte for byte against $scratch/expected, exit code 0, an
# empty standard error, and a peak memory within 1 MiB of the tiny run's; exits 0 when all hold.
check_hostile_run() {
  local sizes=$1 tiny_name=$2 tiny peak start milliseconds
  shift 2
  tiny=$(peak_kib "$scratch/tiny" "$@")
  start=$(date +%s%N)
  peak=$(peak_kib "$scratch/run" "$@")
  milliseconds=$((($(date +%s%N) - start) / 1000000))
  echo "$sizes; peak memory $peak KiB ($tiny_name: $tiny KiB); $milliseconds ms"

  failed=0
  check_report "" "$scratch/expected" "$scratch/run/stdout" "$scratch/run/stderr" \
    "$(cat "$scratch/run/code")"
  if [ "$peak" -gt $((tiny + 1024)) ]; then
    echo "peak memory $peak KiB is more than 1 MiB above the $tiny_name's $tiny KiB"
    failed=1
  fi
  exit $failed
}
