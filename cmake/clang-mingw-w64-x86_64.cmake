# Cross build for 64-bit Windows by clang against Debian's mingw-w64 runtime,
# headers and GCC libraries (g++-mingw-w64-x86-64), linked by lld. clang 19's
# code is faster here than the mingw g++'s (tools/compare-speed.sh --win).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_zorva_triplet x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_CXX_COMPILER_TARGET ${_zorva_triplet})
set(CMAKE_RC_COMPILER ${_zorva_triplet}-windres)
# Link-time optimisation needs LLVM's archiver, and its linker (-fuse-ld=lld, in the preset).
set(CMAKE_AR llvm-ar-19)
set(CMAKE_RANLIB llvm-ranlib-19)
set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX ${CMAKE_CURRENT_LIST_DIR}/clang-full-lto.cmake)

set(CMAKE_FIND_ROOT_PATH /usr/${_zorva_triplet})
# Host programs (python3, wine) are searched on the host; headers and
# libraries only in the target root.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
