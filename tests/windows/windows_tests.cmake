# The Windows build's tests, included by tests/CMakeLists.txt when cross compiling for Windows.
# `checker_case_tests` names the case folder tests, which run `checker.exe` through
# CMAKE_CROSSCOMPILING_EMULATOR (wine); `checker_runs_here` is off when CHECKER_WINE_TESTS
# leaves out every test that needs wine.

# Every executable imports system DLLs only: the C and C++ runtimes are linked in.
foreach(name IN LISTS checker_executables)
  add_test(NAME windows.imports.${name}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/check_imports.sh ${CMAKE_OBJDUMP}
      $<TARGET_FILE:${name}> kernel32.dll msvcrt.dll)
endforeach()

if(NOT checker_runs_here)
  return()
endif()

set(CHECKER_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH
  "Wine prefix of the test runs, private to them: the tests stop its wineserver")
set(checker_wine_environment WINEPREFIX=${CHECKER_WINEPREFIX} WINEDEBUG=-all)

# One wineserver for all runs, started before them and ended after them.
add_test(NAME wine.start COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_server.sh start)
add_test(NAME wine.stop COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_server.sh stop)
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)

add_executable(hold_file windows/hold_file.cpp)
target_link_libraries(hold_file PRIVATE checker_warnings)
target_link_options(hold_file PRIVATE -static -static-libgcc -static-libstdc++)
add_test(NAME windows.share_mode
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/share_mode_case.sh
    $<TARGET_FILE:checker> $<TARGET_FILE:hold_file> ${CMAKE_CROSSCOMPILING_EMULATOR})

set_property(TEST wine.start wine.stop windows.share_mode ${checker_case_tests}
  PROPERTY ENVIRONMENT ${checker_wine_environment})
set_property(TEST windows.share_mode ${checker_case_tests} PROPERTY FIXTURES_REQUIRED wine)

# The Win32 layer's standard input, standard error and written files, through the platform
# driver.
add_executable(platform_driver platform_driver.cpp)
target_link_libraries(platform_driver PRIVATE checker_core checker_platform checker_warnings)
target_link_options(platform_driver PRIVATE -static -static-libgcc -static-libstdc++)
add_test(NAME windows.platform_driver
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/platform_driver_cases.sh
    $<TARGET_FILE:platform_driver> ${CMAKE_CROSSCOMPILING_EMULATOR})
set_property(TEST windows.platform_driver PROPERTY ENVIRONMENT ${checker_wine_environment})
set_property(TEST windows.platform_driver PROPERTY FIXTURES_REQUIRED wine)
