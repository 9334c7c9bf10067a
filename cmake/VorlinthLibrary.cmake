set(VORLINTH_LAYER_CHECK ${CMAKE_CURRENT_LIST_DIR}/CheckLayerIncludes.cmake)
set(VORLINTH_TEST_GROUPS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VorlinthTestGroups.cmake)

# The libraries after `name` in VORLINTH_LIBRARIES (the top-level list in
# dependency order): `name` may neither link them nor include their headers.
function(_vorlinth_libraries_above name out)
  list(FIND VORLINTH_LIBRARIES ${name} index)
  if(index EQUAL -1)
    message(FATAL_ERROR "${name} is missing from VORLINTH_LIBRARIES in the top-level CMakeLists.txt")
  endif()
  math(EXPR next "${index} + 1")
  set(above "")
  list(LENGTH VORLINTH_LIBRARIES count)
  if(next LESS count)
    list(SUBLIST VORLINTH_LIBRARIES ${next} -1 above)
  endif()
  set(${out} "${above}" PARENT_SCOPE)
endfunction()

function(_vorlinth_check_links name)
  _vorlinth_libraries_above(${name} above)
  foreach(dep IN LISTS ARGN)
    if(dep IN_LIST above)
      message(FATAL_ERROR "${name} links ${dep}, which comes after it in VORLINTH_LIBRARIES")
    endif()
  endforeach()
endfunction()

# Before `name` compiles, its sources, headers and tests are searched for an
# include of a library above it; one found fails the build. The search runs
# again only when one of those files changes.
function(_vorlinth_check_includes name)
  _vorlinth_libraries_above(${name} above)
  if(NOT above)
    return()
  endif()
  string(REPLACE "-" "_" prefixes "${above}")
  string(REPLACE ";" "|" prefixes "${prefixes}")
  file(GLOB_RECURSE files CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h ${CMAKE_CURRENT_SOURCE_DIR}/include/*.hpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h ${CMAKE_CURRENT_SOURCE_DIR}/src/*.hpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.hpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  list(JOIN files "\n" file_lines)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}-layer-sources.txt)
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${file_lines}\n" @ONLY)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}-layers.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -D LIBRARY=${name} -D FORBIDDEN=${prefixes} -D SOURCES=${list_file}
            -D STAMP=${stamp} -P ${VORLINTH_LAYER_CHECK}
    DEPENDS ${files} ${list_file} ${VORLINTH_LAYER_CHECK}
    COMMENT "Checking that ${name} includes only libraries below it"
    VERBATIM)
  add_custom_target(${name}-layers DEPENDS ${stamp})
  add_dependencies(${name} ${name}-layers)
endfunction()

# vorlinth_library(<dir-name> [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
#
# Builds libs/<dir-name> as a static library named after the folder
# (e.g. vorlinth-domain) from every .cpp below src/. Files below a posix/
# folder build only on POSIX systems, those below win32/ only on Windows.
# Public headers live in include/<dir_name_with_underscores>/. The library may
# link and include only the libraries before it in VORLINTH_LIBRARIES; the
# configure step and the build fail otherwise.
function(vorlinth_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  _vorlinth_check_links(${name} ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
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
  _vorlinth_check_includes(${name})
  # Compiled in batches like the test programs (see _vorlinth_batch_sources):
  # most of a library file's compile time goes to the Asio, fmt, Qt and
  # standard headers and templates it shares with the other files of its
  # library. The files of one library therefore share their file-local names
  # (see CONTRIBUTING.md).
  if(VORLINTH_UNITY_BUILD)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _vorlinth_batch_sources [[${name}]])")
  endif()
endfunction()

# vorlinth_tests(<library> [DEPS <targets>...] [PROPERTIES <ctest properties>...])
#
# Builds every .cpp below libs/<library>/tests/ into one GoogleTest program <library>-tests
# and registers every test case with CTest (discovered when CTest runs, so the
# build never waits on running tests). The program starts with the user's
# folders pointed at a private one (test_support/private_home.hpp).
function(vorlinth_tests name)
  if(NOT VORLINTH_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  _vorlinth_check_links(${name} ${ARG_DEPS})
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  add_executable(${name}-tests ${test_sources})
  target_include_directories(${name}-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${name}-tests PRIVATE ${name} ${ARG_DEPS} test-support-private-home GTest::gmock GTest::gtest_main)
  # Test bodies are mostly macro-expanded tables and coroutine glue: optimising
  # them costs more build time than it saves at run time, where the work is in
  # the (optimised) libraries.
  target_compile_options(${name}-tests PRIVATE $<$<CONFIG:Debug>:-O0>)
  # Not position-independent: every test runs as a process of its own, and a
  # sanitized position-independent program writes millions of relocations
  # into its data at each start (copying some 40,000 pages), which cost more
  # than the test itself. The programs the tests start stay as they are.
  target_link_options(${name}-tests PRIVATE -no-pie)
  # The undefined-behaviour checks stay on the libraries, which the tests
  # exercise; on the test bodies (-O0 tables and glue) they doubled the
  # compile time and the program's size and caught nothing of the product.
  # AddressSanitizer stays on both.
  if(VORLINTH_SANITIZE)
    target_compile_options(${name}-tests PRIVATE -fno-sanitize=undefined)
  endif()
  # Compiled in batches of files: a test file is mostly GoogleTest, Asio and
  # fmt templates that every file of the program instantiates again, and a
  # batch instantiates them once. This halves the test programs' compile
  # time; the price is that the files of one test program share their
  # file-local names (see CONTRIBUTING.md). The batches are made when the
  # folder's CMakeLists.txt is done, so that it can still set a file apart.
  if(VORLINTH_UNITY_BUILD)
    # (EVAL: a deferred call would read ${name} only when it runs.)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _vorlinth_batch_sources [[${name}-tests]])")
    # In a batch a test file is an included file, so a test's lambda handed
    # to a library template counts as a type without linkage in a header;
    # GCC warns about that although nothing is shared across files.
    target_compile_options(${name}-tests PRIVATE -Wno-subobject-linkage)
  endif()
  vorlinth_test_groups(${name}-tests PROPERTIES ${ARG_PROPERTIES})
endfunction()

# Registers the GoogleTest tests of `target` with CTest in groups, one
# process per group (see VorlinthTestGroups.cmake); `PROPERTIES` are set on
# every group.
function(vorlinth_test_groups target)
  cmake_parse_arguments(ARG "" "GROUP_SIZE" "PROPERTIES" ${ARGN})
  if(NOT ARG_GROUP_SIZE)
    set(ARG_GROUP_SIZE ${VORLINTH_TEST_GROUP_SIZE})
  endif()
  set(properties "")
  foreach(property IN LISTS ARG_PROPERTIES)
    string(APPEND properties " [==[${property}]==]")
  endforeach()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}-groups-include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"include([==[${VORLINTH_TEST_GROUPS_SCRIPT}]==])
vorlinth_add_test_groups([==[${CMAKE_COMMAND}]==] [==[$<TARGET_FILE:${target}>]==] [==[${CMAKE_CURRENT_BINARY_DIR}]==]
  [==[${CMAKE_CURRENT_BINARY_DIR}/${target}-groups.cmake]==] ${ARG_GROUP_SIZE}${properties})
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Replaces the .cpp files of `target` (a library or a test program) by batch
# files that include them, in name order, about VORLINTH_BATCH_SIZE files
# each (times the target's VORLINTH_BATCH_FACTOR property, where set, so
# that a smaller size asked for still shrinks every target's batches).
# Where a batch ends is decided by the files' own names, not by their
# count: a batch of B ends, once it holds 3B/4 files, after the first file
# whose name hashes to 0 modulo B/4, and at 5B/4 files at the latest (the
# last batch takes the few files after it, up to 3B/2). A file
# added or removed then changes its own batch (and rarely the next), so the
# compiler cache still holds every other batch; with batches of even size,
# one new test file moved every later batch's boundary and the whole
# program compiled again. A file whose
# SKIP_UNITY_BUILD_INCLUSION is set, a generated file, and every file of a
# target whose VORLINTH_BATCHED is OFF, compiles alone.
# CMake's own unity build would name each file by its absolute path, so a
# second checkout (CI's fresh clone, another work tree) would never find a
# batch in the compiler cache; these batches name them relative to the
# library's folder.
function(_vorlinth_batch_sources target)
  get_target_property(batched ${target} VORLINTH_BATCHED)
  if(batched STREQUAL "OFF")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(members "")
  foreach(source IN LISTS sources)
    get_source_file_property(alone ${source} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(generated ${source} GENERATED)
    if(source MATCHES "\\.cpp$" AND NOT alone AND NOT generated)
      list(APPEND members ${source})
    endif()
  endforeach()
  get_target_property(factor ${target} VORLINTH_BATCH_FACTOR)
  if(NOT factor)
    set(factor 1)
  endif()
  math(EXPR batch_size "${VORLINTH_BATCH_SIZE} * ${factor}")
  math(EXPR least "(${batch_size} * 3 + 3) / 4")
  math(EXPR most "(${batch_size} * 5 + 3) / 4")
  math(EXPR spread "(${batch_size} + 3) / 4")
  list(SORT members)
  list(LENGTH members count)
  set(index 0)
  set(held 0)
  set(content "")
  foreach(member IN LISTS members)
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${member})
    string(APPEND content "#include \"${relative}\"\n")
    set_source_files_properties(${member} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR index "${index} + 1")
    math(EXPR held "${held} + 1")
    # A batch is named after its first file, so that a batch cut in earlier
    # leaves the later ones' names, and their cached objects, as they were.
    if(held EQUAL 1)
      string(MD5 first_hash "${relative}")
      string(SUBSTRING "${first_hash}" 0 10 first_hash)
    endif()
    string(MD5 name_hash "${relative}")
    string(SUBSTRING "${name_hash}" 0 6 name_hash)
    math(EXPR cut "0x${name_hash} % ${spread}")
    # A target that fits one batch stays one, and the last few files join
    # the batch before them instead of making a small one of their own.
    math(EXPR left "${count} - ${index}")
    if(index EQUAL count OR (count GREATER batch_size AND left GREATER spread AND
                             (held GREATER_EQUAL most OR (held GREATER_EQUAL least AND cut EQUAL 0))))
      set(batch_file ${CMAKE_CURRENT_BINARY_DIR}/${target}-batches/batch_${first_hash}.cpp)
      file(CONFIGURE OUTPUT ${batch_file} CONTENT "${content}" @ONLY)
      # g++ takes every file a batch includes for a header, and warns of a
      # type that uses a file-local one (e.g. a coroutine's frame holding a
      # helper of the anonymous namespace) as if each includer had its own.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set_source_files_properties(${batch_file} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
      endif()
      target_sources(${target} PRIVATE ${batch_file})
      set(held 0)
      set(content "")
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
