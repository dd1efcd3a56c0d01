#!/usr/bin/env bash
# The Win32 layer's standard input, standard error and written files, through the platform
# driver: standard input from a file and from a pipe (closing the reader leaves it open, so it
# can be attached again), standard error, and a whole file and a regular file only created,
# emptied and refused.
#
#   platform_driver_cases.sh DRIVER_EXE LAUNCHER...
set -u
driver=$(realpath "$1")
shift
launcher=("$@")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 2

failed=0
# expect NAME EXPECTED_FILE ACTUAL_FILE
expect() {
  if cmp -s "$2" "$3"; then
    echo "ok   $1"
  else
    echo "FAIL $1"; echo "expected:"; od -An -c "$2"; echo "got:"; od -An -c "$3"
    failed=1
  fi
}
# Standard error goes to the file $errors, by default one that is not looked at: a wine process
# must not inherit the runner's pipe (one that starts wine's services would hold it open).
run() { "${launcher[@]}" "$driver" "$@" </dev/null 2>>"${errors:-wine-errors}"; }
run_with_input() { "${launcher[@]}" "$driver" "$@" 2>>wine-errors; }

printf 'JAH\r\n12\rthree\n\nlast' > input
printf 'JAH\n12\nthree\n\nlast\nstatus 0\nagain 0\n' > input.copy
run_with_input stdin < input > out; expect "standard input from a file" input.copy out
cat input | run_with_input stdin > out; expect "standard input from a pipe" input.copy out

errors=err run stderr hello > out
printf 'status 0\n' > status-written.expected; expect "standard error: the write's status on standard output" status-written.expected out
printf 'hello' > hello; expect "standard error" hello err

printf 'old and longer contents' > result.txt
run create result.txt abc 3 > out
printf 'status 0\n' > status0; expect "an existing file: status" status0 out
printf 'abcabcabc' > abc3; expect "an existing file: contents" abc3 result.txt

: > plain
mkdir folder
# ERROR_PATH_NOT_FOUND through a regular file, ERROR_ACCESS_DENIED for a directory.
# A regular file only: an existing one emptied and written, a new one made; a directory or a
# device (ERROR_CANT_ACCESS_FILE, 1920) refused, which a whole file by name writes into.
printf 'old and longer contents' > regular.txt
run regular regular.txt abc 3 > out
expect "a regular file only, existing: status" status0 out
expect "a regular file only, existing: contents" abc3 regular.txt
run regular new.txt abc 3 > out
expect "a regular file only, new: status" status0 out
expect "a regular file only, new: contents" abc3 new.txt
for row in 'create plain\result.txt 3' 'create folder 5' 'create NUL 0' \
    'regular plain\result.txt 3' 'regular folder 5' 'regular NUL 1920'; do
  read -r command name code <<< "$row"
  run "$command" "$name" x > out
  printf 'status %s\n' "$code" > expected; expect "$command $name" expected out
done
exit $failed
