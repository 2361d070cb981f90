# Profile-guided optimisation (ZORVA_PGO, on in the linux32, linux64 and win64
# presets).
#
# The build first makes a training tree, pgo-train/, with this build's own
# compiler and flags plus instrumentation, builds zorva-bench and zorva-perft
# there and runs them (cmake/pgo-train.cmake; the Windows ones under Wine, in the
# build's prefix); the engine libraries and the tools of
# the build proper are then compiled with that profile. The runs search and
# count to fixed depths with fixed keys, so the profile, and with it the
# program, is the same from one build to the next. (A few counts in the
# reports follow the clock, such as the digits of the node rate; they are cold
# and move no byte of the programs, even with the runs ten times slower under
# valgrind.) Any change to the sources reruns the training and recompiles the
# libraries.
option(ZORVA_PGO "Optimise with a profile of the benchmark and perft runs (gcc)" OFF)

# zorva_use_profile(TARGET...): compiles the targets with the profile.
function(zorva_use_profile)
  if(ZORVA_PGO)
    foreach(target IN LISTS ARGN)
      # The profile files are named after each object's path inside its tree.
      target_compile_options(${target} PRIVATE
        -fprofile-use=${zorva_pgo_data} -fprofile-prefix-path=${PROJECT_BINARY_DIR})
      get_target_property(sources ${target} SOURCES)
      set_property(SOURCE ${sources} APPEND PROPERTY OBJECT_DEPENDS ${zorva_pgo_stamp})
      add_dependencies(${target} zorva_pgo_profile)
    endforeach()
  endif()
endfunction()

# zorva_after_profile(TARGET...): targets that compile some of the same sources
# without the profile; they inherit the training's rule through those sources
# and must not run it a second time, in parallel.
function(zorva_after_profile)
  if(ZORVA_PGO)
    foreach(target IN LISTS ARGN)
      add_dependencies(${target} zorva_pgo_profile)
    endforeach()
  endif()
endfunction()

if(ZORVA_PGO)
  set(zorva_pgo_wine "")
  if(WIN32)
    # The same search as the test registration's, which finds it cached.
    find_program(ZORVA_WINE NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
    find_program(ZORVA_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
    if(NOT ZORVA_WINE OR NOT ZORVA_WINESERVER)
      message(FATAL_ERROR "wine64 not found for the profile training; run scripts/install-deps.sh")
    endif()
    set(zorva_pgo_wine -DWINE=${ZORVA_WINE} -DWINESERVER=${ZORVA_WINESERVER}
                        -DWINEPREFIX=${PROJECT_BINARY_DIR}/wineprefix)
  endif()
  set(zorva_pgo_data ${PROJECT_BINARY_DIR}/pgo-profile)
  set(zorva_pgo_stamp ${zorva_pgo_data}/trained)
  file(GLOB_RECURSE zorva_pgo_inputs CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/board/* ${PROJECT_SOURCE_DIR}/eval/* ${PROJECT_SOURCE_DIR}/search/*
       ${PROJECT_SOURCE_DIR}/hash/* ${PROJECT_SOURCE_DIR}/input/* ${PROJECT_SOURCE_DIR}/uci/* ${PROJECT_SOURCE_DIR}/diag/*
       ${PROJECT_SOURCE_DIR}/cmake/*)
  list(APPEND zorva_pgo_inputs ${PROJECT_SOURCE_DIR}/CMakeLists.txt
       ${PROJECT_SOURCE_DIR}/tools/bench.cpp ${PROJECT_SOURCE_DIR}/tools/perft.cpp)
  add_custom_command(OUTPUT ${zorva_pgo_stamp}
    COMMAND ${CMAKE_COMMAND}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DTREE=${PROJECT_BINARY_DIR}/pgo-train
            -DINCLUDE_ROOTS=${ZORVA_INCLUDE_ROOTS}
            -DDATA=${zorva_pgo_data}
            -DSTAMP=${zorva_pgo_stamp}
            -DGENERATOR=${CMAKE_GENERATOR}
            -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
            -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE}
            -DEXE_SUFFIX=${CMAKE_EXECUTABLE_SUFFIX}
            ${zorva_pgo_wine}
            -DCXX_FLAGS=${CMAKE_CXX_FLAGS}
            -DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}
            -DIPO=${CMAKE_INTERPROCEDURAL_OPTIMIZATION}
            -DSTATIC=${ZORVA_STATIC}
            -P ${PROJECT_SOURCE_DIR}/cmake/pgo-train.cmake
    DEPENDS ${zorva_pgo_inputs}
    COMMENT "Training run for profile-guided optimisation"
    VERBATIM)
  add_custom_target(zorva_pgo_profile DEPENDS ${zorva_pgo_stamp})
endif()
