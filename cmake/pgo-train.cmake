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

# The outer make's job server is not ours to use.
unset(ENV{MAKEFLAGS})
unset(ENV{MFLAGS})
cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${TREE} -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS} -fprofile-generate=${DATA} -fprofile-prefix-path=${TREE} -fprofile-update=single"
    "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
    -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=${IPO}
    -DZORVA_STATIC=${STATIC}
    -DZORVA_PGO=OFF -DZORVA_UNIT_TESTS=OFF -DZORVA_PROGRAM_TESTS=OFF)
run(${CMAKE_COMMAND} --build ${TREE} -j${jobs} --target zorva-bench zorva-perft)

# Counts add up over runs: start from none.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA}/work)
set(kiwipete r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1)
foreach(job "zorva-bench" "zorva-perft;5" "zorva-perft;4;${kiwipete}")
  list(POP_FRONT job program)
  run(${TREE}/${program} ${job} INPUT_FILE /dev/null OUTPUT_FILE ${DATA}/work/output
      WORKING_DIRECTORY ${DATA}/work)
endforeach()
file(REMOVE_RECURSE ${DATA}/work)
file(TOUCH ${STAMP})
