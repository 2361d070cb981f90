# The browser engine (preset wasm): the engine as modules for a Web Worker, and node for the
# tests. zorva.js reads its input from a SharedArrayBuffer ring that the page writes (pages
# served with cross-origin isolation); zorva-async.js takes posted lines and yields to the
# worker's event loop at each input poll (Asyncify). build/wasm/ holds the engine folder as a
# site serves it: both builds, web/engine's worker and client.
set(zorva_wasm_input_library ${PROJECT_SOURCE_DIR}/input/input_source_wasm.js)
set(zorva_wasm_module_options
  -sMODULARIZE=1 -sEXPORT_NAME=ZorvaEngine -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web,worker,node
  -sEXPORTED_RUNTIME_METHODS=ccall
  --js-library=${zorva_wasm_input_library})
target_link_options(zorva_engine PRIVATE ${zorva_wasm_module_options})
set_property(TARGET zorva_engine APPEND PROPERTY LINK_DEPENDS ${zorva_wasm_input_library})
add_executable(zorva_engine_isolated ALIAS zorva_engine)

# A yield unwinds the stack from the input calls up to main and rewinds it: only the
# functions on that path are rewritten for it (the ones the compiler inlines match nothing,
# which the linker warns about). A function missing here breaks stop and quit during a
# search in this build; transcripts.wasm-asyncify finds it. The unwound frames of the
# deepest search (MAX_PLY plies of alpha-beta and quiescence) need about 13 KB.
set(zorva_asyncify_path
  main __main_argc_argv __original_main dispatch_command* go_command* Iterative_Deepening*
  Root_* Alpha_Beta_* Quiescence_* polling_step* safety_poll* input_waiting* next_input_line*
  read_ahead_line* *take_line* input_available* read_input_block*)
list(JOIN zorva_asyncify_path "','" zorva_asyncify_only)
add_executable(zorva_engine_asyncify ${PROJECT_SOURCE_DIR}/uci/main.cpp)
target_compile_options(zorva_engine_asyncify PRIVATE ${zorva_warnings})
target_link_libraries(zorva_engine_asyncify PRIVATE zorva_uci zorva_input)
target_link_options(zorva_engine_asyncify PRIVATE ${zorva_wasm_module_options}
  -sASYNCIFY=1 "-sASYNCIFY_IMPORTS=['zorva_input_available','zorva_read_input']"
  "-sASYNCIFY_ONLY=['${zorva_asyncify_only}']" -sASYNCIFY_STACK_SIZE=65536)
set_property(TARGET zorva_engine_asyncify APPEND PROPERTY LINK_DEPENDS ${zorva_wasm_input_library})
set_target_properties(zorva_engine_asyncify PROPERTIES OUTPUT_NAME zorva-async)

foreach(file worker.js client.js)
  configure_file(${PROJECT_SOURCE_DIR}/web/engine/${file} ${PROJECT_BINARY_DIR}/${file} COPYONLY)
endforeach()

# The tools read no input (the libraries still name the input calls); under node they run as
# plain programs.
foreach(tool zorva-bench zorva-perft)
  target_link_options(${tool} PRIVATE -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node
                      --js-library=${zorva_wasm_input_library}
                      --pre-js=${PROJECT_SOURCE_DIR}/tools/wasm_no_input.js)
  set_property(TARGET ${tool} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/tools/wasm_no_input.js)
endforeach()

# The builds as plain programs for the tests: node runs them through the page's client and
# worker (tests/wasm/node_engine.mjs), with standard input and output as natively.
foreach(mode isolated asyncify)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/zorva-node-${mode}
       CONTENT "#!/bin/sh\nexec ${NODE_JS_EXECUTABLE} --no-experimental-fetch ${PROJECT_SOURCE_DIR}/tests/wasm/node_engine.mjs ${PROJECT_BINARY_DIR} ${mode}\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
