# Reads executables.table, the one list of the project's executables (its columns are explained at
# its top). Sets, in the scope that includes this file:
# - checker_executables: the names of the rows built for this platform (in the order of the
#   table), each with checker_executable_<name>_entry, _single, _tests, _archives and _links
#   (the libraries, a list);
# - checker_scripts: the rows for this platform that are scripts (links "-"), with the same
#   variables;
# - checker_frontends: the built rows whose tests are "frontend P", and checker_protocol_<name>:
#   the P of each;
# - checker_renderers: the P of every row of any platform whose tests are "frontend P" and
#   which links checker_protocols, whose renderer P.cpp that library compiles.
# A row that does not parse stops the configure with its line number.

set(checker_executables_table ${PROJECT_SOURCE_DIR}/executables.table)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${checker_executables_table})

set(checker_executables)
set(checker_scripts)
set(checker_frontends)
set(checker_renderers)
set(checker_table_names)
file(STRINGS ${checker_executables_table} checker_table_lines)
set(checker_table_line_number 0)
foreach(line IN LISTS checker_table_lines)
  math(EXPR checker_table_line_number "${checker_table_line_number} + 1")
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  string(REPLACE "|" ";" fields "${line}")
  list(LENGTH fields field_count)
  if(NOT field_count EQUAL 7)
    message(FATAL_ERROR "executables.table:${checker_table_line_number}: ${field_count} columns, "
      "expected 7")
  endif()
  set(values)
  foreach(field IN LISTS fields)
    string(STRIP "${field}" field)
    list(APPEND values "${field}")
  endforeach()
  list(GET values 0 name)
  list(GET values 1 entry)
  list(GET values 2 platforms)
  list(GET values 3 single)
  list(GET values 4 tests)
  list(GET values 5 archives)
  list(GET values 6 links)
  if(NOT name MATCHES "^[a-z][a-z0-9-]*$" OR NOT EXISTS ${PROJECT_SOURCE_DIR}/${entry} OR
      IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${entry} OR links STREQUAL "" OR
      NOT platforms MATCHES "^(posix|posix\\+win32)$" OR NOT single MATCHES "^(yes|no)$" OR
      NOT archives MATCHES "^(yes|no)$" OR
      NOT tests MATCHES "^(case|frontend [a-z]+|jury|package)$" OR
      name IN_LIST checker_table_names)
    message(FATAL_ERROR "executables.table:${checker_table_line_number}: a bad row: ${line}")
  endif()
  list(APPEND checker_table_names ${name})
  # The library holds every renderer whichever front ends this platform builds.
  separate_arguments(row_links UNIX_COMMAND "${links}")
  if(tests MATCHES "^frontend ([a-z]+)$" AND checker_protocols IN_LIST row_links)
    list(APPEND checker_renderers ${CMAKE_MATCH_1})
  endif()
  if(WIN32 AND NOT platforms STREQUAL "posix+win32")
    continue()
  endif()
  set(checker_executable_${name}_entry ${entry})
  set(checker_executable_${name}_single ${single})
  set(checker_executable_${name}_tests ${tests})
  set(checker_executable_${name}_archives ${archives})
  separate_arguments(checker_executable_${name}_links UNIX_COMMAND "${links}")
  if(links STREQUAL "-")
    list(APPEND checker_scripts ${name})
    continue()
  endif()
  list(APPEND checker_executables ${name})
  if(tests MATCHES "^frontend ([a-z]+)$")
    list(APPEND checker_frontends ${name})
    set(checker_protocol_${name} ${CMAKE_MATCH_1})
  endif()
endforeach()
