#!/usr/bin/env bash
# Shows that the release archives depend only on the commit: builds them from this tree into
# OUT_DIR (as release/build.sh does, without its check), then from a copy of the tree at another
# path into another directory, and compares every archive and executable byte for byte.
#
#   release/reproducible.sh [--linux-only] [OUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
options=()
out=
for arg in "$@"; do
  case "$arg" in
    --linux-only) options+=("$arg") ;;
    -*) echo "usage: $0 [--linux-only] [OUT_DIR]" >&2; exit 2 ;;
    *) out=$arg ;;
  esac
done
out=${out:-$root/out/release}

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH

other=$(mktemp -d /tmp/checker-reproduce.XXXXXX)
trap 'rm -rf "$other"' EXIT
mkdir -p "$other/a/different/path"
tar -C "$root" --exclude=./.git --exclude=./out --exclude='./build*' -cf - . |
  tar -C "$other/a/different/path" -xf -

"$root/release/build.sh" --no-check "${options[@]}" "$out" >"$other/first.log" 2>&1 ||
  { cat "$other/first.log"; exit 1; }
"$other/a/different/path/release/build.sh" --no-check "${options[@]}" "$other/out" \
  >"$other/second.log" 2>&1 || { cat "$other/second.log"; exit 1; }

failed=0
if ! cmp -s "$out/SHA256SUMS" "$other/out/SHA256SUMS"; then
  echo "FAIL: the archives differ between the two builds:"
  diff "$out/SHA256SUMS" "$other/out/SHA256SUMS" || true
  failed=1
fi
for exe in "$out"/build-*/checker "$out"/build-*/checker.exe; do
  [ -f "$exe" ] || continue
  twin=$other/out/${exe#"$out"/}
  if ! cmp -s "$exe" "$twin"; then
    echo "FAIL: ${exe#"$out"/} differs between the two builds"
    failed=1
  fi
done
if [ "$failed" = 0 ]; then
  echo "reproducible: the second build at another path gave the same bytes:"
  cat "$out/SHA256SUMS"
fi
exit $failed
