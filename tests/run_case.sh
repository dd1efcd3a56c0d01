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
checker=$(realpath "$1")
case_dir=$(realpath "$2")
shift 2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
run_dir="$scratch/run"
mkdir "$run_dir"
for file in "$case_dir"/*; do
  name=$(basename "$file")
  case "$name" in report.expected|setup) continue ;; esac
  if [ -f "$file" ] && [ ! -L "$file" ]; then cp "$file" "$run_dir/$name"; fi
done
if [ -f "$case_dir/setup" ]; then
  while read -r op name target; do
    case "$op" in
      directory) mkdir "$run_dir/$name" ;;
      symlink) ln -s "$target" "$run_dir/$name" ;;
      ''|'#'*) ;;
      *) echo "unknown setup line: $op $name $target" >&2; exit 2 ;;
    esac
  done < "$case_dir/setup"
fi

(cd "$run_dir" && "$@" "$checker" </dev/null >"$scratch/stdout" 2>"$scratch/stderr")
code=$?

failed=0
check_report "" "$case_dir/report.expected" "$scratch/stdout" "$scratch/stderr" "$code"
exit $failed
