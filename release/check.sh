#!/usr/bin/env bash
# Checks release archives the way a jury uses them:
#
#   release/check.sh OUT_DIR
#
# OUT_DIR/COMMIT names one commit (40 hex digits; in a git checkout, its HEAD, since the archives
# must hold this tree's files) and OUT_DIR/SHA256SUMS the archives. For every archive listed: its
# checksum; one top folder named like the archive, holding the executable, this tree's README.md
# and examples/ exactly as in this tree (every folder with its rk.sis, rk.val and
# report.expected); the version string inside the executable is "checker <version> (<first 12
# digits of the commit>)", the version as in the archive name; the Linux executable has no dynamic
# section, the Windows one imports kernel32.dll and msvcrt.dll only; and, in each example folder
# of the unpacked archive, the README's command (`cd examples/<name> && ../../checker`, for
# Windows `cd examples\<name> && ..\..\checker.exe` in wine's cmd) prints the example's
# report.expected byte for byte and exits with code 0. The front ends beside it (Linux:
# checker-kattis, checker-cms, checker-testlib, checker-ejudge, checker-explain; Windows:
# checker-testlib.exe, checker-explain.exe) pass the same checks of version, linking and imports,
# and each judges every example through its protocol as tests/frontends/run_frontend_case.sh
# runs it (the Windows ones under wine).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/report_check.sh"
if [ $# -ne 1 ]; then
  echo "usage: $0 OUT_DIR" >&2
  exit 2
fi
out=$(cd "$1" && pwd)

scratch=$(mktemp -d)
# The Windows executable runs in a wine prefix of its own, made on the first run.
export WINEPREFIX=$out/wineprefix WINEDEBUG=-all
trap 'rm -rf "$scratch"; [ ! -d "$WINEPREFIX" ] || "$root/tests/windows/wine_server.sh" stop' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$out" && sha256sum --quiet -c SHA256SUMS) || fail "checksums in $out/SHA256SUMS"

commit=$(cat "$out/COMMIT" 2>/dev/null) || true
if ! [[ "$commit" =~ ^[0-9a-f]{40}$ ]] || [ "$(wc -l <"$out/COMMIT")" != 1 ]; then
  fail "$out/COMMIT holds '$commit', expected one line of 40 hex digits"
fi
if top=$(git -C "$root" rev-parse --show-toplevel 2>/dev/null) &&
    [ "$(cd "$top" && pwd -P)" = "$(cd "$root" && pwd -P)" ]; then
  head=$(git -C "$root" rev-parse --verify HEAD)
  [ "$commit" = "$head" ] || fail "$out/COMMIT names $commit, but this checkout is at $head"
fi

while read -r _ archive; do
  echo "== check: $archive"
  case "$archive" in
    checker-*-linux-*.tar.gz)
      top=${archive%.tar.gz} exe_name=checker
      frontends=(kattis cms testlib ejudge explain) suffix= ;;
    checker-*-win32.zip)
      top=${archive%.zip} exe_name=checker.exe
      frontends=(testlib explain) suffix=.exe ;;
    *) fail "$archive: unknown kind of archive"; continue ;;
  esac
  version=${top#checker-}
  version=${version%%-*}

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
  exe=$folder/$exe_name

  [ -f "$exe" ] || { fail "$archive: no $exe_name"; continue; }
  cmp -s "$folder/README.md" "$root/README.md" || fail "$archive: README.md is not this tree's"
  diff -r "$root/examples" "$folder/examples" ||
    fail "$archive: examples/ differs from this tree's"

  versions=$(strings "$exe" | grep '^checker ' || true)
  [ "$versions" = "checker $version (${commit:0:12})" ] ||
    fail "$archive: version strings '$versions', expected 'checker $version (${commit:0:12})'"

  case "$exe_name" in
    checker)
      [ -x "$exe" ] || fail "$archive: $exe_name is not executable"
      readelf -d "$exe" | grep -q 'There is no dynamic section' ||
        fail "$archive: $exe_name has a dynamic section"
      ;;
    checker.exe)
      "$root/tests/windows/check_imports.sh" i686-w64-mingw32-objdump "$exe" \
        kernel32.dll msvcrt.dll || fail "$archive: $exe_name imports more than system DLLs"
      "$root/tests/windows/wine_server.sh" start
      ;;
  esac

  for example_dir in "$folder"/examples/*/; do
    example=$(basename "$example_dir")
    # The README's command, run as written from the unpacked folder.
    code=0
    case "$exe_name" in
      checker)
        (cd "$folder" && bash -c "cd examples/$example && ../../checker") \
          </dev/null >"$scratch/stdout" 2>"$scratch/stderr" || code=$?
        allow_stderr=0 ;;
      checker.exe)
        (cd "$folder" && wine cmd /c "cd examples\\$example && ..\\..\\checker.exe") \
          </dev/null >"$scratch/stdout" 2>"$scratch/stderr" || code=$?
        allow_stderr=1 ;;
    esac
    # The example's report, exit code 0, and (natively) nothing on standard error.
    failed=0
    ALLOW_STDERR=$allow_stderr check_report "$archive, examples/$example: " \
      "$example_dir/report.expected" "$scratch/stdout" "$scratch/stderr" "$code"
    [ "$failed" = 0 ] || fail "$archive: unpacked $exe_name on examples/$example"
  done

  launcher=()
  [ -z "$suffix" ] || launcher=(wine)
  for frontend in "${frontends[@]}"; do
    name=checker-$frontend$suffix
    frontend_exe=$folder/$name
    [ -f "$frontend_exe" ] || { fail "$archive: no $name"; continue; }
    versions=$(strings "$frontend_exe" | grep '^checker ' || true)
    [ "$versions" = "checker $version (${commit:0:12})" ] ||
      fail "$archive: $name: version strings '$versions'"
    if [ -z "$suffix" ]; then
      [ -x "$frontend_exe" ] || fail "$archive: $name is not executable"
      readelf -d "$frontend_exe" | grep -q 'There is no dynamic section' ||
        fail "$archive: $name has a dynamic section"
    else
      "$root/tests/windows/check_imports.sh" i686-w64-mingw32-objdump "$frontend_exe" \
        kernel32.dll msvcrt.dll || fail "$archive: $name imports more than system DLLs"
    fi
    for example_dir in "$folder"/examples/*/; do
      bash "$root/tests/frontends/run_frontend_case.sh" "$frontend" "$frontend_exe" \
        "$example_dir" "${launcher[@]}" ||
        fail "$archive: unpacked $name on examples/$(basename "$example_dir")"
    done
  done
done <"$out/SHA256SUMS"

if [ "$failures" -gt 0 ]; then
  echo "release check: $failures failure(s)"
  exit 1
fi
echo "release check: all passed"
