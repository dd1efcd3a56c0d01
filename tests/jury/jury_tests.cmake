# The jury tools' tests, included by tests/CMakeLists.txt.

# The unit tests tie the as-read scan to the checker's reading over every case folder.
if(TARGET unit_tests)
  target_compile_definitions(unit_tests PRIVATE
    CHECKER_CASES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/cases")
endif()
