# Shared by the front-end and jury tool runners: a folder deep in a chain of short directories.
#
#   deep_folder BASE LENGTH NAME_LENGTH
#
# Makes (mkdir -p) and prints the path of a folder under BASE, a chain of directories of at most
# 15 bytes each, such that a file name of NAME_LENGTH bytes in it has a path of exactly LENGTH
# bytes when $drive (a drive such as "Z:", or empty) stands before it. Such a path is no argument
# cp takes beyond the system's limit: copy files into the folder from inside it.
deep_folder() {
  local path=$1 rest=$(($2 - ${#drive} - ${#1} - 1 - $3)) piece
  while [ "$rest" -gt 0 ]; do
    if [ "$rest" -gt 17 ]; then piece=15; else piece=$((rest - 1)); fi
    path+=/$(printf 'p%.0s' $(seq 1 "$piece"))
    rest=$((rest - piece - 1))
  done
  mkdir -p "$path"
  printf '%s' "$path"
}
