# shimwell_test(name SOURCES ... [LIBS ...]): one GoogleTest program, one ctest.
if(SHIMWELL_TESTS)
  enable_testing()
endif()

# The 32-bit Windows build's programs run under wine32 where the kernel runs
# 32-bit programs, else under wine's 32-bit loader emulated by qemu-i386
# (tools/windows/wine-run), where each program's start takes seconds.
set(SHIMWELL_WINE32_EMULATED FALSE)
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/windows/runs-i386 RESULT_VARIABLE i386_status)
  if(NOT i386_status EQUAL 0)
    set(SHIMWELL_WINE32_EMULATED TRUE)
  endif()
endif()

function(shimwell_test name)
  if(NOT SHIMWELL_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  shimwell_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
endfunction()

# shimwell_script_test(NAME name SCRIPT file EXPECTED file [PLUGIN target|path]
#                      [STATUS code] [STDERR regex]): runs shimwell-host on the
# script (with --plugin when PLUGIN is given) and compares its standard output
# with the expected file byte for byte.  STATUS is the expected exit status
# (default 0); when STATUS is given, EXPECTED may be left out.  STDERR is a
# regular expression that standard error must match.  Set the environment
# variable SHIMWELL_UPDATE_EXPECTED=1 to write the output into EXPECTED
# instead.  Runs through a cmake -P script, under CMAKE_CROSSCOMPILING_EMULATOR
# when there is one.
set(SHIMWELL_SCRIPT_TEST_RUNNER ${CMAKE_CURRENT_LIST_DIR}/RunScriptTest.cmake)

function(shimwell_script_test)
  if(NOT SHIMWELL_TESTS)
    return()
  endif()
  cmake_parse_arguments(S "" "NAME;SCRIPT;EXPECTED;PLUGIN;STATUS;STDERR" "" ${ARGN})
  if(NOT S_NAME OR NOT S_SCRIPT OR (NOT S_EXPECTED AND NOT DEFINED S_STATUS))
    message(FATAL_ERROR "shimwell_script_test needs NAME, SCRIPT and EXPECTED (or a STATUS)")
  endif()
  get_filename_component(script ${S_SCRIPT} ABSOLUTE)
  set(args "-DHOST=$<TARGET_FILE:shimwell-host>" "-DSCRIPT=${script}"
           "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}")
  if(S_EXPECTED)
    get_filename_component(expected ${S_EXPECTED} ABSOLUTE)
    list(APPEND args "-DEXPECTED=${expected}")
  endif()
  if(S_PLUGIN AND TARGET ${S_PLUGIN})
    list(APPEND args "-DPLUGIN=$<TARGET_FILE:${S_PLUGIN}>")
  elseif(S_PLUGIN)
    list(APPEND args "-DPLUGIN=${S_PLUGIN}")
  endif()
  if(DEFINED S_STATUS)
    list(APPEND args "-DSTATUS=${S_STATUS}")
  endif()
  if(S_STDERR)
    list(APPEND args "-DSTDERR=${S_STDERR}")
  endif()
  add_test(NAME ${S_NAME} COMMAND ${CMAKE_COMMAND} ${args} -P ${SHIMWELL_SCRIPT_TEST_RUNNER})
endfunction()

# shimwell_script_tests(DIR folder [PREFIX prefix] [PLUGIN target|path]): one
# script test per folder/NAME.script, compared with folder/NAME.expected and
# named PREFIX.NAME (PREFIX defaults to the folder's name).  A new pair of
# files in the folder is a new test.
function(shimwell_script_tests)
  cmake_parse_arguments(S "" "DIR;PREFIX;PLUGIN" "" ${ARGN})
  get_filename_component(dir ${S_DIR} ABSOLUTE)
  if(NOT S_PREFIX)
    get_filename_component(S_PREFIX ${dir} NAME)
  endif()
  file(GLOB scripts CONFIGURE_DEPENDS ${dir}/*.script)
  foreach(script IN LISTS scripts)
    get_filename_component(name ${script} NAME_WLE)
    shimwell_script_test(NAME ${S_PREFIX}.${name} SCRIPT ${script} EXPECTED ${dir}/${name}.expected
                         PLUGIN ${S_PLUGIN})
  endforeach()
endfunction()

# Recorded page sessions.  Tests that run the service record their sessions
# (FERROWYN_RECORD) into a folder of SHIMWELL_RECORDINGS_DIR, emptied once
# before them; recorded_sessions_replay, after them, replays every recording
# there through shimwell-host and compares byte for byte.
set(SHIMWELL_RECORDINGS_DIR ${CMAKE_BINARY_DIR}/recordings)
set(SHIMWELL_REPLAY_RUNNER ${CMAKE_CURRENT_LIST_DIR}/ReplayRecordings.cmake)

# shimwell_records_sessions(test [FOLDER name]): `test` records into
# SHIMWELL_RECORDINGS_DIR/name (FERROWYN_RECORD set for it when FOLDER is
# given; otherwise the test names its folders itself).  Call it in the
# folder that adds the test.
function(shimwell_records_sessions test)
  cmake_parse_arguments(R "" "FOLDER" "" ${ARGN})
  if(NOT TEST ${test})
    return()
  endif()
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED recordings_cleared)
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_SETUP recordings)
  if(R_FOLDER)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
                 "FERROWYN_RECORD=${SHIMWELL_RECORDINGS_DIR}/${R_FOLDER}")
  endif()
endfunction()

# shimwell_replay_recordings(DIRS folder... [OPTIONAL_DIRS folder...]): the
# replay test over the recordings in DIRS, each of which must hold one, and
# in OPTIONAL_DIRS when they exist.  The recording tests of this build write
# into SHIMWELL_RECORDINGS_DIR, emptied first (recordings_clear).
function(shimwell_replay_recordings)
  if(NOT SHIMWELL_TESTS)
    return()
  endif()
  cmake_parse_arguments(R "" "" "DIRS;OPTIONAL_DIRS" ${ARGN})
  add_test(NAME recordings_clear COMMAND ${CMAKE_COMMAND} -E rm -rf ${SHIMWELL_RECORDINGS_DIR})
  set_tests_properties(recordings_clear PROPERTIES FIXTURES_SETUP recordings_cleared)
  string(REPLACE ";" "|" dirs "${R_DIRS}")
  string(REPLACE ";" "|" optional_dirs "${R_OPTIONAL_DIRS}")
  add_test(NAME recorded_sessions_replay
           COMMAND ${CMAKE_COMMAND} "-DHOST=$<TARGET_FILE:shimwell-host>" "-DDIRS=${dirs}"
                   "-DOPTIONAL_DIRS=${optional_dirs}" "-DRUNNER=${SHIMWELL_SCRIPT_TEST_RUNNER}"
                   "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -P ${SHIMWELL_REPLAY_RUNNER})
  set_tests_properties(recorded_sessions_replay PROPERTIES FIXTURES_REQUIRED recordings)
endfunction()
