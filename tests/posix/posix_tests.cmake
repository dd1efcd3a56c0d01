# The POSIX platform layer end to end, on the real executables: descriptors, outputs that fail or
# fill up, faults injected with strace, standard input, standard error and written files. Label
# `native`: registered only for a native build without sanitizers (tests/CMakeLists.txt). The
# groups that need strace are skipped where it is not installed.
find_program(CHECKER_PYTHON3 python3)
if(NOT CHECKER_PYTHON3)
  message(FATAL_ERROR "The native tests need python3 (configure with -DBUILD_TESTING=OFF to "
    "build without tests)")
endif()

# One platform operation at a time, for the groups that the checker does not reach.
add_executable(platform_driver ${CMAKE_CURRENT_SOURCE_DIR}/platform_driver.cpp)
target_link_libraries(platform_driver PRIVATE checker_core checker_platform checker_warnings)

foreach(group descriptors output faults char_device stdin stderr create)
  add_test(NAME posix.${group}
    COMMAND ${CHECKER_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/posix_cases.py ${group}
      $<TARGET_FILE:checker> $<TARGET_FILE:platform_driver>)
  set_tests_properties(posix.${group} PROPERTIES LABELS native SKIP_RETURN_CODE 77 TIMEOUT 120)
endforeach()
