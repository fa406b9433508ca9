# Replays every recorded session, each NAME.script beside its NAME.expected
# in the given folders (searched recursively), through shimwell-host and
# compares its output byte for byte (RunScriptTest.cmake).  Each folder of
# DIRS must hold a recording: a recording run that wrote nothing is a fault,
# not a pass; OPTIONAL_DIRS are replayed when they exist.  Run with cmake -P:
#   -DHOST=program -DRUNNER=RunScriptTest.cmake -DDIRS=folder|folder
#   [-DOPTIONAL_DIRS=folder|folder] [-DEMULATOR=command]
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" dirs "${DIRS}")
string(REPLACE "|" ";" optional_dirs "${OPTIONAL_DIRS}")
set(replayed 0)
set(failed "")
foreach(dir IN LISTS dirs optional_dirs)
  file(GLOB_RECURSE scripts "${dir}/*.script")
  list(SORT scripts)
  if(NOT scripts AND dir IN_LIST dirs)
    list(APPEND failed "${dir} (no recording in it)")
  elseif(NOT scripts)
    message(STATUS "not replayed: no recording in ${dir}")
  endif()
  foreach(script IN LISTS scripts)
    string(REGEX REPLACE "\\.script$" ".expected" expected "${script}")
    if(NOT EXISTS "${expected}")
      list(APPEND failed "${script} (no .expected beside it)")
      continue()
    endif()
    # Every password a recording holds is masked, in the script and in the
    # requests of the expected lines alike (quotes escaped once or twice).
    foreach(file IN ITEMS "${script}" "${expected}")
      file(READ "${file}" text)
      string(REGEX MATCHALL "[Pp]assword[\\\"]*[ ]*:[ ]*[\\\"]*[^\\\",}]*" fields "${text}")
      foreach(field IN LISTS fields)
        if(NOT field MATCHES "\\*\\*\\*$")
          list(APPEND failed "${file} (a password is not masked: ${field})")
        endif()
      endforeach()
    endforeach()
    # A recording is compared, never rewritten.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SHIMWELL_UPDATE_EXPECTED
                            ${CMAKE_COMMAND} -DHOST=${HOST} -DSCRIPT=${script}
                            -DEXPECTED=${expected} -DEMULATOR=${EMULATOR} -P ${RUNNER}
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    math(EXPR replayed "${replayed} + 1")
    if(NOT status EQUAL 0)
      message(NOTICE "${errors}")
      list(APPEND failed "${script}")
    endif()
  endforeach()
endforeach()

if(failed)
  string(REPLACE ";" "\n  " failed "${failed}")
  message(FATAL_ERROR "${replayed} recordings replayed; these failed:\n  ${failed}")
endif()
message(STATUS "${replayed} recordings replay byte for byte")
