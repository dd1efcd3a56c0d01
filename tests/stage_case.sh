# Shared by the case runners: lay out one case folder for a run.
#
#   stage_case CASE_DIR RUN_DIR
#
# Copies every regular file of CASE_DIR but report.expected and setup into the existing RUN_DIR,
# then makes what the optional file "setup" lists, one line each:
#   directory NAME         NAME is an empty directory
#   symlink NAME TARGET    NAME is a symbolic link to TARGET
# Returns 2 for an unknown setup line.
stage_case() {
  local case_dir=$1 run_dir=$2 file name op target
  for file in "$case_dir"/*; do
    name=${file##*/}
    case "$name" in report.expected|setup) continue ;; esac
    if [ -f "$file" ] && [ ! -L "$file" ]; then cp "$file" "$run_dir/$name"; fi
  done
  if [ -f "$case_dir/setup" ]; then
    while read -r op name target; do
      case "$op" in
        directory) mkdir "$run_dir/$name" ;;
        symlink) ln -s "$target" "$run_dir/$name" ;;
        ''|'#'*) ;;
        *) echo "unknown setup line: $op $name $target" >&2; return 2 ;;
      esac
    done < "$case_dir/setup"
  fi
}
