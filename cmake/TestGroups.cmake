# The test cases of a GoogleTest program as ctest tests: one ctest test per test suite, run in
# one process (`--gtest_filter=Suite.*`), rather than one process per case. A program's start
# (Qt, the offscreen platform, the sanitizer runtime) costs more processor time than most of its
# cases; a suite's cases share it.
#
#   Suite.*           the whole suite in one process (the ctest test's name is its filter)
#   Suite.*#2of3      a part of a suite split by SPLIT (see below)
#   Suite.Case        a case that runs in a process of its own (ALONE, or SPLIT 1)
#
# The list is read from the program (`--gtest_list_tests`) when ctest reads its tests, once per
# build of the program (as gtest_discover_tests' PRE_TEST mode does); a program not built yet
# stands as the test <program>_NOT_BUILT, with the program's labels, which fails when it runs (a
# run that selects the program's label cannot pass without it). A failing test's output (--output-on-failure) is
# GoogleTest's own and names the failing cases; ctest's summary names the suite. A case that
# GoogleTest skips passes as part of its suite (its output says "[  SKIPPED ]"), except where
# PELORA_SKIP_FAILS is set, as the full check sets it (tests/common/TestMain.cpp).
#
# This file is included by cmake/Pelora.cmake and, when ctest reads the tests, by the list file
# of each program (pelora_test_groups_write below).

set(PELORA_TEST_GROUPS_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# pelora_test_groups(<target> [SPLIT n] [ALONE regex...] [TIMEOUT s] [PROPERTIES p v ...])
# The ctest tests of the test program <target>.
#  SPLIT n     a suite of more than n cases is run as parts of at most n cases each, in the order
#              the program lists them (for programs whose cases wait on a device for seconds:
#              their parts spread over the processors instead of running on alone at the end).
#  ALONE r...  the cases whose full name ("Suite.Case") matches one of these regular expressions
#              run in a process of their own (a case that needs a fresh process).
#  TIMEOUT s   the time-out of one case alone (600 s by default); a test of several cases is
#              given that and PELORA_TEST_CASE_TIMEOUT more seconds for each further case.
#  PROPERTIES  further test properties for every test (ENVIRONMENT, LABELS, COST, ...).
function(pelora_test_groups target)
  cmake_parse_arguments(G "" "SPLIT;TIMEOUT" "ALONE;PROPERTIES" ${ARGN})
  if(NOT G_SPLIT)
    set(G_SPLIT 0)
  endif()
  if(NOT G_TIMEOUT)
    set(G_TIMEOUT 600)
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups")
  # The stand-in of a program not built carries its labels, so a run by label counts it.
  set(stand_in_properties "")
  set(next "")
  foreach(item IN LISTS G_PROPERTIES)
    if(next)
      string(APPEND stand_in_properties " LABELS [==[${item}]==]")
      set(next "")
    elseif(item STREQUAL "LABELS")
      set(next TRUE)
    endif()
  endforeach()
  set(stand_in_labels "")
  if(stand_in_properties)
    set(stand_in_labels "  set_tests_properties(${target}_NOT_BUILT PROPERTIES${stand_in_properties})\n")
  endif()
  set(include_file "${base}_include.cmake")
  set(tests_file "${base}_tests.cmake")
  # The list is written again when the program or this file is newer than it.
  string(CONCAT content
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
    "  if(NOT EXISTS \"${tests_file}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"${PELORA_TEST_GROUPS_SCRIPT}\")\n"
    "    include(\"${PELORA_TEST_GROUPS_SCRIPT}\")\n"
    "    pelora_test_groups_write(\n"
    "      EXECUTABLE [==[$<TARGET_FILE:${target}>]==]\n"
    "      WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n"
    "      SPLIT [==[${G_SPLIT}]==]\n"
    "      TIMEOUT [==[${G_TIMEOUT}]==]\n"
    "      ALONE [==[${G_ALONE}]==]\n"
    "      PROPERTIES [==[${G_PROPERTIES}]==]\n"
    "      FILE [==[${tests_file}]==])\n"
    "  endif()\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "${stand_in_labels}"
    "endif()\n")
  file(GENERATE OUTPUT "${include_file}" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# The seconds a test of several cases is given for each case beyond the first.
set(PELORA_TEST_CASE_TIMEOUT 20)

# A ctest command with its arguments quoted, a line of the list file.
function(pelora_test_groups_line out command)
  set(line "${command}(")
  foreach(arg IN LISTS ARGN)
    string(APPEND line " [==[${arg}]==]")
  endforeach()
  set(${out} "${${out}}${line})\n" PARENT_SCOPE)
endfunction()

# Adds one test (name, its gtest filter and its number of cases) to the list file's text.
macro(pelora_test_groups_add name filter count)
  math(EXPR timeout "${W_TIMEOUT} + ${PELORA_TEST_CASE_TIMEOUT} * (${count} - 1)")
  pelora_test_groups_line(text add_test "${name}" "${W_EXECUTABLE}" "--gtest_filter=${filter}")
  pelora_test_groups_line(text set_tests_properties "${name}" PROPERTIES
    WORKING_DIRECTORY "${W_WORKING_DIR}" TIMEOUT ${timeout} ${W_PROPERTIES})
endmacro()

# Runs the program for its list of cases and writes its tests (when ctest reads them).
function(pelora_test_groups_write)
  cmake_parse_arguments(W "" "EXECUTABLE;WORKING_DIR;SPLIT;TIMEOUT;FILE" "ALONE;PROPERTIES" ${ARGN})
  execute_process(COMMAND "${W_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${W_WORKING_DIR}" TIMEOUT 60
    OUTPUT_VARIABLE output RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${W_EXECUTABLE} --gtest_list_tests failed (${result}):\n${output}${errors}")
  endif()
  # GoogleTest's list: "Suite." lines, each followed by its cases indented by two spaces; a
  # typed or value-parameterised one carries a comment ("# GetParam() = ...") that goes first.
  string(REGEX REPLACE "[ ]*#[^\n]*" "" output "${output}")
  string(REPLACE ";" "" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(suites "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(cases_${suite} "")
    elseif(line MATCHES "^  ([^ ]+)$" AND DEFINED suite)
      list(APPEND cases_${suite} "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(text "")
  foreach(suite IN LISTS suites)
    set(grouped "")
    foreach(case IN LISTS cases_${suite})
      set(alone FALSE)
      foreach(pattern IN LISTS W_ALONE)
        if("${suite}.${case}" MATCHES "${pattern}")
          set(alone TRUE)
        endif()
      endforeach()
      if(alone)
        pelora_test_groups_add("${suite}.${case}" "${suite}.${case}" 1)
      else()
        list(APPEND grouped "${suite}.${case}")
      endif()
    endforeach()
    list(LENGTH grouped count)
    list(LENGTH cases_${suite} all)
    if(count EQUAL 0)
      continue()
    elseif(count EQUAL all AND (W_SPLIT EQUAL 0 OR count LESS_EQUAL W_SPLIT))
      pelora_test_groups_add("${suite}.*" "${suite}.*" ${count})
    elseif(W_SPLIT EQUAL 0 OR count LESS_EQUAL W_SPLIT)
      list(JOIN grouped ":" filter)
      pelora_test_groups_add("${suite}.*" "${filter}" ${count})
    else()
      # Parts of as even a size as SPLIT allows.
      math(EXPR parts "(${count} + ${W_SPLIT} - 1) / ${W_SPLIT}")
      set(first 0)
      foreach(part RANGE 1 ${parts})
        math(EXPR size "(${count} - ${first}) / (${parts} - ${part} + 1)")
        list(SUBLIST grouped ${first} ${size} members)
        list(JOIN members ":" filter)
        if(size EQUAL 1)
          pelora_test_groups_add("${filter}" "${filter}" 1)
        else()
          pelora_test_groups_add("${suite}.*#${part}of${parts}" "${filter}" ${size})
        endif()
        math(EXPR first "${first} + ${size}")
      endforeach()
    endif()
  endforeach()
  file(WRITE "${W_FILE}" "${text}")
endfunction()
