#!/usr/bin/env bash
# Records what every executable of a build gives on every case folder and every row of the facts
# table: each channel (exit code, standard output, standard error, every file written) of the
# checker, the five front ends in each variant of their protocols and the jury tools, and the
# checker's file and read/write system calls. Two recordings of two builds compare with diff -r:
# a change that must leave every channel as it was shows none.
#
#   record_channels.sh BUILD_DIR OUT_DIR      (then: diff -r OUT_A OUT_B)
#
# OUT_DIR is made anew: one folder per input, one file per command and channel. Without strace
# the system calls are left out. A front end the build lacks is skipped.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../stage_case.sh"
build=$(realpath "$1")
out=$2
rm -rf "$out"
mkdir -p "$out"
out=$(realpath "$out")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
inputs=$scratch/inputs
mkdir "$inputs"
long_name=$(printf 'x%.0s' {1..4096})
have_strace=0
command -v strace >/dev/null && have_strace=1

# The case folders, staged as the case runner stages them.
for case_dir in "$here"/../cases/*/; do
  name=$(basename "$case_dir")
  mkdir "$inputs/case.$name"
  stage_case "$case_dir" "$inputs/case.$name" || exit 2
done

# The rows of the facts table, each a folder with its jury file and answer file; a "(long)"
# name becomes a file "long" holding the name to pass.
row=0
jury= answer=
make_row() {
  [ -n "$jury$answer" ] || return 0
  row=$((row + 1))
  local dir=$inputs/facts.$(printf '%02d' $row) role content
  mkdir "$dir"
  for role in rk.sis rk.val; do
    if [ $role = rk.sis ]; then content=$jury; else content=$answer; fi
    case "$content" in
      "(none)") ;;
      "(long)") printf '%s' $role >"$dir/long" ;;
      "(unreadable)") ln -s /proc/self/mem "$dir/$role" ;;
      *) printf '%b' "$content" >"$dir/$role" ;;
    esac
  done
  jury= answer=
}
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in
    'jury: '*) jury=${line#jury: } ;;
    'answer: '*) answer=${line#answer: } ;;
    'unreachable: '*) jury= answer= ;;
    '') make_row ;;
  esac
done <"$here/../frontends/facts.table"
make_row

# run LABEL INPUT_DIR STDIN EXECUTABLE ARGS...: runs EXECUTABLE in a fresh copy of INPUT_DIR
# (arguments "@feedback" become a fresh directory outside it) and records its channels and the
# files of its directory afterwards.
run() {
  local label=$1 input=$2 stdin=$3 exe=$build/$4
  shift 4
  [ -x "$exe" ] || return 0
  local dir=$scratch/run record=$out/$(basename "$input")/$label arg args=()
  rm -rf "$dir" "$scratch/feedback"
  mkdir -p "$record" "$scratch/feedback"
  cp -a "$input" "$dir"
  for arg in "$@"; do
    case "$arg" in
      @feedback) args+=("$scratch/feedback") ;;
      @long) args+=("$long_name") ;;
      *) args+=("$arg") ;;
    esac
  done
  local code=0
  (cd "$dir" && exec "$exe" "${args[@]}" <"$stdin" >"$record/stdout" 2>"$record/stderr") ||
    code=$?
  echo "$code" >"$record/exit"
  (cd "$dir" && find . -mindepth 1 -newer "$scratch/stamp" -printf '%p %y\n' | sort) \
    >"$record/files"
  local file
  for file in "$scratch"/feedback/*; do
    [ -e "$file" ] && cp "$file" "$record/feedback.$(basename "$file")"
  done
  while read -r file _; do
    [ -f "$dir/$file" ] && cp "$dir/$file" "$record/written.$(basename "$file")"
  done <"$record/files"
}

for input in "$inputs"/*; do
  touch -d '2000-01-01' "$input"/* 2>/dev/null
  touch "$scratch/stamp"
  jury=rk.sis answer=rk.val
  if [ -f "$input/long" ]; then
    if [ "$(cat "$input/long")" = rk.sis ]; then jury=@long; else answer=@long; fi
  fi
  answer_in=/dev/null
  [ -f "$input/rk.val" ] && answer_in=$input/rk.val
  [ -d "$input/rk.val" ] && answer_in=$input/rk.val
  jury_in=/dev/null
  [ -f "$input/rk.sis" ] && jury_in=$input/rk.sis

  run checker "$input" /dev/null checker
  if [ $have_strace = 1 ] && [ -x "$build/checker" ]; then
    dir=$scratch/run
    rm -rf "$dir"
    cp -a "$input" "$dir"
    (cd "$dir" && strace -o "$scratch/trace" -e trace=%file,read,write,close "$build/checker" \
      </dev/null >/dev/null 2>&1)
    grep -v -e "^execve(" -e "^+++ exited" -e "^readlink(\"/proc/self/exe\"" "$scratch/trace" | sed -e "s|$build/|BUILD/|g" -e "s|, 0x[0-9a-f]*, |, ADDRESS, |" >"$out/$(basename "$input")/checker/syscalls"
  fi
  [ -d "$input/rk.val" ] && answer_in=/dev/null
  run kattis "$input" "$answer_in" checker-kattis "$jury" rk.ans @feedback
  run kattis.flags "$input" "$answer_in" checker-kattis "$jury" rk.ans @feedback case_sensitive
  run kattis.team_message "$input" "$answer_in" checker-kattis "$jury" rk.ans @feedback \
    case_sensitive team_message
  run cms "$input" /dev/null checker-cms "$jury" rk.ans "$answer"
  run testlib "$input" /dev/null checker-testlib "$jury" "$answer" rk.ans
  run testlib.result "$input" /dev/null checker-testlib "$jury" "$answer" rk.ans result.txt
  run testlib.appes "$input" /dev/null checker-testlib "$jury" "$answer" rk.ans result.xml -appes
  run ejudge "$input" /dev/null checker-ejudge "$jury" "$answer" rk.ans
  run explain "$input" /dev/null checker-explain
  run explain.names "$input" /dev/null checker-explain "$jury" "$answer"
  run rk-solve "$input" /dev/null rk-solve "$jury"
  run rk-solve.crlf.stdin "$input" "$jury_in" rk-solve --crlf
  run rk-greedy "$input" /dev/null rk-greedy "$jury"
  run rk-validate "$input" /dev/null rk-validate "$jury"
  run rk-validate.crlf "$input" /dev/null rk-validate --crlf --max-n 5 --max-total 10 "$jury"
  run rk-validate.as-read "$input" /dev/null rk-validate --as-read "$jury" "$jury"
  run rk-validate.as-read.limits "$input" /dev/null rk-validate --as-read --crlf --max-n 2 \
    --max-total 5 "$jury"
  run rk-validate.stdin "$input" "$jury_in" rk-validate
  run rk-validate.as-read.stdin "$input" "$jury_in" rk-validate --as-read
done

# Usage errors and argument edges, once.
empty=$inputs/usage
mkdir "$empty"
touch "$scratch/stamp"
for exe in checker-kattis checker-cms checker-testlib checker-ejudge checker-explain rk-solve \
    rk-greedy rk-validate; do
  run "$exe.none" "$empty" /dev/null "$exe"
  run "$exe.one" "$empty" /dev/null "$exe" a
  run "$exe.five" "$empty" /dev/null "$exe" a b c d e
  run "$exe.six" "$empty" /dev/null "$exe" a b c d e f
  run "$exe.dash" "$empty" /dev/null "$exe" --crlf -x
  run "$exe.empty" "$empty" /dev/null "$exe" ""
done
run rk-validate.max-n "$empty" /dev/null rk-validate --max-n 32768 a
run rk-validate.max-total "$empty" /dev/null rk-validate --max-total x a
run rk-validate.max-n-last "$empty" /dev/null rk-validate --max-n
run checker-testlib.APPES "$empty" /dev/null checker-testlib a b c d -APPES
echo "recorded $(find "$out" -name exit | wc -l) runs in $out"
