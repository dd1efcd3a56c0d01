#!/usr/bin/env bash
# pyflakes over every Python file of the source tree: each *.py and each script whose first line
# names python (jury/rk-package), outside .git, the build folders (build*) and out/.
#
#   tests/pyflakes.sh SOURCE_DIR
#
# Needs pyflakes (Debian: python3-pyflakes); without it the test is skipped (exit code 77), except
# in CI (CI=true), where that is a failure. Exit code 0 when pyflakes reports nothing.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 SOURCE_DIR" >&2
  exit 2
fi
top=$(cd "$1" && pwd)
pyflakes=()
if command -v pyflakes3 >/dev/null 2>&1; then
  pyflakes=(pyflakes3)
elif [ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import pyflakes' 2>/dev/null; then
  pyflakes=(/usr/bin/python3 -m pyflakes)
else
  message="tests/pyflakes.sh: needs pyflakes (Debian: apt-get install -y python3-pyflakes)"
  if [ "${CI:-}" = true ]; then echo "$message; in CI that is a failure" >&2; exit 1; fi
  echo "$message; skipped" >&2
  exit 77
fi
files=()
while IFS= read -r -d '' path; do
  case $path in
    *.py) files+=("$path") ;;
    *) first=
       IFS= read -r -n 64 first <"$path" 2>/dev/null || true
       [[ "$first" =~ ^#!.*python ]] && files+=("$path") ;;
  esac
done < <(find "$top" \( -path "$top/.git" -o -path "$top/build*" -o -path "$top/out" \) -prune \
  -o -type f ! -name '*.pyc' -print0 | LC_ALL=C sort -z)
[ ${#files[@]} -gt 0 ] || { echo "tests/pyflakes.sh: no Python file under $top" >&2; exit 1; }
[ -z "${PYFLAKES_LIST:-}" ] || printf '%s\n' "${files[@]}"
"${pyflakes[@]}" "${files[@]}"
echo "pyflakes: ${#files[@]} files, nothing reported"
