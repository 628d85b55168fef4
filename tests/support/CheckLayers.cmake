# Checks that the source folders stack without back-references: a file may include its own folder
# and the folders below it, never one above. Folders on one line share a floor and may include
# each other. Each include that names a folder is followed as the compiler follows it: a quoted one
# beside the including file first (so "../ui/X.h" and "framework/Y.h" are read where they lead),
# then from the repository's root, an angled one from the root.
#   cmake -DZK_SOURCE_DIR=<repository> [-DZK_SUBSYSTEMS=a,b,...] -P tests/support/CheckLayers.cmake
# Fails naming every file and include that reaches up, and every subsystem folder without a floor.

set(ZK_LAYERS
  "platform"
  "services"
  "wall"
  "wizard"
  "document"
  "results"
  "session"
  "games"
  "handsets"
  "ui"
  "app")

if(NOT ZK_SOURCE_DIR)
  message(FATAL_ERROR "ZK_SOURCE_DIR is not set")
endif()

set(floor 0)
set(folders)
foreach(layer IN LISTS ZK_LAYERS)
  string(REPLACE "," ";" names "${layer}")
  foreach(name IN LISTS names)
    set(floor_${name} ${floor})
    list(APPEND folders ${name})
  endforeach()
  math(EXPR floor "${floor} + 1")
endforeach()

set(problems)
if(ZK_SUBSYSTEMS)
  string(REPLACE "," ";" subsystems "${ZK_SUBSYSTEMS}")
  foreach(name IN LISTS subsystems)
    if(NOT DEFINED floor_${name})
      list(APPEND problems "${name}/ has no floor in the folder layers")
    endif()
  endforeach()
endif()

set(checked 0)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources "${ZK_SOURCE_DIR}/${folder}/*.h" "${ZK_SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    math(EXPR checked "${checked} + 1")
    file(RELATIVE_PATH shown "${ZK_SOURCE_DIR}" "${source}")
    get_filename_component(beside "${source}" DIRECTORY)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*/")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "([\"<])([^\">]*)[\">]" found "${line}")
      set(opening "${CMAKE_MATCH_1}")
      set(named "${CMAKE_MATCH_2}")
      set(reached "${ZK_SOURCE_DIR}/${named}")
      if(opening STREQUAL "\"" AND EXISTS "${beside}/${named}")
        set(reached "${beside}/${named}")
      endif()
      cmake_path(NORMAL_PATH reached)
      file(RELATIVE_PATH within "${ZK_SOURCE_DIR}" "${reached}")
      string(REGEX MATCH "^([A-Za-z_]+)/" found "${within}")
      set(target "${CMAKE_MATCH_1}")
      if(target AND DEFINED floor_${target} AND floor_${target} GREATER floor_${folder})
        string(STRIP "${line}" line)
        list(APPEND problems "${shown}: ${line} (${folder}/ may not include ${target}/)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(LENGTH problems count)
  string(REPLACE ";" "\n  " listed "${problems}")
  message(FATAL_ERROR "${count} include(s) against the folder layers:\n  ${listed}")
endif()
message(STATUS "${checked} files include only their own floor and the floors below")
