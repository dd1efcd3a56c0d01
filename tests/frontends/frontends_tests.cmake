# The front ends for judging systems, each run as its judge runs it: over every case folder, its
# legacy report mapped through verdicts.md; over the rows of facts.table; and at the edges of its
# protocol (protocol_edges.sh). Included by
# tests/CMakeLists.txt, which has set checker_case_dirs (empty when nothing built here can run);
# a Windows build runs its front ends through wine, as its case folders.
# The front ends are the rows of executables.table whose tests are "frontend P", each run here as
# protocol P.
set(checker_frontend_tests)
if(checker_case_dirs)
  foreach(frontend ${checker_frontends})
    set(name ${checker_protocol_${frontend}})
    foreach(case_dir ${checker_case_dirs})
      if(IS_DIRECTORY ${case_dir})
        get_filename_component(case_name ${case_dir} NAME)
        add_test(NAME frontend.${name}.${case_name}
          COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/frontends/run_frontend_case.sh ${name}
            $<TARGET_FILE:${frontend}> ${case_dir} ${CMAKE_CROSSCOMPILING_EMULATOR})
        list(APPEND checker_frontend_tests frontend.${name}.${case_name})
      endif()
    endforeach()
    add_test(NAME frontend.${name}.facts
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/frontends/run_facts.sh ${name}
        $<TARGET_FILE:${frontend}> ${CMAKE_CROSSCOMPILING_EMULATOR})
    add_test(NAME frontend.${name}.edges
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/frontends/protocol_edges.sh ${name}
        $<TARGET_FILE:${frontend}> ${CMAKE_CROSSCOMPILING_EMULATOR})
    list(APPEND checker_frontend_tests frontend.${name}.facts frontend.${name}.edges)
  endforeach()
endif()
if(checker_frontend_tests)
  # A run that waits for input that never comes fails in time.
  set_property(TEST ${checker_frontend_tests} PROPERTY LABELS frontends)
  set_property(TEST ${checker_frontend_tests} PROPERTY TIMEOUT 120)
  if(CMAKE_CROSSCOMPILING AND WIN32)
    set_property(TEST ${checker_frontend_tests} PROPERTY ENVIRONMENT ${checker_wine_environment})
    set_property(TEST ${checker_frontend_tests} PROPERTY FIXTURES_REQUIRED wine)
  endif()
endif()
