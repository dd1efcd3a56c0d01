#!/usr/bin/env bash
# Runs every row of facts.table through one front end as its judge runs it, and checks the facts
# (and the message) in each channel that carries them.
#
#   run_facts.sh FRONTEND EXECUTABLE [LAUNCHER...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/frontend_checks.sh"
FE=$1
FE_EXE=$(realpath "$2")
shift 2
FE_LAUNCHER=("$@")
platform=native
if [ ${#FE_LAUNCHER[@]} -gt 0 ]; then platform=wine; fi

top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
long_name=$(printf 'x%.0s' {1..4096})
failed=0

# verdict_of KIND: the verdict every judge gives an outcome of KIND.
verdict_of() {
  case "$1" in
    Accepted) echo accepted ;;
    WrongAnswerWord|WrongMargin|InvalidValue|WrongSum|AnswerReadFault) echo wrong ;;
    AnswerOpenFailed) echo format ;;
    *) echo failure ;;
  esac
}

# make_file RUN_DIR NAME CONTENT: writes the file NAME as the table's CONTENT says; echoes the name to
# pass to the front end.
make_file() {
  local dir=$1 name=$2 content=$3
  case "$content" in
    "(none)") echo "$name" ;;
    "(long)") echo "$long_name" ;;
    "(unreadable)")
      if [ "$FE" = kattis ]; then mkdir "$dir/$name"; else ln -s /proc/self/mem "$dir/$name"; fi
      echo "$name"
      ;;
    *) printf '%b' "$content" >"$dir/$name"; echo "$name" ;;
  esac
}

run_row() {
  [ -n "$kind" ] || return 0
  if [ -n "$unreachable" ]; then
    echo "$kind: not reached from files: $unreachable"
    return
  fi
  local facts=$facts_native
  [ "$FE" = kattis ] && [ -n "$facts_kattis" ] && facts=$facts_kattis
  [ "$platform" = wine ] && [ -n "$facts_wine" ] && facts=$facts_wine
  local verdict
  verdict=$(verdict_of "$kind")
  # The team output is the judge's own standard input: one that cannot be read is the judge's
  # failure, not the team's wrong answer.
  [ "$FE" = kattis ] && [ "$answer" = "(unreadable)" ] && verdict=failure
  if [ "$FE" = kattis ] && { [ "$answer" = "(none)" ] || [ "$answer" = "(long)" ]; }; then
    echo "$kind ($answer answer): cannot exist under kattis, whose answer is standard input"
    return
  fi
  scratch=$(mktemp -d "$top/row.XXXXXX")
  local run_dir=$scratch/run jury_name answer_name
  mkdir "$run_dir"
  jury_name=$(make_file "$run_dir" rk.sis "$jury")
  answer_name=$(make_file "$run_dir" rk.val "$answer")
  local before=$failed
  failed=0
  EXPLAIN_EXPECTED=$expected EXPLAIN_SAYS=$says \
    check_frontend "$run_dir" "$jury_name" "$answer_name" "$verdict" "$message" "$facts"
  [ "$failed" = 0 ] || echo "  in the row of $kind: jury '$jury', answer '$answer'"
  [ "$before" = 0 ] || failed=1
}

reset_row() {
  kind= jury= answer= message= facts_native= facts_kattis= facts_wine= expected= says=
  unreachable=
}

reset_row
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in
    '#'*) continue ;;
    '') run_row; reset_row; continue ;;
  esac
  field=${line%%: *} value=${line#*: }
  case "$field" in
    kind) kind=$value ;;
    jury) jury=$value ;;
    answer) answer=$value ;;
    message) message=$value ;;
    facts) facts_native=$value ;;
    "facts under kattis") facts_kattis=$value ;;
    "facts under wine") facts_wine=$value ;;
    expected) expected=$value ;;
    says) says=$value ;;
    unreachable) unreachable=$value ;;
    *) echo "facts.table: unknown field '$field'"; failed=1 ;;
  esac
done <"$here/facts.table"
run_row
exit $failed
