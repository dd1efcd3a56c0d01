#!/usr/bin/env bash
# Runs one front end on one case folder the way its judging system does, and checks what the judge
# gets against the folder's legacy report, mapped through verdicts.md.
#
#   run_frontend_case.sh FRONTEND EXECUTABLE CASE_DIR [LAUNCHER...]
#
# FRONTEND is the protocol of a front end (its tests in executables.table: "frontend FRONTEND"),
# a column of verdicts.md. The folder is set up as tests/run_case.sh sets it up (its files
# copied, its setup lines made); the jury file is rk.sis and the answer file rk.val (standard
# input for kattis). The variants of each protocol are those of frontend_checks.sh.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/frontend_checks.sh"
. "$here/../stage_case.sh"
FE=$1
FE_EXE=$(realpath "$2")
case_dir=$(realpath "$3")
shift 3
FE_LAUNCHER=("$@")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
run_dir="$scratch/run"
mkdir "$run_dir"
stage_case "$case_dir" "$run_dir" || exit 2

# The report's status line, score and message, the message in UTF-8 as the front ends show it:
# "ä" for the byte 0x84, and the echoed answer line escaped and quoted (printable ASCII as is, a
# backslash and a double quote after a backslash, any other byte as \xNN, cut after 100 bytes
# with "..." after it, all in double quotes).
{ read -r status; read -r score; IFS= read -r message; } < <(perl -e '
  local $/; open my $in, "<:raw", $ARGV[0] or die; my $report = <$in>;
  my @lines = split /\r\n/, $report, -1;
  pop @lines eq "" or die "the report does not end in CR LF\n";
  my ($status, $score, $text) = @lines == 3 ? ($lines[0], $lines[1], $lines[2])
                                            : ($lines[0], "Score: -", $lines[1]);
  $score =~ s/^Score: //; $text =~ s/^Error: // or die "no message line\n";
  my $prefix = "Vale vastus ";
  if (substr($text, 0, length $prefix) eq $prefix) {
    my $line = substr($text, length $prefix);
    my $shown = "";
    for my $byte (split //, substr($line, 0, 100)) {
      my $n = ord $byte;
      $shown .= ($byte eq "\\" || $byte eq "\"") ? "\\$byte"
              : ($n >= 0x20 && $n <= 0x7E) ? $byte : sprintf("\\x%02x", $n);
    }
    $shown .= "..." if length $line > 100;
    $text = $prefix . "\"$shown\"";
  } else {
    $text =~ s/\x84/\xC3\xA4/g;
  }
  print "$status\n$score\n$text\n";' "$case_dir/report.expected")

# The first row of verdicts.md that matches; the columns after the message are the front ends,
# named in the table's header.
result= columns=()
while IFS='|' read -r _ row_status row_score row_message rest; do
  row_status=$(echo $row_status) row_score=$(echo $row_score)
  row_message=${row_message# } row_message=${row_message% }
  if [ "$row_status" = status ] && [ ${#columns[@]} = 0 ]; then
    IFS='|' read -r -a columns <<<"$rest"
    columns=("${columns[@]// /}")
  fi
  case "$row_status" in 200|400) ;; *) continue ;; esac
  [ "$row_status" = "$status" ] && [ "$row_score" = "$score" ] || continue
  case "$row_message" in
    *…) [ "${message#"${row_message%…}"}" != "$message" ] || continue ;;
    *) [ "$row_message" = "$message" ] || continue ;;
  esac
  IFS='|' read -r -a results <<<"$rest"
  for column in "${!columns[@]}"; do
    [ "${columns[$column]}" = "$FE" ] && result=$(echo ${results[$column]})
  done
  break
done < "$here/verdicts.md"
if [[ " ${columns[*]} " != *" $FE "* ]]; then
  echo "verdicts.md has no column $FE"
  exit 1
fi
if [ -z "$result" ]; then
  echo "the report '$status / $score / $message' is not in verdicts.md"
  exit 1
fi

failed=0
case "$result" in
  none)
    echo "$FE: $(basename "$case_dir") cannot exist under this judge (verdicts.md)"
    exit 0
    ;;
  zero) verdict=format ;;
  report)
    case "$status/$score" in
      200/100) verdict=accepted ;;
      200/*) verdict=wrong ;;
      *) verdict=failure ;;
    esac
    ;;
  *) verdict=$result ;;
esac
check_frontend "$run_dir" rk.sis rk.val "$verdict" "$message" ""
exit $failed
