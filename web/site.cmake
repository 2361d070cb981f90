# Lays out the static site:
#   cmake -DSITE=OUT -DENGINE_JS=DIR -DPYTHON=EXE
#         [-DENGINE_BUILD=DIR -DEMSCRIPTEN_COPYRIGHT=FILE -DMUSL_COPYRIGHT=FILE] -P site.cmake
# The page and its icons at the root, the engine (its worker, client, the two
# builds and the licences of the runtime compiled into them) in engine/, the
# third-party modules with their licences in vendor/; last the service worker,
# told the names of all the others and a digest of them, its cache's version.
foreach(var SITE ENGINE_JS PYTHON)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "site.cmake: ${var} not set")
  endif()
endforeach()
set(web "${CMAKE_CURRENT_LIST_DIR}")
set(modules "${web}/node_modules")
if(NOT EXISTS "${modules}/chessground/package.json" OR NOT EXISTS "${modules}/chess.js/package.json")
  message(FATAL_ERROR "site.cmake: ${modules} lacks chessground or chess.js: run npm ci in ${web}")
endif()

file(REMOVE_RECURSE "${SITE}")
file(GLOB page "${web}/page/*")
file(COPY ${page} DESTINATION "${SITE}")

file(GLOB engine_js "${ENGINE_JS}/*.js")
file(COPY ${engine_js} DESTINATION "${SITE}/engine")
if(DEFINED ENGINE_BUILD AND NOT ENGINE_BUILD STREQUAL "")
  foreach(f zorva.js zorva.wasm zorva-async.js zorva-async.wasm)
    if(NOT EXISTS "${ENGINE_BUILD}/${f}")
      message(FATAL_ERROR "site.cmake: ${ENGINE_BUILD}/${f} is missing")
    endif()
    file(COPY "${ENGINE_BUILD}/${f}" DESTINATION "${SITE}/engine")
  endforeach()
  file(COPY_FILE "${EMSCRIPTEN_COPYRIGHT}" "${SITE}/engine/EMSCRIPTEN-COPYING.txt")
  file(COPY_FILE "${MUSL_COPYRIGHT}" "${SITE}/engine/MUSL-COPYRIGHT.txt")
endif()

file(COPY "${modules}/chessground/dist/chessground.min.js" "${modules}/chessground/LICENSE"
          "${modules}/chessground/assets/chessground.base.css"
          "${modules}/chessground/assets/chessground.brown.css"
          "${modules}/chessground/assets/chessground.cburnett.css"
     DESTINATION "${SITE}/vendor/chessground")
file(COPY "${modules}/chess.js/dist/esm/chess.js" "${modules}/chess.js/LICENSE"
     DESTINATION "${SITE}/vendor/chess.js")

execute_process(COMMAND "${PYTHON}" "${web}/icons.py" "${SITE}" RESULT_VARIABLE drawn)
if(NOT drawn EQUAL 0)
  message(FATAL_ERROR "site.cmake: icons.py failed")
endif()

file(GLOB_RECURSE site_files RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM site_files sw.js)
list(SORT site_files)
set(digests "")
set(names "")
foreach(f IN LISTS site_files)
  file(SHA256 "${SITE}/${f}" digest)
  string(APPEND digests "${f} ${digest}\n")
  string(APPEND names "\n  '${f}',")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 version)
file(READ "${SITE}/sw.js" worker)
string(REPLACE "@VERSION@" "${version}" worker "${worker}")
string(REPLACE "@FILES@" "${names}\n" worker "${worker}")
file(WRITE "${SITE}/sw.js" "${worker}")
