# Runs the layers check (CheckLayers.cmake) on small trees of its own: each case plants one source
# with one include beside the folders it names, and the check must refuse exactly the includes
# that reach a floor above, however they are spelled.
#   cmake -DZK_WORK_DIR=<scratch folder> -DZK_CHECK=<CheckLayers.cmake> -P tests/support/CheckLayersTest.cmake

if(NOT ZK_WORK_DIR OR NOT ZK_CHECK)
  message(FATAL_ERROR "ZK_WORK_DIR and ZK_CHECK must be set")
endif()

# case name | file planted | its include | refused (1) or passed (0)
set(cases
  "a folder above by name|wall/Low.cpp|#include \"ui/High.h\"|1"
  "a folder above beside the file|wall/Low.cpp|#include \"../ui/High.h\"|1"
  "a folder above from a subfolder|wall/sub/Low.cpp|#include \"../../ui/High.h\"|1"
  "a folder above in angle brackets|wall/Low.cpp|#include <ui/High.h>|1"
  "a folder above after a detour|wall/Low.cpp|#include \"../wall/../ui/High.h\"|1"
  "a folder below beside the file|ui/High.cpp|#include \"../wall/Low.h\"|0"
  "a subfolder of its own|ui/High.cpp|#include \"framework/Own.h\"|0"
  "a folder below by name|ui/High.cpp|#include \"wall/Low.h\"|0"
  "a folder of no floor|wall/Low.cpp|#include \"framework/Other.h\"|0")

set(failures)
set(number 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 planted)
  list(GET parts 2 include)
  list(GET parts 3 refused)
  math(EXPR number "${number} + 1")
  set(tree "${ZK_WORK_DIR}/layers_check_${number}")
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/ui/High.h" "#pragma once\n")
  file(WRITE "${tree}/ui/framework/Own.h" "#pragma once\n")
  file(WRITE "${tree}/wall/Low.h" "#pragma once\n")
  file(WRITE "${tree}/${planted}" "${include}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DZK_SOURCE_DIR=${tree} -P ${ZK_CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(result EQUAL 0)
    set(was 0)
  else()
    set(was 1)
  endif()
  if(NOT was EQUAL refused)
    list(APPEND failures "${name} (${planted}: ${include}): expected ${refused}, got ${was}: ${err}")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()

if(failures)
  string(REPLACE ";" "\n  " listed "${failures}")
  message(FATAL_ERROR "the layers check judged wrongly:\n  ${listed}")
endif()
list(LENGTH cases count)
message(STATUS "the layers check judged all ${count} planted includes rightly")
