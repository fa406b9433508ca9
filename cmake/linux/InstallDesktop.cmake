# Runs at install time, after the launcher, its modules and the page are in
# PREFIX/lib/shimwell: the command PREFIX/bin/wharfgate, the desktop entry
# that hands wharfgate:// addresses to it, the list of what was installed
# (which uninstalling reads), and the registration of the entry when the
# prefix is the user's own.
include("${CMAKE_CURRENT_LIST_DIR}/UserPrefix.cmake")

get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(root "$ENV{DESTDIR}${prefix}")
set(link "${prefix}/bin/wharfgate")
set(entry "${prefix}/share/applications/${SHIMWELL_DESKTOP_ENTRY}")

message(STATUS "Installing: ${root}/bin/wharfgate")
file(MAKE_DIRECTORY "${root}/bin")
file(CREATE_LINK ../lib/shimwell/Wharfgate "${root}/bin/wharfgate" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")

# The desktop entry's Exec value: a path of plain characters as it is, any
# other quoted and escaped as desktop entries require (and then a path with
# a blank, which xdg-open cannot split, at least reaches other launchers
# whole).
set(exec "${link}")
if(NOT exec MATCHES "^[A-Za-z0-9/._+-]+$")
  foreach(special "\\" "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" exec "${exec}")
  endforeach()
  string(REPLACE "\\" "\\\\" exec "\"${exec}\"")
endif()
set(WHARFGATE_EXEC "${exec}")
message(STATUS "Installing: $ENV{DESTDIR}${entry}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/wharfgate.desktop.in" "$ENV{DESTDIR}${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")

# Every file of this installation, for uninstalling: the build folder's own
# manifest belongs to whichever install ran last from it.
set(list_file "${prefix}/lib/shimwell/installed-files")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${list_file}")
list(REMOVE_DUPLICATES CMAKE_INSTALL_MANIFEST_FILES)
string(REPLACE ";" "\n" lines "${CMAKE_INSTALL_MANIFEST_FILES}")
file(WRITE "$ENV{DESTDIR}${list_file}" "${lines}\n")

shimwell_user_prefix("${prefix}" user_prefix)
if(user_prefix)
  find_program(XDG_MIME xdg-mime)
  if(XDG_MIME)
    message(STATUS "Registering ${SHIMWELL_DESKTOP_ENTRY} for ${SHIMWELL_SCHEME_TYPE}")
    execute_process(COMMAND "${XDG_MIME}" default ${SHIMWELL_DESKTOP_ENTRY} ${SHIMWELL_SCHEME_TYPE}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(WARNING "xdg-mime could not register ${SHIMWELL_DESKTOP_ENTRY}: pages cannot start the service")
    endif()
  else()
    message(WARNING "xdg-mime (xdg-utils) is missing: ${SHIMWELL_DESKTOP_ENTRY} is installed but not registered")
  endif()
endif()
