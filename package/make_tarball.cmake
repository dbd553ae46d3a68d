# cmake -DMANIFEST=<file> -DSTAGE=<dir> -DNAME=<name> -DTARBALL=<file> -P make_tarball.cmake
#
# Lays out the package in <STAGE>/<NAME> from the (source, destination
# folder) pairs that MANIFEST sets in SPHAERA_PACKAGE_FILES, and packs that
# folder into TARBALL.  Run by the octave_package target.
include(${MANIFEST})

set(root ${STAGE}/${NAME})
file(REMOVE_RECURSE ${root})
list(LENGTH SPHAERA_PACKAGE_FILES n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET SPHAERA_PACKAGE_FILES ${i} source)
  list(GET SPHAERA_PACKAGE_FILES ${j} destination)
  file(COPY ${source} DESTINATION ${root}/${destination}
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()

file(REMOVE ${TARBALL})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${TARBALL} ${NAME}
                WORKING_DIRECTORY ${STAGE}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not write ${TARBALL}")
endif()
