# rk_package_cases.json: the checker's rules as cases for rk-package's 2025-09 package (valid and
# invalid outputs, invalid inputs), written by tools/package_cases.py from the case folders, the
# facts table, the verdict table and the kinds of the strict check. It lies at the top of the
# build folder, where `rk-package --tools BUILD` finds it, and the install puts it beside
# rk-package, as a release folder has no tests/ to read.

find_package(Python3 QUIET COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  file(GLOB checker_case_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/cases/*/*)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/rk_package_cases.json
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/package_cases.py
      --source-dir ${PROJECT_SOURCE_DIR} --out ${PROJECT_BINARY_DIR}/rk_package_cases.json
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/package_cases.py ${checker_case_files}
      ${PROJECT_SOURCE_DIR}/tests/frontends/facts.table
      ${PROJECT_SOURCE_DIR}/tests/frontends/verdicts.md
      ${PROJECT_SOURCE_DIR}/juryfile/strict_format.h
    COMMENT "Writing the checker's rules as package cases"
    VERBATIM)
  add_custom_target(package_cases ALL DEPENDS ${PROJECT_BINARY_DIR}/rk_package_cases.json)
endif()

# Without Python 3 there is no file, and no rk-package to read it either.
install(FILES ${PROJECT_BINARY_DIR}/rk_package_cases.json DESTINATION ${CMAKE_INSTALL_BINDIR}
  OPTIONAL)
install(FILES ${PROJECT_BINARY_DIR}/rk_package_cases.json DESTINATION . COMPONENT release
  EXCLUDE_FROM_ALL)
