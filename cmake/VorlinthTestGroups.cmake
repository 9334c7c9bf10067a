# Read by CTest, not by the configure step: registers a test program's tests
# as CTest tests of several GoogleTest tests each, one process per group.
#
# Every test in a process of its own cost more than most tests: a sanitized
# test program spends about half a second of processor time starting and
# leak-checking at exit, and the UI kit's 404 tests took 118 s of processor
# time one per process against 30 s in one. A group is the tests of one
# suite, in their order, at most `group_size` of them; a larger suite is cut
# into groups of even size, named "<suite>#<n>". A suite that fits one group
# is named as it is, so `ctest -R <suite>` still finds it; a single test runs
# with the program's --gtest_filter.
#
# The list is read from the program (--gtest_list_tests) the first time CTest
# runs after a build, and kept beside it until the program changes.

function(_vorlinth_write_test_groups program workdir cache group_size)
  execute_process(
    COMMAND "${program}" --gtest_list_tests
    WORKING_DIRECTORY "${workdir}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_error
    RESULT_VARIABLE listing_status)
  if(NOT listing_status EQUAL 0)
    string(REPLACE "\n" " " listing_error "${listing_error}")
    # Not kept: the next run lists again.
    add_test([==[${program}_LIST_FAILED]==] [==[${_vorlinth_cmake}]==] -E echo
      [==[${program} --gtest_list_tests failed (${listing_status}): ${listing_error}]==])
    set_tests_properties([==[${program}_LIST_FAILED]==] PROPERTIES WILL_FAIL TRUE)
    return()
  endif()

  # Suites in order of appearance, each with its tests. A parameter's
  # description after "#" may hold any character, a list's separator or
  # brackets too, and names none of them: it goes first.
  set(suites "")
  string(REGEX REPLACE "[ ]*#[^\n]*" "" listing "${listing}")
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ][^ ]*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      string(MAKE_C_IDENTIFIER "${suite}" key)
      list(APPEND suites "${suite}")
      set(tests_${key} "")
    elseif(line MATCHES "^  ([^ ]+)" AND DEFINED suite)
      list(APPEND tests_${key} "${suite}.${CMAKE_MATCH_1}")
    endif()
  endforeach()

  set(content "")
  foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    list(LENGTH tests_${key} count)
    if(count EQUAL 0)
      continue()
    endif()
    math(EXPR groups "(${count} + ${group_size} - 1) / ${group_size}")
    if(groups EQUAL 1)
      set(names "${suite}")
      set(filters "${suite}.*")
      set(sizes "${count}")
    else()
      set(names "")
      set(filters "")
      set(sizes "")
      set(begin 0)
      foreach(group RANGE 1 ${groups})
        # Group `group` ends after count * group / groups tests.
        math(EXPR end "${count} * ${group} / ${groups}")
        math(EXPR length "${end} - ${begin}")
        list(SUBLIST tests_${key} ${begin} ${length} members)
        list(JOIN members ":" filter)
        list(APPEND names "${suite}#${group}")
        list(APPEND filters "${filter}")
        list(APPEND sizes "${length}")
        set(begin ${end})
      endforeach()
    endif()
    foreach(name filter size IN ZIP_LISTS names filters sizes)
      # A group may take as long as its tests together; the hang it guards
      # against is one test's, so it gets ten minutes for each three tests.
      math(EXPR timeout "600 * ((${size} + 2) / 3)")
      # Each group keeps the family's shared preferences store (and the
      # account file and packs beside it) in a folder of its own, emptied
      # before every run, so a test never reads or locks the user's real
      # store nor what another group or an earlier run left there.
      string(MAKE_C_IDENTIFIER "${name}" store)
      string(APPEND content
        "add_test([==[${name}]==] [==[${program}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==] TIMEOUT ${timeout} "
        "FIXTURES_REQUIRED [==[${program}_stores]==] "
        "ENVIRONMENT_MODIFICATION [==[KESTRUNE_THEME_STORE=set:${workdir}/test-stores/${store}/color-themes.json]==] "
        "\${_vorlinth_group_properties})\n")
    endforeach()
  endforeach()
  file(WRITE "${cache}.new" "${content}")
  file(RENAME "${cache}.new" "${cache}")
endfunction()

macro(vorlinth_add_test_groups cmake program workdir cache group_size)
  set(_vorlinth_cmake "${cmake}")
  set(_vorlinth_group_properties ${ARGN})
  if(NOT EXISTS "${program}")
    add_test([==[${program}_NOT_BUILT]==] [==[${program}_NOT_BUILT]==])
  else()
    if(NOT EXISTS "${cache}" OR "${program}" IS_NEWER_THAN "${cache}")
      _vorlinth_write_test_groups("${program}" "${workdir}" "${cache}" ${group_size})
    endif()
    if(EXISTS "${cache}")
      get_filename_component(_vorlinth_program_name "${program}" NAME)
      add_test("${_vorlinth_program_name}_STORES_EMPTIED" "${cmake}" -E rm -rf "${workdir}/test-stores")
      set_tests_properties("${_vorlinth_program_name}_STORES_EMPTIED" PROPERTIES FIXTURES_SETUP "${program}_stores")
      include("${cache}")
    endif()
  endif()
endmacro()
