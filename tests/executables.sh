# Reads executables.table, the one list of the project's executables, for the scripts that source
# this file (release/check.sh, tests/channels/record_channels.sh).
#
#   executables [platform=posix|win32] [single=yes|no] [archives=yes|no] [built=yes|no]
#               [tests=PATTERN]
#
# prints the names of the rows that match every condition given, one a line, in the table's
# order: platform=win32 the rows built for Windows too, built=yes those compiled (not scripts),
# tests=PATTERN those whose tests column matches the shell pattern. `executable_field NAME
# COLUMN` prints one field of a row (COLUMN: entry, platforms, single, tests, archives, links).
# A row that does not parse stops the script with its line number.

executables_table=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/executables.table

# executables_rows: every row as its seven fields, tab-separated, blanks around them removed.
executables_rows() {
  local line number=0 field fields row
  while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    [[ "$line" =~ ^[[:space:]]*(#|$) ]] && continue
    IFS='|' read -r -a fields <<<"$line|"
    if [ ${#fields[@]} != 7 ]; then
      echo "executables.table:$number: a bad row: $line" >&2
      exit 2
    fi
    row=
    for field in "${fields[@]}"; do
      field=${field#"${field%%[![:space:]]*}"}
      row+=${field%"${field##*[![:space:]]}"}$'\t'
    done
    printf '%s\n' "${row%$'\t'}"
  done <"$executables_table"
}

executables() {
  local condition name entry platforms single tests archives links keep
  executables_rows | while IFS=$'\t' read -r name entry platforms single tests archives links; do
    keep=1
    for condition in "$@"; do
      case "$condition" in
        platform=posix) ;;
        platform=win32) [ "$platforms" = posix+win32 ] || keep=0 ;;
        single=*) [ "$single" = "${condition#single=}" ] || keep=0 ;;
        archives=*) [ "$archives" = "${condition#archives=}" ] || keep=0 ;;
        built=yes) [ "$links" != - ] || keep=0 ;;
        built=no) [ "$links" = - ] || keep=0 ;;
        tests=*) # shellcheck disable=SC2254 # the pattern is meant to match
          case "$tests" in ${condition#tests=}) ;; *) keep=0 ;; esac ;;
        *) echo "executables: unknown condition $condition" >&2; exit 2 ;;
      esac
    done
    [ "$keep" = 0 ] || printf '%s\n' "$name"
  done
}

executable_field() {
  local name entry platforms single tests archives links
  while IFS=$'\t' read -r name entry platforms single tests archives links; do
    [ "$name" = "$1" ] || continue
    case "$2" in
      entry) printf '%s\n' "$entry" ;;
      platforms) printf '%s\n' "$platforms" ;;
      single) printf '%s\n' "$single" ;;
      tests) printf '%s\n' "$tests" ;;
      archives) printf '%s\n' "$archives" ;;
      links) printf '%s\n' "$links" ;;
    esac
    return 0
  done < <(executables_rows)
  echo "executables.table has no row $1" >&2
  return 1
}

# A table that does not parse stops the script that sources this file, before any use.
executables_rows >/dev/null || exit 2
