# Shared by the case runners: compare one run of the checker with the expected report.
#
#   check_report LABEL EXPECTED STDOUT STDERR EXIT_CODE
#
# Prints what differs and sets failed=1: an exit code other than 0, report bytes other than
# EXPECTED's, or anything on standard error (unless ALLOW_STDERR=1).
check_report() {
  local label=$1 expected=$2 stdout=$3 stderr=$4 code=$5
  if [ "$code" -ne 0 ]; then
    echo "${label}exit code $code, expected 0"
    failed=1
  fi
  if ! cmp -s "$stdout" "$expected"; then
    echo "${label}report differs"
    echo "expected:"; od -An -c "$expected"
    echo "got:"; od -An -c "$stdout"
    failed=1
  fi
  if [ "${ALLOW_STDERR:-0}" != 1 ] && [ -s "$stderr" ]; then
    echo "${label}standard error is not empty:"; head -c 2000 "$stderr"
    failed=1
  fi
}
