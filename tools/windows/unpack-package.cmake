# Unpacks a package as a user would, for the tests of the shipped binaries:
#   cmake -DZIP=file.zip -DDEST=folder -DABI_HOST=abi_host.exe -P unpack-package.cmake
# DEST is emptied first.  The test host goes into the package's abi_host/
# beside a copy of the shipped Shimwell.dll, since it loads the plug-in from
# its own folder.
if(NOT EXISTS "${ZIP}")
  message(FATAL_ERROR "No package ${ZIP}: run make dist (make windows does) first")
endif()
file(REMOVE_RECURSE "${DEST}")
file(MAKE_DIRECTORY "${DEST}")
file(ARCHIVE_EXTRACT INPUT "${ZIP}" DESTINATION "${DEST}")
get_filename_component(name "${ZIP}" NAME_WLE)
set(root "${DEST}/${name}")
if(NOT EXISTS "${root}/Wharfgate.exe")
  message(FATAL_ERROR "${ZIP} holds no ${name}/Wharfgate.exe")
endif()
file(MAKE_DIRECTORY "${root}/abi_host")
file(COPY "${ABI_HOST}" "${root}/Shimwell.dll" DESTINATION "${root}/abi_host")
message(STATUS "Unpacked ${ZIP} into ${DEST}")
