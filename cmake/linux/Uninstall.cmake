# cmake -DPREFIX=DIR -P Uninstall.cmake: removes what installing into DIR
# put there, by the list the installation wrote, then the folders that it
# leaves empty, and the registration of the desktop entry in the user's
# list of default applications when DIR is the user's own prefix.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/UserPrefix.cmake")

if(NOT DEFINED PREFIX OR PREFIX STREQUAL "")
  message(FATAL_ERROR "Uninstall.cmake: set PREFIX to the folder installed into")
endif()
get_filename_component(prefix "${PREFIX}" ABSOLUTE)
set(list_file "${prefix}/lib/shimwell/installed-files")
if(NOT EXISTS "${list_file}")
  message(FATAL_ERROR "Nothing to uninstall: ${list_file} is missing")
endif()

file(STRINGS "${list_file}" files)
set(folders "")
foreach(file IN LISTS files)
  # Only files of this prefix: a list that names others was not ours.
  string(FIND "${file}" "${prefix}/" at)
  if(NOT at EQUAL 0)
    message(WARNING "Left alone (outside ${prefix}): ${file}")
    continue()
  endif()
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing: ${file}")
    file(REMOVE "${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  list(APPEND folders "${folder}")
endforeach()

# The folders the files were in, deepest first, when nothing else is left
# in them; the prefix and its own folders (bin, lib, share) stay.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
set(own "${prefix}/lib/shimwell/")
foreach(folder IN LISTS folders)
  while(TRUE)
    string(FIND "${folder}/" "${own}" at)
    if(NOT at EQUAL 0)
      break()
    endif()
    file(GLOB left "${folder}/*" "${folder}/.*")
    if(left)
      break()
    endif()
    file(REMOVE_RECURSE "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()

shimwell_user_prefix("${prefix}" user_prefix)
if(user_prefix AND EXISTS "${SHIMWELL_MIMEAPPS_LIST}")
  # Read whole: its lines hold semicolons, which a CMake list would split.
  file(READ "${SHIMWELL_MIMEAPPS_LIST}" content)
  string(REPLACE "." "\\." entry_pattern "${SHIMWELL_DESKTOP_ENTRY}")
  string(REGEX REPLACE "(^|\n)${SHIMWELL_SCHEME_TYPE}=${entry_pattern};?(\n|$)" "\\1" kept
         "${content}")
  if(NOT kept STREQUAL content)
    message(STATUS "Unregistering ${SHIMWELL_DESKTOP_ENTRY} in ${SHIMWELL_MIMEAPPS_LIST}")
    file(WRITE "${SHIMWELL_MIMEAPPS_LIST}" "${kept}")
  endif()
endif()
