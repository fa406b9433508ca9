# `cmake --install build --prefix DIR` outside Windows: the launcher with
# the modules it loads from its own folder and the demo page in
# DIR/lib/shimwell, the command DIR/bin/wharfgate, and the desktop entry
# DIR/share/applications/wharfgate.desktop that hands wharfgate:// addresses
# to the launcher (registered when DIR is the user's own prefix).
# Included last, so that its install-time script runs after every file is
# in place.
if(WIN32)
  return()
endif()

set(SHIMWELL_INSTALL_DIR lib/shimwell)
install(TARGETS Wharfgate RUNTIME DESTINATION ${SHIMWELL_INSTALL_DIR})
install(TARGETS Ferrowyn Shimwell LIBRARY DESTINATION ${SHIMWELL_INSTALL_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/tools/web/ DESTINATION ${SHIMWELL_INSTALL_DIR}/web)
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/linux/InstallDesktop.cmake)
