# Cross build for 64-bit Windows with Debian's mingw-w64 toolchain.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_zorva_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_zorva_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${_zorva_triplet}-g++)
set(CMAKE_RC_COMPILER ${_zorva_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_zorva_triplet})
# Host programs (python3, wine) are searched on the host; headers and
# libraries only in the target root.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
