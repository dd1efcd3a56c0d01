# Releases: the version inside the executable, the install rules, the archive made by CPack, and
# the flags that make two builds of one commit byte-identical.

include(GNUInstallDirs)

# The commit named in the version string: CHECKER_COMMIT when given (release/build.sh passes it,
# so a copy of the tree without .git builds the same bytes), else the HEAD of the git checkout
# whose top is this source tree, else "unknown". A later commit in the checkout configures anew.
set(CHECKER_COMMIT "" CACHE STRING
  "Commit named in the embedded version (40 hex digits); empty: asked of git")
set(checker_commit "${CHECKER_COMMIT}")
if(checker_commit STREQUAL "")
  include(${CMAKE_CURRENT_LIST_DIR}/checkout_commit.cmake)
  checker_checkout_commit(${PROJECT_SOURCE_DIR} checker_commit checker_git_files)
  foreach(file IN LISTS checker_git_files)
    if(EXISTS "${file}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
    endif()
  endforeach()
endif()
string(LENGTH "${checker_commit}" checker_commit_length)
if(checker_commit MATCHES "^[0-9a-f]+$" AND checker_commit_length EQUAL 40)
  string(SUBSTRING ${checker_commit} 0 12 checker_commit_short)
elseif(checker_commit STREQUAL "")
  set(checker_commit_short unknown)
else()
  message(FATAL_ERROR "CHECKER_COMMIT is '${checker_commit}'; give the 40 hex digits of a commit")
endif()

set(checker_name_and_version "checker ${PROJECT_VERSION} (${checker_commit_short})")
configure_file(${PROJECT_SOURCE_DIR}/cmake/checker_version.h.in
  ${PROJECT_BINARY_DIR}/generated/checker_version.h @ONLY)
# The same string as a file, for scripts that check that an executable names it.
file(WRITE ${PROJECT_BINARY_DIR}/generated/product_version.txt "${checker_name_and_version}\n")

# No build directory and no time stamp in what is built. Of two matching maps the later one wins,
# so a build directory inside the source tree maps to "." as well.
# (The Windows link leaves out the header's time stamp, see CMakeLists.txt.)
target_compile_options(checker_product_options INTERFACE
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)

# `cmake --install`: the usual places. The jury tools go beside the checker, and rk-package with
# its package folder rk_package/, which it imports from its own folder; rk-package there needs --tools
# (a build folder after the amalgamation target, or a release folder), since the single source
# files are not installed.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS ${checker_executables} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(name IN LISTS checker_scripts)
  install(PROGRAMS ${checker_executable_${name}_entry} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
install(DIRECTORY jury/rk_package DESTINATION ${CMAKE_INSTALL_BINDIR}
  FILES_MATCHING PATTERN "*.py" PATTERN "__pycache__" EXCLUDE)
# rk-package --version reads the version string from this file beside it.
install(FILES ${PROJECT_BINARY_DIR}/generated/product_version.txt
  DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME rk_package_version.txt)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  FILES_MATCHING PATTERN rk.sis PATTERN rk.val PATTERN report.expected)

# The release archive: one folder with the executables built for the platform (the checker, the
# front ends and the jury tools), rk-package, its folder rk_package/ and its version file, the single
# source files in src/, the README, the LICENSE and the examples, for a jury to copy an
# executable next to a task's tests. Only CPack installs this component, after the amalgamation
# target has written the single source files (release/build.sh builds it); without them the
# install stops.
# The rows of executables.table that the archive of this platform carries.
set(checker_archived_executables)
foreach(name IN LISTS checker_executables)
  if(checker_executable_${name}_archives)
    list(APPEND checker_archived_executables ${name})
  endif()
endforeach()
install(TARGETS ${checker_archived_executables}
  RUNTIME DESTINATION . COMPONENT release EXCLUDE_FROM_ALL)
foreach(name IN LISTS checker_scripts)
  if(checker_executable_${name}_archives)
    install(PROGRAMS ${checker_executable_${name}_entry} DESTINATION . COMPONENT release
      EXCLUDE_FROM_ALL)
  endif()
endforeach()
install(DIRECTORY jury/rk_package DESTINATION . COMPONENT release EXCLUDE_FROM_ALL
  FILES_MATCHING PATTERN "*.py" PATTERN "__pycache__" EXCLUDE)
install(FILES ${PROJECT_BINARY_DIR}/generated/product_version.txt
  DESTINATION . COMPONENT release EXCLUDE_FROM_ALL RENAME rk_package_version.txt)
install(FILES README.md LICENSE DESTINATION . COMPONENT release EXCLUDE_FROM_ALL)
install(DIRECTORY examples DESTINATION . COMPONENT release EXCLUDE_FROM_ALL
  FILES_MATCHING PATTERN rk.sis PATTERN rk.val PATTERN report.expected)
# Every file that single_files.txt lists (one per row of executables.table with a single source),
# into src/.
install(CODE "set(checker_single_dir [[${PROJECT_BINARY_DIR}]])"
  COMPONENT release EXCLUDE_FROM_ALL)
install(CODE [[
  if(NOT EXISTS "${checker_single_dir}/single_files.txt")
    message(FATAL_ERROR "no single_files.txt in ${checker_single_dir}: build the amalgamation "
      "target first")
  endif()
  file(STRINGS "${checker_single_dir}/single_files.txt" checker_single_rows)
  set(checker_single_files)
  foreach(row IN LISTS checker_single_rows)
    string(REGEX REPLACE "\t.*" "" name "${row}")
    list(APPEND checker_single_files "${checker_single_dir}/${name}.cpp")
  endforeach()
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/src" TYPE FILE
    FILES ${checker_single_files})
]] COMPONENT release EXCLUDE_FROM_ALL)

if(WIN32)
  set(checker_release_platform win32)
  set(CPACK_GENERATOR ZIP)
else()
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" checker_release_platform)
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_PACKAGE_NAME checker)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME checker-${PROJECT_VERSION}-${checker_release_platform})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};checker;release;/")
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/release_repack.cmake)
include(CPack)
