# SHTns beside the fast transforms, when an SHTns source tree or git
# directory is named: -DSPHAERA_SHTNS_SRC=dir, or SHTNS_SRC=dir in the
# environment (make bench SHTNS_SRC=dir).  SHTns is configured and built
# once, in the build tree, by its own configure script (OpenMP, its SIMD
# kernels for this CPU); nothing of it is installed or kept elsewhere.
set(SPHAERA_SHTNS_SRC "$ENV{SHTNS_SRC}" CACHE PATH "SHTns sources for the benchmarks (empty: no SHTns peer)")
# Named in the environment of a later run, it wins over what an earlier
# configure of this build tree kept.
if(NOT "$ENV{SHTNS_SRC}" STREQUAL "")
  set(SPHAERA_SHTNS_SRC "$ENV{SHTNS_SRC}" CACHE PATH "SHTns sources for the benchmarks (empty: no SHTns peer)" FORCE)
endif()
if(SPHAERA_SHTNS_SRC)
  set(shtns_root ${CMAKE_CURRENT_BINARY_DIR}/shtns)
  if(NOT EXISTS ${shtns_root}/sht_init.c)
    file(MAKE_DIRECTORY ${shtns_root})
    if(EXISTS ${SPHAERA_SHTNS_SRC}/sht_init.c)
      execute_process(COMMAND sh -c "cp -r '${SPHAERA_SHTNS_SRC}'/. '${shtns_root}'/" RESULT_VARIABLE shtns_copied)
    else()
      execute_process(COMMAND sh -c "git --git-dir='${SPHAERA_SHTNS_SRC}' archive HEAD | tar -x -C '${shtns_root}'"
                      RESULT_VARIABLE shtns_copied)
    endif()
    if(NOT shtns_copied EQUAL 0 OR NOT EXISTS ${shtns_root}/sht_init.c)
      message(FATAL_ERROR "SPHAERA_SHTNS_SRC=${SPHAERA_SHTNS_SRC} is neither an SHTns source tree nor its git directory")
    endif()
  endif()
  set(shtns_lib ${shtns_root}/libshtns_omp.a)
  if(NOT EXISTS ${shtns_lib})
    message(STATUS "Building SHTns in ${shtns_root} (a few minutes)")
    execute_process(COMMAND sh -c "./configure --enable-openmp > configure.log 2>&1 && make -j4 > make.log 2>&1"
                    WORKING_DIRECTORY ${shtns_root} RESULT_VARIABLE shtns_built)
    if(NOT shtns_built EQUAL 0 OR NOT EXISTS ${shtns_lib})
      message(FATAL_ERROR "SHTns did not build; see ${shtns_root}/configure.log and make.log")
    endif()
  endif()
  find_package(OpenMP REQUIRED COMPONENTS C)
  add_executable(peer_shtns peer_shtns.c)
  target_include_directories(peer_shtns SYSTEM PRIVATE ${shtns_root})
  target_compile_options(peer_shtns PRIVATE -O2 -march=native -std=gnu11)
  target_link_libraries(peer_shtns PRIVATE ${shtns_lib} fftw3_omp fftw3 OpenMP::OpenMP_C m)
  message(STATUS "SHTns peer from ${shtns_root}")
endif()
