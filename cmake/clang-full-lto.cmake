# Read after CMake's rules for clang (CMAKE_USER_MAKE_RULES_OVERRIDE_CXX).
# Its link-time optimisation is ThinLTO, which names promoted symbols after a
# hash of each module, source path included: the program would depend on
# where the tree lies. Full LTO renames nothing.
set(CMAKE_CXX_COMPILE_OPTIONS_IPO "-flto=full")
