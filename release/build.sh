#!/usr/bin/env bash
# Builds the release archives of the checked-out commit and checks them:
#
#   release/build.sh [--no-check] [--linux-only] [OUT_DIR]
#
# OUT_DIR (default out/release) receives checker-<version>-linux-x86_64.tar.gz (the static Linux
# build), checker-<version>-win32.zip (the MinGW build) and SHA256SUMS; the build folders go to
# OUT_DIR/build-linux and OUT_DIR/build-win32 and are made anew. Two runs on the same commit give
# the same bytes: SOURCE_DATE_EPOCH (default: the commit time) stamps every file.
# Then release/check.sh unpacks and runs what was made, unless --no-check is given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

check=1
platforms=(linux win32)
out=
while [ $# -gt 0 ]; do
  case "$1" in
    --no-check) check=0 ;;
    --linux-only) platforms=(linux) ;;
    -*) echo "usage: $0 [--no-check] [--linux-only] [OUT_DIR]" >&2; exit 2 ;;
    *) out=$1 ;;
  esac
  shift
done
out=${out:-$root/out/release}
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct) || {
    echo "not a git checkout: set SOURCE_DATE_EPOCH" >&2; exit 2; }
fi
export SOURCE_DATE_EPOCH
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  echo "warning: the work tree has changes that are not committed; the archives hold them" >&2
fi

# Nothing from the caller's environment changes the bytes.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS MAKEFLAGS
export LC_ALL=C TZ=UTC
umask 022

for platform in "${platforms[@]}"; do
  build=$out/build-$platform
  rm -rf "$build"
  options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCHECKER_STATIC=ON)
  if [ "$platform" = win32 ]; then
    options+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw32.cmake")
  fi
  echo "== release: $platform"
  cmake -S "$root" -B "$build" -G Ninja "${options[@]}" >/dev/null
  cmake --build "$build" -j 8
  (cd "$build" && cpack >/dev/null)
done

cd "$out"
rm -f SHA256SUMS checker-*.tar.gz checker-*.zip
archives=()
for platform in "${platforms[@]}"; do
  for archive in build-"$platform"/checker-*-"$platform"*.{tar.gz,zip}; do
    [ -f "$archive" ] || continue
    cp "$archive" .
    archives+=("$(basename "$archive")")
  done
done
sha256sum "${archives[@]}" > SHA256SUMS
cat SHA256SUMS

if [ "$check" = 1 ]; then
  "$root/release/check.sh" "$out"
fi
