#!/usr/bin/env bash
# Shows that the release archives depend only on the commit: builds them from this tree into
# OUT_DIR (as release/build.sh does, tree check included, without the release check), then from
# a copy of the commit's files at another path, which has no .git, into another directory, and
# compares every archive, executable, single source file and the COMMIT file byte for byte.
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

other=$(mktemp -d /tmp/checker-reproduce.XXXXXX)
trap 'rm -rf "$other"' EXIT

# The first build checks the tree: it refuses changed or untracked files.
"$root/release/build.sh" --no-check "${options[@]}" "$out" >"$other/first.log" 2>&1 ||
  { cat "$other/first.log"; exit 1; }
CHECKER_COMMIT=$(cat "$out/COMMIT")
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct "$CHECKER_COMMIT")}
export CHECKER_COMMIT SOURCE_DATE_EPOCH

# The tracked files, which the tree check found unchanged, at another path and without .git.
copy=$other/a/different/path
mkdir -p "$copy"
git -C "$root" ls-files -z | tar -C "$root" --null -T - -cf - | tar -C "$copy" -xf -
"$copy/release/build.sh" --no-check --no-tree-check "${options[@]}" "$other/out" \
  >"$other/second.log" 2>&1 || { cat "$other/second.log"; exit 1; }

failed=0
for file in SHA256SUMS COMMIT; do
  if ! cmp -s "$out/$file" "$other/out/$file"; then
    echo "FAIL: $file differs between the two builds:"
    diff "$out/$file" "$other/out/$file" || true
    failed=1
  fi
done
# What the archives hold, one file at a time, to name the one that differs: the executables and
# the single source files.
for file in "$out"/build-*/checker* "$out"/build-*/rk-*; do
  [ -f "$file" ] || continue
  twin=$other/out/${file#"$out"/}
  if ! cmp -s "$file" "$twin"; then
    echo "FAIL: ${file#"$out"/} differs between the two builds"
    failed=1
  fi
done
if [ "$failed" = 0 ]; then
  echo "reproducible: the second build at another path, without .git, gave the same bytes:"
  cat "$out/SHA256SUMS" "$out/COMMIT"
fi
exit $failed
