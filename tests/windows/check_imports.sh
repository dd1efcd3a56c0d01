#!/usr/bin/env bash
# Passes when the Windows executable imports only the given DLLs (names compared without case).
#
#   check_imports.sh OBJDUMP EXE DLL...
set -u
objdump=$1
exe=$2
shift 2
allowed=$(printf '%s\n' "$@" | tr 'A-Z' 'a-z')
if ! listing=$("$objdump" -p "$exe"); then
  echo "$objdump cannot read $exe"
  exit 1
fi
imports=$(printf '%s\n' "$listing" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
if [ -z "$imports" ]; then
  echo "no import table found in $exe"
  exit 1
fi
failed=0
for dll in $imports; do
  if ! printf '%s\n' "$allowed" | grep -qxF "$dll"; then
    echo "$exe imports $dll"
    failed=1
  fi
done
exit $failed
