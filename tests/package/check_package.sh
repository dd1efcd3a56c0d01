#!/usr/bin/env bash
# Builds the executables and the single source files, then exports problem packages and CMS
# tasks with rk-package and checks them (see check_package.py; the 2025-09 packages:
# check_package_2025.py; the tests of --added, rk-gen's counter-tests: check_added.py).
#
#   tests/package/check_package.sh BUILD_DIR     a configured build folder of this project
#   tests/package/check_package.sh --tools DIR   ready tools, laid out as a release archive
#
# Needs python3 with PyYAML (Debian: python3-yaml) and g++. Exit code 0 when every check passes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# The first python3 that has PyYAML: the one on PATH, else Debian's own (an interpreter of its
# own on PATH, such as pyenv's, does not see Debian's python3-yaml).
python=python3
if ! python3 -c 'import yaml' 2>/dev/null && [ -x /usr/bin/python3 ]; then
  python=/usr/bin/python3
fi

if [ "${1:-}" = "--tools" ] && [ $# -eq 2 ]; then
  "$python" "$here/check_package.py" "$2"
  "$python" "$here/check_package_2025.py" "$2"
  exec "$python" "$here/check_added.py" "$2"
fi
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR | --tools DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
cmake --build "$build"
cmake --build "$build" --target amalgamation

# The tools as a release archive lays them out: the executables at the top, the single files in
# src/. An executable may sit in a subfolder of the build.
tools=$(mktemp -d)
trap 'rm -rf "$tools"' EXIT
mkdir "$tools/src"
missing=()
for name in rk-validate rk-solve rk-greedy rk-judge checker checker-kattis checker-cms; do
  found=
  if [ -f "$build/$name" ] && [ -x "$build/$name" ]; then
    found=$build/$name
  else
    found=$(find "$build" -path "$build/CMakeFiles" -prune -o -type f -name "$name" -perm -u+x \
      -print | sort | head -n 1)
  fi
  if [ -n "$found" ]; then ln -s "$found" "$tools/$name"; else missing+=("$name"); fi
done
for name in checker-kattis checker-cms rk-validate rk-solve rk-greedy; do
  if [ -f "$build/$name.cpp" ]; then ln -s "$build/$name.cpp" "$tools/src/$name.cpp"
  else missing+=("$name.cpp"); fi
done
if [ -f "$build/rk_package_cases.json" ]; then
  ln -s "$build/rk_package_cases.json" "$tools/rk_package_cases.json"
else
  missing+=(rk_package_cases.json)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "check_package.sh: $build lacks ${missing[*]} (the executables of the build, and the" \
    "single files of its amalgamation target)" >&2
  exit 1
fi
"$python" "$here/check_package.py" "$tools"
"$python" "$here/check_package_2025.py" "$tools"
"$python" "$here/check_added.py" "$tools"
