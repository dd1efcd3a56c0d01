# Releases: the version inside the executable, the install rules, the archive made by CPack, and
# the flags that make two builds of one commit byte-identical.

include(GNUInstallDirs)

configure_file(${PROJECT_SOURCE_DIR}/cmake/checker_version.h.in
  ${PROJECT_BINARY_DIR}/generated/checker_version.h @ONLY)
target_include_directories(checker PRIVATE ${PROJECT_BINARY_DIR}/generated)

# No build directory and no time stamp in what is built. Of two matching maps the later one wins,
# so a build directory inside the source tree maps to "." as well.
# (The Windows link leaves out the header's time stamp, see CMakeLists.txt.)
target_compile_options(checker_product_options INTERFACE
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)

# `cmake --install`: the usual places.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS checker RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  FILES_MATCHING PATTERN rk.sis PATTERN rk.val)

# The release archive: one folder with the executable, the README and the examples, for a jury to
# copy the executable next to a task's tests. Only CPack installs this component.
install(TARGETS checker RUNTIME DESTINATION . COMPONENT release EXCLUDE_FROM_ALL)
install(FILES README.md DESTINATION . COMPONENT release EXCLUDE_FROM_ALL)
install(DIRECTORY examples DESTINATION . COMPONENT release EXCLUDE_FROM_ALL
  FILES_MATCHING PATTERN rk.sis PATTERN rk.val)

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
