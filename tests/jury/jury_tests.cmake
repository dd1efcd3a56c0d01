# The jury tools' tests, included by tests/CMakeLists.txt.

# The unit tests tie the as-read scan to the checker's reading over every case folder.
if(TARGET unit_tests)
  target_compile_definitions(unit_tests PRIVATE
    CHECKER_CASES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/cases")
endif()

# The built tools end to end, next to the built checker (native builds only: the test runs them).
if(NOT CMAKE_CROSSCOMPILING)
  # rk-solve as rk-package ships it with a task that reads rk.sis and writes rk.val.
  add_executable(rk_solve_task ${PROJECT_SOURCE_DIR}/jury/rk_solve_main.cpp
    $<TARGET_OBJECTS:checker_product_version>)
  target_compile_definitions(rk_solve_task PRIVATE RK_SOLVE_TASK_FILES)
  target_link_libraries(rk_solve_task PRIVATE checker_jury checker_command_line checker_platform
    checker_product_options)
  add_executable(jury_tools_test ${CMAKE_CURRENT_SOURCE_DIR}/jury/jury_tools_test.cpp)
  target_link_libraries(jury_tools_test PRIVATE checker_jury checker_jury_files checker_text checker_core
    checker_platform checker_warnings GTest::gtest GTest::gtest_main)
  target_compile_definitions(jury_tools_test PRIVATE
    CHECKER_EXE="$<TARGET_FILE:checker>"
    RK_VALIDATE_EXE="$<TARGET_FILE:rk-validate>"
    RK_SOLVE_EXE="$<TARGET_FILE:rk-solve>"
    RK_GREEDY_EXE="$<TARGET_FILE:rk-greedy>"
    RK_JUDGE_EXE="$<TARGET_FILE:rk-judge>"
    RK_SOLVE_TASK_EXE="$<TARGET_FILE:rk_solve_task>"
    CHECKER_CASES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/cases")
  add_dependencies(jury_tools_test checker rk-validate rk-solve rk-greedy rk-judge rk_solve_task)
  gtest_discover_tests(jury_tools_test DISCOVERY_MODE PRE_TEST)
endif()

# A few files through each tool, by hand-worked bytes: natively, and in the Windows build under
# wine (where tests/windows/windows_tests.cmake checks each tool's imports).
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME jury_tools.cases
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/jury/tool_cases.sh $<TARGET_FILE:rk-validate>
      $<TARGET_FILE:rk-solve> $<TARGET_FILE:rk-greedy> $<TARGET_FILE:checker>
      $<TARGET_FILE:rk-judge>)
elseif(WIN32 AND checker_runs_here)
  add_test(NAME windows.jury_tools.cases
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/jury/tool_cases.sh $<TARGET_FILE:rk-validate>
      $<TARGET_FILE:rk-solve> $<TARGET_FILE:rk-greedy> $<TARGET_FILE:checker>
      $<TARGET_FILE:rk-judge> ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_property(TEST windows.jury_tools.cases PROPERTY ENVIRONMENT ${checker_wine_environment})
  set_property(TEST windows.jury_tools.cases PROPERTY FIXTURES_REQUIRED wine)
endif()
