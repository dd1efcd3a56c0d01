# Cross compiling for 32-bit Windows (Intel 80386 console executables) with the MinGW-w64
# compilers:
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake
# The win32 threading variant is preferred: the checker uses no threads, and that variant links
# statically without the winpthread library.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(checker_mingw_prefix i686-w64-mingw32)
find_program(checker_mingw_cxx NAMES ${checker_mingw_prefix}-g++-win32 ${checker_mingw_prefix}-g++
  ${checker_mingw_prefix}-g++-posix REQUIRED)
set(CMAKE_CXX_COMPILER ${checker_mingw_cxx})
find_program(CMAKE_RC_COMPILER NAMES ${checker_mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${checker_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The tests run the Windows executables through wine. Without wine, configuring with testing on
# fails unless CHECKER_WINE_TESTS is off.
find_program(checker_wine NAMES wine)
if(checker_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${checker_wine})
endif()
