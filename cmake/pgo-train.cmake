# cmake -P cmake/pgo-train.cmake (run by cmake/pgo.cmake): builds the
# instrumented benchmark and perft in TREE, runs them and leaves their profile
# in DATA. Nothing in the runs may depend on the machine: the inputs are fixed
# and stdin is empty.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "pgo-train: failed (${status}): ${ARGN}")
  endif()
endfunction()

# The outer make's job server is not ours to use (its descriptors do not reach
# us); the parallelism is the one given to the build in CMAKE_BUILD_PARALLEL_LEVEL
# (the Makefile sets it from JOBS), else 2 as in the build presets.
unset(ENV{MAKEFLAGS})
unset(ENV{MFLAGS})
if(NOT "$ENV{CMAKE_BUILD_PARALLEL_LEVEL}" MATCHES "^[1-9][0-9]*$")
  set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} 2)
endif()

if(TOOLCHAIN)
  set(toolchain -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
else()
  set(toolchain -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
endif()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${TREE} -G ${GENERATOR}
    ${toolchain}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS} -fprofile-generate=${DATA} -fprofile-prefix-path=${TREE} -fprofile-update=single"
    "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
    -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=${IPO}
    -DZORVA_STATIC=${STATIC}
    -DZORVA_INCLUDE_ROOTS=${INCLUDE_ROOTS}
    -DZORVA_PGO=OFF -DZORVA_UNIT_TESTS=OFF -DZORVA_PROGRAM_TESTS=OFF)
run(${CMAKE_COMMAND} --build ${TREE} --target zorva-bench zorva-perft)

# Counts add up over runs: start from none.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA}/work)
set(kiwipete r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1)
# Windows programs run under Wine, in the build's prefix, the one its tests set
# up (a prefix takes some 700 MB); the profile's absolute paths resolve through
# Wine's drive for the Unix root.
set(launcher "")
if(WINE)
  set(ENV{WINEPREFIX} ${WINEPREFIX})
  set(ENV{WINEDEBUG} -all)
  set(ENV{WINEARCH} win64)
  set(ENV{WINEDLLOVERRIDES} "mscoree=;mshtml=")
  unset(ENV{DISPLAY})
  unset(ENV{WAYLAND_DISPLAY})
  # Without address space randomisation where the system allows it, as the tests start
  # Wine (tests/engine_driver.py, wine_loader, says why).
  execute_process(COMMAND setarch -R true RESULT_VARIABLE no_aslr OUTPUT_QUIET ERROR_QUIET)
  if(no_aslr EQUAL 0)
    set(launcher setarch -R ${WINE})
  else()
    set(launcher ${WINE})
  endif()
endif()
# Each run takes seconds, some more under Wine; one that has not ended after this many
# (a search or count that never ends) fails the build instead of holding it up for ever.
set(run_limit 300)
foreach(job "zorva-bench" "zorva-perft;5" "zorva-perft;4;${kiwipete}")
  list(POP_FRONT job program)
  list(JOIN job " " what)
  set(what "${program} ${what}")
  execute_process(COMMAND ${launcher} ${TREE}/${program}${EXE_SUFFIX} ${job} INPUT_FILE /dev/null
                  OUTPUT_FILE ${DATA}/work/output WORKING_DIRECTORY ${DATA}/work
                  TIMEOUT ${run_limit} RESULT_VARIABLE status)
  if(status MATCHES "timeout")
    message(FATAL_ERROR "pgo-train: ${what} has not ended after ${run_limit} s, and "
                        "takes seconds: does a search or count of the instrumented build never end?")
  elseif(NOT status EQUAL 0)
    message(FATAL_ERROR "pgo-train: failed (${status}): ${what}")
  endif()
endforeach()
if(WINE)
  # No server left running after the build (waited for, not killed: tests may share it).
  execute_process(COMMAND ${WINESERVER} -w ERROR_QUIET)
endif()
file(REMOVE_RECURSE ${DATA}/work)
file(TOUCH ${STAMP})
