# Install rules and release packages.
#
# cmake --install: the programs in bin/, the texts in share/doc/zorva/.
# make dist: CPack packs the linux32, linux64 and win64 trees into release
# archives and a Debian package (cmake/cpack-project.cmake picks the trees
# and components of each). Their layouts come from components that a plain
# install leaves out:
#   dist-engine, dist-extras  the archives: everything flat in one folder
#   deb-engine, deb-extras    /usr/games, the manual page, the texts

set(zorva_texts ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/GUI-USERS.txt)
set(zorva_tools zorva-perft zorva-bench)
if(WIN32)
  list(APPEND zorva_tools zorva-launch)
endif()

install(TARGETS zorva_engine RUNTIME DESTINATION bin COMPONENT programs)
install(TARGETS zorva_engine RUNTIME DESTINATION . COMPONENT dist-engine EXCLUDE_FROM_ALL)
install(TARGETS zorva_engine RUNTIME DESTINATION games COMPONENT deb-engine EXCLUDE_FROM_ALL)
install(TARGETS ${zorva_tools} RUNTIME DESTINATION bin COMPONENT programs)
install(TARGETS ${zorva_tools} RUNTIME DESTINATION . COMPONENT dist-extras EXCLUDE_FROM_ALL)
install(FILES ${zorva_texts} DESTINATION share/doc/zorva COMPONENT docs)
install(FILES ${zorva_texts} DESTINATION . COMPONENT dist-extras EXCLUDE_FROM_ALL)
install(FILES ${zorva_texts} DESTINATION share/doc/zorva COMPONENT deb-extras EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/docs/zorva.6 ${PROJECT_SOURCE_DIR}/docs/zorva64.6
        DESTINATION share/man/man6 COMPONENT deb-extras EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME zorva)
set(CPACK_PACKAGE_VENDOR Zorva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "UCI chess engine")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR TGZ ZIP DEB)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/cpack)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-project.cmake)
set(CPACK_ZORVA_SOURCE_DIR ${PROJECT_SOURCE_DIR})

# Debian's chess engines live in /usr/games. Both programs are static, so
# the package depends on nothing; zorva64 makes it amd64.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zorva developers <zorva@localhost>")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Zorva is a single-threaded chess engine for chess GUIs and match runners,
which talk to it with the UCI protocol. zorva is the 32-bit x86 program,
zorva64 the faster x86-64 one.")

include(CPack)
