# ducc0 beside ylm_rotate (and the transforms), when a ducc0 source tree or
# git directory is named: -DSPHAERA_DUCC_SRC=dir, or DUCC_SRC=dir in the
# environment (make bench DUCC_SRC=dir).  ducc0 is built from those sources
# with its own optimised flags; nothing of it is installed or kept elsewhere.
set(SPHAERA_DUCC_SRC "$ENV{DUCC_SRC}" CACHE PATH "ducc0 sources for the benchmarks (empty: no ducc0 peer)")
# Named in the environment of a later run, it wins over what an earlier
# configure of this build tree kept.
if(NOT "$ENV{DUCC_SRC}" STREQUAL "")
  set(SPHAERA_DUCC_SRC "$ENV{DUCC_SRC}" CACHE PATH "ducc0 sources for the benchmarks (empty: no ducc0 peer)" FORCE)
endif()
if(SPHAERA_DUCC_SRC)
  set(ducc_root ${SPHAERA_DUCC_SRC})
  if(NOT EXISTS ${ducc_root}/src/ducc0/sht/sht.cc)
    # A git directory: its HEAD unpacked once into the build tree.
    set(ducc_root ${CMAKE_CURRENT_BINARY_DIR}/ducc)
    if(NOT EXISTS ${ducc_root}/src/ducc0/sht/sht.cc)
      file(MAKE_DIRECTORY ${ducc_root})
      execute_process(COMMAND sh -c "git --git-dir='${SPHAERA_DUCC_SRC}' archive HEAD | tar -x -C '${ducc_root}'"
                      RESULT_VARIABLE ducc_unpacked)
      if(NOT ducc_unpacked EQUAL 0 OR NOT EXISTS ${ducc_root}/src/ducc0/sht/sht.cc)
        message(FATAL_ERROR "SPHAERA_DUCC_SRC=${SPHAERA_DUCC_SRC} is neither a ducc0 source tree nor its git directory")
      endif()
    endif()
  endif()
  set(ducc_unity ${CMAKE_CURRENT_BINARY_DIR}/ducc_sht_unity.cc)
  file(WRITE ${ducc_unity}.in
       "#include \"ducc0/fft/fft.h\"\n#include \"ducc0/fft/fft1d_impl.h\"\n#include \"ducc0/fft/fftnd_impl.h\"\n#include \"ducc0/sht/sht.cc\"\n")
  configure_file(${ducc_unity}.in ${ducc_unity} COPYONLY)
  set(ducc_sources ${ducc_unity})
  foreach(f infra/threading.cc infra/mav.cc infra/string_utils.cc infra/system.cc infra/types.cc
            math/gl_integrator.cc math/geom_utils.cc math/pointing.cc math/gridding_kernel.cc)
    list(APPEND ducc_sources ${ducc_root}/src/ducc0/${f})
  endforeach()
  add_executable(peer_ducc peer_ducc.cpp ${ducc_sources})
  target_include_directories(peer_ducc SYSTEM PRIVATE ${ducc_root}/src)
  # ducc0's own flags; its sources are not ours to keep warning-clean.
  target_compile_options(peer_ducc PRIVATE -O3 -march=native -ffast-math -ffp-contract=fast -w)
  find_package(Threads REQUIRED)
  target_link_libraries(peer_ducc PRIVATE Threads::Threads)
  message(STATUS "ducc0 peer from ${ducc_root}")
endif()
