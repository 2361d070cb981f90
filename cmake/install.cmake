# Install rules and the layouts of the release packages.
#
# cmake --install: the programs in bin/, the texts and COPYING in share/doc/zorva/.
# make package: packaging/pack.py installs these components of the built trees
# (a plain install leaves them out) and packs them:
#   dist-engine, dist-extras  the archives: everything flat in one folder
#   deb                       one Debian package per tree: /usr/games, the
#                             program's manual page, the texts, the lintian
#                             override; the packer adds copyright and changelog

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

if(NOT WIN32 AND NOT EMSCRIPTEN)
  # The Linux programs link the GNU C Library statically: the archive carries
  # its licence (the packer adds where its sources are).
  set(zorva_lgpl /usr/share/common-licenses/LGPL-2.1)
  if(NOT EXISTS ${zorva_lgpl})
    message(FATAL_ERROR "no LGPL-2.1 text at ${zorva_lgpl}")
  endif()
  install(FILES ${zorva_lgpl} DESTINATION . RENAME LGPL-2.1.txt
          COMPONENT dist-extras EXCLUDE_FROM_ALL)

  zorva_install_shipped(games deb zorva_engine)

  # Debian wants manual pages and texts over 4 KB compressed, reproducibly.
  set(zorva_deb_dir ${PROJECT_BINARY_DIR}/deb)
  function(zorva_gzip source output)
    add_custom_command(OUTPUT ${zorva_deb_dir}/${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${zorva_deb_dir}
      COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${source} ${zorva_deb_dir}/${output}
      DEPENDS ${source} VERBATIM)
    set(zorva_deb_files ${zorva_deb_files} ${zorva_deb_dir}/${output} PARENT_SCOPE)
  endfunction()

  # Each package's page is about its own program.
  string(TOUPPER ${ZORVA_ENGINE_NAME} zorva_page_title)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(zorva_page_platform "for 64-bit ARM Linux")
    set(zorva_override static-pie)
  elseif(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(zorva_page_platform "for 32-bit x86 Linux")
    set(zorva_override static)
  else()
    set(zorva_page_platform "for x86-64 Linux")
    set(zorva_override static)
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/docs/zorva.6.in ${zorva_deb_dir}/${ZORVA_ENGINE_NAME}.6 @ONLY)
  zorva_gzip(${zorva_deb_dir}/${ZORVA_ENGINE_NAME}.6 ${ZORVA_ENGINE_NAME}.6.gz)
  zorva_gzip(${PROJECT_SOURCE_DIR}/README.md README.md.gz)
  add_custom_target(zorva_deb_files ALL DEPENDS ${zorva_deb_files})

  install(FILES ${zorva_deb_dir}/${ZORVA_ENGINE_NAME}.6.gz
          DESTINATION share/man/man6 COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES ${zorva_deb_dir}/README.md.gz ${PROJECT_SOURCE_DIR}/docs/GUI-USERS.txt
          DESTINATION share/doc/zorva COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/deb/${zorva_override}.lintian-overrides
          DESTINATION share/lintian/overrides RENAME zorva COMPONENT deb EXCLUDE_FROM_ALL)

  # The static libraries the programs take in, as this compiler finds them: the
  # packer names their Debian source packages (Built-Using, the notices).
  set(zorva_arch_flags ${CMAKE_CXX_FLAGS})
  separate_arguments(zorva_arch_flags)
  if(CMAKE_CXX_COMPILER_TARGET)
    list(APPEND zorva_arch_flags --target=${CMAKE_CXX_COMPILER_TARGET})
  endif()
  set(zorva_linked "")
  foreach(library libc.a libstdc++.a libgcc.a)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${zorva_arch_flags} -print-file-name=${library}
                    OUTPUT_VARIABLE zorva_library OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REAL_PATH ${zorva_library} zorva_library)
    string(APPEND zorva_linked "${zorva_library}\n")
  endforeach()
  file(WRITE ${zorva_deb_dir}/linked-libraries ${zorva_linked})
endif()
