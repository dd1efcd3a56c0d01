#!/usr/bin/env bash
# Checks release archives the way a jury uses them:
#
#   release/check.sh OUT_DIR
#
# OUT_DIR/COMMIT names one commit (40 hex digits; in a git checkout, its HEAD, since the archives
# must hold this tree's files) and OUT_DIR/SHA256SUMS the archives. For every archive listed:
# - its checksum, and one top folder named like the archive holding exactly these files, no
#   more: the executables and scripts of executables.table (see below), rk-package's package
#   folder rk_package/ (the .py files of this tree's jury/rk_package/), its version file
#   rk_package_version.txt, the checker's rules as package cases rk_package_cases.json (as this
#   tree's tools/package_cases.py writes them), src/ with the single source files, this tree's
#   README.md, LICENSE and examples/ (every folder with its rk.sis, rk.val and report.expected)
#   exactly as in this tree, each script as this tree's entry and executable, the package's
#   files as this tree's in jury/, the version file holding the executables' version string;
# - every executable holds the version string "checker <version> (<first 12 digits of the
#   commit>)", the version as in the archive name; the Linux ones have no dynamic section, the
#   Windows ones import kernel32.dll and msvcrt.dll only;
# - in each example folder of the unpacked archive, the README's command (`cd examples/<name> &&
#   ../../checker`, for Windows `cd examples\<name> && ..\..\checker.exe` in wine's cmd) prints
#   the example's report.expected byte for byte and exits with code 0; each front end judges
#   every example through its protocol as tests/frontends/run_frontend_case.sh runs it;
# - every example command of the README's "Judging systems" and "Jury tools" (each ```sh block
#   there; those of the jury tools in order, in a copy of the folder), run with
#   bash from the unpacked Linux folder, prints exactly the block of output shown after it
#   (standard output and error together), or nothing when no output block follows;
# - the jury tools, on each example's rk.sis and on a jury file that defeats the greedy split:
#   `rk-validate --as-read --crlf` says ok, the unpacked checker judges rk-solve's answer 200 with
#   score 100, and rk-greedy's 200 (score 0 on the greedy's defeat);
# - each single source file names the version and commit on its first line, is the same in both
#   archives, and compiles alone with g++ -std=c++17 -O2 (from the Linux archive) and, for the
#   executables of the Windows archive, with i686-w64-mingw32-g++ (from that archive); the
#   compiled checker judges every example as the built one, natively and under wine;
# - rk-package, run from the unpacked Linux folder with its tools beside it: `./rk-package
#   --version` prints "rk-package <version> (<12 digits>)", and the README's command writes a
#   package of the examples: problem.yaml, and data/secret/<example>.ans equal to rk-solve's
#   answer; its CMS command writes a task whose check/checker is the folder's checker-cms and
#   whose output<i>.txt are rk-solve's answers to the tests NAMES.txt names.
# The Windows executables run under wine, in the prefix OUT_DIR/wineprefix.
#
# The executables at the top of each archive's folder are the rows of executables.table with
# "archives" yes for its platform (posix: checker-<version>-linux-x86_64.tar.gz, posix+win32:
# checker-<version>-win32.zip as well, with .exe), and src/ holds the rows with a single source.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/report_check.sh"
. "$root/tests/stage_case.sh"
. "$root/tests/executables.sh"
if [ $# -ne 1 ]; then
  echo "usage: $0 OUT_DIR" >&2
  exit 2
fi
out=$(cd "$1" && pwd)

mapfile -t single_files < <(executables single=yes)
# rk-package's package folder as this tree holds it: its .py files, paths from jury/.
package_files=()
while IFS= read -r name; do package_files+=("$name"); done < <(
  cd "$root/jury" && find rk_package -name '*.py' | LC_ALL=C sort)

scratch=$(mktemp -d /tmp/checker-release-check.XXXXXX)
# The Windows executables run in a wine prefix of their own, made on the first run.
export WINEPREFIX=$out/wineprefix WINEDEBUG=-all
wine_started=0
trap 'rm -rf "$scratch"; [ "$wine_started" = 0 ] || "$root/tests/windows/wine_server.sh" stop' \
  EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$out" && sha256sum --quiet -c SHA256SUMS) || fail "checksums in $out/SHA256SUMS"

commit=$(cat "$out/COMMIT" 2>/dev/null) || true
if ! [[ "$commit" =~ ^[0-9a-f]{40}$ ]] || [ "$(wc -l <"$out/COMMIT")" != 1 ]; then
  fail "$out/COMMIT holds '$commit', expected one line of 40 hex digits"
fi
head=$(cmake -DSOURCE_DIR="$root" -P "$root/cmake/checkout_commit.cmake")
if [ -n "$head" ]; then
  [ "$commit" = "$head" ] || fail "$out/COMMIT names $commit, but this checkout is at $head"
fi

# A jury file on which the greedy split (3 and 2 to one side, 3 and 2 to the other, then 2)
# misses the even one, 3 3 against 2 2 2.
greedy_defeat=$scratch/greedy-defeat
mkdir "$greedy_defeat"
printf '5\r\n3 3 2 2 2\r\n' >"$greedy_defeat/rk.sis"
accepted_report=$'200\r\nScore: 100\r\nError: OK\r\n.'

# readme_examples README SECTION DIR: writes each ```sh block of README's "## SECTION" into
# DIR/NN.sh, and the output block that follows it (the next fenced block without a language,
# after one empty line) into DIR/NN.out, empty when none follows.
readme_examples() {
  mkdir -p "$3"
  perl -e '
    my ($readme, $section, $dir) = @ARGV;
    open my $in, "<", $readme or die "$readme: $!\n";
    my @lines = <$in>;
    my ($in_section, $n) = (0, 0);
    for (my $i = 0; $i < @lines; $i++) {
      if ($lines[$i] =~ /^## /) { $in_section = $lines[$i] eq "## $section\n"; next }
      next unless $in_section && $lines[$i] eq "```sh\n";
      my ($command, $output) = ("", "");
      for ($i++; $i < @lines && $lines[$i] ne "```\n"; $i++) { $command .= $lines[$i] }
      if ($i + 2 < @lines && $lines[$i + 1] eq "\n" && $lines[$i + 2] eq "```\n") {
        for ($i += 3; $i < @lines && $lines[$i] ne "```\n"; $i++) { $output .= $lines[$i] }
      }
      $i < @lines or die "$readme: a block that does not end\n";
      $n++;
      for (["sh", $command], ["out", $output]) {
        open my $out, ">", sprintf("%s/%02d.%s", $dir, $n, $_->[0]) or die "$!\n";
        print $out $_->[1];
      }
    }' "$1" "$2" "$3"
}

# listing DIR: every file and folder below DIR, folders with a trailing slash, sorted.
listing() {
  (cd "$1" && find . -mindepth 1 \( -type d -printf '%P/\n' \) -o -printf '%P\n' | LC_ALL=C sort)
}

# run_in DIR STDOUT STDERR COMMAND...: runs COMMAND in DIR (no standard input); returns its exit
# code.
run_in() {
  local dir=$1 stdout=$2 stderr=$3 code=0
  shift 3
  (cd "$dir" && "$@") </dev/null >"$stdout" 2>"$stderr" || code=$?
  return $code
}

# judge LABEL DIR CHECKER LAUNCHER...: the report of CHECKER (run with LAUNCHER) on DIR's rk.sis
# and rk.val, in $report (the bytes, with a "." after them so that line ends stay); fails when
# it does not exit with 0.
judge() {
  local label=$1 dir=$2 checker=$3 code=0
  shift 3
  run_in "$dir" "$scratch/report" "$scratch/report.err" "$@" "$checker" || code=$?
  [ "$code" = 0 ] || fail "$label: the checker exits with $code"
  report=$(cat "$scratch/report"; echo .)
}

src_reference=
while read -r _ archive; do
  echo "== check: $archive"
  case "$archive" in
    checker-*-linux-*.tar.gz) top=${archive%.tar.gz} suffix= launcher=() platform=posix ;;
    checker-*-win32.zip) top=${archive%.zip} suffix=.exe launcher=(wine) platform=win32 ;;
    *) fail "$archive: unknown kind of archive"; continue ;;
  esac
  # What the archive carries: the executables built for its platform, the scripts, and the
  # front ends among the executables.
  mapfile -t executables < <(executables platform=$platform archives=yes built=yes)
  mapfile -t scripts < <(executables platform=$platform archives=yes built=no)
  frontends=()
  for name in $(executables platform=$platform archives=yes built=yes 'tests=frontend *'); do
    tests=$(executable_field "$name" tests)
    frontends+=("$name:${tests#frontend }")
  done
  version=${top#checker-}
  version=${version%%-*}
  expected_version="checker $version (${commit:0:12})"

  unpacked=$scratch/unpacked-$top
  mkdir "$unpacked"
  case "$archive" in
    *.tar.gz) tar -xzf "$out/$archive" -C "$unpacked" ;;
    *.zip) unzip -q "$out/$archive" -d "$unpacked" ;;
  esac
  tops=$(ls -A "$unpacked")
  if [ "$tops" != "$top" ]; then
    fail "$archive: top level holds '$tops', expected the one folder $top"
    continue
  fi
  folder=$unpacked/$top

  # The exact list of files and folders.
  {
    printf '%s\n' README.md LICENSE rk_package/ rk_package_version.txt rk_package_cases.json \
      src/ examples/
    printf '%s\n' "${package_files[@]}"
    printf 'src/%s.cpp\n' "${single_files[@]}"
    printf "%s$suffix\n" "${executables[@]}"
    printf '%s\n' "${scripts[@]}"
    (cd "$root" && find examples -mindepth 1 \( -type d -printf '%p/\n' \) -o -printf '%p\n')
  } | LC_ALL=C sort >"$scratch/expected-files"
  listing "$folder" >"$scratch/files"
  diff "$scratch/expected-files" "$scratch/files" >"$scratch/files.diff" ||
    { fail "$archive: the files differ from the list (< expected, > in the archive):";
      cat "$scratch/files.diff"; }

  cmp -s "$folder/README.md" "$root/README.md" || fail "$archive: README.md is not this tree's"
  cmp -s "$folder/LICENSE" "$root/LICENSE" || fail "$archive: LICENSE is not this tree's"
  [ "$(cat "$folder/rk_package_version.txt" 2>/dev/null)" = "$expected_version" ] ||
    fail "$archive: rk_package_version.txt does not hold '$expected_version'"
  diff -r "$root/examples" "$folder/examples" ||
    fail "$archive: examples/ differs from this tree's"
  for name in "${package_files[@]}"; do
    cmp -s "$folder/$name" "$root/jury/$name" ||
      fail "$archive: $name is not this tree's jury/$name"
  done
  for name in "${scripts[@]}"; do
    entry=$(executable_field "$name" entry)
    cmp -s "$folder/$name" "$root/$entry" || fail "$archive: $name is not this tree's $entry"
    [ -x "$folder/$name" ] || fail "$archive: $name is not executable"
  done
  python3 "$root/tools/package_cases.py" --source-dir "$root" --out "$scratch/cases.json" &&
    cmp -s "$scratch/cases.json" "$folder/rk_package_cases.json" ||
    fail "$archive: rk_package_cases.json is not what this tree's tools/package_cases.py writes"

  # Every executable: its version, and static (Linux) or system DLLs only (Windows).
  for name in "${executables[@]}"; do
    exe=$folder/$name$suffix
    [ -f "$exe" ] || { fail "$archive: no $name$suffix"; continue; }
    versions=$(strings "$exe" | grep '^checker ' || true)
    [ "$versions" = "$expected_version" ] ||
      fail "$archive: $name$suffix: version strings '$versions', expected '$expected_version'"
    if [ -z "$suffix" ]; then
      [ -x "$exe" ] || fail "$archive: $name is not executable"
      readelf -d "$exe" | grep -q 'There is no dynamic section' ||
        fail "$archive: $name has a dynamic section"
    else
      "$root/tests/windows/check_imports.sh" i686-w64-mingw32-objdump "$exe" \
        kernel32.dll msvcrt.dll || fail "$archive: $name$suffix imports more than system DLLs"
    fi
  done
  if [ -n "$suffix" ] && [ "$wine_started" = 0 ]; then
    "$root/tests/windows/wine_server.sh" start
    wine_started=1
  fi
  checker=$folder/checker$suffix
  [ -f "$checker" ] || continue

  # The README's command in each example folder.
  for example_dir in "$folder"/examples/*/; do
    example=$(basename "$example_dir")
    code=0
    if [ -z "$suffix" ]; then
      (cd "$folder" && bash -c "cd examples/$example && ../../checker") \
        </dev/null >"$scratch/stdout" 2>"$scratch/stderr" || code=$?
    else
      (cd "$folder" && wine cmd /c "cd examples\\$example && ..\\..\\checker.exe") \
        </dev/null >"$scratch/stdout" 2>"$scratch/stderr" || code=$?
    fi
    # The example's report, exit code 0, and (natively) nothing on standard error.
    failed=0
    ALLOW_STDERR=${#launcher[@]} check_report "$archive, examples/$example: " \
      "$example_dir/report.expected" "$scratch/stdout" "$scratch/stderr" "$code"
    [ "$failed" = 0 ] || fail "$archive: unpacked checker$suffix on examples/$example"
  done

  # The README's example commands of the judging systems, from the unpacked Linux folder; those
  # of the jury tools, in order, from a copy of it (they write tests and packages there).
  if [ -z "$suffix" ]; then
    rm -rf "$scratch/jury-folder"
    cp -a "$folder" "$scratch/jury-folder"
    for section in "Judging systems" "Jury tools"; do
      run_dir=$folder
      [ "$section" = "Jury tools" ] && run_dir=$scratch/jury-folder
      rm -rf "$scratch/readme-examples"
      readme_examples "$folder/README.md" "$section" "$scratch/readme-examples"
      for command in "$scratch/readme-examples"/*.sh; do
        [ -e "$command" ] || { fail "$archive: the README shows no command in $section"; break; }
        (cd "$run_dir" && bash "$command") </dev/null >"$scratch/readme-output" 2>&1 || true
        if ! cmp -s "${command%.sh}.out" "$scratch/readme-output"; then
          fail "$archive: the README's example prints other lines than it shows:"
          cat "$command"
          diff "${command%.sh}.out" "$scratch/readme-output" || true
        fi
      done
    done
  fi

  # The front ends, each through its judge's protocol.
  for frontend in "${frontends[@]}"; do
    name=${frontend%%:*}$suffix frontend=${frontend#*:}
    [ -f "$folder/$name" ] || continue
    for example_dir in "$folder"/examples/*/; do
      bash "$root/tests/frontends/run_frontend_case.sh" "$frontend" "$folder/$name" \
        "$example_dir" "${launcher[@]}" ||
        fail "$archive: unpacked $name on examples/$(basename "$example_dir")"
    done
  done

  # The jury tools on each example's jury file and on the greedy's defeat.
  for jury_dir in "$folder"/examples/*/ "$greedy_defeat/"; do
    jury=$(basename "$jury_dir")
    label="$archive: jury tools on $jury"
    run_dir=$scratch/jury-$top-$jury
    mkdir "$run_dir"
    cp "$jury_dir/rk.sis" "$run_dir/"
    code=0
    run_in "$run_dir" "$scratch/validate" "$scratch/validate.err" \
      "${launcher[@]}" "$folder/rk-validate$suffix" --as-read --crlf rk.sis || code=$?
    if [ "$code" != 0 ] || [ "$(wc -l <"$scratch/validate")" != 1 ] ||
        ! grep -Eqx 'rk\.sis: ok \(n = [0-9]+, total [0-9]+, (JAH [0-9]+|EI)\)' \
          "$scratch/validate"; then
      fail "$label: rk-validate --as-read --crlf exits with $code and says:"
      cat "$scratch/validate" "$scratch/validate.err"
    fi
    for tool in rk-solve rk-greedy; do
      code=0
      run_in "$run_dir" "$run_dir/rk.val" "$scratch/tool.err" \
        "${launcher[@]}" "$folder/$tool$suffix" rk.sis || code=$?
      if [ "$code" != 0 ]; then
        fail "$label: $tool exits with $code"; cat "$scratch/tool.err"; continue
      fi
      [ "$tool" != rk-solve ] || cp "$run_dir/rk.val" "$run_dir/rk-solve.ans"
      judge "$label: $tool" "$run_dir" "$checker" "${launcher[@]}"
      case "$tool/$jury" in
        rk-solve/*) expected="$accepted_report" ;;
        rk-greedy/greedy-defeat) expected=$'200\r\nScore: 0\r\n' ;;
        rk-greedy/*) expected=$'200\r\n' ;;
      esac
      [ "${report#"$expected"}" != "$report" ] ||
        { fail "$label: $tool's answer is judged:"; printf '%s\n' "${report%.}"; }
    done
  done

  # The single source files: the version and commit on the first line, the same in both
  # archives.
  for name in "${single_files[@]}"; do
    file=$folder/src/$name.cpp
    [ -f "$file" ] || continue
    first="// $name $version, commit ${commit:0:12}, as one C++17 source file for judges"
    [ "$(head -n 1 "$file")" = "$first" ] ||
      fail "$archive: src/$name.cpp begins '$(head -n 1 "$file")', expected '$first'"
  done
  if [ -z "$src_reference" ]; then
    src_reference=$folder/src
  else
    diff -r "$src_reference" "$folder/src" >/dev/null ||
      fail "$archive: src/ differs from the one of the archive checked before"
  fi

  # Each single source file compiled alone, all at once: with g++ from the Linux archive, with
  # MinGW (its executables only) from the Windows one.
  compiled=$scratch/compiled-$top
  mkdir "$compiled"
  if [ -z "$suffix" ]; then
    compiles=("${single_files[@]}") compiler=(g++)
  else
    mapfile -t compiles < <(executables platform=win32 single=yes)
    compiler=(i686-w64-mingw32-g++ -static)
  fi
  compiler+=(-std=c++17 -O2 -Wall -Wextra -Werror)
  pids=()
  for name in "${compiles[@]}"; do
    "${compiler[@]}" -o "$compiled/$name$suffix" "$folder/src/$name.cpp" \
      >"$compiled/$name.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" ||
      { fail "$archive: src/${compiles[$i]}.cpp does not compile with ${compiler[*]}";
        cat "$compiled/${compiles[$i]}.log"; }
  done
  if [ -f "$compiled/checker$suffix" ]; then
    for example_dir in "$folder"/examples/*/; do
      example=$(basename "$example_dir")
      run_dir=$scratch/compiled-run-$top-$example
      mkdir "$run_dir"
      stage_case "$example_dir" "$run_dir"
      judge "$archive: src/checker.cpp compiled, examples/$example" "$run_dir" \
        "$compiled/checker$suffix" "${launcher[@]}"
      [ "$report" = "$(cat "$example_dir/report.expected"; echo .)" ] ||
        { fail "$archive: src/checker.cpp compiled, examples/$example: the report differs:";
          printf '%s\n' "${report%.}"; }
    done
  fi

  # rk-package from the unpacked Linux folder, finding its tools beside it: its version, and
  # the README's command as written there.
  if [ -z "$suffix" ]; then
    code=0
    run_in "$folder" "$scratch/version.out" "$scratch/version.err" ./rk-package --version ||
      code=$?
    said=$(cat "$scratch/version.out")
    [ "$code" = 0 ] && [ "$said" = "rk-package ${expected_version#checker }" ] ||
      fail "$archive: ./rk-package --version exits with $code and says '$said'"
    package=$folder/out/package/valimised
    code=0
    run_in "$folder" "$scratch/package.out" "$scratch/package.err" ./rk-package \
      --tests examples --short-name valimised --name "Valimised" \
      --source "Regional olympiad" --out out/package --zip out/valimised.zip || code=$?
    if [ "$code" != 0 ]; then
      fail "$archive: rk-package exits with $code:"; cat "$scratch/package.out" \
        "$scratch/package.err"
    else
      [ -f "$package/problem.yaml" ] || fail "$archive: rk-package wrote no problem.yaml"
      [ -f "$folder/out/valimised.zip" ] || fail "$archive: rk-package wrote no zip"
      cmp -s "$package/output_validators/rk_checker/checker-kattis.cpp" \
        "$folder/src/checker-kattis.cpp" ||
        fail "$archive: the package's output validator is not src/checker-kattis.cpp"
      for example_dir in "$folder"/examples/*/; do
        example=$(basename "$example_dir")
        answer=$package/data/secret/$example.ans
        (cd "$example_dir" && ../../rk-solve rk.sis) >"$scratch/solved" 2>&1 || true
        cmp -s "$answer" "$scratch/solved" ||
          fail "$archive: the package's data/secret/$example.ans is missing or not rk-solve's"
      done
    fi
    # The README's CMS task from the same folder: check/checker is the folder's checker-cms, and
    # output<i>.txt rk-solve's answer to the test that NAMES.txt names.
    task=$folder/out/cms/valimised
    code=0
    run_in "$folder" "$scratch/cms.out" "$scratch/cms.err" ./rk-package --format cms \
      --tests examples --short-name valimised --name "Valimised" --out out/cms \
      --zip out/valimised-cms.zip || code=$?
    if [ "$code" != 0 ]; then
      fail "$archive: rk-package --format cms exits with $code:"; cat "$scratch/cms.out" \
        "$scratch/cms.err"
    else
      [ -f "$task/task.yaml" ] && [ -f "$folder/out/valimised-cms.zip" ] ||
        fail "$archive: rk-package --format cms wrote no task.yaml or no zip"
      cmp -s "$task/check/checker" "$folder/checker-cms" && [ -x "$task/check/checker" ] ||
        fail "$archive: the CMS task's check/checker is not the executable checker-cms"
      while IFS=$'\t' read -r input _ source; do
        (cd "$folder/examples/${source%/rk.sis}" && ../../rk-solve rk.sis) >"$scratch/solved" \
          2>&1 || true
        cmp -s "$task/output/output${input#input}" "$scratch/solved" ||
          fail "$archive: the CMS task's output${input#input} is not rk-solve's answer to $source"
      done <"$task/NAMES.txt"
    fi
  fi
done <"$out/SHA256SUMS"

if [ "$failures" -gt 0 ]; then
  echo "release check: $failures failure(s)"
  exit 1
fi
echo "release check: all passed"
