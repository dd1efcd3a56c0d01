#!/usr/bin/env bash
# Compiles every single source file of a build directory alone and runs the case folders
# through what it builds:
#
#   tools/check_single_files.sh BUILD_DIR
#
# BUILD_DIR holds the files that `cmake --build BUILD_DIR --target amalgamation` writes, and
# their list, single_files.txt (name, platforms, case runner). Each file is compiled with g++ and
# clang++, and a file built for Windows too also with every MinGW i686 compiler, at -std=c++17,
# -std=gnu++20 and the newest standard each compiler knows, linked normally and with -static,
# always with -O2 -Wall -Wextra -Wpedantic -Werror. Then, once per compiler family, the -std=c++17
# static build judges every folder of tests/cases through the file's case runner (the MinGW
# build under wine, in a private prefix). The work goes to BUILD_DIR/single-files-check.
# Exit code 0 when everything compiled and passed, 1 otherwise, 2 for a usage error.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" 2>/dev/null && pwd) || { echo "no build directory $1" >&2; exit 2; }
list=$build/single_files.txt
if [ ! -s "$list" ]; then
  echo "no single files in $build: run cmake --build $1 --target amalgamation first" >&2
  exit 2
fi
work=$build/single-files-check
rm -rf "$work"
mkdir -p "$work/logs"

# The newest -std=gnu++NN that compiler $1 accepts.
newest_standard() {
  local standard
  for standard in gnu++26 gnu++2c gnu++23 gnu++2b gnu++20; do
    if echo | "$1" -std="$standard" -x c++ -fsyntax-only - >/dev/null 2>&1; then
      echo "$standard"
      return
    fi
  done
}

# The compilers: g++ and clang++ for every file; for the Windows ones also each installed
# threading variant of the MinGW i686 g++ (the first one's build runs the case folders).
linux_compilers=(g++ clang++)
mingw_compilers=()
for cxx in i686-w64-mingw32-g++-win32 i686-w64-mingw32-g++-posix; do
  command -v "$cxx" >/dev/null && mingw_compilers+=("$cxx")
done
if [ ${#mingw_compilers[@]} -eq 0 ] && command -v i686-w64-mingw32-g++ >/dev/null; then
  mingw_compilers=(i686-w64-mingw32-g++)
fi
for cxx in "${linux_compilers[@]}"; do
  command -v "$cxx" >/dev/null || { echo "missing compiler: $cxx" >&2; exit 1; }
done

needs_windows=0
while IFS=$'\t' read -r name platforms runner; do
  [ "$platforms" = posix+win32 ] && needs_windows=1
done <"$list"
if [ "$needs_windows" = 1 ]; then
  if [ ${#mingw_compilers[@]} -eq 0 ]; then
    echo "missing compiler: i686-w64-mingw32-g++ (package g++-mingw-w64-i686)" >&2
    exit 1
  fi
  command -v wine >/dev/null || { echo "missing wine (packages wine, wine32:i386)" >&2; exit 1; }
fi

# One line per compile: the output, the source, the compiler and its flags.
jobs=$work/compiles.txt
: >"$jobs"
add_compiles() {
  local name=$1 cxx=$2 suffix=$3 standard link out
  for standard in c++17 gnu++20 "$(newest_standard "$cxx")"; do
    [ -n "$standard" ] || { echo "$cxx: no newest standard found" >&2; exit 1; }
    for link in shared static; do
      out=$work/$name.$cxx.$standard.$link$suffix
      if [ $link = static ]; then
        echo "$out $build/$name.cpp $cxx -std=$standard -static" >>"$jobs"
      else
        echo "$out $build/$name.cpp $cxx -std=$standard" >>"$jobs"
      fi
    done
  done
}
while IFS=$'\t' read -r name platforms runner; do
  for cxx in "${linux_compilers[@]}"; do add_compiles "$name" "$cxx" ""; done
  if [ "$platforms" = posix+win32 ]; then
    for cxx in "${mingw_compilers[@]}"; do add_compiles "$name" "$cxx" .exe; done
  fi
done <"$list"
# The newest standard may equal gnu++20 on an old compiler: one compile each.
sort -u -o "$jobs" "$jobs"

compile_one() {
  local words
  read -r -a words <<<"$1"
  set -- "${words[@]}"
  local out=$1 source=$2 cxx=$3
  shift 3
  local log
  log=$(dirname "$out")/logs/$(basename "$out").log
  if "$cxx" "$@" -O2 -Wall -Wextra -Wpedantic -Werror -o "$out" "$source" >"$log" 2>&1; then
    echo "ok   $cxx $* $(basename "$source")"
  else
    echo "FAIL $cxx $* -O2 -Wall -Wextra -Wpedantic -Werror $(basename "$source") $log"
  fi
}
export -f compile_one
echo "== compiling $(wc -l <"$jobs") builds of $(wc -l <"$list") single files"
xargs -P "$(nproc)" -d '\n' -n 1 bash -c 'compile_one "$1"' _ <"$jobs" | sort >"$work/compiles.log"
failed=0
while read -r status rest; do
  if [ "$status" = ok ]; then
    echo "ok   $rest"
  else
    failed=1
    echo "FAIL ${rest% *}"
    head -40 "${rest##* }" | sed 's/^/     /'
  fi
done <"$work/compiles.log"

# The case folders, once per family, through each file's runner.
wine_prefix=$work/wineprefix
stop_wine() { WINEPREFIX=$wine_prefix bash "$root/tests/windows/wine_server.sh" stop; }
if [ "$needs_windows" = 1 ]; then
  export WINEPREFIX=$wine_prefix WINEDEBUG=-all
  trap stop_wine EXIT
  bash "$root/tests/windows/wine_server.sh" start
fi
run_cases() {
  local label=$1 executable=$2 runner=$3
  shift 3
  local passed=0 broken=() case_dir
  if [ "$runner" = - ]; then
    echo "ok   $label: compiled only, no case runner"
    return
  fi
  if [ ! -x "$executable" ]; then
    echo "FAIL $label: $executable was not built"
    failed=1
    return
  fi
  for case_dir in "$root"/tests/cases/*/; do
    case_dir=${case_dir%/}
    # shellcheck disable=SC2086 # the runner may carry arguments of its own
    if output=$(bash "$root"/$runner "$executable" "$case_dir" "$@" 2>&1); then
      passed=$((passed + 1))
    else
      # What the runner said, for the first folder that fails.
      if [ ${#broken[@]} -eq 0 ]; then
        printf '%s\n' "$(basename "$case_dir"):" "$output" | head -30 | sed 's/^/     /'
      fi
      broken+=("$(basename "$case_dir")")
    fi
  done
  if [ ${#broken[@]} -eq 0 ]; then
    echo "ok   $label: $passed case folders"
  else
    echo "FAIL $label: ${#broken[@]} of $((passed + ${#broken[@]})) case folders: ${broken[*]}"
    failed=1
  fi
}
echo "== case folders, once per compiler family"
while IFS=$'\t' read -r name platforms runner; do
  for cxx in "${linux_compilers[@]}"; do
    run_cases "$name ($cxx)" "$work/$name.$cxx.c++17.static" "$runner"
  done
  if [ "$platforms" = posix+win32 ]; then
    cxx=${mingw_compilers[0]}
    run_cases "$name ($cxx, wine)" "$work/$name.$cxx.c++17.static.exe" "$runner" wine
  fi
done <"$list"

if [ "$failed" = 0 ]; then echo "== all single files compiled and passed"; fi
exit "$failed"
