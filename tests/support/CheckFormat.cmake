# Checks that every C++ source and header is laid out as the repository's .clang-format says.
#   cmake -DZK_SOURCE_DIR=<repository> -DZK_CLANG_FORMAT=<clang-format> -DZK_FOLDERS=a,b,...
#         -P tests/support/CheckFormat.cmake
# Fails naming every file that differs; `clang-format -i FILE` lays it out.

if(NOT ZK_SOURCE_DIR)
  message(FATAL_ERROR "ZK_SOURCE_DIR is not set")
endif()
if(NOT ZK_CLANG_FORMAT OR NOT EXISTS "${ZK_CLANG_FORMAT}")
  message(FATAL_ERROR "clang-format was not found (./setup.sh installs it)")
endif()

string(REPLACE "," ";" folders "${ZK_FOLDERS}")
set(files)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found "${ZK_SOURCE_DIR}/${folder}/*.cpp" "${ZK_SOURCE_DIR}/${folder}/*.h")
  list(APPEND files ${found})
endforeach()
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no sources found under ${ZK_SOURCE_DIR}")
endif()

# Relative names keep the report short and the command line small.
set(relative)
foreach(file IN LISTS files)
  file(RELATIVE_PATH name "${ZK_SOURCE_DIR}" "${file}")
  list(APPEND relative "${name}")
endforeach()

execute_process(COMMAND "${ZK_CLANG_FORMAT}" --dry-run --Werror ${relative}
                WORKING_DIRECTORY "${ZK_SOURCE_DIR}"
                RESULT_VARIABLE result
                ERROR_VARIABLE report)
if(NOT result EQUAL 0)
  string(REGEX MATCHALL "[^\n]+: error: code should be clang-formatted" lines "${report}")
  set(unformatted)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error:.*" "" name "${line}")
    list(APPEND unformatted "${name}")
  endforeach()
  list(REMOVE_DUPLICATES unformatted)
  list(JOIN unformatted "\n  " names)
  message(FATAL_ERROR "Not laid out as .clang-format says (run clang-format -i on them):\n  ${names}\n${report}")
endif()
message(STATUS "${count} files laid out as .clang-format says")
