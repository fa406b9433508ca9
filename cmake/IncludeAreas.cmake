# shimwell_include_areas(target PUBLIC|INTERFACE area...): `target`, and what
# links it, include "area/file.h" for the areas named (folders of the
# project, such as runtime or adapters/common) and no other folder of the
# project.  The deliverables name only the areas they depend on, so that an
# include of the tools or the test support fails to compile there.
#
# Each set of areas is a folder of the build holding a link to each area;
# the tools and the tests include the project root instead.
function(shimwell_include_areas target scope)
  string(REPLACE ";" "+" key "${ARGN}")
  string(REPLACE "/" "-" key "${key}")
  set(view ${CMAKE_BINARY_DIR}/include-areas/${key})
  foreach(area ${ARGN})
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${area})
      message(FATAL_ERROR "shimwell_include_areas: no folder ${area}")
    endif()
    if(NOT EXISTS ${view}/${area})
      get_filename_component(parent ${view}/${area} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${area} ${view}/${area} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${view})
endfunction()
