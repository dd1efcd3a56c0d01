# The one place that works out which commit a source tree is: the HEAD of the git checkout whose
# top is that tree, or "" when there is none (no git, no checkout, or the tree lies inside
# another checkout). CMake includes it for the embedded version; the release scripts run it:
#
#   cmake -DSOURCE_DIR=<tree> -P cmake/checkout_commit.cmake     prints the 40 hex digits or ""

# Sets `out_var` to the commit of `source` as above, and `files_var` to the git files whose
# change means another commit (HEAD, the branch it names, packed-refs).
function(checker_checkout_commit source out_var files_var)
  set(commit "")
  set(files "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel HEAD
      WORKING_DIRECTORY ${source} RESULT_VARIABLE result
      OUTPUT_VARIABLE output ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(result EQUAL 0)
      string(REPLACE "\n" ";" output "${output}")
      list(GET output 0 top)
      list(GET output 1 head)
      file(REAL_PATH "${top}" top)
      file(REAL_PATH "${source}" source_real)
      if(top STREQUAL source_real)
        set(commit ${head})
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path HEAD
          --git-path packed-refs --symbolic-full-name HEAD
          WORKING_DIRECTORY ${source}
          OUTPUT_VARIABLE git_files OUTPUT_STRIP_TRAILING_WHITESPACE)
        string(REPLACE "\n" ";" git_files "${git_files}")
        list(GET git_files 2 branch)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path ${branch}
          WORKING_DIRECTORY ${source}
          OUTPUT_VARIABLE branch_file OUTPUT_STRIP_TRAILING_WHITESPACE)
        list(REMOVE_AT git_files 2)
        list(APPEND git_files ${branch_file})
        foreach(file IN LISTS git_files)
          get_filename_component(file "${file}" ABSOLUTE BASE_DIR ${source})
          list(APPEND files "${file}")
        endforeach()
      endif()
    endif()
  endif()
  set(${out_var} "${commit}" PARENT_SCOPE)
  set(${files_var} "${files}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED SOURCE_DIR)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> -P cmake/checkout_commit.cmake")
  endif()
  checker_checkout_commit("${SOURCE_DIR}" commit files)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${commit}")
endif()
