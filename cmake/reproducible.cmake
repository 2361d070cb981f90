# Reproducible programs: two builds of one commit, in any two directories,
# give the same bytes. The compiler would otherwise record the source and
# build paths (in file names of symbols and debug information), and the
# Windows linker a time stamp in the PE header.
add_compile_options(
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
  -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
