#!/usr/bin/env bash
# Runs the checker on one case folder and compares its report byte for byte.
#
#   run_case.sh CHECKER CASE_DIR [LAUNCHER...]
#
# The folder holds rk.sis and rk.val (either may be absent) and report.expected. Every other
# regular file of the folder is copied along too, as a target for a symbolic link. An optional
# file "setup" makes what git cannot store, one line each:
#   directory NAME         NAME is an empty directory
#   symlink NAME TARGET    NAME is a symbolic link to TARGET
# The checker runs in a fresh temporary directory with no standard input; it must print exactly
# report.expected, nothing on standard error (unless ALLOW_STDERR=1), and exit with code 0.
set -u
. "$(dirname "$0")/report_check.sh"
. "$(dirname "$0")/stage_case.sh"
checker=$(realpath "$1")
case_dir=$(realpath "$2")
shift 2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
run_dir="$scratch/run"
mkdir "$run_dir"
stage_case "$case_dir" "$run_dir" || exit 2

for attempt in 1 2; do
  (cd "$run_dir" && "$@" "$checker" </dev/null >"$scratch/stdout" 2>"$scratch/stderr")
  code=$?
  # A run that lost its wineserver (wine's own message, never the checker's) is tried once more:
  # the machine was loaded, the checker never ran.
  [ $# -gt 0 ] && grep -q '^wine client error' "$scratch/stderr" || break
done

failed=0
check_report "" "$case_dir/report.expected" "$scratch/stdout" "$scratch/stderr" "$code"
exit $failed
