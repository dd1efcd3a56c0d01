#!/usr/bin/env bash
# Records what every executable of a build gives on every case folder and every row of the facts
# table: each channel (exit code, standard output, standard error, every file written) of the
# checker, of every other executable of executables.table in each run that the recorded_runs.table
# of its tests lists (the variants of each front end's protocol, tests/frontends/; the jury
# tools', tests/jury/) and in a few usage errors, and the checker's file and read/write system
# calls. Two recordings of two builds compare with diff -r: a change that must leave every channel
# as it was shows none.
#
#   record_channels.sh BUILD_DIR OUT_DIR      (then: diff -r OUT_A OUT_B)
#
# OUT_DIR is made anew: one folder per input, one file per command and channel. Without strace
# the system calls are left out. An executable the build lacks is skipped.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../stage_case.sh"
. "$here/../executables.sh"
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

# The recorded runs of the executables, as "executable|label|input|arguments" lines; the usage
# errors of every executable but the checker (whose tests are the case folders' report, and
# which ignores its arguments) come first.
recorded=$scratch/recorded-runs
for exe in $(executables built=yes); do
  [ "$(executable_field "$exe" tests)" = case ] && continue
  printf '%s\n' "$exe|$exe.none|usage|" "$exe|$exe.one|usage|a" \
    "$exe|$exe.five|usage|a b c d e" "$exe|$exe.six|usage|a b c d e f" \
    "$exe|$exe.dash|usage|--crlf -x" "$exe|$exe.empty|usage|@empty"
done >"$recorded"
known=" $(executables | tr '\n' ' ')"
for table in "$here"/../*/recorded_runs.table; do
  while IFS= read -r line || [ -n "$line" ]; do
    [[ "$line" =~ ^[[:space:]]*(#|$) ]] && continue
    line=$(printf '%s\n' "$line" | sed -e 's/[[:space:]]*|[[:space:]]*/|/g' -e 's/^[[:space:]]*//' \
      -e 's/[[:space:]]*$//')
    IFS='|' read -r exe label input _ <<<"$line"
    if [[ "$known" != *" $exe "* ]] || [ -z "$label" ] ||
        [[ " answer none jury usage " != *" $input "* ]]; then
      echo "$table: a bad row: $line" >&2
      exit 2
    fi
    printf '%s\n' "$line"
  done <"$table"
done >>"$recorded"

# record_runs INPUT_DIR KIND: the recorded runs of that kind of input ("usage", or any other for
# a case folder or a facts row), with the names and standard inputs of INPUT_DIR.
record_runs() {
  local input=$1 kind=$2 exe label stdin words word args
  while IFS='|' read -r exe label stdin words; do
    if [ "$kind" = usage ]; then
      [ "$stdin" = usage ] || continue
    else
      [ "$stdin" != usage ] || continue
    fi
    case "$stdin" in
      answer) stdin=$answer_in ;;
      jury) stdin=$jury_in ;;
      *) stdin=/dev/null ;;
    esac
    args=()
    read -r -a words <<<"$words"
    for word in "${words[@]}"; do
      case "$word" in
        @jury) args+=("$jury") ;;
        @answer) args+=("$answer") ;;
        @empty) args+=("") ;;
        *) args+=("$word") ;;
      esac
    done
    run "$label" "$input" "$stdin" "$exe" "${args[@]}"
  done <"$recorded"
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
  record_runs "$input" each
done

# Usage errors and argument edges, once.
empty=$inputs/usage
mkdir "$empty"
touch "$scratch/stamp"
record_runs "$empty" usage
echo "recorded $(find "$out" -name exit | wc -l) runs in $out"
