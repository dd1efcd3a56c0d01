#!/usr/bin/env bash
# The built jury tools on a few jury files, through an optional launcher (wine for the Windows
# build): the exact output and exit code of each, from a file and from standard input, and
# rk-solve's answers judged by the checker. The expected bytes are worked out by hand.
#
#   tool_cases.sh RK_VALIDATE RK_SOLVE RK_GREEDY CHECKER RK_JUDGE [LAUNCHER...]
set -u
. "$(dirname "$0")/../deep_folder.sh"
validate=$(realpath "$1")
solve=$(realpath "$2")
greedy=$(realpath "$3")
checker=$(realpath "$4")
judge_tool=$(realpath "$5")
shift 5
launcher=("$@")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1

printf '3\r\n2 4 7\r\n' >a.sis
printf '3\n1001 1 2\n' >b.sis
printf '7 blocks\r\n+100 $64 0x64 %%1100100 &144 0100 -0\r\n' >c.sis
printf '5\n3 3 2 2 2\n' >d.sis

failed=0

# expect NAME CODE OUT ERR INPUT TOOL ARGS...: the tool, run with ARGS and standard input from
# INPUT, exits with CODE and writes exactly OUT and ERR (printf formats, as in the rows below).
expect() {
  local name=$1 code=$2 out=$3 err=$4 input=$5 tool=$6
  shift 6
  "${launcher[@]}" "$tool" "$@" <"$input" >got.out 2>got.err
  local got=$?
  # shellcheck disable=SC2059
  printf "$out" >want.out
  # shellcheck disable=SC2059
  printf "$err" >want.err
  if [ "$got" != "$code" ] || ! cmp -s got.out want.out || ! cmp -s got.err want.err; then
    echo "FAILED: $name: exit $got (expected $code)"
    echo "  standard output:"; od -c got.out | sed 's/^/    /'
    echo "  expected:"; od -c want.out | sed 's/^/    /'
    echo "  standard error:"; od -c got.err | sed 's/^/    /'
    echo "  expected:"; od -c want.err | sed 's/^/    /'
    failed=1
  fi
}

# judge NAME JURY ANSWER REPORT: the checker's report on the two files.
judge() {
  local name=$1 report=$4
  mkdir -p judged && cp "$2" judged/rk.sis && cp "$3" judged/rk.val
  (cd judged && "${launcher[@]}" "$checker" </dev/null >../report.out 2>/dev/null)
  # shellcheck disable=SC2059
  printf "$report" >want.report
  if ! cmp -s report.out want.report; then
    echo "FAILED: $name: the checker's report"; od -c report.out | sed 's/^/    /'
    failed=1
  fi
}

accepted='200\r\nScore: 100\r\nError: OK\r\n'

expect "strict, CR LF" 0 'a.sis: ok (n = 3, total 13, JAH 1)\n' '' /dev/null \
  "$validate" --crlf a.sis
expect "strict, two files" 1 \
  'a.sis:1:2: line ends are CR LF; give --crlf if that is meant\nb.sis:2:1: value 1001 is above 1000\n2 files: 0 valid, 2 invalid\n' \
  '' /dev/null "$validate" a.sis b.sis
expect "Kattis, valid" 42 '' '' a.sis "$validate" --crlf
expect "Kattis, not valid" 43 '' 'standard input:2:1: value 1001 is above 1000\n' b.sis \
  "$validate"
expect "Kattis, a limit as two arguments" 43 '' 'standard input:1:1: n = 3 is above 2\n' a.sis \
  "$validate" --max-n 2 --crlf
expect "as read" 0 'c.sis: ok (n = 7, total 600, EI)\nc.sis:1:3: warning: the line of n goes on after it, and the rest is skipped: "blocks"\nc.sis:2:1: warning: "+100" is not plain decimal: read as 100 (7 numbers in all)\n' \
  '' /dev/null "$validate" --as-read --crlf c.sis
expect "as read, Kattis" 43 '' 'standard input: jury file: value 1001 (1st) is above 1000\n' \
  b.sis "$validate" --as-read
expect "solve, JAH" 0 'JAH\n1\n' '' /dev/null "$solve" a.sis
expect "solve, standard input, CR LF" 0 'EI\r\n100 100 100\r\n' '' c.sis "$solve" --crlf
expect "solve, the fewest blocks" 0 'EI\n3 3\n' '' /dev/null "$solve" d.sis
expect "solve, a jury file the checker rejects" 1 '' \
  'b.sis: jury file: value 1001 (1st) is above 1000\n' /dev/null "$solve" b.sis
expect "greedy, defeated" 0 'JAH\n2\n' '' /dev/null "$greedy" d.sis
expect "greedy, standard input" 0 'JAH\n1\n' '' a.sis "$greedy"
# A device is not a jury file: refused by its kind, never read (Windows' NUL alike), and the name
# /dev/stdin with a word on how to read standard input.
if [ ${#launcher[@]} = 0 ]; then device=/dev/null; else device=NUL; fi
not_regular="$device: cannot open the jury file: it is a character device, not a regular file\n"
expect "solve, a device" 1 '' "$not_regular" /dev/null "$solve" "$device"
expect "as read, a device and a file" 2 \
  "${not_regular}a.sis: ok (n = 3, total 13, JAH 1)\n2 files: 1 valid, 0 invalid, 1 cannot be opened or read\n" \
  '' /dev/null "$validate" --as-read --crlf "$device" a.sis
# A file longer than the bytes kept for the scan: read once more from its start, through the same
# open file (Windows: SetFilePointerEx).
{ printf '2\n1'; head -c 300000 /dev/zero | tr '\0' ' '; printf '$2 x\n'; } >long.sis
expect "as read, a file longer than the bytes kept" 0 \
  'long.sis: ok (n = 2, total 3, JAH 1)\nlong.sis:2:300002: warning: "$2" is not plain decimal: read as 2\nlong.sis:2:300005: warning: 1 token after the values is never read: "x"\n' \
  '' /dev/null "$validate" --as-read long.sis
expect "greedy, /dev/stdin named" 2 '' \
  '/dev/stdin: standard input is read when no file is named: leave the name out\n' a.sis \
  "$greedy" /dev/stdin

# A jury file read 64 KiB at a time, not 256 bytes: 1 MiB of blanks before the values take a few
# dozen reads in all (counted by strace, natively; a sanitizer runtime adds its own), not
# thousands.
if [ ${#launcher[@]} = 0 ] && command -v strace >/dev/null; then
  { printf '3\n'; head -c 1048576 /dev/zero | tr '\0' ' '; printf '2 4 7\n'; } >big.sis
  for tool in "$validate" "$solve" "$greedy"; do
    args=(big.sis)
    [ "$tool" = "$validate" ] && args=(--as-read big.sis)
    strace -o big.trace -e trace=read "$tool" "${args[@]}" </dev/null >/dev/null 2>&1
    reads=$(grep -c '^read(' big.trace)
    [ "$reads" -le 200 ] || { echo "FAILED: $(basename "$tool") took $reads reads"; failed=1; }
    # The same from standard input.
    strace -o big.trace -e trace=read "$tool" "${args[@]:0:${#args[@]}-1}" <big.sis >/dev/null 2>&1
    reads=$(grep -c '^read(' big.trace)
    [ "$reads" -le 200 ] ||
      { echo "FAILED: $(basename "$tool") took $reads reads of standard input"; failed=1; }
  done
fi

# A jury file that cannot be read is trouble, not an invalid file: exit 2 from a file and from
# standard input (not 1, not the Kattis 43), strict and as read, with EIO on its first read
# (injected by strace, which matches a read by the path of its descriptor).
if [ ${#launcher[@]} = 0 ] && command -v strace >/dev/null; then
  eio=(strace -qq -o /dev/null -P "$(pwd -P)/a.sis" -e trace=read -e inject=read:error=EIO:when=1)
  unread='cannot read the jury file: error 5 (Input/output error)'
  unread="$unread while reading the number of blocks\n"
  expect "as read, EIO on the first read" 2 "a.sis: $unread" '' /dev/null \
    "${eio[@]}" "$validate" --as-read --crlf a.sis
  expect "as read, Kattis, EIO on the first read" 2 '' "standard input: $unread" a.sis \
    "${eio[@]}" "$validate" --as-read --crlf
  expect "strict, EIO on the first read" 2 'a.sis:1:1: the file cannot be read (error 5)\n' '' \
    /dev/null "${eio[@]}" "$validate" --crlf a.sis
  expect "Kattis, EIO on the first read" 2 '' \
    'standard input:1:1: the file cannot be read (error 5)\n' a.sis "${eio[@]}" "$validate" --crlf
fi

# A jury file validated as read is read once: its bytes, then the read that finds its end; the
# scan reads the bytes the checker's reading read (strace counts the reads of that file only).
if [ ${#launcher[@]} = 0 ] && command -v strace >/dev/null; then
  strace -o once.trace -P "$scratch/a.sis" -e trace=read "$validate" --as-read --crlf \
    "$scratch/a.sis" </dev/null >/dev/null 2>&1
  reads=$(grep -c '^read(' once.trace)
  [ "$reads" = 2 ] || { echo "FAILED: rk-validate --as-read read a.sis $reads times"; failed=1; }
fi

# --version and --help, each as the only argument: the tool's name and the version it keeps, or
# its usage with every argument explained, on standard output, exit 0.
for tool in "$validate" "$solve" "$greedy"; do
  name=$(basename "$tool" .exe)
  version=$(strings "$tool" | grep -m1 '^checker [0-9]')
  expect "$name --version" 0 "$name ${version#checker }\n" '' /dev/null "$tool" --version
  "${launcher[@]}" "$tool" --help </dev/null >got.out 2>got.err
  code=$?
  if [ "$code" != 0 ] || [ -s got.err ] ||
      [ "$(head -c $((7 + ${#name})) got.out)" != "usage: $name" ] || ! grep -q -- --crlf got.out
  then
    echo "FAILED: $name --help: exit $code"; cat got.out got.err
    failed=1
  fi
done

"${launcher[@]}" "$solve" c.sis >c.val 2>/dev/null
judge "solve on c.sis" c.sis c.val "$accepted"
"${launcher[@]}" "$solve" d.sis >d.val 2>/dev/null
judge "solve on d.sis" d.sis d.val "$accepted"
"${launcher[@]}" "$greedy" d.sis >g.val 2>/dev/null
judge "greedy on d.sis" d.sis g.val '200\r\nScore: 0\r\nError: Vale vastus JAH\r\n'

# Many files in one run: rk-solve and rk-greedy with --pairs write each jury file's answer to
# the file after it (none for a jury file the checker rejects, whose reason is said); rk-judge
# gives the checker's report on each pair, a line each.
# written NAME FILE BYTES: FILE holds exactly BYTES (a printf format).
written() {
  # shellcheck disable=SC2059
  printf "$3" >want.file
  if ! cmp -s "$2" want.file; then
    echo "FAILED: $1: $2"; od -c "$2" | sed 's/^/    /'
    failed=1
  fi
}
expect "solve, pairs" 0 '' '' /dev/null "$solve" --pairs a.sis pa.val d.sis pd.val
written "solve, pairs" pa.val 'JAH\n1\n'
written "solve, pairs" pd.val 'EI\n3 3\n'
expect "greedy, pairs, CR LF" 1 '' 'b.sis: jury file: value 1001 (1st) is above 1000\n' \
  /dev/null "$greedy" --crlf --pairs -- d.sis pg.val b.sis pb.val
written "greedy, pairs, CR LF" pg.val 'JAH\r\n2\r\n'
[ ! -e pb.val ] || { echo "FAILED: greedy, pairs: an answer to b.sis"; failed=1; }
expect "judge, pairs" 1 '1 200 100 OK\n2 200 100 OK\n3 200 0 Vale vastus JAH
4 400 - Viga sisendfaili lugemisel\n' '' /dev/null "$judge_tool" a.sis pa.val d.sis pd.val \
  d.sis g.val b.sis pa.val
expect "judge, half a pair" 2 '' 'usage: rk-judge [--] JURY ANSWER [JURY ANSWER...]\n' \
  /dev/null "$judge_tool" a.sis

# Paths as deep as a judging machine's tree makes them, from a chain of short directories: a jury
# file whose path is 300 or 4000 bytes (under wine 259, the longest Windows opens) is read and
# named whole, on lines longer than one text holds (e.sis: a warning of 150 bytes, the path
# ahead); one byte beyond the longest path the system opens is the failure that names the limit,
# with the path named whole.
if [ ${#launcher[@]} = 0 ]; then
  judged="300 4000" refused=4096 limit=4095 drive=
else
  judged=259 refused="260 4000" limit=259 drive=Z:
fi
printf '2\n%s15 3\n' "$(printf '0%.0s' {1..298})" >e.sis
zeros=$(printf '0%.0s' {1..100})
# deep_dir LENGTH: a directory holding the jury files above whose paths are LENGTH bytes, the
# drive included; prints it with the drive.
deep_dir() {
  local path
  path=$(deep_folder "$scratch/deep$1" "$1" 5)  # 5: "a.sis"
  (cd "$path" && cp "$scratch"/[ade].sis .)
  printf '%s' "$drive$path"
}
for length in $judged; do
  deep=$(deep_dir "$length")
  expect "strict, a path of $length bytes" 0 "$deep/a.sis: ok (n = 3, total 13, JAH 1)\n" '' \
    /dev/null "$validate" --crlf "$deep/a.sis"
  expect "as read, a path of $length bytes" 0 "$deep/e.sis: ok (n = 2, total 15, JAH 15)
$deep/e.sis:2:1: warning: \"$zeros...\" is not plain decimal: read as 0 (2 numbers in all)
$deep/e.sis:2:1: warning: a token longer than 255 bytes is read as two: \"$zeros...\"
$deep/e.sis:2:302: warning: 1 token after the values is never read: \"3\"\n" '' /dev/null \
    "$validate" --as-read "$deep/e.sis"
  expect "solve, a path of $length bytes" 0 'JAH\n1\n' '' /dev/null "$solve" "$deep/a.sis"
  expect "greedy, a path of $length bytes" 0 'JAH\n2\n' '' /dev/null "$greedy" "$deep/d.sis"
done
for length in $refused; do
  deep=$(deep_dir "$length")
  too_long="$deep/a.sis: the path of the jury file is longer than $limit bytes\n"
  expect "strict, a path of $length bytes" 2 "$too_long" '' /dev/null "$validate" "$deep/a.sis"
  expect "as read, a path of $length bytes" 2 "$too_long" '' /dev/null "$validate" --as-read \
    "$deep/a.sis"
  expect "solve, a path of $length bytes" 1 '' "$too_long" /dev/null "$solve" "$deep/a.sis"
  expect "greedy, a path of $length bytes" 1 '' "$too_long" /dev/null "$greedy" "$deep/a.sis"
done

# A file that cannot be opened: exit 2 and the system's code (its text differs between systems).
"${launcher[@]}" "$validate" --as-read missing.sis </dev/null >got.out 2>/dev/null
code=$?
if [ "$code" != 2 ] || ! grep -q '^missing.sis: cannot open the jury file: error 2' got.out; then
  echo "FAILED: a missing file: exit $code"; cat got.out
  failed=1
fi
exit $failed
