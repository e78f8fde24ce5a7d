# game_library(<folder> PUBLIC_DEPS <targets...> [TEST_DEPS <targets...>])
#
# Builds every .cpp directly in <folder>/ (sub-folders included, tests/ left
# out) into a static library named after the folder, and every .cpp in
# <folder>/tests/ into one GoogleTest program <folder>_tests registered with
# ctest. Sources are globbed so that adding a file needs no CMake edit.
#
# PUBLIC_DEPS are the libraries the folder may use: the ones below it. The
# test program links TEST_DEPS too (higher libraries a test drives the folder
# together with, the shell that installs its services, say). Both lists go
# into the table the library-layer check reads (GAME_LAYER_TABLE).
function(game_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;TEST_DEPS" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "^${dir}/tests/")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_DEPS})
  endif()

  # Only the project's own libraries take part in the layer check.
  set(layer_deps ${ARG_PUBLIC_DEPS})
  list(FILTER layer_deps EXCLUDE REGEX "::")
  list(JOIN layer_deps "," layer_deps)
  list(JOIN ARG_TEST_DEPS "," test_deps)
  set_property(GLOBAL APPEND PROPERTY GAME_LAYER_TABLE "${name}=${layer_deps}|${test_deps}")

  if(GAME_BUILD_TESTS)
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
    if(test_sources)
      add_executable(${name}_tests ${test_sources})
      target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
      target_compile_definitions(${name}_tests PRIVATE GAME_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
      # (The discovered tests' properties pass through a generated script
      # that splits list values: one value per property.)
      gtest_discover_tests(${name}_tests
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        PROPERTIES ENVIRONMENT "${GAME_TEST_LSAN}" ENVIRONMENT_MODIFICATION "${GAME_TEST_NO_SHADER_CACHE}"
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60)
    endif()
  endif()
endfunction()

# Checks every library's includes against the table the game_library calls
# built: once now, at configure time, and as the ctest test library_layers,
# which reads the sources afresh on every run.
function(game_check_layers)
  get_property(table GLOBAL PROPERTY GAME_LAYER_TABLE)
  list(JOIN table " " table)
  set(script ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} "-DLAYERS=${table}" -P ${script}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "An include reaches up the library layers (listed above)")
  endif()
  if(GAME_BUILD_TESTS)
    add_test(NAME library_layers
      COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} "-DLAYERS=${table}" -P ${script})
  endif()
endfunction()
