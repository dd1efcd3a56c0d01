# Hostile input end to end: huge, binary and sparse files made at test time by run_hostile.sh,
# each with its report, exit code and a bound on peak memory. Label `hostile`: the quick suite
# leaves them out (ctest -LE hostile), CI runs them (ctest -L hostile).
set(checker_hostile_cases
  answer_200mb_without_a_blank
  answer_200mb_of_blanks_on_line_2
  margin_after_200mb_of_blank_lines
  jury_first_line_of_100mb
  answer_first_line_of_100mb
  answer_random_binary_line
  jury_of_random_blanks
  nul_bytes_before_the_margin
  nul_bytes_on_line_2
  sparse_answer_over_4gib)
foreach(name ${checker_hostile_cases})
  add_test(NAME hostile.${name}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_hostile.sh $<TARGET_FILE:checker> ${name})
  set_tests_properties(hostile.${name} PROPERTIES LABELS hostile TIMEOUT 240)
endforeach()

# The as-read scan of rk-validate on jury files whose lines and counts pass 32 bits.
foreach(name jury_values_on_line_2147483700 jury_4gib_of_nul_bytes)
  add_test(NAME hostile.${name}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_hostile_jury.sh $<TARGET_FILE:rk-validate> ${name})
  set_tests_properties(hostile.${name} PROPERTIES LABELS hostile TIMEOUT 240)
endforeach()
