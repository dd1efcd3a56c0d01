#!/usr/bin/env bash
# The edges of one front end's protocol that the case folders do not reach: wrong argument counts,
# a closed standard input, standard output or standard error on a pipe nobody reads, a file size
# limit that stops every file write, names just within and just beyond the 255 bytes a reader
# holds, and a Kattis feedback file's path just within and just beyond the 4095 bytes it may have.
#
#   protocol_edges.sh FRONTEND EXECUTABLE [LAUNCHER...]
#
# A failed write never changes the exit code (the process must not die of SIGPIPE or SIGXFSZ
# either), except testlib's result file, which is a failure.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/frontend_checks.sh"
FE=$1
FE_EXE=$(realpath "$2")
shift 2
FE_LAUNCHER=("$@")
native=1
if [ ${#FE_LAUNCHER[@]} -gt 0 ]; then native=0; fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
dir=$scratch/run
mkdir "$dir" "$scratch/feedback"
printf '3\n2 4 7\n' >"$dir/rk.sis"
printf 'JAH\n5\n' >"$dir/rk.val"
message="Vale häälte vahe"
facts="wrong margin: the answer says 5, the smallest possible difference is 1"

# A name of exactly LENGTH bytes ending in /NAME, under the run directory, made to exist.
long_name() {
  local length=$1 name=$2 parent
  parent=$(printf 'd%.0s' $(seq 1 $((length - ${#name} - 1))))
  mkdir -p "$dir/$parent"
  cp "$dir/$name" "$dir/$parent/$name"
  printf '%s' "$parent/$name"
}

# broken_pipe STREAM ARGS...: runs the front end in the run directory with STREAM (1 or 2) on a
# pipe whose reading end is closed before the run; leaves fe_code and the other stream in
# $scratch/other.
broken_pipe() {
  local stream=$1
  shift
  rm -f "$scratch/pipe"
  mkfifo "$scratch/pipe"
  exec 7<>"$scratch/pipe" 8>"$scratch/pipe" 7<&-
  fe_code=0
  if [ "$stream" = 1 ]; then
    (cd "$dir" && "${FE_LAUNCHER[@]}" "$FE_EXE" "$@" </dev/null >&8 2>"$scratch/other") ||
      fe_code=$?
  else
    (cd "$dir" && "${FE_LAUNCHER[@]}" "$FE_EXE" "$@" </dev/null 2>&8 >"$scratch/other") ||
      fe_code=$?
  fi
  exec 8>&-
}

# size_limited ARGS...: runs the front end in the run directory under a file size limit of 0
# bytes; standard error goes through a pipe, which the limit does not touch. Leaves fe_code and
# $scratch/err.
size_limited() {
  fe_code=$( (ulimit -f 0; cd "$dir" && "$FE_EXE" "$@" </dev/null 2>&1 >/dev/null; echo $?) |
    tee "$scratch/err.raw" | tail -n 1)
  sed '$d' "$scratch/err.raw" >"$scratch/err"
}

# usage ARGS...: a wrong argument count fails with the usage line and writes nothing else.
usage() {
  local code=$1 line=$2
  shift 2
  fe_run "usage ($# arguments)" "$dir" /dev/null "$@"
  fe_expect_code "usage ($# arguments)" "$code" "$fe_code"
  fe_expect "usage ($# arguments): standard error" "$line"$'\n' "$scratch/err"
  fe_expect "usage ($# arguments): standard output" "" "$scratch/out"
}

case "$FE" in
  kattis)
    kattis_usage="usage: checker-kattis <input> <judge_answer> <feedback_dir> [flags...]"
    kattis_usage+=" < team_output"
    usage 1 "$kattis_usage" rk.sis rk.val
    usage 1 "$kattis_usage"
    # A judge that starts it without standard input: the checker cannot judge.
    fe_code=0
    (cd "$dir" && "$FE_EXE" rk.sis rk.val "$scratch/feedback" <&- >"$scratch/out" \
      2>"$scratch/err") || fe_code=$?
    expected="Viga väljundfaili avamisel"$'\n'"cannot open the answer file: error 9"$'\n'
    fe_expect_code "closed standard input" 1 "$fe_code"
    fe_expect "closed standard input: judgeerror.txt" "$expected" "$scratch/feedback/judgeerror.txt"
    fe_expect "closed standard input: standard error" "$expected" "$scratch/err"
    rm -f "$scratch/feedback"/*
    # Standard error on a broken pipe: the failure's lines are lost, the exit code stays.
    broken_pipe 2 no-such.sis rk.val "$scratch/feedback"
    fe_expect_code "standard error on a broken pipe" 1 "$fe_code"
    fe_expect "standard error on a broken pipe: judgeerror.txt" \
      "Viga sisendfaili avamisel"$'\n'"cannot open the jury file: error 2"$'\n' \
      "$scratch/feedback/judgeerror.txt"
    rm -f "$scratch/feedback"/*
    # A feedback file whose path is 4095 bytes is written (4096 with its NUL, all a path holds);
    # one byte more is said on standard error, nothing is written, and the verdict stays. The
    # directory is named through a run of slashes, which the system takes as one.
    for length in 4095 4096; do
      label="feedback file path of $length bytes"
      feedback="../feedback$(printf '/%.0s' $(seq 1 $((length - 11 - 16))))"
      fe_run "$label" "$dir" "$dir/rk.val" rk.sis rk.val "$feedback"
      fe_expect_code "$label" 43 "$fe_code"
      if [ "$length" = 4095 ]; then
        written=judgemessage.txt
        fe_expect "$label: judgemessage.txt" "$message"$'\n'"$facts"$'\n' \
          "$scratch/feedback/judgemessage.txt"
        fe_expect "$label: standard error" "" "$scratch/err"
      else
        written=
        fe_expect "$label: standard error" \
          "cannot write judgemessage.txt: the feedback directory's path is too long"$'\n' \
          "$scratch/err"
      fi
      [ "$(fe_listing "$scratch/feedback")" = "$written" ] ||
        fe_fail "$label: the feedback directory holds: $(fe_listing "$scratch/feedback")"
      rm -f "$scratch/feedback"/*
    done
    # No file can grow: the feedback is lost and said on standard error; the verdict stays.
    cp "$dir/rk.val" "$scratch/team_output"
    fe_code=$( (ulimit -f 0; cd "$dir" && "$FE_EXE" rk.sis rk.val "$scratch/feedback" \
      <"$scratch/team_output" 2>&1 >/dev/null; echo $?) | tee "$scratch/err.raw" | tail -n 1)
    sed '$d' "$scratch/err.raw" >"$scratch/err"
    fe_expect_code "file size limit" 43 "$fe_code"
    fe_expect "file size limit: standard error" "cannot write judgemessage.txt: error 27"$'\n' \
      "$scratch/err"
    ;;
  cms)
    cms_usage="usage: checker-cms <input> <correct_output> <contestant_output>"
    usage 1 "$cms_usage" rk.sis rk.val
    usage 1 "$cms_usage" rk.sis rk.val rk.val extra
    broken_pipe 1 rk.sis no-such.out rk.val
    fe_expect_code "standard output on a broken pipe" 0 "$fe_code"
    fe_expect "standard output on a broken pipe: standard error" "$message"$'\n' "$scratch/other"
    broken_pipe 2 no-such.sis no-such.out rk.val
    fe_expect_code "standard error on a broken pipe, a failure" 1 "$fe_code"
    fe_expect "standard error on a broken pipe, a failure: standard output" "" "$scratch/other"
    ;;
  testlib)
    testlib_usage="FAIL usage: checker-testlib <input> <output> <answer> [<result_file> [-appes]]"
    usage 3 "$testlib_usage" rk.sis rk.val
    usage 3 "$testlib_usage" rk.sis rk.val ans "$scratch/result.txt" -xml
    usage 3 "$testlib_usage" rk.sis rk.val ans "$scratch/result.txt" -appes more
    [ ! -e "$scratch/result.txt" ] || fe_fail "usage: a result file was written"
    broken_pipe 2 rk.sis rk.val ans "$scratch/result.txt"
    fe_expect_code "standard error on a broken pipe" 1 "$fe_code"
    fe_expect "standard error on a broken pipe: result file" "$message: $facts" \
      "$scratch/result.txt"
    # Names of 255 bytes are read; one more byte is a failure, not a presentation error.
    answer=$(long_name 255 rk.val)
    fe_run "answer name of 255 bytes" "$dir" /dev/null rk.sis "$answer" ans
    fe_expect_code "answer name of 255 bytes" 1 "$fe_code"
    fe_expect "answer name of 255 bytes: standard error" "wrong answer $message: $facts"$'\n' \
      "$scratch/err"
    answer=$(long_name 256 rk.val)
    fe_run "answer name of 256 bytes" "$dir" /dev/null rk.sis "$answer" ans
    fe_expect_code "answer name of 256 bytes" 3 "$fe_code"
    fe_expect "answer name of 256 bytes: standard error" \
      "FAIL Viga väljundfaili avamisel: the path of the answer file is longer than 255 bytes"$'\n' \
      "$scratch/err"
    if [ $native = 1 ]; then
      size_limited rk.sis rk.val ans "$scratch/limited.txt"
      fe_expect_code "file size limit, result file" 3 "$fe_code"
      fe_expect "file size limit, result file: standard error" \
        "FAIL cannot write the result file: error 27"$'\n' "$scratch/err"
      size_limited rk.sis rk.val ans
      fe_expect_code "file size limit, no result file" 1 "$fe_code"
      fe_expect "file size limit, no result file: standard error" \
        "wrong answer $message: $facts"$'\n' "$scratch/err"
    fi
    ;;
  ejudge)
    usage 6 "FAIL usage: checker-ejudge <input> <output> [<answer> [more...]]" rk.sis
    broken_pipe 2 rk.sis rk.val
    fe_expect_code "standard error on a broken pipe" 5 "$fe_code"
    ;;
  explain)
    usage 2 "usage: checker-explain [<dir>] | checker-explain <rk.sis> <rk.val>" a b c
    broken_pipe 1
    fe_expect_code "standard output on a broken pipe" 0 "$fe_code"
    # How a legacy jury file was read, each irregularity at its first place; its CR LF line ends
    # are not named. A jury file the checker rejects is shown as read up to its fault.
    mkdir "$scratch/legacy"
    printf '4 blocks\r\n$1F +2\r\n007\x1a 9\r\n' >"$scratch/legacy/rk.sis"
    printf 'JAH\r\n22\r\n' >"$scratch/legacy/rk.val"
    fe_run "a legacy jury file" "$scratch" /dev/null legacy
    fe_expect "a legacy jury file" "200
Score: 100
Error: OK

the expected answer: JAH, the smallest possible difference is 22
the answer file says: JAH, then the difference 22
OK

how the jury file was read:
1:3 (byte 3): the line of n goes on after it, and the rest is skipped: \"blocks\"
2:1 (byte 11): \"\$1F\" is not plain decimal: read as 31 (3 numbers in all)
3:1 (byte 19): the values are spread over lines 2 to 3
3:4 (byte 22): n is 4 but the file holds 3 values: the missing one is read as 0
3:4 (byte 22): a Ctrl-Z byte: the reading ends here
3:6 (byte 24): 1 token after the values is never read: \"9\"
" "$scratch/out"
    printf '3\r\n1 2 $3E9\r\n' >"$scratch/legacy/rk.sis"
    fe_run "a rejected legacy jury file" "$scratch" /dev/null legacy
    fe_expect "a rejected legacy jury file" "400
Error: Viga sisendfaili lugemisel

the expected answer is not known: the jury file was not analysed
the answer file was not read: the jury file failed first
jury file: value 1001 (3rd) is above 1000

how the jury file was read:
2:5 (byte 8): \"\$3E9\" is not plain decimal: read as 1001
" "$scratch/out"
    # A folder whose rk.sis has a name of 255 bytes is read, given with a separator at its end
    # (which is not doubled); one byte more is too long.
    jury=$(long_name 255 rk.sis)
    cp "$dir/rk.val" "$dir/${jury%rk.sis}rk.val"
    fe_run "folder, names of 255 bytes" "$dir" /dev/null "${jury%rk.sis}"
    fe_expect_code "folder, names of 255 bytes" 0 "$fe_code"
    [ "$(sed -n 3p "$scratch/out")" = "Error: $message" ] ||
      fe_fail "folder, names of 255 bytes: $(sed -n 3p "$scratch/out")"
    jury=$(long_name 256 rk.sis)
    fe_run "folder, names of 256 bytes" "$dir" /dev/null "${jury%/rk.sis}"
    fe_expect_code "folder, names of 256 bytes" 0 "$fe_code"
    [ "$(sed -n 2p "$scratch/out")" = "Error: Viga sisendfaili avamisel" ] &&
      [ "$(tail -n 1 "$scratch/out")" = "the path of the jury file is longer than 255 bytes" ] ||
      fe_fail "folder, names of 256 bytes: $(cat "$scratch/out")"
    ;;
  *) fe_fail "unknown front end" ;;
esac
exit $failed
