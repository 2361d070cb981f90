# Read by cpack for each package. The packages are made from the presets'
# build trees (the arm64 .deb when CPACK_ZORVA_DEB_ARCH is arm64); the version is the project's, with the commit added when the
# source tree is not at a tag.
set(zorva_build ${CPACK_ZORVA_SOURCE_DIR}/build)

find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CPACK_ZORVA_SOURCE_DIR}
                          describe --tags --exact-match HEAD
                  RESULT_VARIABLE zorva_untagged OUTPUT_QUIET ERROR_QUIET)
  if(zorva_untagged)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CPACK_ZORVA_SOURCE_DIR}
                            rev-parse --short=10 HEAD
                    OUTPUT_VARIABLE zorva_commit OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
    if(zorva_commit)
      string(APPEND CPACK_PACKAGE_VERSION "+g${zorva_commit}")
    endif()
  endif()
endif()

if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_PACKAGE_FILE_NAME zorva-${CPACK_PACKAGE_VERSION}-linux)
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${zorva_build}/linux32;zorva;dist-engine;/"
      "${zorva_build}/linux32;zorva;dist-extras;/"
      "${zorva_build}/linux64;zorva;dist-engine;/"
      "${zorva_build}/arm64;zorva;dist-engine;/")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_PACKAGE_FILE_NAME zorva-${CPACK_PACKAGE_VERSION}-windows)
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${zorva_build}/win64;zorva;dist-engine;/"
      "${zorva_build}/win64;zorva;dist-extras;/")
elseif(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_ZORVA_DEB_ARCH STREQUAL "arm64")
  # make package runs cpack a second time for it.
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Zorva is a single-threaded chess engine for chess GUIs and match runners,
which talk to it with the UCI protocol. zorva-arm64 is the program for
64-bit ARM Linux.")
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${zorva_build}/arm64;zorva;deb-engine;/"
      "${zorva_build}/arm64;zorva;deb-extras;/")
elseif(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${zorva_build}/linux32;zorva;deb-engine;/"
      "${zorva_build}/linux32;zorva;deb-extras;/"
      "${zorva_build}/linux64;zorva;deb-engine;/")
endif()
