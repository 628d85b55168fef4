# Runs one benchmark (or a test program) once for its checks (ZK_BENCH_CHECKS_ONLY) and judges the run, and that it
# wrote nothing outside its own folder: no new name in the filesystem's root, and nothing in the
# home folder, working folder or temporary folder it was given, each a fresh folder of this run.
#
#   cmake -DBENCH=PATH -DWORK=FOLDER [-DHOLLOW=INPUT -DERRORS=MESSAGE[|MESSAGE...]]
#         [-DLACKING=WHAT -DEXPECT=REGEX] [-DLIMIT=SECONDS] -P RunBenchmark.cmake
#
# HOLLOW is passed as ZK_BENCH_HOLLOW_INPUT, and the run must then report each of the ERRORS as a
# benchmark's error ("ERROR OCCURRED: '...MESSAGE"). LACKING takes away what a benchmark needs:
#   tmpdir  a temporary folder (TMPDIR) that does not exist, which Qt answers with an empty path
#   data    the program's data folder (ZEPHKORA_DATA_DIR names an empty folder)
#   fonts   every font (FONTCONFIG_FILE names a configuration without font folders)
# and the run must then end with a failing status and an output that matches EXPECT. Without
# either the run must end well and report no error. A run still going after LIMIT seconds is ended
# and fails, and so does a run that crashes.

foreach(required BENCH WORK)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "RunBenchmark.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT DEFINED LIMIT)
  set(LIMIT 600)
endif()

file(REMOVE_RECURSE "${WORK}")
foreach(folder home cwd tmp)
  file(MAKE_DIRECTORY "${WORK}/${folder}")
endforeach()

# The benchmark sees only what this run gives it: a home and a temporary folder of its own, and
# none of the caller's settings folders, so that any file it wrote in the usual places shows below.
set(ENV{HOME} "${WORK}/home")
set(ENV{TMPDIR} "${WORK}/tmp")
foreach(variable XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_RUNTIME_DIR
                 ZEPHKORA_MACHINE_HIVE ZEPHKORA_DATA_DIR FONTCONFIG_FILE ZK_BENCH_HOLLOW_INPUT ZK_BENCH_SLOWER)
  unset(ENV{${variable}})
endforeach()
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{ZK_BENCH_CHECKS_ONLY} 1)
if(DEFINED HOLLOW)
  set(ENV{ZK_BENCH_HOLLOW_INPUT} "${HOLLOW}")
endif()

if(NOT DEFINED LACKING)
elseif(LACKING STREQUAL "tmpdir")
  set(ENV{TMPDIR} "${WORK}/no-such-folder")
elseif(LACKING STREQUAL "data")
  file(MAKE_DIRECTORY "${WORK}/empty-data")
  set(ENV{ZEPHKORA_DATA_DIR} "${WORK}/empty-data")
elseif(LACKING STREQUAL "fonts")
  file(WRITE "${WORK}/fonts.conf"
       "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
       "  <cachedir>${WORK}/fontconfig-cache</cachedir>\n</fontconfig>\n")
  set(ENV{FONTCONFIG_FILE} "${WORK}/fonts.conf")
else()
  message(FATAL_ERROR "LACKING is tmpdir, data or fonts, not ${LACKING}")
endif()

file(GLOB root_before LIST_DIRECTORIES true "/*")
execute_process(
  COMMAND "${BENCH}" --benchmark_min_time=0
  WORKING_DIRECTORY "${WORK}/cwd"
  TIMEOUT ${LIMIT}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
file(GLOB root_after LIST_DIRECTORIES true "/*")
message("${output}")

set(faults "")
if(NOT status MATCHES "^-?[0-9]+$")
  # Ended at the limit, or by a signal: a hang or a crash.
  list(APPEND faults "the run did not end by itself (${status}, the limit being ${LIMIT} s)")
elseif(DEFINED LACKING)
  if(status EQUAL 0)
    list(APPEND faults "the run ended well without what it needs (${LACKING})")
  endif()
  if(NOT output MATCHES "${EXPECT}")
    list(APPEND faults "the output does not say \"${EXPECT}\"")
  endif()
elseif(DEFINED ERRORS)
  string(REPLACE "|" ";" errors "${ERRORS}")
  foreach(error IN LISTS errors)
    if(NOT output MATCHES "ERROR OCCURRED: '[^\n]*${error}")
      list(APPEND faults "the run did not report the error \"${error}\"")
    endif()
  endforeach()
elseif(NOT status EQUAL 0)
  list(APPEND faults "the run ended with status ${status}")
elseif(output MATCHES "ERROR OCCURRED")
  list(APPEND faults "the run reported an error")
endif()

set(new_in_root ${root_after})
list(REMOVE_ITEM new_in_root ${root_before})
if(new_in_root)
  list(APPEND faults "it wrote into the filesystem's root: ${new_in_root}")
endif()
foreach(folder home cwd tmp)
  file(GLOB_RECURSE left LIST_DIRECTORIES true "${WORK}/${folder}/*")
  if(left)
    list(APPEND faults "it left files in its ${folder} folder: ${left}")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${BENCH}:\n  ${text}")
endif()
file(REMOVE_RECURSE "${WORK}")
