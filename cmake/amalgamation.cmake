# `cmake --build <dir> --target amalgamation`: every row of executables.table with a single
# source, written by tools/amalgamate.py as one self-contained source file,
# <dir>/<executable>.cpp, for judges that compile a checker themselves.
# tools/check_single_files.sh compiles and runs them.

# The commit named in each file's header is the embedded version's (cmake/release.cmake, included
# first).
set(checker_amalgamation_commit ${checker_commit_short})

find_package(Python3 QUIET COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  # Runs every time: it reads every file the executables include, and rewrites only what changed.
  add_custom_target(amalgamation
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/amalgamate.py
      --source-dir ${PROJECT_SOURCE_DIR} --out-dir ${PROJECT_BINARY_DIR}
      --include-dir ${PROJECT_BINARY_DIR}/generated
      --version ${PROJECT_VERSION} --commit ${checker_amalgamation_commit}
    COMMENT "Writing the single source files into ${PROJECT_BINARY_DIR}"
    VERBATIM)
else()
  add_custom_target(amalgamation
    COMMAND ${CMAKE_COMMAND} -E echo "The amalgamation target needs Python 3 (python3)."
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()

# The generator's own tests, and a run of it on this project, which fails when two files would
# clash in one of the single files.
if(BUILD_TESTING AND Python3_Interpreter_FOUND)
  add_test(NAME amalgamation.generator
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/amalgamate_test.py)
  add_test(NAME amalgamation.project
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/amalgamate.py
      --source-dir ${PROJECT_SOURCE_DIR} --out-dir ${PROJECT_BINARY_DIR}/amalgamation-test
      --include-dir ${PROJECT_BINARY_DIR}/generated)
endif()
