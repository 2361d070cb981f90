# Install rules and release packages.
#
# cmake --install: the programs in bin/, the texts and COPYING in share/doc/zorva/.
# make dist: CPack packs the linux32, linux64, arm64 and win64 trees into
# release archives and the amd64 and arm64 Debian packages
# (cmake/cpack-project.cmake picks the trees and components of each). Their layouts come from components that a plain
# install leaves out:
#   dist-engine, dist-extras  the archives: everything flat in one folder
#   deb-engine, deb-extras    /usr/games, the manual pages, the texts,
#                             copyright, changelog.gz, the lintian override

set(zorva_texts ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/GUI-USERS.txt
    ${PROJECT_SOURCE_DIR}/COPYING)
set(zorva_tools zorva-perft zorva-bench)
if(WIN32)
  list(APPEND zorva_tools zorva-launch)
endif()

# zorva_install_shipped(DESTINATION COMPONENT TARGET...): the programs of a
# release package. Stripping (CPack strips) leaves the compiler's .comment
# section in; it goes too, so the archives and the .deb hold the same bytes.
function(zorva_install_shipped destination component)
  install(TARGETS ${ARGN} RUNTIME DESTINATION ${destination} COMPONENT ${component} EXCLUDE_FROM_ALL)
  if(NOT WIN32)
    foreach(target IN LISTS ARGN)
      install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\"
    COMMAND_ERROR_IS_FATAL ANY)
endif()" COMPONENT ${component} EXCLUDE_FROM_ALL)
    endforeach()
  endif()
endfunction()

install(TARGETS zorva_engine RUNTIME DESTINATION bin COMPONENT programs)
install(TARGETS ${zorva_tools} RUNTIME DESTINATION bin COMPONENT programs)
install(FILES ${zorva_texts} DESTINATION share/doc/zorva COMPONENT docs)
zorva_install_shipped(. dist-engine zorva_engine)
zorva_install_shipped(. dist-extras ${zorva_tools})
install(FILES ${zorva_texts} DESTINATION . COMPONENT dist-extras EXCLUDE_FROM_ALL)
if(WIN32)
  # The programs link the mingw-w64 runtime statically; its licence asks a binary
  # distribution to carry its notice. Debian's copyright file of the runtime has it.
  set(zorva_mingw_notice /usr/share/doc/mingw-w64-common/copyright CACHE FILEPATH
      "The mingw-w64 runtime's copyright notice, shipped in the Windows archive")
  if(NOT EXISTS ${zorva_mingw_notice})
    message(FATAL_ERROR "no mingw-w64 copyright notice at ${zorva_mingw_notice}")
  endif()
  install(FILES ${zorva_mingw_notice} DESTINATION . RENAME MINGW-W64-COPYING.txt
          COMPONENT dist-extras EXCLUDE_FROM_ALL)
endif()

if(NOT WIN32)
  zorva_install_shipped(games deb-engine zorva_engine)

  # Debian wants manual pages and the changelog compressed, reproducibly.
  set(zorva_deb_dir ${PROJECT_BINARY_DIR}/deb)
  function(zorva_gzip source output)
    add_custom_command(OUTPUT ${zorva_deb_dir}/${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${zorva_deb_dir}
      COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${source} ${zorva_deb_dir}/${output}
      DEPENDS ${source} VERBATIM)
    set(zorva_deb_files ${zorva_deb_files} ${zorva_deb_dir}/${output} PARENT_SCOPE)
  endfunction()
  zorva_gzip(${PROJECT_SOURCE_DIR}/docs/zorva.6 zorva.6.gz)
  zorva_gzip(${PROJECT_SOURCE_DIR}/CHANGELOG changelog.gz)
  # Every program but zorva has a page that points to zorva's; it comes with
  # the program, from the tree that builds it.
  set(zorva_own_page ${PROJECT_SOURCE_DIR}/docs/${ZORVA_ENGINE_NAME}.6)
  if(NOT ZORVA_ENGINE_NAME STREQUAL "zorva" AND EXISTS ${zorva_own_page})
    zorva_gzip(${zorva_own_page} ${ZORVA_ENGINE_NAME}.6.gz)
    install(FILES ${zorva_deb_dir}/${ZORVA_ENGINE_NAME}.6.gz
            DESTINATION share/man/man6 COMPONENT deb-engine EXCLUDE_FROM_ALL)
  endif()
  add_custom_target(zorva_deb_files ALL DEPENDS ${zorva_deb_files})

  install(FILES ${zorva_texts} ${zorva_deb_dir}/changelog.gz
                ${PROJECT_SOURCE_DIR}/packaging/deb/copyright
          DESTINATION share/doc/zorva COMPONENT deb-extras EXCLUDE_FROM_ALL)
  install(FILES ${zorva_deb_dir}/zorva.6.gz
          DESTINATION share/man/man6 COMPONENT deb-extras EXCLUDE_FROM_ALL)
  # The tree that packs the extras decides the package: linux32 amd64, arm64 arm64.
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(zorva_deb_arch arm64)
  else()
    set(zorva_deb_arch amd64)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/deb/${zorva_deb_arch}.lintian-overrides
          DESTINATION share/lintian/overrides RENAME zorva COMPONENT deb-extras EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME zorva)
set(CPACK_PACKAGE_VENDOR Zorva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "UCI chess engine")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR TGZ ZIP DEB)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/cpack)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-project.cmake)
set(CPACK_ZORVA_SOURCE_DIR ${PROJECT_SOURCE_DIR})

# Debian's chess engines live in /usr/games. The programs are static, so the
# packages depend on nothing; zorva64 makes this one amd64 (the arm64 one is
# set in cmake/cpack-project.cmake).
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# No project mail host exists: .invalid says so; a distribution puts its own.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zorva developers <zorva@zorva.invalid>")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Zorva is a single-threaded chess engine for chess GUIs and match runners,
which talk to it with the UCI protocol. zorva is the 32-bit x86 program,
zorva64 the faster x86-64 one.")

include(CPack)
