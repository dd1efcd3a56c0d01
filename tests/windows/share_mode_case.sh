#!/usr/bin/env bash
# Shows that the checker opens its files without sharing: while another Windows process holds
# one of them open (itself sharing read, write and delete), the checker cannot open that file and
# reports the failure; once the holder has let go, the same files give a verdict.
#
#   share_mode_case.sh CHECKER_EXE HOLD_FILE_EXE LAUNCHER...
#
# Both programs run through LAUNCHER (wine) and so under the same wineserver, which enforces the
# share modes between them.
set -u
. "$(dirname "$0")/../report_check.sh"
checker=$(realpath "$1")
holder=$(realpath "$2")
shift 2
launcher=("$@")

scratch=$(mktemp -d)
run_dir="$scratch/run"
holder_pid=
release() {
  if [ -n "$holder_pid" ]; then
    touch "$run_dir/stop"
    wait "$holder_pid"
    local code=$?
    holder_pid=
    rm -f "$run_dir/ready" "$run_dir/stop"
    return $code
  fi
}
trap 'release; rm -rf "$scratch"' EXIT
mkdir "$run_dir"
# Blocks {5, 5}: an even split exists, and "EI" with one 5 is correct.
printf '2\r\n5 5\r\n' >"$run_dir/rk.sis"
printf 'EI\r\n5\r\n' >"$run_dir/rk.val"

failed=0

# Starts the holder on file $1 and waits until it holds the file.
hold() {
  (cd "$run_dir" && exec "${launcher[@]}" "$holder" "$1" ready stop </dev/null >/dev/null 2>&1) &
  holder_pid=$!
  local waited=0
  while [ ! -e "$run_dir/ready" ]; do
    if ! kill -0 "$holder_pid" 2>/dev/null || [ "$waited" -ge 600 ]; then
      echo "the holder did not take $1"
      exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
}

# Runs the checker; its report must be the bytes of the printf format $2.
expect_report() {
  local label=$1
  printf "$2" >"$scratch/expected"
  (cd "$run_dir" && "${launcher[@]}" "$checker" </dev/null >"$scratch/stdout" 2>"$scratch/stderr")
  check_report "$label: " "$scratch/expected" "$scratch/stdout" "$scratch/stderr" $?
}

hold rk.val
expect_report "answer file held" '400\r\nError: Viga v\204ljundfaili avamisel\r\n'
release || { echo "the holder of rk.val failed"; failed=1; }

hold rk.sis
expect_report "jury file held" '400\r\nError: Viga sisendfaili avamisel\r\n'
release || { echo "the holder of rk.sis failed"; failed=1; }

expect_report "nothing held" '200\r\nScore: 100\r\nError: OK\r\n'
exit $failed
