# What a Windows user receives: the version resource of each shipped binary
# and, in a distribution build (SHIMWELL_DIST, the release presets), binaries
# that are the same bytes wherever and whenever they are built, with their
# debug information in a file of their own.
option(SHIMWELL_DIST "Build the shipped binaries: no build paths or time stamps, debug info apart" OFF)

# The version as Windows shows it: four numbers, missing ones 0.
foreach(part MAJOR MINOR PATCH TWEAK)
  if(PROJECT_VERSION_${part} STREQUAL "")
    set(SHIMWELL_VERSION_${part} 0)
  else()
    set(SHIMWELL_VERSION_${part} ${PROJECT_VERSION_${part}})
  endif()
endforeach()
set(SHIMWELL_VERSION_COMMAS
    "${SHIMWELL_VERSION_MAJOR},${SHIMWELL_VERSION_MINOR},${SHIMWELL_VERSION_PATCH},${SHIMWELL_VERSION_TWEAK}")
string(REPLACE "," "." SHIMWELL_VERSION_WINDOWS ${SHIMWELL_VERSION_COMMAS})

if(WIN32)
  enable_language(RC)
  # The architecture as the packages name it, and as a manifest does.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(SHIMWELL_WINDOWS_ARCH x86)
    set(SHIMWELL_MANIFEST_ARCH x86)
  else()
    set(SHIMWELL_WINDOWS_ARCH x64)
    set(SHIMWELL_MANIFEST_ARCH amd64)
  endif()
  # make dist's zip of this architecture (tools/dist/make-dist names it).
  set(SHIMWELL_PACKAGE_NAME shimwell-${PROJECT_VERSION}-windows-${SHIMWELL_WINDOWS_ARCH})
endif()

if(SHIMWELL_DIST)
  # Source and build folders become fixed names in __FILE__ and in the debug
  # information; the build folder lies inside the source folder and its
  # option comes last, so that it is the one applied there.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=src
                      -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
  if(WIN32)
    # A PE header's time stamp would differ from one build to the next.
    add_link_options(LINKER:--no-insert-timestamp)
  endif()
endif()

set(SHIMWELL_SHIPPING_DIR ${CMAKE_CURRENT_LIST_DIR}/windows)

# shimwell_shipped(target DESCRIPTION text [MANIFEST] [ICON file]): marks a
# binary that ships.  On Windows it gets a VERSIONINFO resource from the one
# template (MANIFEST: and the launcher's application manifest; ICON: an icon,
# the program's own in Explorer, shortcuts and the installer); in a distribution
# build its debug information moves to FILE.debug beside it, which the
# binary names (with its checksum) in a .gnu_debuglink section.
function(shimwell_shipped target)
  cmake_parse_arguments(S "MANIFEST" "DESCRIPTION;ICON" "" ${ARGN})
  if(NOT WIN32)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(FILE_TYPE "VFT_APP")
    set(FILE_SUFFIX ".exe")
  else()
    set(FILE_TYPE "VFT_DLL")
    set(FILE_SUFFIX ".dll")
  endif()
  get_target_property(FILE_STEM ${target} OUTPUT_NAME)
  if(NOT FILE_STEM)
    set(FILE_STEM ${target})
  endif()
  set(FILE_DESCRIPTION "${S_DESCRIPTION}")
  set(MANIFEST_LINE "")
  if(S_MANIFEST)
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${SHIMWELL_SHIPPING_DIR}/application.manifest.in ${manifest} @ONLY)
    # Resource 1 of type 24: the manifest the loader reads for a program.
    set(MANIFEST_LINE "1 24 \"${manifest}\"")
  endif()
  set(ICON_LINE "")
  if(S_ICON)
    get_filename_component(icon ${S_ICON} ABSOLUTE)
    # Icon group 1: the first, which Windows shows for the program.
    set(ICON_LINE "1 ICON \"${icon}\"")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${SHIMWELL_SHIPPING_DIR}/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  if(S_MANIFEST)
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${manifest})
  endif()
  if(S_ICON)
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${icon})
  endif()

  if(SHIMWELL_DIST)
    shimwell_split_debug(${target})
  endif()
endfunction()

# shimwell_split_debug(target): after each link, the debug sections go to
# FILE.debug and the binary keeps a link to it.  The link holds the debug
# file's name (not its path) and checksum.  objcopy writes the time of the
# copy into a PE header unless SOURCE_DATE_EPOCH says otherwise; 0 keeps
# the linker's empty time stamp.
function(shimwell_split_debug target)
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE_NAME:${target}>
            $<TARGET_FILE_NAME:${target}>.debug
    COMMAND ${objcopy} --strip-debug --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
            $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Moving the debug information of ${target} to a file of its own"
    VERBATIM)
endfunction()
