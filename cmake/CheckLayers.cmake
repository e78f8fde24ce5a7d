# cmake -DSOURCE_DIR=<repo> -DLAYERS=<table> -P cmake/CheckLayers.cmake
#
# Fails when a library's source includes a header of a library it may not
# use. LAYERS is the table the game_library() calls of CMakeLists.txt build
# (cmake/ProjectLibrary.cmake), entries apart by spaces: "name=dep,...|test-dep,...".
# A library may include its own folder and, transitively, every library it
# depends on; its tests/ may also include what its test program links.
# Only quoted project includes ("folder/...") are checked.
cmake_minimum_required(VERSION 3.25)

set(libraries "")
separate_arguments(entries UNIX_COMMAND "${LAYERS}")
foreach(entry IN LISTS entries)
  string(REGEX MATCH "^([^=]+)=([^|]*)\\|?(.*)$" _ "${entry}")
  set(name "${CMAKE_MATCH_1}")
  string(REPLACE "," ";" deps_${name} "${CMAKE_MATCH_2}")
  string(REPLACE "," ";" test_deps_${name} "${CMAKE_MATCH_3}")
  list(APPEND libraries ${name})
endforeach()

# Every library reachable from the given ones, themselves included.
function(reachable out)
  set(seen "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo lib)
    if(lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    list(APPEND todo ${deps_${lib}})
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

set(failures "")
foreach(lib IN LISTS libraries)
  reachable(allowed ${lib})
  reachable(test_allowed ${lib} ${test_deps_${lib}})
  file(GLOB_RECURSE files "${SOURCE_DIR}/${lib}/*.h" "${SOURCE_DIR}/${lib}/*.cpp")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
    if(rel MATCHES "^${lib}/tests/")
      set(may ${test_allowed})
    else()
      set(may ${allowed})
    endif()
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"/]+/")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "\"([^\"/]+)/([^\"]*)\"" _ "${line}")
      set(target "${CMAKE_MATCH_1}")
      if(NOT target IN_LIST libraries)
        continue()
      endif()
      if(NOT target IN_LIST may)
        list(JOIN may ", " may_text)
        list(APPEND failures "${rel}: includes \"${CMAKE_MATCH_1}/${CMAKE_MATCH_2}\", but may use only ${may_text}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(LENGTH failures count)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${count} include(s) reach up the library layers "
    "(see CONTRIBUTING.md, Layers):\n  ${text}")
endif()
message(STATUS "Library layers: no source includes a library above its own")
