#!/usr/bin/env bash
# Builds the release archives of the checked-out commit and checks them:
#
#   release/build.sh [--no-check] [--linux-only] [--no-tree-check] [OUT_DIR]
#
# OUT_DIR (default out/release) receives checker-<version>-linux-x86_64.tar.gz (the static Linux
# build), checker-<version>-win32.zip (the MinGW build), each with the executables built for its
# platform, rk-package with its package folder rk_package/ and version file rk_package_version.txt,
# the single source files in src/ (the amalgamation target's), the README, the LICENSE and the
# examples, then SHA256SUMS and COMMIT (the 40 hex
# digits of the commit built, which the executables name by its first 12); the build folders go
# to OUT_DIR/build-linux and OUT_DIR/build-win32 and are made anew. Two runs on the same commit
# give the same bytes: SOURCE_DATE_EPOCH (default: the commit time) stamps every file.
#
# The tree must be a git checkout whose tracked files are unchanged and which holds no untracked
# files that git does not ignore, since all of those would go into the archives. --no-tree-check
# skips that check, for a copy of a checked tree without .git (release/reproducible.sh); then
# CHECKER_COMMIT (40 hex digits) and SOURCE_DATE_EPOCH must be set. In a checkout, CHECKER_COMMIT
# may be set only to its HEAD.
# Then release/check.sh unpacks and runs what was made, unless --no-check is given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

check=1
tree_check=1
platforms=(linux win32)
out=
while [ $# -gt 0 ]; do
  case "$1" in
    --no-check) check=0 ;;
    --linux-only) platforms=(linux) ;;
    --no-tree-check) tree_check=0 ;;
    -*) echo "usage: $0 [--no-check] [--linux-only] [--no-tree-check] [OUT_DIR]" >&2; exit 2 ;;
    *) out=$1 ;;
  esac
  shift
done

# The commit: HEAD of the checkout whose top is this tree, or CHECKER_COMMIT.
head=$(cmake -DSOURCE_DIR="$root" -P "$root/cmake/checkout_commit.cmake")
if [ "$tree_check" = 1 ]; then
  if [ -z "$head" ]; then
    echo "$root is not a git checkout: build from one, or give CHECKER_COMMIT and" \
      "SOURCE_DATE_EPOCH and --no-tree-check for a copy of a checked tree" >&2
    exit 2
  fi
  changes=$(git -C "$root" status --porcelain --untracked-files=all --ignore-submodules=none)
  if [ -n "$changes" ]; then
    echo "the work tree differs from commit $head; the archives would hold that:" >&2
    echo "$changes" >&2
    echo "commit, stash or remove these (or add what a build makes to .gitignore)" >&2
    exit 2
  fi
fi
commit=${CHECKER_COMMIT:-$head}
if ! [[ "$commit" =~ ^[0-9a-f]{40}$ ]]; then
  echo "no commit to name: set CHECKER_COMMIT to the 40 hex digits of the commit built" >&2
  exit 2
fi
if [ -n "$head" ] && [ "$commit" != "$head" ]; then
  echo "CHECKER_COMMIT is $commit, but this checkout is at $head" >&2
  exit 2
fi
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if [ -z "$head" ]; then
    echo "not a git checkout: set SOURCE_DATE_EPOCH" >&2
    exit 2
  fi
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct "$head")
fi
export SOURCE_DATE_EPOCH

out=${out:-$root/out/release}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# Nothing from the caller's environment changes the bytes.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS MAKEFLAGS
export LC_ALL=C TZ=UTC
umask 022

for platform in "${platforms[@]}"; do
  build=$out/build-$platform
  rm -rf "$build"
  options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCHECKER_STATIC=ON
    -DCHECKER_COMMIT="$commit")
  if [ "$platform" = win32 ]; then
    options+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw32.cmake")
  fi
  echo "== release: $platform"
  cmake -S "$root" -B "$build" -G Ninja "${options[@]}" >/dev/null
  # The executables, and the single source files that go into src/.
  cmake --build "$build" -j 8 --target all amalgamation
  (cd "$build" && cpack >/dev/null)
done

cd "$out"
rm -f SHA256SUMS COMMIT checker-*.tar.gz checker-*.zip
archives=()
for platform in "${platforms[@]}"; do
  for archive in build-"$platform"/checker-*-"$platform"*.{tar.gz,zip}; do
    [ -f "$archive" ] || continue
    cp "$archive" .
    archives+=("$(basename "$archive")")
  done
done
sha256sum "${archives[@]}" > SHA256SUMS
echo "$commit" > COMMIT
cat SHA256SUMS
echo "commit $commit"

if [ "$check" = 1 ]; then
  "$root/release/check.sh" "$out"
fi
