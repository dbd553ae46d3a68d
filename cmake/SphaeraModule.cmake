# sphaera_add_module(<name> SOURCES <src>... [LIBRARIES <lib>...] [DEFINITIONS <def>...]
#                    [HELP <file.m>] [INTERLEAVED])
#
# Builds one extension module from the same sources for every host:
#   <name>             the GNU Octave MEX file ${SPHAERA_MEX_DIR}/<name>.mex
#   <name>_substitute  ${SPHAERA_SUBSTITUTE_DIR}/<name>.so for the substitute host
#   <name>_matlab      a MATLAB MEX file through FindMatlab, when SPHAERA_MATLAB is on
# Each exports only mexFunction.  INTERLEAVED builds the Octave and MATLAB
# modules for the host's interleaved complex API (host/host.h), so that the
# host copies no complex argument into split parts for the module.  HELP is
# the same-named .m file holding the
# module's help text; it is copied beside the Octave module and the MATLAB
# one, and listed in the global property SPHAERA_HELP_FILES, whose every
# file the tests check.
function(sphaera_add_module name)
  cmake_parse_arguments(MOD "INTERLEAVED" "HELP" "SOURCES;LIBRARIES;DEFINITIONS" ${ARGN})
  set(exports "${PROJECT_SOURCE_DIR}/cmake/mex_exports.map")
  set(host_exports ${exports})
  set(host_sources ${MOD_SOURCES})
  set(host_definitions ${MOD_DEFINITIONS})
  set(matlab_api R2017b)
  if(MOD_INTERLEAVED)
    set(host_exports "${PROJECT_SOURCE_DIR}/cmake/mex_exports_interleaved.map")
    list(APPEND host_definitions SPHAERA_INTERLEAVED)
    set(matlab_api R2018a)
  endif()
  if(MOD_HELP)
    set_property(GLOBAL APPEND PROPERTY SPHAERA_HELP_FILES ${MOD_HELP})
  endif()

  # The substitute host keeps split parts for every module (host/host.h).
  add_library(${name}_substitute MODULE ${MOD_SOURCES})
  target_link_libraries(${name}_substitute PRIVATE sphaera_host_substitute ${MOD_LIBRARIES})
  target_compile_definitions(${name}_substitute PRIVATE ${MOD_DEFINITIONS})
  target_link_options(${name}_substitute PRIVATE "LINKER:--version-script=${exports}")
  set_target_properties(${name}_substitute PROPERTIES
    PREFIX "" OUTPUT_NAME ${name} SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${SPHAERA_SUBSTITUTE_DIR}
    LINK_DEPENDS ${exports})

  if(SPHAERA_OCTAVE)
    set(octave_sources ${host_sources})
    if(MOD_INTERLEAVED)
      list(APPEND octave_sources "${PROJECT_SOURCE_DIR}/host/interleaved_marker.cpp")
    endif()
    add_library(${name} MODULE ${octave_sources})
    target_link_libraries(${name} PRIVATE sphaera_host_octave ${MOD_LIBRARIES})
    target_compile_definitions(${name} PRIVATE ${host_definitions})
    target_link_options(${name} PRIVATE "LINKER:--version-script=${host_exports}" "LINKER:-Bsymbolic")
    set_target_properties(${name} PROPERTIES
      PREFIX "" SUFFIX ".mex"
      LIBRARY_OUTPUT_DIRECTORY ${SPHAERA_MEX_DIR}
      LINK_DEPENDS ${host_exports})
    if(MOD_HELP)
      configure_file(${MOD_HELP} ${SPHAERA_MEX_DIR}/${name}.m COPYONLY)
    endif()
  endif()

  if(SPHAERA_MATLAB)
    matlab_add_mex(NAME ${name}_matlab SRC ${host_sources} OUTPUT_NAME ${name}
                   LINK_TO ${MOD_LIBRARIES} ${matlab_api})
    target_compile_definitions(${name}_matlab PRIVATE ${host_definitions})
    target_include_directories(${name}_matlab PRIVATE ${PROJECT_SOURCE_DIR})
    # host/interrupt.h asks MATLAB's libut, beside libmx, for a pending Ctrl-C.
    get_filename_component(matlab_lib_dir ${Matlab_MX_LIBRARY} DIRECTORY)
    find_library(SPHAERA_MATLAB_UT_LIBRARY NAMES ut PATHS ${matlab_lib_dir} NO_DEFAULT_PATH)
    if(SPHAERA_MATLAB_UT_LIBRARY)
      target_link_libraries(${name}_matlab ${SPHAERA_MATLAB_UT_LIBRARY})
    endif()
    set_target_properties(${name}_matlab PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${SPHAERA_MATLAB_DIR})
    if(MOD_HELP)
      configure_file(${MOD_HELP} ${SPHAERA_MATLAB_DIR}/${name}.m COPYONLY)
    endif()
  endif()
endfunction()
