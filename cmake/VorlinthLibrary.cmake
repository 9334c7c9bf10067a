# vorlinth_library(<dir-name> [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
#
# Builds libs/<dir-name> as a static library named after the folder
# (e.g. vorlinth-domain) from every .cpp below src/. Files below a posix/
# folder build only on POSIX systems, those below win32/ only on Windows.
# Public headers live in include/<dir_name_with_underscores>/.
function(vorlinth_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(NOT UNIX)
    list(FILTER sources EXCLUDE REGEX "/posix/")
  endif()
  if(NOT WIN32)
    list(FILTER sources EXCLUDE REGEX "/win32/")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name}
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# vorlinth_tests(<library> [DEPS <targets>...] [PROPERTIES <ctest properties>...])
#
# Builds every .cpp below libs/<library>/tests/ into one GoogleTest program <library>-tests
# and registers every test case with CTest (discovered when CTest runs, so the
# build never waits on running tests).
function(vorlinth_tests name)
  if(NOT VORLINTH_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  add_executable(${name}-tests ${test_sources})
  target_include_directories(${name}-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${name}-tests PRIVATE ${name} ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  # Test bodies are mostly macro-expanded tables and coroutine glue: optimising
  # them costs more build time than it saves at run time, where the work is in
  # the (optimised) libraries.
  target_compile_options(${name}-tests PRIVATE $<$<CONFIG:Debug>:-O0>)
  gtest_discover_tests(${name}-tests
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${ARG_PROPERTIES})
endfunction()
