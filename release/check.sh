#!/usr/bin/env bash
# Checks release archives the way a jury uses them:
#
#   release/check.sh OUT_DIR [REFERENCE_CHECKER]
#
# For every archive listed in OUT_DIR/SHA256SUMS: its checksum; one top folder named like the
# archive, holding the executable, this tree's README.md and every folder of examples/ with its
# rk.sis and rk.val; the version string inside the executable matches the archive name; the Linux
# executable has no dynamic section, the Windows one imports kernel32.dll and msvcrt.dll only;
# and, unpacked into an empty directory and run in a copy of each example (the Windows one under
# wine), the executable prints the same report, byte for byte, as REFERENCE_CHECKER (default: the
# Linux release build OUT_DIR/build-linux/checker) and exits with code 0.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/report_check.sh"
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 OUT_DIR [REFERENCE_CHECKER]" >&2
  exit 2
fi
out=$(cd "$1" && pwd)
reference=$(realpath "${2:-$out/build-linux/checker}")

scratch=$(mktemp -d)
# The Windows executable runs in a wine prefix of its own, made on the first run.
export WINEPREFIX=$out/wineprefix WINEDEBUG=-all
trap 'rm -rf "$scratch"; [ ! -d "$WINEPREFIX" ] || "$root/tests/windows/wine_server.sh" stop' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$out" && sha256sum --quiet -c SHA256SUMS) || fail "checksums in $out/SHA256SUMS"

# run_example EXECUTABLE EXAMPLE_DIR RESULT_PREFIX [LAUNCHER...]: runs the checker in a copy of the
# example; leaves RESULT_PREFIX.stdout, .stderr and .code.
run_example() {
  local exe=$1 example=$2 result=$3
  shift 3
  local run_dir
  run_dir=$(mktemp -d "$scratch/run.XXXXXX")
  cp "$example/rk.sis" "$example/rk.val" "$run_dir/"
  local code=0
  (cd "$run_dir" && "$@" "$exe" </dev/null >"$result.stdout" 2>"$result.stderr") || code=$?
  echo "$code" >"$result.code"
}

while read -r _ archive; do
  echo "== check: $archive"
  case "$archive" in
    checker-*-linux-*.tar.gz) top=${archive%.tar.gz}; exe_name=checker ;;
    checker-*-win32.zip) top=${archive%.zip}; exe_name=checker.exe ;;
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
  expected_examples=$(cd "$root/examples" && ls)
  found_examples=$(cd "$folder/examples" 2>/dev/null && ls) || true
  [ "$found_examples" = "$expected_examples" ] ||
    fail "$archive: examples '$found_examples', expected '$expected_examples'"
  for example in $expected_examples; do
    for name in rk.sis rk.val; do
      cmp -s "$folder/examples/$example/$name" "$root/examples/$example/$name" ||
        fail "$archive: examples/$example/$name differs from the tree"
    done
  done

  versions=$(strings "$exe" | grep '^checker ' || true)
  [ "$versions" = "checker $version" ] ||
    fail "$archive: version strings '$versions', expected 'checker $version'"

  launcher=()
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
      launcher=(wine)
      ;;
  esac

  for example in $expected_examples; do
    run_example "$reference" "$folder/examples/$example" "$scratch/reference"
    run_example "$exe" "$folder/examples/$example" "$scratch/unpacked" "${launcher[@]}"
    # The same bytes as the Linux build, exit code 0, and (natively) nothing on standard error.
    failed=0
    ALLOW_STDERR=$([ ${#launcher[@]} -gt 0 ] && echo 1 || echo 0) \
      check_report "$archive, examples/$example: " "$scratch/reference.stdout" \
      "$scratch/unpacked.stdout" "$scratch/unpacked.stderr" "$(cat "$scratch/unpacked.code")"
    [ "$failed" = 0 ] || fail "$archive: unpacked $exe_name on examples/$example"
    [ -s "$scratch/reference.stdout" ] || fail "the reference printed nothing on examples/$example"
  done
done <"$out/SHA256SUMS"

if [ "$failures" -gt 0 ]; then
  echo "release check: $failures failure(s)"
  exit 1
fi
echo "release check: all passed"
