# Runs a mode of the planted race program (tests/sanitizer/PlantedRace.cpp) with the suppression
# file in force and reads what ThreadSanitizer reported (the test fails with a message otherwise):
#   cmake -DZK_PROGRAM=tsan_planted_race -DZK_MODE=bytes|image|ordered \
#         -DZK_SUPPRESSIONS=tests/support/tsan.supp [-DZK_COPIED_BY=<the copying Qt function>] \
#         -P tests/support/CheckPlantedRace.cmake
# A planted mode (ZK_COPIED_BY given) passes when a data race is reported with the Qt function
# among its frames; the ordered mode when nothing is reported and the program ends well.

set(ENV{TSAN_OPTIONS} "suppressions=${ZK_SUPPRESSIONS}")
execute_process(COMMAND ${ZK_PROGRAM} ${ZK_MODE} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
set(said "${out}${err}")
if(ZK_COPIED_BY)
  if(NOT said MATCHES "WARNING: ThreadSanitizer: data race")
    message(FATAL_ERROR "No data race reported for '${ZK_MODE}' with ${ZK_SUPPRESSIONS}: the file "
                        "hides a race on the program's own data (status ${status}):\n${said}")
  endif()
  string(FIND "${said}" "${ZK_COPIED_BY}" at)
  if(at LESS 0)
    message(FATAL_ERROR "The report for '${ZK_MODE}' does not name ${ZK_COPIED_BY}:\n${said}")
  endif()
else()
  if(NOT status EQUAL 0 OR said MATCHES "ThreadSanitizer")
    message(FATAL_ERROR "'${ZK_MODE}' ended with status ${status} or a report:\n${said}")
  endif()
endif()
