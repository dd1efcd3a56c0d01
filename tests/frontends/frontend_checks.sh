# Shared by the front-end runners: runs one front end the way its judging system does, in every
# variant of its protocol, and compares each channel (exit code, standard output, standard error,
# files) with what the judge must get.
#
#   check_frontend RUN_DIR JURY ANSWER VERDICT MESSAGE FACTS
#
# RUN_DIR holds the files of the run; JURY and ANSWER are their names as a judge passes them
# (relative to RUN_DIR, or absolute). VERDICT is accepted, wrong, format (the answer file cannot be
# opened: presentation error, CMS score 0.0) or failure. MESSAGE is the checker's message in UTF-8
# as every channel shows it; FACTS the English facts, or empty when any one line will do, as long
# as every channel and variant shows the same line. For checker-explain, EXPLAIN_EXPECTED and
# EXPLAIN_SAYS (when set) are its lines on the expected answer and on what the answer file says.
#
# Before the call: FE names the front end (kattis, cms, testlib, ejudge, explain), FE_EXE its
# executable, FE_LAUNCHER an array holding the launcher (wine) or nothing, and scratch a fresh
# directory. Prints what differs and sets failed=1.
#
# System error codes are compared without their text ("error 20 (Not a directory)" is compared
# as "error 20"); FE_LAUNCHER set means Windows codes.

# fe_normalise FILE: the bytes of FILE with every "error N (text)" shortened to "error N" (in
# bash alone: the runners make many of these).
fe_normalise() {
  local rest out= pattern='(error [0-9]+) \([^()'$'\n'']*\)'
  IFS= read -r -d '' rest <"$1" || true
  while [[ $rest =~ $pattern ]]; do
    out+=${rest%%"${BASH_REMATCH[0]}"*}${BASH_REMATCH[1]}
    rest=${rest#*"${BASH_REMATCH[0]}"}
  done
  printf '%s' "$out$rest"
}

fe_fail() { echo "$FE: $*"; failed=1; }

# fe_expect LABEL EXPECTED FILE: FILE (normalised) must hold exactly EXPECTED.
fe_expect() {
  local label=$1 expected=$2 file=$3 actual
  if [ ! -f "$file" ]; then
    fe_fail "$label: missing"
    return
  fi
  actual=$(fe_normalise "$file"; echo .)
  if [ "$actual" != "$expected." ]; then
    fe_fail "$label differs"
    echo "expected:"; printf '%s' "$expected" | od -An -c | head -20
    echo "got:"; od -An -c "$file" | head -20
  fi
}

# fe_expect_code LABEL EXPECTED ACTUAL
fe_expect_code() {
  [ "$2" = "$3" ] || fe_fail "$1: exit code $3, expected $2"
}

# fe_listing DIR: the names in DIR, one a line.
fe_listing() {
  local entry
  for entry in "$1"/* "$1"/.[!.]* "$1"/..?*; do
    if [ -e "$entry" ] || [ -L "$entry" ]; then printf '%s\n' "${entry##*/}"; fi
  done
}

# fe_run LABEL CWD STDIN ARGS...: runs the front end in CWD with standard input from STDIN;
# leaves $scratch/out, $scratch/err and fe_code. The directory CWD must not change.
fe_run() {
  local label=$1 cwd=$2 input=$3 before
  shift 3
  before=$(fe_listing "$cwd")
  local attempt
  for attempt in 1 2; do
    fe_code=0
    (cd "$cwd" && "${FE_LAUNCHER[@]}" "$FE_EXE" "$@" <"$input" >"$scratch/out" 2>"$scratch/err") ||
      fe_code=$?
    # A run that lost its wineserver (wine's own message, never the front end's) is tried once
    # more: the machine was loaded, the front end never ran.
    [ ${#FE_LAUNCHER[@]} -gt 0 ] && grep -q '^wine client error' "$scratch/err" || break
  done
  [ "$(fe_listing "$cwd")" = "$before" ] || fe_fail "$label: the run changed its directory"
}

# fe_path NAME: NAME as an absolute path (it is relative to RUN_DIR unless it starts with / or,
# for wine, a drive).
fe_path() {
  case "$1" in
    /*|[A-Z]:/*) printf '%s' "$1" ;;
    *) printf '%s' "$fe_dir/$1" ;;
  esac
}

# fe_take_facts TEXT: when the facts are not given, the first channel that shows them sets them.
fe_take_facts() {
  if [ -z "$fe_facts" ]; then
    fe_facts=$1
    case "$fe_facts" in
      ''|*$'\n'*) fe_fail "the facts are not one line: '$fe_facts'" ;;
    esac
  fi
}

# fe_xml TEXT: TEXT escaped as the -appes result file holds it.
fe_xml() {
  printf '%s' "$1" | perl -e '
    local $/; my $text = <STDIN>; utf8::decode($text) or die "not UTF-8\n";
    for my $c (split //, $text) {
      my $n = ord $c;
      if ($c eq "<") { print "&lt;" } elsif ($c eq ">") { print "&gt;" }
      elsif ($c eq "&") { print "&amp;" } elsif ($c eq "\"") { print "&quot;" }
      elsif ($n >= 0x20 && $n <= 0x7E) { print $c } else { print "&#$n;" }
    }'
}

check_kattis() {
  local verdict=$1 message=$2 name code expected input
  case "$verdict" in
    accepted) name=judgemessage.txt code=42 ;;
    wrong) name=judgemessage.txt code=43 ;;
    failure) name=judgeerror.txt code=1 ;;
    format)
      echo "kattis: cannot exist: the answer is standard input, which always opens"
      return
      ;;
  esac
  # The team output: the answer file; an empty input when the run has none.
  input=/dev/null
  if [ -e "$(fe_path "$fe_answer")" ]; then input=$(fe_path "$fe_answer"); fi

  # Standard input from the file, relative names, the feedback directory without a separator.
  mkdir "$scratch/feedback1"
  fe_run "from a file" "$fe_dir" "$input" "$fe_jury" "$scratch/no-such.ans" "$scratch/feedback1"
  if [ "$verdict" != accepted ] && [ -f "$scratch/feedback1/$name" ]; then
    local lines
    mapfile -t lines < <(fe_normalise "$scratch/feedback1/$name")
    fe_take_facts "${lines[1]:-}"
  fi
  if [ "$verdict" = accepted ]; then
    expected=$'OK\n'
  else
    expected="$message"$'\n'"$fe_facts"$'\n'
  fi
  fe_expect_code "from a file" "$code" "$fe_code"
  fe_expect "from a file: $name" "$expected" "$scratch/feedback1/$name"
  [ "$(fe_listing "$scratch/feedback1")" = "$name" ] ||
    fe_fail "from a file: the feedback directory holds '$(fe_listing "$scratch/feedback1")'"
  local stderr=
  if [ "$verdict" = failure ]; then stderr=$expected; fi
  fe_expect "from a file: standard error" "$stderr" "$scratch/err"
  fe_expect "from a file: standard output" "" "$scratch/out"

  # Standard input from a pipe, absolute names from another directory, a separator at the end of
  # the feedback directory, flags, team_message last of them: a wrong answer also writes
  # teammessage.txt, the message alone. Only a file's bytes go through a pipe unchanged.
  local written=$name
  [ "$verdict" = wrong ] && written+=$'\n'teammessage.txt
  if [ "$input" = /dev/null ] || [ -f "$input" ]; then
    mkdir "$scratch/feedback2" "$scratch/elsewhere"
    local fifo=$scratch/team_output
    mkfifo "$fifo"
    cat "$input" >"$fifo" &
    fe_run "from a pipe" "$scratch/elsewhere" "$fifo" "$(fe_path "$fe_jury")" "$input" \
      "$scratch/feedback2/" case_sensitive space_change_sensitive float_tolerance 1e-6 \
      team_message
    wait
    fe_expect_code "from a pipe" "$code" "$fe_code"
    fe_expect "from a pipe: $name" "$expected" "$scratch/feedback2/$name"
    [ "$(fe_listing "$scratch/feedback2")" = "$written" ] ||
      fe_fail "from a pipe: the feedback directory holds '$(fe_listing "$scratch/feedback2")'"
    if [ "$verdict" = wrong ]; then
      fe_expect "from a pipe: teammessage.txt" "$message"$'\n' "$scratch/feedback2/teammessage.txt"
    fi
    fe_expect "from a pipe: standard error" "$stderr" "$scratch/err"
  fi

  # A feedback directory that cannot be written, even by root: its path runs through a file.
  # Each feedback file's failure is said, in the order they are written.
  : >"$scratch/plain"
  fe_run "unwritable feedback" "$fe_dir" "$input" "$fe_jury" "$scratch/no-such.ans" \
    "$scratch/plain/feedback" team_message
  fe_expect_code "unwritable feedback" "$code" "$fe_code"
  local file failures=
  while IFS= read -r file; do failures+="cannot write $file: error 20"$'\n'; done <<<"$written"
  fe_expect "unwritable feedback: standard error" "$stderr$failures" "$scratch/err"
}

# fe_cms_reads_unchanged FILE: CMS reads every line of FILE as it stands: it strips each line
# (Python's str.strip()) and fails the evaluation on U+0000-U+0008, U+000A-U+001F and
# U+007F-U+00BF in it (_sanitize_message in cms/grading/steps/trusted.py); of a line after the
# first that starts with "ADMIN_MESSAGE:" it strips and checks the text after that prefix, which
# is written after one space.
fe_cms_reads_unchanged() {
  perl -e '
    local $/; open my $in, "<:raw", $ARGV[0] or die; my $text = <$in>;
    utf8::decode($text) or exit 1;
    my $space = "[\\x09-\\x0D\\x1C-\\x20\\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}" .
                "\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}]";
    my $first = 1;
    for my $line (split /\n/, $text) {
      $line =~ s/^ADMIN_MESSAGE: // unless $first;
      $first = 0;
      exit 1 if $line =~ /[\x00-\x08\x0A-\x1F\x7F-\xBF]/ || $line =~ /^$space|$space$/;
    }' "$1"
}

check_cms() {
  local verdict=$1 message=$2 out code=0 admin=
  case "$verdict" in
    accepted) out=$'1.0\n' message=translate:success ;;
    wrong|format) out=$'0.0\n' admin=1 ;;
    failure) out= code=1 ;;
  esac
  # Three arguments, and the fourth of the task type BatchAndOutput, which changes nothing. A
  # wrong answer, or an answer file that cannot be opened, adds the facts for the admins, each '%'
  # written \x25: CMS doubles a '%' there and its admin page shows the text as it stands.
  local mode label lines second expected
  for mode in "" batch outputonly; do
    label="cms${mode:+, $mode}"
    fe_run "$label" "$fe_dir" /dev/null "$fe_jury" "$scratch/no-such.out" "$fe_answer" \
      ${mode:+"$mode"}
    expected="$message"$'\n'
    if [ -n "$admin" ]; then
      mapfile -t lines < <(fe_normalise "$scratch/err")
      second=${lines[1]:-}
      fe_take_facts "${second#ADMIN_MESSAGE: }"
      expected+="ADMIN_MESSAGE: ${fe_facts//'%'/'\x25'}"$'\n'
    fi
    fe_expect_code "$label" "$code" "$fe_code"
    fe_expect "$label: standard output" "$out" "$scratch/out"
    fe_expect "$label: standard error" "$expected" "$scratch/err"
    fe_cms_reads_unchanged "$scratch/err" ||
      fe_fail "$label: CMS does not read standard error as written: $(od -An -c "$scratch/err")"
  done
}

# fe_testlib_expectation VERDICT MESSAGE EJUDGE: sets fe_prefix, fe_text and fe_expected_code to
# the testlib words, the text after them and the exit code (testlib's, or ejudge's when EJUDGE is
# 1). Facts not known yet come from the standard error of the last run.
fe_testlib_expectation() {
  local verdict=$1 message=$2 ejudge=$3 line
  case "$verdict" in
    accepted) fe_prefix="ok " fe_text=$message fe_expected_code=0 ;;
    format) fe_prefix="wrong output format " fe_text=$message fe_expected_code=2 ;;
    wrong|failure)
      if [ "$verdict" = wrong ]; then
        fe_prefix="wrong answer " fe_expected_code=1
      else
        fe_prefix="FAIL " fe_expected_code=3
      fi
      line=$(fe_normalise "$scratch/err")
      line=${line%%$'\n'*}
      line=${line#"$fe_prefix$message: "}
      fe_take_facts "$line"
      fe_text="$message: $fe_facts"
      ;;
  esac
  if [ "$ejudge" = 1 ]; then
    case "$verdict" in
      wrong) fe_expected_code=5 ;; format) fe_expected_code=4 ;; failure) fe_expected_code=6 ;;
    esac
  fi
}

check_testlib() {
  local verdict=$1 message=$2 windows=0
  [ ${#FE_LAUNCHER[@]} -gt 0 ] && windows=1
  fe_run "no result file" "$fe_dir" /dev/null "$fe_jury" "$fe_answer" "$scratch/no-such.ans"
  fe_testlib_expectation "$verdict" "$message" 0
  fe_expect_code "no result file" "$fe_expected_code" "$fe_code"
  fe_expect "no result file: standard error" "$fe_prefix$fe_text"$'\n' "$scratch/err"
  fe_expect "no result file: standard output" "" "$scratch/out"

  fe_run "result file" "$fe_dir" /dev/null "$fe_jury" "$fe_answer" "$scratch/no-such.ans" \
    "$scratch/result.txt"
  fe_expect_code "result file" "$fe_expected_code" "$fe_code"
  fe_expect "result file: standard error" "$fe_prefix$fe_text"$'\n' "$scratch/err"
  fe_expect "result file" "$fe_text" "$scratch/result.txt"

  local outcome
  case "$verdict" in
    accepted) outcome=accepted ;; wrong) outcome=wrong-answer ;;
    format) outcome=presentation-error ;; failure) outcome=fail ;;
  esac
  # The result file exists already: it is emptied first.
  printf 'left over from an earlier run, longer than the result\n%.0s' {1..20} \
    >"$scratch/result.xml"
  fe_run "-appes" "$fe_dir" /dev/null "$(fe_path "$fe_jury")" "$(fe_path "$fe_answer")" \
    "$scratch/no-such.ans" "$scratch/result.xml" -appes
  fe_expect_code "-appes" "$fe_expected_code" "$fe_code"
  fe_expect "-appes: standard error" "$fe_prefix$fe_text"$'\n' "$scratch/err"
  fe_expect "-appes: result file" \
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"$outcome\">$(
      fe_xml "$fe_text")</result>"$'\n' "$scratch/result.xml"

  # Result files that cannot be written even by root: a path through a file, a full device. A
  # failure's own line comes first and stays; a verdict's gives way.
  local not_a_directory=20 disk_full=28 first=
  if [ $windows = 1 ]; then not_a_directory=3 disk_full=112; fi
  [ "$verdict" = failure ] && first="$fe_prefix$fe_text"$'\n'
  : >"$scratch/plain"
  fe_run "unwritable result file" "$fe_dir" /dev/null "$fe_jury" "$fe_answer" \
    "$scratch/no-such.ans" "$scratch/plain/result.txt"
  fe_expect_code "unwritable result file" 3 "$fe_code"
  fe_expect "unwritable result file: standard error" \
    "${first}FAIL cannot write the result file: error $not_a_directory"$'\n' "$scratch/err"
  fe_run "full result file" "$fe_dir" /dev/null "$fe_jury" "$fe_answer" "$scratch/no-such.ans" \
    /dev/full -APPES
  fe_expect_code "full result file" 3 "$fe_code"
  fe_expect "full result file: standard error" \
    "${first}FAIL cannot write the result file: error $disk_full"$'\n' "$scratch/err"
}

check_ejudge() {
  local verdict=$1 message=$2
  fe_run "ejudge" "$fe_dir" /dev/null "$fe_jury" "$fe_answer"
  fe_testlib_expectation "$verdict" "$message" 1
  fe_expect_code "ejudge" "$fe_expected_code" "$fe_code"
  fe_expect "ejudge: standard error" "$fe_prefix$fe_text"$'\n' "$scratch/err"
  fe_expect "ejudge: standard output" "" "$scratch/out"
  # The correct answer's name and anything after it are not read.
  fe_run "ejudge, more arguments" "$fe_dir" /dev/null "$fe_jury" "$fe_answer" \
    "$scratch/no-such.ans" -x more
  fe_expect_code "ejudge, more arguments" "$fe_expected_code" "$fe_code"
  fe_expect "ejudge, more arguments: standard error" "$fe_prefix$fe_text"$'\n' "$scratch/err"
}

check_explain() {
  local verdict=$1 message=$2 report
  case "$verdict" in
    accepted) report=$'200\nScore: 100\n' ;;
    wrong) report=$'200\nScore: 0\n' ;;
    format|failure) report=$'400\n' ;;
  esac
  report+="Error: $message"$'\n\n'
  fe_run "explain, two names" "$fe_dir" /dev/null "$fe_jury" "$fe_answer"
  fe_expect_code "explain" 0 "$fe_code"
  fe_expect "explain: standard error" "" "$scratch/err"
  # The report, an empty line, then three lines: the expected answer, what the answer says, the
  # facts; then perhaps the reading of the jury file.
  local expected_line says_line facts_line rest
  rest=$(fe_normalise "$scratch/out"; echo .)
  if [ "${rest:0:${#report}}" != "$report" ]; then
    fe_fail "explain: the report differs"
    echo "expected:"; printf '%s' "$report" | od -An -c
    echo "got:"; od -An -c "$scratch/out" | head -20
    return
  fi
  rest=${rest:${#report}}
  local lines wrapped line
  mapfile -t wrapped < <(printf '%s' "${rest%.}")
  # The group of the expected answer, wrapped at its width, goes on in lines of values only:
  # joined again here.
  lines=()
  for line in "${wrapped[@]}"; do
    if [[ $line =~ ^[0-9]+(\ [0-9]+)*$ ]] && [ ${#lines[@]} -gt 0 ]; then
      lines[-1]+=" $line"
    else
      lines+=("$line")
    fi
  done
  expected_line=${lines[0]:-} says_line=${lines[1]:-} facts_line=${lines[2]:-}
  [ "${#lines[@]}" -ge 3 ] && [ "${rest: -2}" = $'\n.' ] ||
    fe_fail "explain: not three lines after the report"
  # Then, for a jury file read with irregularities, an empty line, the heading and one line each.
  if [ "${#lines[@]}" -gt 3 ]; then
    [ "${#lines[@]}" -gt 5 ] && [ -z "${lines[3]}" ] &&
      [ "${lines[4]}" = "how the jury file was read:" ] ||
      fe_fail "explain: after the facts, not the reading of the jury file"
    local k
    for ((k = 5; k < ${#lines[@]}; k++)); do
      [[ ${lines[$k]} =~ ^[0-9]+:[0-9]+\ \(byte\ [0-9]+\):\ . ]] ||
        fe_fail "explain: '${lines[$k]}' is no place and warning"
    done
  fi
  fe_take_facts "$facts_line"
  [ "$facts_line" = "$fe_facts" ] || fe_fail "explain: facts '$facts_line', expected '$fe_facts'"
  case "$expected_line" in
    "the expected answer"*) ;; *) fe_fail "explain: '$expected_line' is no expected answer" ;;
  esac
  [ -z "${EXPLAIN_EXPECTED:-}" ] || [ "$expected_line" = "$EXPLAIN_EXPECTED" ] ||
    fe_fail "explain: '$expected_line', expected '$EXPLAIN_EXPECTED'"
  [ -n "$says_line" ] || fe_fail "explain: no line on what the answer file says"
  [ -z "${EXPLAIN_SAYS:-}" ] || [ "$says_line" = "$EXPLAIN_SAYS" ] ||
    fe_fail "explain: '$says_line', expected '$EXPLAIN_SAYS'"

  # The same bytes from the folder's name, with and without a separator, and from the current
  # directory, when the run's files have the usual names.
  if [ "$fe_jury" = rk.sis ] && [ "$fe_answer" = rk.val ]; then
    cp "$scratch/out" "$scratch/explained"
    mkdir -p "$scratch/elsewhere"
    local label args
    for args in "$fe_dir" "$fe_dir/" ""; do
      label="explain ${args:-(no arguments)}"
      if [ -n "$args" ]; then
        fe_run "$label" "$scratch/elsewhere" /dev/null "$args"
      else
        fe_run "$label" "$fe_dir" /dev/null
      fi
      fe_expect_code "$label" 0 "$fe_code"
      cmp -s "$scratch/out" "$scratch/explained" || fe_fail "$label: other bytes than two names"
    done
  fi
}

check_frontend() {
  fe_dir=$1 fe_jury=$2 fe_answer=$3
  local verdict=$4 message=$5
  fe_facts=$6
  case "$FE" in
    kattis) check_kattis "$verdict" "$message" ;;
    cms) check_cms "$verdict" "$message" ;;
    testlib) check_testlib "$verdict" "$message" ;;
    ejudge) check_ejudge "$verdict" "$message" ;;
    explain) check_explain "$verdict" "$message" ;;
    *) fe_fail "unknown front end" ;;
  esac
}
