# Reproducible programs: two builds of one commit, in any two directories,
# give the same bytes (scripts/check-reproducible.sh shows it). The Windows
# linker would write a time stamp into the PE header; the compiler writes the
# source and build paths wherever a build has debug information or uses
# __FILE__, so they are mapped away.
add_compile_options(
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
  -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
