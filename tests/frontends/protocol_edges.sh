#!/usr/bin/env bash
# The edges of one front end's protocol that the case folders do not reach: wrong argument counts,
# a closed standard input, standard output or standard error on a pipe nobody reads, a file size
# limit that stops every file write, paths as deep as a judge passes them and one byte beyond the
# longest the system opens, a name the system refuses as too long, a Kattis feedback file's path
# just within and just beyond the 4095 bytes it may have, feedback files' names that stand as
# symbolic links or FIFOs, testlib's result file through a symbolic link, and a feedback file and
# a result file under a limit of four descriptors.
#
#   protocol_edges.sh FRONTEND EXECUTABLE [LAUNCHER...]
#
# A failed write never changes the exit code (the process must not die of SIGPIPE or SIGXFSZ
# either), except testlib's result file, which is a failure.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/frontend_checks.sh"
. "$here/../deep_folder.sh"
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

# The longest path the system opens, and the drive ahead of an absolute path under wine.
if [ $native = 1 ]; then limit=4095 drive=; else limit=259 drive=Z:; fi

# deep_dir LENGTH: a chain of short directories under the scratch directory, made with mkdir -p,
# whose files rk.sis and rk.val (the run directory's, copied) have absolute paths of LENGTH
# bytes, the drive included; prints the chain's path, without the drive.
deep_dir() {
  local path
  path=$(deep_folder "$scratch/deep$1" "$1" 6)  # 6: "rk.sis"
  (cd "$path" && cp "$dir/rk.sis" "$dir/rk.val" .)
  printf '%s' "$path"
}

# paths_row LABEL ARGS...: check_frontend ARGS, naming the row when something differs.
paths_row() {
  local label=$1 before=$failed
  shift
  failed=0
  rm -rf "$scratch/row"
  mkdir "$scratch/row"
  scratch=$scratch/row check_frontend "$@"
  [ "$failed" = 0 ] || echo "  in the row: $label"
  [ "$before" = 0 ] || failed=1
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

# A script for bash -c that runs "$0" "$@" with at most four descriptors: 0-2 and one more. The
# descriptors the test runner leaves open above 2 are closed first.
four='for fd in $(ls /proc/$$/fd); do [ "$fd" -le 2 ] || eval "exec $fd>&-"; done
  ulimit -n 4 && exec "$0" "$@"'

# usage ARGS...: a wrong argument count fails with the usage line and writes nothing else.
usage() {
  local code=$1 line=$2
  shift 2
  fe_run "usage ($# arguments)" "$dir" /dev/null "$@"
  fe_expect_code "usage ($# arguments)" "$code" "$fe_code"
  fe_expect "usage ($# arguments): standard error" "$line"$'\n' "$scratch/err"
  fe_expect "usage ($# arguments): standard output" "" "$scratch/out"
}

# --help and --version, each as the only argument: the usage with every argument explained, or
# the executable's name and the version it keeps, on standard output, exit 0. With another
# argument beside it, neither is answered.
name=$(basename "$FE_EXE" .exe)
version=$(strings "$FE_EXE" | grep -m1 '^checker [0-9]')
fe_run "--version" "$dir" /dev/null --version
fe_expect_code "--version" 0 "$fe_code"
fe_expect "--version: standard output" "$name ${version#checker }"$'\n' "$scratch/out"
fe_expect "--version: standard error" "" "$scratch/err"
fe_run "--help" "$dir" /dev/null --help
fe_expect_code "--help" 0 "$fe_code"
fe_expect "--help: standard error" "" "$scratch/err"
[ "$(head -c $((7 + ${#name})) "$scratch/out")" = "usage: $name" ] &&
  [ "$(wc -l <"$scratch/out")" -gt 3 ] ||
  fe_fail "--help: not the usage with its arguments explained: $(head -3 "$scratch/out")"
fe_run "--version beside another argument" "$dir" /dev/null --version rk.sis
[ "$(cat "$scratch/out")" != "$name ${version#checker }" ] ||
  fe_fail "--version beside another argument: answered"

# Paths as judges pass them: problemtools passes real, absolute paths, ejudge test_dir/test_base,
# and a test folder deep in a judging machine's tree has a long path. Files whose paths are 300
# and 4000 bytes (under wine 259, the longest Windows opens) are judged as the short names are, in
# every variant of the protocol; one byte beyond the longest path the system opens is the failure
# that names the limit, never a shorter path, for either file (Kattis: the jury file; its answer
# is standard input).
if [ $native = 1 ]; then judged="300 4000" refused="4096"; else judged=259 refused="260 4000"; fi
for length in $judged; do
  deep=$(deep_dir "$length")
  paths_row "paths of $length bytes" "$dir" "$drive$deep/rk.sis" "$drive$deep/rk.val" wrong \
    "$message" "$facts"
done
for length in $refused; do
  deep=$(deep_dir "$length")
  paths_row "a jury file's path of $length bytes" "$dir" "$drive$deep/rk.sis" rk.val failure \
    "Viga sisendfaili avamisel" "the path of the jury file is longer than $limit bytes"
  [ "$FE" = kattis ] && continue
  paths_row "an answer file's path of $length bytes" "$dir" rk.sis "$drive$deep/rk.val" failure \
    "Viga väljundfaili avamisel" "the path of the answer file is longer than $limit bytes"
done

# The answer read 64 KiB at a time, not 256 bytes: an answer of 1 MiB of blanks before its
# margin takes a few dozen reads in all (counted by strace, natively; a sanitizer runtime adds
# its own), not thousands.
if [ $native = 1 ] && command -v strace >/dev/null; then
  mkdir "$scratch/big"
  printf '3\n2 4 7\n' >"$scratch/big/rk.sis"
  { printf 'JAH\n'; head -c 1048576 /dev/zero | tr '\0' ' '; printf '1\n'; } >"$scratch/big/rk.val"
  case "$FE" in
    kattis) big_args=(rk.sis rk.sis "$scratch/feedback") big_in=rk.val ;;
    cms) big_args=(rk.sis rk.sis rk.val) big_in=/dev/null ;;
    explain) big_args=() big_in=/dev/null ;;
    *) big_args=(rk.sis rk.val rk.sis) big_in=/dev/null ;;
  esac
  (cd "$scratch/big" && strace -o "$scratch/big.trace" -e trace=read "$FE_EXE" "${big_args[@]}" \
    <"$big_in" >/dev/null 2>&1)
  reads=$(grep -c '^read(' "$scratch/big.trace")
  [ "$reads" -le 200 ] || fe_fail "a 1 MiB answer took $reads reads"
  rm -f "$scratch/feedback"/*
fi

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
    # A feedback file's name that already stands as something else than a regular file of its
    # own is not written: a symbolic link to a file outside the feedback directory (which stays
    # as it was), one to a file that does not exist (which is not made), a FIFO that nobody reads
    # (the run does not wait for a reader), a hard link to a file outside (which stays as it
    # was). The failure is said on standard error, the other feedback file is written and the
    # verdict stays.
    for row in "judgemessage.txt link 40" "judgemessage.txt dangling 40" \
        "judgemessage.txt fifo 6" "judgemessage.txt hardlink 31" "teammessage.txt link 40" \
        "teammessage.txt dangling 40" "teammessage.txt fifo 6" "teammessage.txt hardlink 31"; do
      read -r name kind code <<<"$row"
      case "$kind" in
        link) label="$name a symbolic link out of the feedback directory" ;;
        dangling) label="$name a symbolic link to no file" ;;
        fifo) label="$name a FIFO" ;;
        hardlink) label="$name a hard link to a file outside the feedback directory" ;;
      esac
      rm -rf "$scratch/feedback" "$scratch/made"
      mkdir "$scratch/feedback"
      printf 'outside\n' >"$scratch/outside"
      case "$kind" in
        link) ln -s "$scratch/outside" "$scratch/feedback/$name" ;;
        dangling) ln -s "$scratch/made" "$scratch/feedback/$name" ;;
        fifo) mkfifo "$scratch/feedback/$name" ;;
        hardlink) ln "$scratch/outside" "$scratch/feedback/$name" ;;
      esac
      fe_code=0
      (cd "$dir" && exec timeout 10 "$FE_EXE" rk.sis rk.val "$scratch/feedback" team_message \
        <rk.val >"$scratch/out" 2>"$scratch/err") || fe_code=$?
      fe_expect_code "$label" 43 "$fe_code"
      fe_expect "$label: standard error" "cannot write $name: error $code"$'\n' "$scratch/err"
      fe_expect "$label: the file outside" "outside"$'\n' "$scratch/outside"
      [ ! -e "$scratch/made" ] || fe_fail "$label: the link's target was made"
      if [ "$name" = judgemessage.txt ]; then
        fe_expect "$label: teammessage.txt" "$message"$'\n' "$scratch/feedback/teammessage.txt"
      else
        fe_expect "$label: judgemessage.txt" "$message"$'\n'"$facts"$'\n' \
          "$scratch/feedback/judgemessage.txt"
      fi
      if [ "$kind" = fifo ]; then
        [ -p "$scratch/feedback/$name" ] || fe_fail "$label: the FIFO is gone"
      elif [ "$kind" = hardlink ]; then
        [ "$(stat -c %h "$scratch/outside")" = 2 ] || fe_fail "$label: the link is gone"
      else
        [ -L "$scratch/feedback/$name" ] || fe_fail "$label: the link is gone"
      fi
    done
    rm -rf "$scratch/feedback"
    mkdir "$scratch/feedback"
    # Four descriptors: a jury value out of range ends the run with the jury file open, which is
    # closed before judgeerror.txt is written.
    printf '2\n1 1001\n' >"$dir/bad.sis"
    fe_code=0
    (cd "$dir" && exec bash -c "$four" "$FE_EXE" bad.sis rk.val "$scratch/feedback" <rk.val \
      >"$scratch/out" 2>"$scratch/err") || fe_code=$?
    expected="Viga sisendfaili lugemisel"$'\n'"jury file: value 1001 (2nd) is above 1000"$'\n'
    fe_expect_code "four descriptors" 1 "$fe_code"
    fe_expect "four descriptors: judgeerror.txt" "$expected" "$scratch/feedback/judgeerror.txt"
    fe_expect "four descriptors: standard error" "$expected" "$scratch/err"
    rm -f "$dir/bad.sis" "$scratch/feedback"/*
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
    cms_usage+=" [batch | outputonly]"
    usage 1 "$cms_usage" rk.sis rk.val
    # CMS passes three arguments, or four (BatchAndOutput), never five.
    usage 1 "$cms_usage" rk.sis rk.val rk.val batch extra
    # The score that cannot be written is a failure, which CMS tells its admins: exit 1, and the
    # write's failure on standard error in place of the contestant's line.
    broken_pipe 1 rk.sis no-such.out rk.val
    fe_expect_code "standard output on a broken pipe" 1 "$fe_code"
    fe_expect "standard output on a broken pipe: standard error" \
      "cannot write the score on standard output: error 32"$'\n' "$scratch/other"
    if [ $native = 1 ]; then
      fe_code=0
      (cd "$dir" && "$FE_EXE" rk.sis rk.val rk.val </dev/null >/dev/full 2>"$scratch/err") ||
        fe_code=$?
      fe_expect_code "standard output on /dev/full" 1 "$fe_code"
      fe_expect "standard output on /dev/full: standard error" \
        "cannot write the score on standard output: error 28"$'\n' "$scratch/err"
    fi
    broken_pipe 2 no-such.sis no-such.out rk.val
    fe_expect_code "standard error on a broken pipe, a failure" 1 "$fe_code"
    fe_expect "standard error on a broken pipe, a failure: standard output" "" "$scratch/other"
    ;;
  testlib)
    testlib_usage="FAIL usage: checker-testlib [--testset <testset>] [--group <group>] <input>"
    testlib_usage+=" <output> <answer> [<result_file> [-appes]]"
    usage 3 "$testlib_usage" rk.sis rk.val
    usage 3 "$testlib_usage" rk.sis rk.val ans "$scratch/result.txt" -xml
    usage 3 "$testlib_usage" rk.sis rk.val ans "$scratch/result.txt" -appes more
    usage 3 "$testlib_usage" --testset tests rk.sis rk.val --group 1
    # --testset and --group are taken out wherever they stand, the argument after each being its
    # value whatever it is; what is left judges as without them.
    wrong_line="wrong answer $message: $facts"
    xml="<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"wrong-answer\">"
    xml+="Vale h&#228;&#228;lte vahe: $facts</result>"$'\n'
    result=$scratch/flag-result
    flagged() {
      local label="flags: $*" expected_file=$1
      shift
      rm -f "$result"
      fe_run "$label" "$dir" /dev/null "$@"
      fe_expect_code "$label" 1 "$fe_code"
      fe_expect "$label: standard error" "$wrong_line"$'\n' "$scratch/err"
      if [ -n "$expected_file" ]; then
        fe_expect "$label: result file" "$expected_file" "$result"
      else
        [ ! -e "$result" ] || fe_fail "$label: a result file was written"
      fi
    }
    flagged "" --testset tests --group 1 rk.sis rk.val ans
    flagged "" rk.sis rk.val ans --group g1
    flagged "" rk.sis --testset 01 rk.val --group 2 ans
    flagged "" --group --testset --testset --group rk.sis rk.val ans
    flagged "" --group "" rk.sis rk.val ans
    flagged "$message: $facts" rk.sis rk.val ans "$result" --group -appes
    flagged "$xml" rk.sis rk.val ans --testset tests "$result" --group 1 -appes
    flagged "$xml" rk.sis rk.val ans "$result" -appes --group ""
    # A flag with no argument after it, or --testset with an empty one, fails before the rest is
    # read, as testlib does: no result file is written.
    no_testset="FAIL usage: expected a non-empty testset after --testset"
    no_group="FAIL usage: expected a group after --group"
    usage 3 "$no_testset" rk.sis rk.val ans "$scratch/result.txt" --testset
    usage 3 "$no_testset" --testset "" rk.sis rk.val ans "$scratch/result.txt"
    usage 3 "$no_testset" --testset "" --group
    usage 3 "$no_group" rk.sis rk.val ans "$scratch/result.txt" -appes --group
    usage 3 "$no_group" --group
    [ ! -e "$scratch/result.txt" ] || fe_fail "usage: a result file was written"
    broken_pipe 2 rk.sis rk.val ans "$scratch/result.txt"
    fe_expect_code "standard error on a broken pipe" 1 "$fe_code"
    fe_expect "standard error on a broken pipe: result file" "$message: $facts" \
      "$scratch/result.txt"
    # An answer name that the system refuses as too long, one name in it of more than 255 bytes,
    # is a failure, not a presentation error. (Wine gives such a name a missing file's code.)
    if [ $native = 1 ]; then
      label="answer name too long for the system"
      fe_run "$label" "$dir" /dev/null rk.sis "$(printf 'x%.0s' {1..256})" ans
      fe_expect_code "$label" 3 "$fe_code"
      fe_expect "$label: standard error" "FAIL Viga väljundfaili avamisel: the path of the \
answer file is too long for the system: error 36"$'\n' "$scratch/err"
    fi
    # The result file is opened by name, as testlib opens it: a symbolic link is followed.
    ln -s "$scratch/result.target" "$scratch/result.link"
    fe_run "result file a symbolic link" "$dir" /dev/null rk.sis rk.val ans "$scratch/result.link"
    fe_expect_code "result file a symbolic link" 1 "$fe_code"
    fe_expect "result file a symbolic link: its target" "$message: $facts" "$scratch/result.target"
    if [ $native = 1 ]; then
      fe_run "result file /dev/stdout" "$dir" /dev/null rk.sis rk.val ans /dev/stdout
      fe_expect_code "result file /dev/stdout" 1 "$fe_code"
      fe_expect "result file /dev/stdout: standard output" "$message: $facts" "$scratch/out"
      # Four descriptors: the run ends at its first failure with the file it was reading still
      # open (a wrong line 1: the answer file; a jury value out of range: the jury file), which
      # is closed before the result file is written, so that the verdict reaches it.
      printf 'EI\n' >"$dir/ei.val"
      printf '2\n1 1001\n' >"$dir/bad.sis"
      for row in "rk.sis ei.val 1" "bad.sis rk.val 3"; do
        read -r jury answer code <<<"$row"
        label="four descriptors, $jury and $answer"
        rm -f "$scratch/result.txt"
        fe_code=0
        (cd "$dir" && exec bash -c "$four" "$FE_EXE" "$jury" "$answer" ans "$scratch/result.txt" \
          </dev/null >"$scratch/out" 2>"$scratch/err") || fe_code=$?
        fe_expect_code "$label" "$code" "$fe_code"
        case "$code" in
          1) expected='Vale vastus "EI": line 1 is "EI" (2 bytes), expected "JAH"' ;;
          3) expected="Viga sisendfaili lugemisel: jury file: value 1001 (2nd) is above 1000" ;;
        esac
        fe_expect "$label: result file" "$expected" "$scratch/result.txt"
      done
      # Three descriptors: the jury file cannot be opened, nor can the result file after it;
      # both failures are said, the first one first. (A build whose loader needs a descriptor
      # for its shared libraries, a sanitizer's, cannot start so: the row is left out.)
      label="three descriptors, a result file"
      three=${four/ulimit -n 4/ulimit -n 3}
      if bash -c "$three" "$FE_EXE" --version </dev/null >/dev/null 2>&1; then
        rm -f "$scratch/result.txt"
        fe_code=0
        (cd "$dir" && exec bash -c "$three" "$FE_EXE" rk.sis rk.val ans "$scratch/result.txt" \
          </dev/null >"$scratch/out" 2>"$scratch/err") || fe_code=$?
        fe_expect_code "$label" 3 "$fe_code"
        fe_expect "$label: standard error" "FAIL Viga sisendfaili avamisel: cannot open the \
jury file: error 24"$'\n'"FAIL cannot write the result file: error 24"$'\n' "$scratch/err"
      else
        echo "$label: left out, the executable does not start with three descriptors"
      fi
      # A result file that is a FIFO: without a reader the run does not wait for one, and fails;
      # with one, the result goes into it, as testlib's fopen would write it.
      rm -f "$scratch/result.fifo"
      mkfifo "$scratch/result.fifo"
      fe_code=0
      (cd "$dir" && exec timeout 10 "$FE_EXE" rk.sis rk.val ans "$scratch/result.fifo" \
        </dev/null >"$scratch/out" 2>"$scratch/err") || fe_code=$?
      fe_expect_code "result file a FIFO without a reader" 3 "$fe_code"
      fe_expect "result file a FIFO without a reader: standard error" \
        "FAIL cannot write the result file: error 6"$'\n' "$scratch/err"
      # (The test holds the FIFO open for reading, and for writing, so that it never ends: what
      # arrived is read until a second passes with nothing more.)
      exec 9<>"$scratch/result.fifo"
      fe_code=0
      (cd "$dir" && exec timeout 10 "$FE_EXE" rk.sis rk.val ans "$scratch/result.fifo" \
        </dev/null >"$scratch/out" 2>"$scratch/err" 9<&-) || fe_code=$?
      got=
      IFS= read -r -d '' -t 1 -u 9 got || true
      exec 9<&-
      printf '%s' "$got" >"$scratch/from-fifo"
      fe_expect_code "result file a FIFO with a reader" 1 "$fe_code"
      fe_expect "result file a FIFO with a reader: what it read" "$message: $facts" \
        "$scratch/from-fifo"
      rm "$dir/ei.val" "$dir/bad.sis"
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
    # The same through a pipe (process substitution), which is read once: the explanation is of
    # the bytes judged. One longer than the bytes kept of it cannot be read again, and says so.
    if [ $native = 1 ]; then
      cp "$scratch/out" "$scratch/by-name"
      fe_code=0
      (cd "$scratch/legacy" && "$FE_EXE" <(cat rk.sis) rk.val </dev/null >"$scratch/out" \
        2>"$scratch/err") || fe_code=$?
      fe_expect_code "a legacy jury file through a pipe" 0 "$fe_code"
      cmp -s "$scratch/out" "$scratch/by-name" ||
        fe_fail "a legacy jury file through a pipe: $(cat "$scratch/out")"
      printf 'JAH\n5\n' >"$scratch/legacy/five.val"
      (cd "$scratch/legacy" && "$FE_EXE" <(printf '1\n'; head -c 300000 /dev/zero | tr '\0' ' '
        printf '5\n') five.val </dev/null >"$scratch/out" 2>"$scratch/err") || fe_code=$?
      fe_expect "a long jury file through a pipe" "200
Score: 100
Error: OK

the expected answer: JAH, the smallest possible difference is 5
the answer file says: JAH, then the difference 5
OK

how the jury file was read: not shown, the file is longer than the 262144 bytes kept of it and \
cannot be read again: error 29
" "$scratch/out"
    fi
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
    # A large group is wrapped at 100 bytes a line: 1000 blocks of 1 give 500 values, 18 of them
    # after the words on the first line (99 bytes), then 9 lines of 50 (99 bytes each), then the
    # last 32.
    mkdir "$scratch/wide"
    { printf '1000\n'; printf '1 %.0s' {1..1000}; printf '\n'; } >"$scratch/wide/rk.sis"
    printf 'EI\n1\n' >"$scratch/wide/rk.val"
    fe_run "a group of 500 values" "$scratch" /dev/null wide
    ones() { printf '1'; printf ' 1%.0s' $(seq 2 "$1"); }
    expected="the expected answer: EI, one group must reach 500, for example: $(ones 18)"$'\n'
    for _ in {1..9}; do expected+="$(ones 50)"$'\n'; done
    expected+="$(ones 32)"
    [ "$(sed -n '5,15p' "$scratch/out")" = "$expected" ] ||
      fe_fail "a group of 500 values: $(sed -n '5,16p' "$scratch/out")"
    # An answer path too long to open: the run reads no file, and shows no reading of one.
    fe_run "a rejected legacy jury file, the answer's path too long" "$scratch" /dev/null \
      legacy/rk.sis "$(printf 'x%.0s' $(seq 1 $((limit + 1))))"
    ! grep -q "how the jury file was read" "$scratch/out" ||
      fe_fail "the answer's path too long: the jury file's reading shown"
    # The folder form joins the folder and the names: a folder whose rk.sis has a path of the
    # longest the system opens is read, given with a separator at its end (which is not doubled);
    # one byte more is too long, never cut to a shorter path.
    deep=$(deep_dir "$limit")
    fe_run "folder, paths of $limit bytes" "$dir" /dev/null "$drive$deep/"
    fe_expect_code "folder, paths of $limit bytes" 0 "$fe_code"
    [ "$(sed -n 3p "$scratch/out")" = "Error: $message" ] ||
      fe_fail "folder, paths of $limit bytes: $(sed -n 3p "$scratch/out")"
    deep=$(deep_dir $((limit + 1)))
    fe_run "folder, paths of $((limit + 1)) bytes" "$dir" /dev/null "$drive$deep"
    fe_expect_code "folder, paths of $((limit + 1)) bytes" 0 "$fe_code"
    [ "$(sed -n 2p "$scratch/out")" = "Error: Viga sisendfaili avamisel" ] &&
      [ "$(tail -n 1 "$scratch/out")" = "the path of the jury file is longer than $limit bytes" ] ||
      fe_fail "folder, paths of $((limit + 1)) bytes: $(cat "$scratch/out")"
    ;;
  *) fe_fail "unknown front end" ;;
esac
exit $failed
