# shimwell_user_prefix(prefix out): whether `prefix` is the user's own,
# that is its share/ is the user's data folder (XDG_DATA_HOME, by default
# ~/.local/share): the desktop entry installed there is what the user's
# desktop reads, so installing there registers it and uninstalling
# unregisters it.  Also sets SHIMWELL_MIMEAPPS_LIST, the user's list of
# default applications.
function(shimwell_user_prefix prefix out)
  set(data_home "$ENV{XDG_DATA_HOME}")
  if(data_home STREQUAL "")
    set(data_home "$ENV{HOME}/.local/share")
  endif()
  set(config_home "$ENV{XDG_CONFIG_HOME}")
  if(config_home STREQUAL "")
    set(config_home "$ENV{HOME}/.config")
  endif()
  file(REAL_PATH "${data_home}" data_home)
  file(REAL_PATH "${prefix}/share" share)
  if(share STREQUAL data_home AND "$ENV{DESTDIR}" STREQUAL "")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
  set(SHIMWELL_MIMEAPPS_LIST "${config_home}/mimeapps.list" PARENT_SCOPE)
endfunction()

set(SHIMWELL_SCHEME_TYPE x-scheme-handler/wharfgate)
set(SHIMWELL_DESKTOP_ENTRY wharfgate.desktop)
